/*
 * Runs the plain editor window: it creates the native window and its timer, takes mouse and key
 * events, and paints the face. The size member is the reference for layout, hit tests and
 * painting, and it is clamped before it is stored. ResizeTo changes it and pushes it to the native
 * window through PlaceTree, while SetSize only records it. A grip drag changes nothing here until
 * the button is released, when the wanted size goes to the plug-in. Windows built with
 * WithoutNativeWindow skip both creation and teardown.
 */
#include "framework/plugin/YPluginEditorWindow.h"

#include "framework/core/YException.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/plugin/YAudioPlugin.h"

#include <algorithm>

namespace {

// Space between the window's edge and its frame.
constexpr int32_t FrameInset = 4;

// Each axis is limited by itself: a request of 100 x 600 becomes 160 x 600.
YPoint Clamped(YPoint size)
{
    return YPoint{std::clamp(size.x, YPluginEditorWindow::MinimalWidth, YPluginEditorWindow::MaximalSize),
                  std::clamp(size.y, YPluginEditorWindow::MinimalHeight, YPluginEditorWindow::MaximalSize)};
}

} // namespace

YPluginEditorWindow::YPluginEditorWindow(YAudioPlugin* plugin, YWindowSystem* system, YPoint requested)
    : plugin(plugin), system(system), size(Clamped(requested))
{
    if (system == nullptr)
        YThrow("No window system for the editor.");
    // During construction the virtual GetCaption call resolves to this class's version, so an
    // override in a derived window has no say in this caption.
    system->CreateNativeWindow(this, GetCaption(), false, 0, 0, size.x, size.y, 0);
    system->SetNativeTimer(this, TimerPeriod);
}

YPluginEditorWindow::YPluginEditorWindow(YAudioPlugin* plugin, YWindowSystem* system, YPoint requested,
                                         WithoutNativeWindow)
    : plugin(plugin), system(system), size(Clamped(requested)), ownsNativeWindow(false)
{
    if (system == nullptr)
        YThrow("No window system for the editor.");
}

YPluginEditorWindow::~YPluginEditorWindow()
{
    if (!ownsNativeWindow)
        return;
    YEntryGuard("YPluginEditorWindow::~YPluginEditorWindow", [&] {
        // The timer stops and a running drag gives up the mouse capture while the native window
        // still exists; destroying it comes last.
        system->SetNativeTimer(this, 0);
        if (sizing)
            system->SetMouseCapture(this, false);
        system->DestroyNativeWindow(this);
    });
}

void YPluginEditorWindow::SetNativeParent(void* window)
{
    system->SetNativeParent(this, window);
    host = window;
    // A child sits at its parent's top left corner; a released window keeps
    // its size.
    system->SetNativeRect(this, YRect{0, 0, size.x - 1, size.y - 1});
}

void* YPluginEditorWindow::GetNativeHandle() const
{
    return system->GetNativeHandle(const_cast<YPluginEditorWindow*>(this));
}

void YPluginEditorWindow::ShowWindow()
{
    shown = true;
    // Sizes the native window before it becomes visible, so it does not appear with an outdated
    // size.
    PlaceTree();
    system->ShowNativeWindow(this);
    Repaint();
}

void YPluginEditorWindow::HideWindow()
{
    // Hiding cuts a drag short: the capture is given back and a later button release no longer
    // counts as the end of a resize.
    if (sizing) {
        sizing = false;
        system->SetMouseCapture(this, false);
    }
    shown = false;
    system->HideNativeWindow(this);
}

bool YPluginEditorWindow::ResizeTo(YPoint requested)
{
    YPoint next = Clamped(requested);
    // Compared after clamping, so a request below the minimum answers false when the window is
    // already at the minimum.
    if (next == size)
        return false;
    size = next;
    PlaceTree();
    return true;
}

void YPluginEditorWindow::PlaceTree()
{
    system->SetNativeSize(this, size);
    dirty = true;
    Repaint();
}

void YPluginEditorWindow::ResetShownState()
{
    sizing = false;
}

intptr_t YPluginEditorWindow::DispatchEvent(const YSystemEvent& event)
{
    switch (event.type) {
    case YSystemEvent::LeftButtonDown:
        if (InGrip(event.x, event.y)) {
            // Both the press position and the size at that moment are kept, because the release
            // works out the new size from their difference. The capture lets a release outside the
            // window still arrive here.
            sizing = true;
            sizingStart = YPoint{event.x, event.y};
            sizingStartSize = size;
            system->SetMouseCapture(this, true);
            return 1;
        }
        ++clicks;
        lastClick = YPoint{event.x, event.y};
        Repaint();
        return 1;
    case YSystemEvent::LeftButtonUp:
        if (!sizing)
            return 0;
        // The drag is ended before the plug-in is called, so a call back into this window finds no
        // drag in progress.
        sizing = false;
        system->SetMouseCapture(this, false);
        if (plugin != nullptr) {
            // Start size plus pointer travel: 450 x 520 gripped at (445, 515) and released at
            // (545, 565) asks for 550 x 570.
            YEditorSize wanted{sizingStartSize.x + event.x - sizingStart.x, sizingStartSize.y + event.y - sizingStart.y};
            YPoint clamped = Clamped(YPoint{wanted.width, wanted.height});
            if (!(clamped == size))
                plugin->ChangeEditorSize(YEditorSize{clamped.x, clamped.y});
        }
        return 1;
    case YSystemEvent::KeyDown:
    case YSystemEvent::KeyUp:
    case YSystemEvent::Character:
        ++keyEvents;
        // Kept as a copy, since ProcessVSTKeyDown reuses its event object for the next delivery.
        lastKey = event;
        return 1;
    default:
        return 0;
    }
}

void YPluginEditorWindow::PaintDirty(YBitmap& backBuffer)
{
    Paint(backBuffer);
    dirty = false;
}

YString YPluginEditorWindow::GetCaption()
{
    return plugin != nullptr ? plugin->name : YString();
}

bool YPluginEditorWindow::SetSize(int32_t width, int32_t height)
{
    YPoint next = Clamped(YPoint{width, height});
    if (next == size)
        return false;
    size = next;
    dirty = true;
    return true;
}

void YPluginEditorWindow::GetSizeLimits(YPoint& minimal, YPoint& maximal)
{
    // The minimum comes from the virtual getter, so a derived window can supply its own; the
    // maximum is fixed.
    minimal = GetMinimalSize();
    maximal = YPoint{MaximalSize, MaximalSize};
}

void YPluginEditorWindow::OnTimer()
{
    // Ticks are counted even while the editor is hidden; the plug-in's refresh needs a shown
    // editor.
    ++ticks;
    if (plugin != nullptr && plugin->IsEditorShown())
        YEntryGuard("YAudioPlugin::YEditor::OnTimer", [&] { plugin->ProcessUpdate(); });
}

YPoint YPluginEditorWindow::GetMousePosition()
{
    YPoint point;
    system->GetMousePosition(this, point);
    return point;
}

void YPluginEditorWindow::Invalidate()
{
    dirty = true;
    Repaint();
}

bool YPluginEditorWindow::InGrip(int32_t x, int32_t y) const
{
    // Half-open ranges: at 450 x 520 the grip covers x 434 to 449 and y 504 to 519.
    return x >= size.x - GripSize && x < size.x && y >= size.y - GripSize && y < size.y;
}

void YPluginEditorWindow::Repaint()
{
    system->InvalidateNativeRect(this, YRect{0, 0, size.x, size.y}, true);
}

void YPluginEditorWindow::Paint(YBitmap& surface) const
{
    const int32_t right = size.x - 1, bottom = size.y - 1;
    YDrawerToYBitmap drawer(&surface);
    drawer.SetClipRect(YRect{0, 0, right, bottom});
    drawer.FillRectangle(YRect{0, 0, right, bottom}, BackgroundColour, YColorOp::Copy);
    drawer.Rectangle(YRect{FrameInset, FrameInset, right - FrameInset, bottom - FrameInset}, FrameColour,
                     YColorOp::Alphablend);
    // Three diagonal strokes in the grip square.
    for (int32_t offset = GripSize / 4; offset < GripSize; offset += GripSize / 4) {
        // Offsets 4, 8 and 12; at 450 x 520 the first stroke runs from (445, 519) to (449, 515).
        drawer.MoveTo(YPoint{right - offset, bottom});
        drawer.LineTo(YPoint{right, bottom - offset}, GripColour, YColorOp::Alphablend);
    }
    // Drawn last so that the mark lies over frame and grip; before the first click lastClick is
    // still (-1, -1) and nothing is marked.
    if (clicks > 0)
        drawer.FillRectangle(YRect{lastClick.x - ClickMarkRadius, lastClick.y - ClickMarkRadius,
                                   lastClick.x + ClickMarkRadius, lastClick.y + ClickMarkRadius},
                             ClickColour, YColorOp::Alphablend);
}
