/*
 * Places a plug-in's control tree in the window a host provides. YPluginEditorRootWindow owns the
 * root and carries the host's calls out on it, keeping size as a copy of the root's size that
 * TakeSize renews after steps that may change it. Once shown, the root's timer drives the
 * plug-in's refresh and the tick hook; hiding or destroying the window stops it.
 */
#include "framework/shell/YPluginEditorRoot.h"

#include "framework/core/YException.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/styles/YStyle.h"
#include "framework/widgets/YWidgetSupport.h"

YPluginEditorRoot::YPluginEditorRoot(YAudioPlugin& plugin, const YString& identifier)
    : YWindow(identifier), plugin(plugin)
{
    // The editor keeps no state file: the host stores what it shows.
    SetFlag(FlagEnableSaveState, false);
    SetFlag(FlagAutoSaveState, false);
    SetFlag(FlagSaveWindowPosSize, false);
}

void YPluginEditorRoot::OnTimer()
{
    if (!plugin.IsEditorShown())
        return;
    ++refreshTicks;
    // Both steps share one guard: when the refresh throws, the hook is skipped for that tick.
    YEntryGuard("YAudioPlugin::YEditor::OnTimer", [&] {
        plugin.ProcessUpdate();
        if (onTick)
            onTick();
    });
}

void YPluginEditorRoot::OnPlaced()
{
    if (YStyle* style = YWidgetStyleOf(*this))
        style->PrepareControl(*this);
    YWindow::OnPlaced();
}

// The base is built before the member root, so the parameter still holds the pointer when its size
// is read here; the move comes after.
YPluginEditorRootWindow::YPluginEditorRootWindow(YAudioPlugin* plugin, YWindowSystem* system,
                                                 std::unique_ptr<YPluginEditorRoot> root)
    : YPluginEditorWindow(plugin, system, YPoint{root->GetSizeX(), root->GetSizeY()}, WithoutNativeWindow{}),
      root(std::move(root))
{
    TakeSize();
}

YPluginEditorRootWindow::~YPluginEditorRootWindow()
{
    YEntryGuard("YPluginEditorRootWindow::~YPluginEditorRootWindow", [&] {
        // The timer stops before the root is deleted, and the deletion happens inside the guard
        // rather than in the member's own destruction.
        root->KillTimer();
        root.reset();
    });
}

void YPluginEditorRootWindow::SetNativeParent(void* window)
{
    host = window;
    if (window != nullptr)
        root->SetPosition(0, 0);
    root->SetParentWindow(window);
    // The rectangle includes its last pixel: a size of 400 by 300 gives 0, 0, 399, 299.
    if (window != nullptr && root->GetNativeWindow() != nullptr)
        system->SetNativeRect(root->GetNativeWindow(), YRect{0, 0, size.x - 1, size.y - 1});
}

void* YPluginEditorRootWindow::GetNativeHandle() const
{
    YWindowClient* native = root->GetNativeWindow();
    return native != nullptr ? system->GetNativeHandle(native) : nullptr;
}

void YPluginEditorRootWindow::ShowWindow()
{
    shown = true;
    // An embedded editor fills the host's area from its top left corner.
    root->SetFlag(YControl::FlagMoveToScreenCenter, false);
    if (host != nullptr)
        root->SetPosition(0, 0);
    root->ShowWindow();
    if (host != nullptr && root->GetNativeWindow() != nullptr)
        system->SetNativeRect(root->GetNativeWindow(), YRect{0, 0, root->GetSizeX() - 1, root->GetSizeY() - 1});
    root->SetTimer(YPluginEditorRoot::TimerPeriod);
    TakeSize();
}

void YPluginEditorRootWindow::HideWindow()
{
    shown = false;
    root->KillTimer();
    root->HideWindow();
}

bool YPluginEditorRootWindow::ResizeTo(YPoint requested)
{
    const YPoint before = size;
    root->ResizeTo(requested.x, requested.y);
    TakeSize();
    if (host != nullptr && root->GetNativeWindow() != nullptr)
        system->SetNativeRect(root->GetNativeWindow(), YRect{0, 0, size.x - 1, size.y - 1});
    // Tells whether the size changed, not whether the request was met: a root that its minimum
    // holds at its old size gives false.
    return !(before == size);
}

YPoint YPluginEditorRootWindow::GetMinimalSize() const
{
    return YPoint{root->GetMinimalWidth(), root->GetMinimalHeight()};
}

YPoint YPluginEditorRootWindow::GetSize() const
{
    // Read from the root rather than from size, which is out of date after the tree has resized
    // itself until the next TakeSize.
    return YPoint{root->GetSizeX(), root->GetSizeY()};
}

void YPluginEditorRootWindow::PlaceTree()
{
    root->PlaceTree();
    TakeSize();
    root->Update();
}

void YPluginEditorRootWindow::ResetShownState()
{
    YPluginEditorWindow::ResetShownState();
    // A pointer state left from the last showing would make the tree act as if a button were still
    // held.
    for (YControl::Flag flag : {YControl::FlagMouseInside, YControl::FlagDragging, YControl::FlagLeftPressed,
                                YControl::FlagMiddlePressed, YControl::FlagRightPressed})
        root->SetFlag(flag, false);
    root->SetCaptionOptions(YControl::CaptionHelpButton);
}

bool YPluginEditorRootWindow::ApplyDefaultSize(YPoint requested)
{
    // The minimal sizes are computed first, so the resize that follows is measured against current
    // ones.
    root->ComputeMinimalSizes();
    root->SetFlag(YControl::FlagKeepSize, true);
    return ResizeTo(requested);
}

intptr_t YPluginEditorRootWindow::DispatchEvent(const YSystemEvent& event)
{
    const intptr_t result = root->DispatchEvent(event);
    root->Update();
    return result;
}

void YPluginEditorRootWindow::PaintDirty(YBitmap& backBuffer)
{
    root->PaintDirty(backBuffer);
}

void YPluginEditorRootWindow::MarkAllDirty()
{
    root->MarkDirty(YRect{0, 0, root->GetSizeX() - 1, root->GetSizeY() - 1});
}

YPoint YPluginEditorRootWindow::GetMousePosition()
{
    return root->GetMousePosition();
}

void YPluginEditorRootWindow::Invalidate()
{
    root->Invalidate();
    root->Update();
}

void YPluginEditorRootWindow::TakeSize()
{
    size = YPoint{root->GetSizeX(), root->GetSizeY()};
}
