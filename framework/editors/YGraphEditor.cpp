/*
 * Shows a stack of graphs in one coordinate system, mArea, and turns mouse, wheel and key input
 * into edits of the graphs or changes of the view. The view lives in mArea.view as fractions of
 * the full range and is mirrored in two zoomers: ApplyView pushes it out to them and to the
 * graphs, ApplyZoomers reads it back. Code that changes mArea.view itself must call ApplyView
 * afterwards, or the zoomers and graphs keep the old view. Painting goes through an opaque picture
 * that is then copied to the window; graphs with the Overlay flag are painted by a child control
 * of their own, which hands its events back to the editor.
 */
#include "framework/editors/YGraphEditor.h"
#include "framework/graphics/YKeyCodes.h"

#include "framework/controls/YLayoutCorner.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/graphics/YSystemEvent.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YWidgetSupport.h"
#include "framework/widgets/YZoomer.h"

#include <algorithm>
#include <cmath>

namespace {

// Slots of the style, passed to GetStdColor and GetStdFont.
constexpr int32_t kStyleShape = 1;
constexpr int32_t kLabelFont = 3;
constexpr int32_t kStyleWell = 4;      // the style's "dark" colour
constexpr int32_t kSelectionFill = 60;  // alpha of the zoom rectangle's fill
constexpr int32_t kDefaultExtraWidth = 96;
constexpr int32_t kDefaultExtraHeight = 126;
// A large probe keeps the fraction of the factor: if 1000 units scale to 1250 pixels, the factor
// is 1.25, where a probe of 1 could give whole numbers only.
constexpr int32_t kScaleProbe = 1000;  // style units whose pixels give the size factor

// All four edges count as inside, matching rectangles whose right and bottom name the last pixel.
bool InRect(const YRect& r, int32_t x, int32_t y)
{
    return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

} // namespace

YGraphEditor::YGraphEditor(YControl* parent, const YString& identifier) : YControl(parent, identifier)
{
    auto* corner = new YLayoutCorner(this);
    mCorner = corner;
    constexpr int32_t buttons = YZoomer::ZoomInButton | YZoomer::ZoomOutButton | YZoomer::ZoomDefaultButton;
    mZoomerX = new YZoomer(this, "ZoomerX", YZoomer::Horizontal, 0, 1, buttons, YGraphArea::MinimumZoom);
    mZoomerY = new YZoomer(this, "ZoomerY", YZoomer::Vertical, 0, 1, buttons, YGraphArea::MinimumZoom);
    // The horizontal zoomer is bound straight to the view's fields. The vertical one can't be,
    // because it counts from the top while the view counts from the bottom; its values are
    // converted in ApplyView and ApplyZoomers.
    mZoomerX->startVariable = &mArea.view.xStart;
    mZoomerX->endVariable = &mArea.view.xEnd;
    corner->BottomEdge().AddControl(mZoomerX);
    corner->RightEdge().AddControl(mZoomerY);
    for (YZoomer* zoomer : {mZoomerX, mZoomerY})
        zoomer->OnNotify.Connect(this, &YGraphEditor::OnZoomer);
}

// Gives the style's horizontal size factor, or 1 for a control without a style.
double YGraphEditor::MarginScaleOf(const YControl& control)
{
    YStyle* style = YWidgetStyleOf(control);
    return style != nullptr ? style->ScaleX(kScaleProbe) / double(kScaleProbe) : 1.0;
}

// Predicts the distance from the editor's right edge to the graph rectangle. It works on a copy of
// the area with the current scale, so the live area stays as last placed. At scale 1 the margin
// alone is 41 with a right axis and 5 without; at scale 1.5 these become 62 and 8.
int32_t YGraphEditor::GraphRightInset()
{
    YGraphArea probe = mArea;
    probe.marginScale = MarginScale();
    int32_t zoomer = 0;
    if (probe.flags & YGraphArea::ZoomY) {
        // OnPlaced: the graph's content ends left of the zoomer, which the
        // corner layout makes its edge's measured thickness wide, inside the
        // editor's frame (its width known once the zoomer was placed).
        const int32_t placedRight = mZoomerY->GetPosX() + mZoomerY->GetCurrentWidth();
        // Before the zoomer has been placed its width is 0 and there is no position to go by, so
        // the frame counts as 0.
        const int32_t frame = mZoomerY->GetCurrentWidth() > 0 ? std::max(0, GetCurrentWidth() - placedRight) : 0;
        zoomer = frame + mCorner->MeasureEdges(this).right;
    }
    return zoomer + probe.RightMargin();
}

// The first graph can set the value ranges of both axes; for later graphs takeRanges has no
// effect, so the axes don't shift under graphs already added. The order of adding matters: earlier
// graphs get input first, are painted above later ones of the same pass, and are saved under their
// index.
void YGraphEditor::AddGraph(YGraph* graph, bool takeRanges)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (takeRanges && mGraphs.empty())
        graph->GetRange(mArea.xMinimum, mArea.xMaximum, mArea.yMinimum, mArea.yMaximum);
    mGraphs.push_back(graph);
    // A painter that already exists is kept, so a graph never gets a second one here. It is placed
    // at once because the next OnPlaced may be far off.
    if ((graph->flags & YGraph::Overlay) != 0 && graph->overlayPainter == nullptr) {
        graph->overlayPainter = new YGraph::YOverlayPainter(*this, *graph);
        graph->overlayPainter->PlaceInRect(mArea.OverlayRect());
    }
    graph->OnViewChanged(mArea);
    Invalidate();
}

// Makes zoomers and graphs follow mArea.view, then repaints. Callers such as OnPlaced and
// ApplyZoomers already hold the tree's write lock, so the lock must allow being taken again by the
// same thread.
void YGraphEditor::ApplyView()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // The horizontal zoomer holds pointers into mArea.view, so the view is copied first and
    // written back after both calls; nothing a zoomer stores on the way can then alter the view
    // the graphs are told about.
    const YGraphView v = mArea.view;
    mZoomerX->SetRangeAndView(0, 1, v.xStart, v.xEnd - v.xStart, false);
    // The vertical axis is flipped: a view from 0.2 to 0.5 becomes a zoomer start of 0.5 with size
    // 0.3.
    mZoomerY->SetRangeAndView(0, 1, 1 - v.yEnd, v.yEnd - v.yStart, false);
    mArea.view = v;
    for (YGraph* g : mGraphs)
        g->OnViewChanged(mArea);
    Invalidate();
}

void YGraphEditor::ApplyZoomers()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    mArea.view.xStart = mZoomerX->GetViewStart();
    mArea.view.xEnd = mZoomerX->GetViewStart() + mZoomerX->GetViewSize();
    mArea.view.yStart = 1 - mZoomerY->GetViewStart() - mZoomerY->GetViewSize();
    mArea.view.yEnd = 1 - mZoomerY->GetViewStart();
    ApplyView();
}

void YGraphEditor::OnZoomer(const YOnNotifyParams&)
{
    ApplyZoomers();
}

// Scrolls by stepping a zoomer's scroll bar rather than changing mArea.view here. Key releases of
// the arrows are also reported as handled, without a step, so press and release are treated alike
// by the caller.
bool YGraphEditor::ArrowKey(const YGraphMouse& m)
{
    const bool back = m.key == int32_t(YKeys::Left) || m.key == int32_t(YKeys::Up);
    const bool forward = m.key == int32_t(YKeys::Right) || m.key == int32_t(YKeys::Down);
    if (!back && !forward)
        return false;
    if (m.type == YGraphMouse::KeyDown) {
        const bool horizontal = m.key == int32_t(YKeys::Left) || m.key == int32_t(YKeys::Right);
        YScrollBar* bar = (horizontal ? mZoomerX : mZoomerY)->GetScrollBar();
        if (back)
            bar->StepBack(true);
        else
            bar->StepForward(true);
    }
    return true;
}

// The smallest useful size: margins at the current scale plus unscaled room for one label spacing
// across and 30 pixels down. With the area's default flags and spacing at scale 1 this is 60 + 41
// + 5 = 106 by 5 + 17 + 30 = 52, which GetDefaultSize raises to 202 by 178.
void YGraphEditor::GetContentSize(int32_t& width, int32_t& height)
{
    YGraphArea probe = mArea;
    probe.marginScale = MarginScale();
    width = probe.xLabelSpacing + probe.LeftMargin() + probe.RightMargin();
    height = probe.Margin(YGraphArea::MarginTop) + probe.BottomMargin() + 30;
}

void YGraphEditor::GetDefaultSize(int32_t& width, int32_t& height)
{
    GetContentSize(width, height);
    width += kDefaultExtraWidth;
    height += kDefaultExtraHeight;
}

// The order counts: visibility is set before the base class places the children, the zoomer
// positions are read after that, and the margin scale must be current before Place computes the
// margins from it.
void YGraphEditor::OnPlaced()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    mZoomerX->SetVisible((mArea.flags & YGraphArea::ZoomX) != 0);
    mZoomerY->SetVisible((mArea.flags & YGraphArea::ZoomY) != 0);
    YControl::OnPlaced();
    mArea.marginScale = MarginScale();
    // The graph takes what the zoomers leave.
    const int32_t right = mZoomerY->IsVisible() ? mZoomerY->GetPosX() - 1 : GetCurrentWidth() - 1;
    // Edges are the last pixel included, hence the - 1: a zoomer at y 280 leaves rows up to 279.
    const int32_t bottom = mZoomerX->IsVisible() ? mZoomerX->GetPosY() - 1 : GetCurrentHeight() - 1;
    mArea.Place(YRect{0, 0, right, bottom});
    for (YGraph* g : mGraphs)
        if (g->overlayPainter != nullptr)
            g->overlayPainter->PlaceInRect(mArea.OverlayRect());
    ApplyView();
}

// Paints axes, graphs, hint and zoom rectangle in that order, each above the one before. Without a
// font there are no axes and no hint, and the grid values and label boxes stay those of the last
// paint with axes.
void YGraphEditor::PaintTo(YBitmap& picture, YColor style, YGlyphSource* font, YColor accent)
{
    const YColor curves = accent.Alpha() != 0 ? accent : style;
    const YColor second = mSecondCurves.Alpha() != 0 ? mSecondCurves : curves;
    if (mArea.GraphRect().IsEmpty())
        return;
    if (font)
        mArea.PaintAxes(picture, style, *font);
    // Cleared before the graphs run, so a hint left from the last paint can't show again. If
    // several graphs set one, the last to paint wins.
    mArea.hint = YString();
    // Four passes: background graphs, foreground graphs, then the labels of each in the same
    // order, so no curve covers a label. Walking the list backwards puts the first graph added on
    // top within a pass, in line with OnEvent, which offers input to it first.
    for (bool labels : {false, true})
        for (bool foreground : {false, true})
            for (auto it = mGraphs.rbegin(); it != mGraphs.rend(); ++it) {
                YGraph& g = **it;
                if (!(g.flags & YGraph::Visible) || (g.flags & YGraph::Overlay) ||
                    ((g.flags & YGraph::Foreground) != 0) != foreground)
                    continue;
                const YColor colour = g.ColourFor((g.flags & YGraph::SecondColour) != 0 ? second : curves);
                if (labels)
                    g.PaintLabels(picture, mArea, colour);
                else
                    g.Paint(picture, mArea, colour);
            }
    if (font && mArea.hint.Length() > 0) {
        // A graph's own hint takes the place of the pointer readout.
        mArea.DrawHint(picture, *font, mArea.hint, mArea.hintColour, style, mouseX, mouseY);
    } else if (font && (mArea.flags & YGraphArea::Readout) && InRect(mArea.GraphRect(), mouseX, mouseY)) {
        // PixelToX gives a fraction of the full range, not of the visible part, so it scales the
        // whole value range: 0.25 in a range of 20 to 120 reads 45.
        const double x = mArea.xMinimum + (mArea.xMaximum - mArea.xMinimum) * mArea.PixelToX(mouseX);
        const double y = mArea.yMinimum + (mArea.yMaximum - mArea.yMinimum) * mArea.PixelToY(mouseY);
        mArea.DrawHint(picture, *font, mArea.PointText(x, y), style, style, mouseX, mouseY);
    }
    if (mRectangleDrag) {
        const YRect& g = mArea.GraphRect();
        // The drag is stored in view fractions, so its corners are mapped back to pixels through
        // the current view, rounded to the nearest. With a view of 0.25 to 0.75 on pixels 40 to
        // 240, 0.5 lands on 140.
        const auto px = [&](double v) {
            return static_cast<int32_t>(std::floor(g.left + (v - mArea.view.xStart) / (mArea.view.xEnd - mArea.view.xStart) *
                                                                (g.right - g.left) + 0.5));
        };
        const auto py = [&](double v) {
            return static_cast<int32_t>(std::floor(g.bottom - (v - mArea.view.yStart) / (mArea.view.yEnd - mArea.view.yStart) *
                                                                  (g.bottom - g.top) + 0.5));
        };
        // The drag can run in any direction, and a larger y value means a smaller pixel row, so
        // the corners are sorted after the mapping.
        const YRect r{std::min(px(mDrag[0]), px(mDrag[2])), std::min(py(mDrag[1]), py(mDrag[3])),
                      std::max(px(mDrag[0]), px(mDrag[2])), std::max(py(mDrag[1]), py(mDrag[3]))};
        // The colour keeps its lower 24 bits and gets the fill's alpha, 60 of 255 or about 24 %,
        // so the curves stay visible beneath; the outline uses the style colour as it is.
        picture.FillRectClipped<YColorOp::Alphablend>(r.left, r.top, r.right, r.bottom,
                                                      (style.value & 0x00FFFFFFu) | (uint32_t(kSelectionFill) << 24));
        picture.FrameRect<YColorOp::Alphablend>(r, style.value);
    }
}

void YGraphEditor::PaintContent(YDrawer& drawer)
{
    const int32_t w = GetCurrentWidth(), h = GetCurrentHeight();
    if (w < 1 || h < 1)
        return;
    // The picture is kept between paints and replaced when the size changes.
    if (mPicture.Width() != w || mPicture.Height() != h) {
        YBitmap fresh(w, h);
        mPicture.TakeOver(fresh);
    }
    // The graphs blend onto the style's sunken well ("dark"), opaque, so the
    // picture shows when it is copied onto the window.
    mPicture.FillRectPlain(0, 0, w - 1, h - 1, drawer.GetStdColor(kStyleWell) | 0xFF000000u);
    const uint32_t well = drawer.GetStdColor(kStyleWell);
    const YColor accent = YTexturedStyle::AccentOnGround(YWidgetStyleOf(*this), well);
    // Set before PaintTo, which reads it for graphs with the SecondColour flag and falls back to
    // the main curve colour when its alpha is 0.
    mSecondCurves = YTexturedStyle::SecondCurveOnGround(accent, well);
    PaintTo(mPicture, YColor(drawer.GetStdColor(kStyleShape)), drawer.GetStdFont(kLabelFont), accent);
    // The system's blending copy of the picture holds the last frame.
    mPicture.DropAlphaBitmap();
    drawer.BitBlt(YRect{0, 0, w - 1, h - 1}, mPicture, 0, 0, 255, YColorOp::Alphablend);
}

// Turns a system event into the form the graphs take, with the position relative to the editor's
// own corner.
YGraphMouse YGraphEditor::Translate(const YSystemEvent& e) const
{
    YGraphMouse m;
    switch (e.type) {
    case YSystemEvent::LeftButtonDown: m.type = YGraphMouse::LeftPress; break;
    case YSystemEvent::LeftButtonUp: m.type = YGraphMouse::LeftRelease; break;
    case YSystemEvent::LeftDoubleClick: m.type = YGraphMouse::LeftDoubleClick; break;
    case YSystemEvent::RightButtonDown: m.type = YGraphMouse::RightPress; break;
    case YSystemEvent::RightButtonUp: m.type = YGraphMouse::RightRelease; break;
    case YSystemEvent::RightDoubleClick: m.type = YGraphMouse::RightDoubleClick; break;
    case YSystemEvent::MiddleButtonDown: m.type = YGraphMouse::MiddlePress; break;
    case YSystemEvent::MiddleButtonUp: m.type = YGraphMouse::MiddleRelease; break;
    case YSystemEvent::MouseWheel: m.type = YGraphMouse::Wheel; break;
    case YSystemEvent::KeyDown: m.type = YGraphMouse::KeyDown; break;
    case YSystemEvent::KeyUp: m.type = YGraphMouse::KeyUp; break;
    case YSystemEvent::Character: m.type = YGraphMouse::Character; break;
    // Any type not listed counts as a move, so it also updates the stored pointer position in
    // OnEvent.
    default: m.type = YGraphMouse::Move; break;
    }
    m.x = e.x - GetWindowX();
    m.y = e.y - GetWindowY();
    const uint8_t s = e.inputState;
    m.modifiers = ((s & YSystemEvent::ShiftBit) ? YGraphMouse::Shift : 0u) |
                  ((s & YSystemEvent::ControlBit) ? YGraphMouse::Ctrl : 0u) |
                  ((s & YSystemEvent::AltBit) ? YGraphMouse::Alt : 0u);
    m.buttons = ((s & YSystemEvent::LeftButtonBit) ? YGraphMouse::LeftHeld : 0u) |
                ((s & YSystemEvent::MiddleButtonBit) ? YGraphMouse::MiddleHeld : 0u) |
                ((s & YSystemEvent::RightButtonBit) ? YGraphMouse::RightHeld : 0u);
    m.delta = e.wheelDelta;
    // The key field has two meanings: the character for Character events, the key code otherwise.
    // ArrowKey and ZoomDigit each rely on being called for the right type.
    m.key = m.type == YGraphMouse::Character ? e.character : static_cast<int32_t>(e.keyCode);
    return m;
}

// Handles the zoom and pan gestures; true means the event is used up. mDrag holds the start point
// in its first two entries and the current corner in the last two, as fractions of the full range.
// Alt is needed to begin a drag but not to continue or end it.
bool YGraphEditor::AltGesture(const YGraphMouse& m)
{
    const bool alt = (m.modifiers & YGraphMouse::Alt) != 0;
    const bool inside = InRect(mArea.GraphRect(), m.x, m.y);
    switch (m.type) {
    case YGraphMouse::LeftPress:
        if (!alt || !inside)
            return false;
        mDrag[0] = mDrag[2] = mArea.PixelToX(m.x);
        mDrag[1] = mDrag[3] = mArea.PixelToY(m.y);
        ((m.modifiers & YGraphMouse::Ctrl) ? mPanDrag : mRectangleDrag) = true;
        Invalidate();
        return true;
    case YGraphMouse::LeftRelease: {
        // The end of a pan is not used up, so the release still goes on to the graphs; only a zoom
        // rectangle's release stops here.
        mPanDrag = false;
        if (!mRectangleDrag)
            return false;
        mRectangleDrag = false;
        // SetView needs its limits in ascending order, whichever way the drag went.
        const double x1 = std::min(mDrag[0], mDrag[2]), x2 = std::max(mDrag[0], mDrag[2]);
        const double y1 = std::min(mDrag[1], mDrag[3]), y2 = std::max(mDrag[1], mDrag[3]);
        // A click without movement gives an empty rectangle and leaves the view alone. Tiny but
        // real rectangles pass, as SetView holds the span to MinimumZoom.
        if (x2 - x1 >= 1e-50 && y2 - y1 >= 1e-50) {
            mArea.SetView(x1, x2, y1, y2);
            ApplyView();
        }
        Invalidate();
        return true;
    }
    case YGraphMouse::LeftDoubleClick:
        if (alt && inside) {
            mArea.ZoomOutAt(m.x, m.y);
            ApplyView();
        }
        return false;
    case YGraphMouse::RightDoubleClick:
        if (alt && inside) {
            mArea.ZoomInAt(m.x, m.y);
            ApplyView();
        }
        return false;
    case YGraphMouse::Move:
        if (mPanDrag) {
            // The shift that brings the grabbed point back under the pointer: grabbed at 0.5 with
            // the pointer now at 0.4 gives 0.1, moving a view of 0.25 to 0.75 on to 0.35 to 0.85.
            const double dx = mDrag[0] - mArea.PixelToX(m.x), dy = mDrag[1] - mArea.PixelToY(m.y);
            YGraphView& v = mArea.view;
            const double w = v.xEnd - v.xStart, h = v.yEnd - v.yStart;
            // Limiting the start to 1 - w stops the view at the end of the range without changing
            // its width. Zoomed all the way out, w is 1 and the start can only be 0.
            v.xStart = std::clamp(v.xStart + dx, 0.0, 1.0 - w);
            v.xEnd = v.xStart + w;
            v.yStart = std::clamp(v.yStart + dy, 0.0, 1.0 - h);
            v.yEnd = v.yStart + h;
            ApplyView();
            // Read again because the view has moved under the pointer. When the shift was cut
            // short at an edge, this takes the point now under the pointer as the new grip, so
            // dragging back moves the view at once.
            mDrag[0] = mArea.PixelToX(m.x);
            mDrag[1] = mArea.PixelToY(m.y);
            return true;
        }
        if (mRectangleDrag) {
            mDrag[2] = mArea.PixelToX(m.x);
            mDrag[3] = mArea.PixelToY(m.y);
            Invalidate();
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Offers an event in a fixed order: Alt gestures, the graphs in the order they were added, then
// the wheel, arrow keys and zoom digits, and last the base class. A graph can therefore take over
// the wheel or any key before the view reacts.
intptr_t YGraphEditor::OnEvent(const YSystemEvent& event)
{
    const YGraphMouse m = Translate(event);
    // Key events leave the stored pointer position alone; the hint and the readout are drawn at
    // it.
    if (m.type != YGraphMouse::KeyDown && m.type != YGraphMouse::KeyUp && m.type != YGraphMouse::Character) {
        mouseX = m.x;
        mouseY = m.y;
        if (m.type == YGraphMouse::Move && (mArea.flags & YGraphArea::Readout))
            Invalidate();
    }
    // The gestures change both axes together, so they run only when both may zoom.
    const bool zoomBoth = (mArea.flags & YGraphArea::ZoomX) && (mArea.flags & YGraphArea::ZoomY);
    if (zoomBoth && AltGesture(m))
        return 1;
    if (!mArea.GraphRect().IsEmpty())
        for (YGraph* g : mGraphs)
            if ((g->flags & (YGraph::Visible | YGraph::Enabled)) == (YGraph::Visible | YGraph::Enabled) &&
                g->OnMouse(mArea, m)) {
                Invalidate();
                // Mouse events used by a graph still reach the base class, whose result is
                // ignored; key events stop here.
                if (m.type != YGraphMouse::KeyDown && m.type != YGraphMouse::KeyUp && m.type != YGraphMouse::Character)
                    YControl::OnEvent(event);
                return 1;
            }
    if (m.type == YGraphMouse::Wheel) {
        mArea.Wheel(m.delta, m.x, m.y);
        ApplyView();
        return 1;
    }
    if ((m.type == YGraphMouse::KeyDown || m.type == YGraphMouse::KeyUp) && ArrowKey(m))
        return 1;
    if (m.type == YGraphMouse::Character) {
        // A character that is not a zoom digit ends here as unhandled, without going to the base
        // class.
        if (!mArea.ZoomDigit(static_cast<char16_t>(m.key)))
            return 0;
        ApplyView();
        return 1;
    }
    return YControl::OnEvent(event);
}

// A running drag decides first, then the first visible and enabled graph that answers other than
// -1, then the Alt key, which announces the gesture a press would start: move with Ctrl, cross
// without.
int32_t YGraphEditor::GetCursor(int32_t x, int32_t y, YCursor*& custom)
{
    if (mPanDrag)
        return static_cast<int32_t>(YGraphCursor::Move);
    if (mRectangleDrag)
        return static_cast<int32_t>(YGraphCursor::Cross);
    const int32_t cx = x - GetWindowX(), cy = y - GetWindowY();
    for (YGraph* g : mGraphs)
        if ((g->flags & (YGraph::Visible | YGraph::Enabled)) == (YGraph::Visible | YGraph::Enabled)) {
            const int32_t cursor = g->GetCursor(cx, cy, 0);
            if (cursor != -1)
                return cursor;
        }
    const uint8_t state = GetInputState();
    if ((state & YSystemEvent::AltBit) && (mArea.flags & (YGraphArea::ZoomX | YGraphArea::ZoomY)))
        return static_cast<int32_t>((state & YSystemEvent::ControlBit) ? YGraphCursor::Move : YGraphCursor::Cross);
    return YControl::GetCursor(x, y, custom);
}

void YGraphEditor::GetHelp(YXmlItem& document)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControl::GetHelp(document);
    YSetControlKind(document, "Graph editor", "Graph editor will show and edit one or more graphs.");
    const bool zoomX = (mArea.flags & YGraphArea::ZoomX) != 0, zoomY = (mArea.flags & YGraphArea::ZoomY) != 0;
    if (zoomX || zoomY)
        YAddUsageHint(document, "<control>Zoomers</control> below and on the right control zoom and position of the view.");
    // The same condition under which OnEvent lets the Alt gestures run, so the help doesn't
    // promise them for a single axis.
    if (zoomX && zoomY) {
        YAddUsageHint(document,
                      "<control>Mouse wheel</control> zooms in or out. Alternatively you can zoom in using <control>Alt "
                      "+ right button double click</control> and out using <control>Alt + left button double "
                      "click</control>. You can also use keyboard <control>numbers 0 to 9</control> to quickly set "
                      "zoom level.");
        YAddUsageHint(document, "<control>Drag a rectangle using the left mouse button while holding Alt</control> "
                                "zooms into the selected rectangle if possible.");
        YAddUsageHint(document, "<control>Drag using the left mouse button while holding Alt and Ctrl</control> to "
                                "scroll the view. This is not possible when zoomed all the way out.");
    }
    for (YGraph* g : mGraphs)
        g->GetHelp(document);
}

// Graphs are stored by index as graph0, graph1 and so on, so a state fits only an editor whose
// graphs were added in the same order.
bool YGraphEditor::SaveState(YXmlItem& element)
{
    bool stored = YControl::SaveState(element);
    for (size_t i = 0; i < mGraphs.size(); ++i)
        stored = mGraphs[i]->Store(*element.GetOrAddSubItem(YString("graph") + YString::FromInt64(int64_t(i)))) ||
                 stored;
    return stored;
}

// A graph without an item in the state is not loaded and stays as it is.
void YGraphEditor::LoadState(YXmlItem& element)
{
    YControl::LoadState(element);
    for (size_t i = 0; i < mGraphs.size(); ++i)
        if (YXmlItem* item = element.FindSubItem(YString("graph") + YString::FromInt64(int64_t(i))))
            mGraphs[i]->Load(*item);
    // The view is taken from the zoomers, after the base class has loaded its part, and passed to
    // the graphs, which have their own state by then.
    ApplyZoomers();
}

// ---- Overlay painter

YGraph::YOverlayPainter::YOverlayPainter(YGraphEditor& editor, YGraph& graph)
    : YControl(&editor, YString()), mEditor(editor), mGraph(graph)
{
    SetControlType(YControlTypeNoBackground);
    // Keyboard focus is not meant to stop at the painter; the editor handles its input.
    SetFlag(FlagTabStop, false);
    // Placed by the editor: stretched over the overlay rectangle.
    SetLayoutRatio(1, 1);
}

// Paints one overlay graph into a picture that starts at the editor's corner, so the graph can use
// the same area coordinates as in PaintTo; the copy then takes just the overlay part. For an
// overlay of 41 to 300 by 5 to 200 the picture is 301 by 201 and the copied part 260 by 196.
void YGraph::YOverlayPainter::PaintContent(YDrawer& drawer)
{
    const YRect& overlay = mEditor.Area().OverlayRect();
    if (overlay.IsEmpty() || (mGraph.flags & YGraph::Visible) == 0)
        return;
    const int32_t w = overlay.right + 1, h = overlay.bottom + 1;
    if (mPicture.Width() != w || mPicture.Height() != h) {
        YBitmap fresh(w, h);
        mPicture.TakeOver(fresh);
    }
    // Cleared to fully transparent, unlike the editor's opaque ground, so what lies beneath shows
    // wherever the graph doesn't paint. Just the part that gets copied needs clearing.
    mPicture.FillRectPlain(overlay.left, overlay.top, overlay.right, overlay.bottom, 0);
    const YColor accent = YTexturedStyle::AccentOnGround(YWidgetStyleOf(mEditor), drawer.GetStdColor(kStyleWell));
    const YColor style(drawer.GetStdColor(kStyleShape));
    mGraph.Paint(mPicture, mEditor.Area(), mGraph.ColourFor(accent.Alpha() != 0 ? accent : style));
    mPicture.DropAlphaBitmap();
    drawer.BitBlt(YRect{0, 0, overlay.right - overlay.left, overlay.bottom - overlay.top}, mPicture, overlay.left,
                  overlay.top, 255, YColorOp::Alphablend);
}

// The event is passed on unchanged: Translate subtracts the editor's window position, so the
// painter's own offset must not be taken off here.
intptr_t YGraph::YOverlayPainter::OnEvent(const YSystemEvent& event)
{
    return mEditor.OnEvent(event);
}

int32_t YGraph::YOverlayPainter::GetCursor(int32_t x, int32_t y, YCursor*& custom)
{
    return mEditor.GetCursor(x, y, custom);
}
