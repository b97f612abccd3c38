// Sizing and placing of a control tree: the minimal-size passes, OnPlaced
// with the layouts, PlaceTree, UpdateLayout and ResizeTo.
#include "framework/controls/YControl.h"

#include "framework/controls/YControlGeometry.h"
#include "framework/core/YException.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/core/YRounding.h"
#include "framework/controls/YLayout.h"
#include "framework/io/YIOSupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The axis passed on is the one whose size is known: AxisX with a width yields the matching outer
// height.
int32_t PlasticHeight(YControl& control, int32_t width)
{
    return control.GetOuterPlasticSize(YControlGeometry::AxisX, width);
}

int32_t PlasticWidth(YControl& control, int32_t height)
{
    return control.GetOuterPlasticSize(YControlGeometry::AxisY, height);
}

int32_t YControl::ScaleX(int32_t length) const
{
    return GetGeometry().ScaleX(length);
}

int32_t YControl::ScaleY(int32_t length) const
{
    return GetGeometry().ScaleY(length);
}

// The stored border is in style units only while StyleUnitGaps is set; otherwise it is already in
// pixels and must not be scaled.
int32_t YControl::LayoutBorderPixelsX() const
{
    return (mStyleSized & StyleUnitGaps) != 0 ? ScaleX(mLayoutBorderX) : mLayoutBorderX;
}

int32_t YControl::LayoutBorderPixelsY() const
{
    return (mStyleSized & StyleUnitGaps) != 0 ? ScaleY(mLayoutBorderY) : mLayoutBorderY;
}

int32_t YControl::LayoutSpacePixels(bool vertical) const
{
    if ((mStyleSized & StyleUnitGaps) == 0)
        return mLayoutCellData;
    return vertical ? ScaleY(mLayoutCellData) : ScaleX(mLayoutCellData);
}

// ComputePlasticSize works on content sizes, so the known outer size is first reduced to content
// on its own axis, and the result is then extended to an outer size on the other axis.
int32_t YControl::GetOuterPlasticSize(int32_t axis, int32_t outer)
{
    const YControlGeometry& geometry = GetGeometry();
    const int32_t other = axis == YControlGeometry::AxisX ? YControlGeometry::AxisY : YControlGeometry::AxisX;
    const int32_t content = geometry.OuterToContent(*this, axis, outer);
    return geometry.ContentToOuter(*this, other, ComputePlasticSize(axis, content));
}

void YControl::GetContentSize(int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
}

void YControl::GetDefaultSize(int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    GetContentSize(width, height);
}

// A visible client that stretches both ways settles the answer. Otherwise the flags are combined:
// a client with ResizeX and a layout with ResizeY make the control stretch in both directions.
int32_t YControl::GetResizeFlags()
{
    int32_t flags = 0;
    if (mClientControl != nullptr && mClientControl->IsVisible()) {
        flags = mClientControl->GetResizeFlags();
        if (flags == (ResizeX | ResizeY))
            return flags;
    }
    for (YLayout* layout : mLayouts)
        flags |= layout->GetResizeFlags();
    return flags;
}

// A control that is plastic or has FlagPlasticAdaptSize needs an override, since MinimalSize and
// AdaptPlastic end up here.
int32_t YControl::ComputePlasticSize(int32_t, int32_t)
{
    YIOSupport::ThrowFormatted("Service \"{0}\" is not implemented.", YString("compute plastic control size"),
                               YException::NotImplemented);
}

void YControl::AdjustClientRects(YRect&, YRect&)
{
}

void YControl::OnWindowSizeChanged(YPoint)
{
}

// Inner needs (layouts, client, free children, default size) compete by maximum in w and h, while
// the side sizes in tw and th are added on top afterwards. The result is an outer size. The
// argument chooses whether layouts report their minimal or their current sizes.
YPoint YControl::MinimalSize(bool minimalLayouts)
{
    const YControlGeometry& geometry = GetGeometry();
    YLayout::SizeAccumulator sizes;
    if (!minimalLayouts || GetFlag(FlagLayoutsCount)) {
        // Looping over a copy keeps the iteration valid if a layout's call changes mLayouts.
        for (YLayout* layout : std::vector<YLayout*>(mLayouts)) {
            if (minimalLayouts)
                layout->AccumulateMinimalSize(this, sizes);
            else
                layout->AccumulateCurrentSize(this, sizes);
        }
    }
    int32_t w = sizes.innerWidth;
    int32_t h = sizes.innerHeight;
    int32_t tw = sizes.sideWidth;
    int32_t th = sizes.sideHeight;
    bool nothingInside = true;

    if (mMinimalClientWidth != 0)
        w = std::max(w, geometry.ScaleX(mMinimalClientWidth));
    if (mMinimalClientHeight != 0)
        h = std::max(h, geometry.ScaleY(mMinimalClientHeight));

    if (YControl* client = mClientControl; client != nullptr && client->IsVisible()) {
        if (client->IsPlastic()) {
            // Two shapes are tried: A starts from the minimal height and asks for the width, B
            // starts from the minimal width and asks for the height. The one that adds less to w
            // and h wins, with B on a tie. From 100 x 20, A at 300 x 20 grows by 200 and B at 120
            // x 60 by 20 + 40 = 60, so B is taken.
            int32_t ha = std::max(client->mMinimalHeight, h);
            int32_t wa = std::max(PlasticWidth(*client, ha), w);
            int32_t wb = std::max(client->mMinimalWidth, w);
            int32_t hb = std::max(PlasticHeight(*client, wb), h);
            int32_t growthA = std::max(wa - w, 0) + std::max(ha - h, 0);
            int32_t growthB = std::max(wb - w, 0) + std::max(hb - h, 0);
            if (growthA >= growthB) {
                w = wb;
                h = hb;
            } else {
                w = wa;
                h = ha;
            }
        } else {
            w = std::max(w, client->GetCurrentWidth());
            h = std::max(h, client->GetCurrentHeight());
        }
        w += 2 * client->LayoutBorderPixelsX();
        h += 2 * client->LayoutBorderPixelsY();
        nothingInside = false;
    }

    if (GetFlag(FlagChildrenExtentsCount)) {
        for (YControl* child : mChildren) {
            // Children in a layout were counted through the layouts above, and overlays claim no
            // room of their own.
            if (!child->IsVisible() || child->IsInLayout() || child->IsOverlay())
                continue;
            w = std::max(w, child->mPosX + child->GetCurrentWidth());
            h = std::max(h, child->mPosY + child->GetCurrentHeight());
            nothingInside = false;
        }
    }

    if (GetFlag(FlagPlasticAdaptSize)) {
        // Works on copies, so that a smaller adapted size cannot reduce what the layouts and the
        // client need.
        int32_t a = w;
        int32_t b = h;
        AdaptPlastic(a, b);
        w = std::max(w, a);
        h = std::max(h, b);
    }

    // With neither a client nor a free child inside, the pending gaps have nothing to separate and
    // are taken back out of the side sums.
    if (nothingInside) {
        tw -= sizes.pendingLeft + sizes.pendingRight;
        th -= sizes.pendingTop + sizes.pendingBottom;
    }

    if (!GetFlag(FlagPlasticAdaptSize)) {
        int32_t defaultWidth = 0;
        int32_t defaultHeight = 0;
        GetDefaultSize(defaultWidth, defaultHeight);
        w = std::max(w, defaultWidth);
        h = std::max(h, defaultHeight);
    }

    YPoint minimalContent = geometry.MinimalContentSize(*this);
    // The side sizes are added only now, after the inner maxima. Added earlier, they would be
    // swallowed by a large client or default size.
    w = std::max(w + tw, minimalContent.x);
    h = std::max(h + th, minimalContent.y);
    YPoint outer = geometry.MinimalOuterSize(*this, YPoint{w, h});
    // A control the style sizes is never lower than its type's height: rows
    // of a layout are placed at that height.
    if ((mStyleSized & StyleSizedY) != 0)
        outer.y = std::max(outer.y, geometry.DefaultSize(*this).y);
    if (KeepsTypeDefaultSize()) {
        const YPoint typeDefault = geometry.TypeDefaultSize(*this);
        outer.x = std::max(outer.x, typeDefault.x);
        outer.y = std::max(outer.y, typeDefault.y);
    }
    // Applied last, as a lower limit on the complete outer size.
    if (mMinimalOuterWidth != 0)
        outer.x = std::max(outer.x, geometry.ScaleX(mMinimalOuterWidth));
    if (mMinimalOuterHeight != 0)
        outer.y = std::max(outer.y, geometry.ScaleY(mMinimalOuterHeight));
    return outer;
}

namespace
{
// Rounds half up, as the search of AdaptPlastic does.
// How far a size is from the target ratio (1 = on target).
double Deviation(double ratio, YPoint size)
{
    // The ratio is width over height, so x is the wanted width divided by the actual one. For
    // ratio 2, a size of 100 x 100 gives 2 and 400 x 100 gives 0.5, which is inverted to 2: too
    // narrow and too wide count alike.
    double x = ratio * size.y / std::max(size.x, 1);
    // A size without height would divide by zero below; as infinitely far off it loses the
    // comparison to any finite deviation.
    if (x <= 0)
        return std::numeric_limits<double>::infinity();
    return x >= 1 ? x : 1 / x;
}
} // namespace

// Searches for a content size whose proportions come near those of the reference area times
// mAspectFactor. It only enlarges the values passed in, and leaves them unchanged when there is no
// reference area.
void YControl::AdaptPlastic(int32_t& width, int32_t& height)
{
    constexpr int32_t SearchSteps = 4;
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YRect area;
    const YControlGeometry& geometry = GetGeometry();
    if (!geometry.ReferenceArea(*this, area))
        return;
    bool wasPlastic = IsPlastic();
    // The control counts as plastic during the search. The old state is put back on the normal
    // path and when a computation throws.
    SetFlag(FlagPlastic, true);
    try {
        YPoint low{width, 0};
        int32_t ignored = 0;
        // The low end starts from the content's own width, which overwrites the width passed in;
        // the high end starts from the full width of the reference area.
        GetContentSize(low.x, ignored);
        low.y = ComputePlasticSize(YControlGeometry::AxisX, low.x);
        int32_t areaWidth = area.right - area.left + 1;
        int32_t areaHeight = area.bottom - area.top + 1;
        double ratio = static_cast<double>(areaWidth) / areaHeight * mAspectFactor;
        YPoint high;
        int32_t contentWidth = geometry.OuterToContent(*this, YControlGeometry::AxisX, areaWidth);
        high.y = ComputePlasticSize(YControlGeometry::AxisX, contentWidth);
        high.x = ComputePlasticSize(YControlGeometry::AxisY, high.y);
        for (int32_t step = 0; step < SearchSteps; ++step) {
            // The width that fits the mean of both heights at the target ratio: ratio 1.5 with
            // heights 40 and 100 gives 210 / 2 = 105.
            int32_t middle = YRoundHalfUp(ratio * high.y + ratio * low.y) / 2;
            YPoint candidate;
            candidate.y = ComputePlasticSize(YControlGeometry::AxisX, middle);
            candidate.x = ComputePlasticSize(YControlGeometry::AxisY, candidate.y);
            // The candidate fell on an end already known and would bring nothing new, so the
            // middle of the two widths is tried instead.
            if (candidate.x == low.x || candidate.x == high.x) {
                middle = (low.x + high.x) / 2;
                candidate.y = ComputePlasticSize(YControlGeometry::AxisX, middle);
                candidate.x = ComputePlasticSize(YControlGeometry::AxisY, candidate.y);
            }
            // The end further from the ratio is replaced by the candidate; on equal deviation the
            // high end is.
            if (Deviation(ratio, low) > Deviation(ratio, high))
                low = candidate;
            else
                high = candidate;
        }
        SetFlag(FlagPlastic, wasPlastic);
        width = std::max(width, high.x);
        height = std::max(height, high.y);
    } catch (...) {
        SetFlag(FlagPlastic, wasPlastic);
        throw;
    }
}

// Measures with the layouts' current sizes, unlike MinimalSizesPass. ResizeTo still applies the
// old minimum here, because the new one is stored after it.
void YControl::ComputeMinimalSize()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YPoint minimal = MinimalSize(false);
    ResizeTo(std::max(mSizeX, minimal.x), std::max(mSizeY, minimal.y));
    mMinimalWidth = minimal.x;
    mMinimalHeight = minimal.y;
}

void YControl::ComputeMinimalSizes()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    DefaultSizePass();
    MinimalSizesPass();
}

// Goes bottom up, because MinimalSize reads the sizes the children have just been given.
void YControl::MinimalSizesPass()
{
    // A child placed on the way may give its parent a child (its caption
    // panel), which moves the list.
    for (size_t i = 0; i < mChildren.size(); ++i)
        mChildren[i]->MinimalSizesPass();
    YPoint minimal = MinimalSize(true);
    if (GetFlag(FlagAutoMinimalSize)) {
        // A kept minimum replaces the computed one for the sizing below as well.
        if (GetFlag(FlagKeepMinimalSize)) {
            minimal = YPoint{mMinimalWidth, mMinimalHeight};
        } else {
            mMinimalWidth = minimal.x;
            mMinimalHeight = minimal.y;
        }
    }
    if (GetFlag(FlagMinimalSizeToRatios))
        SetLayoutRatio(mMinimalWidth, mMinimalHeight);
    if (!GetFlag(FlagAutoSize) || IsOverlay())
        return;
    // With a size of 200 and a minimum of 150, FlagSizeIsMinimal gives 150; without it the control
    // stays at 200.
    YPoint size = GetFlag(FlagSizeIsMinimal) ? minimal
                                             : YPoint{std::max(mSizeX, minimal.x), std::max(mSizeY, minimal.y)};
    if (mParent == nullptr && !GetFlag(FlagKeepSize)) {
        // A window takes its minimal size in a direction it does not stretch.
        int32_t stretch = GetResizeFlags();
        if ((stretch & ResizeX) == 0)
            size.x = minimal.x;
        if ((stretch & ResizeY) == 0)
            size.y = minimal.y;
    }
    ResizeTo(size.x, size.y);
}

// The minimum wins over the requested size, and an unchanged size ends the call without any layout
// work. Before the tree is placed the size is only stored, which lets the sizing passes call this
// freely.
void YControl::ResizeTo(int32_t width, int32_t height)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    width = std::max(width, mMinimalWidth);
    height = std::max(height, mMinimalHeight);
    if (width == mSizeX && height == mSizeY)
        return;
    mSizeX = width;
    mSizeY = height;
    if (!IsTreePlaced())
        return;
    if (mParent == nullptr) {
        UpdateLayout();
    } else if (IsInLayout()) {
        // A new size in a layout can move the siblings too, so the parent is placed again and not
        // just this control.
        mParent->MarkPlaced();
        mParent->Invalidate();
    } else {
        Invalidate();
    }
}

void YControl::SetSize(int32_t width, int32_t height)
{
    ResizeTo(width, height);
}

void YControl::ApplyCollapsedSizes()
{
    const YControlGeometry& geometry = GetGeometry();
    for (YControl* child : mChildren) {
        if (child->IsCollapsed()) {
            YPoint collapsed = geometry.CollapsedSize(*child);
            child->SetCollapsedSize(collapsed.x, collapsed.y);
        }
    }
}

// The parent must have been placed before, since its window position and its client and visible
// rectangles are read here.
void YControl::OnPlaced()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // A caption shows its help button only for a control that has help.
    if (mCaptionType != 0 && (mCaptionOptions & CaptionHelpButton) != 0 && !GetFlag(FlagUseParentHelp) &&
        !HasHelpForButton())
        mCaptionOptions = static_cast<uint8_t>(mCaptionOptions & ~CaptionHelpButton);
    GetGeometry().PrepareControl(*this);
    SetFlag(FlagStylePartsExist, true);
    GetGeometry().ComputeClientRects(*this, mActiveRect, mClientRect);
    AdjustClientRects(mActiveRect, mClientRect);
    // Saved before the layouts take their parts: children in a layout are clipped to this full
    // area, other children only to what the layouts leave.
    mFullClientRect = mClientRect;
    if (mParent != nullptr) {
        mWindowX = mParent->mWindowX + GetPositionInParentX();
        mWindowY = mParent->mWindowY + GetPositionInParentY();
    } else {
        mWindowX = 0;
        mWindowY = 0;
    }
    // Must come before the layouts run, so that they place collapsed children at their collapsed
    // size.
    ApplyCollapsedSizes();
    // A layout that takes all the space left (a client layout) leaves an
    // empty rectangle: the active rectangle then keeps the area that layout
    // was given, so the control can still be pressed where its children lie.
    YRect lastGiven = mClientRect;
    for (YLayout* layout : std::vector<YLayout*>(mLayouts)) {
        if (!mClientRect.IsEmpty())
            lastGiven = mClientRect;
        // Each layout takes its part and returns the rest, so the order of mLayouts decides who
        // gets which area. The client control receives what is left at the end.
        mClientRect = layout->Place(this, mClientRect);
    }
    mActiveRect = YIntersectRect(mActiveRect, mClientRect.IsEmpty() ? lastGiven : mClientRect);
    if (mClientControl != nullptr)
        mClientControl->PlaceInRect(mClientRect);

    if (mParent != nullptr) {
        YRect r = GetRectInParent();
        // An overlay is clipped by the parent's visible area alone, so it may also cover the area
        // taken by layouts.
        if (IsOverlay()) {
            r = YIntersectRect(r, mParent->mVisibleRect);
        } else {
            r = YIntersectRect(r, IsInLayout() ? mParent->mFullClientRect : mParent->mClientRect);
            r = YIntersectRect(r, mParent->mVisibleRect);
        }
        // Moves the rectangle from the parent's coordinates to the control's own: a control at 30
        // that is visible from 50 gets left = 20. An empty rectangle is kept unshifted.
        if (!r.IsEmpty()) {
            int32_t dx = GetPositionInParentX();
            int32_t dy = GetPositionInParentY();
            r = YRect{r.left - dx, r.top - dy, r.right - dx, r.bottom - dy};
        }
        mVisibleRect = r;
    } else {
        // Edges are inclusive, so a width of 100 spans 0 to 99.
        mVisibleRect = YRect{0, 0, GetCurrentWidth() - 1, GetCurrentHeight() - 1};
    }
}

void YControl::MarkPlaced()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!IsTreePlaced())
        return;
    // This control goes first because its children read its rectangles. The loop below uses a copy
    // of the list, since placing a child can add another, and it skips an invisible child together
    // with its subtree.
    OnPlaced();
    for (YControl* child : std::vector<YControl*>(mChildren)) {
        if (child->IsVisible())
            child->MarkPlaced();
    }
    SetFlag(FlagPlaced, true);
}

// At the root everything is placed anew, with sizes where they are due. Elsewhere only this
// subtree is placed, with the sizes it has.
void YControl::UpdateLayout()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!IsTreePlaced())
        return;
    if (mParent == nullptr) {
        PlaceTree();
    } else if (IsVisible()) {
        Invalidate();
        MarkPlaced();
    }
}

void YControl::InvalidateSizes()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // The flag is cleared on the root, where PlaceTree checks it. Called on a child, this places
    // only the subtree now; the sizes follow when the root is next placed.
    mRoot->SetFlag(FlagMinimalSizesComputed, false);
    UpdateLayout();
}

// Walks the tree parent first with a stack; children are pushed in reverse so that the first one
// is popped first. The modulo closes the ring: A with children B and C gives A, B, C and back to
// A, and a lone control links to itself.
void YControl::RebuildTabOrder()
{
    std::vector<YControl*> order;
    std::vector<YControl*> pending{this};
    while (!pending.empty()) {
        YControl* c = pending.back();
        pending.pop_back();
        order.push_back(c);
        pending.insert(pending.end(), c->mChildren.rbegin(), c->mChildren.rend());
    }
    for (size_t i = 0; i < order.size(); ++i) {
        order[i]->mNextTab = order[(i + 1) % order.size()];
        order[(i + 1) % order.size()]->mPreviousTab = order[i];
    }
}

// Children first, because a parent's minimal size depends on theirs.
void YControl::AdaptSizePass()
{
    for (YControl* child : mChildren)
        child->AdaptSizePass();
    if (GetFlag(FlagAdaptSize))
        ComputeMinimalSize();
}

void YControl::DefaultSizePass()
{
    const YControlGeometry& geometry = GetGeometry();
    for (YControl* child : mChildren) {
        if (child->IsInLayout() && child->GetFlag(FlagAutoSize)) {
            const YPoint size = geometry.DefaultSize(*child);
            // The StyleSized bits record that a size came from the style, so a later pass may
            // renew it. A positive size from elsewhere stays: 0 becomes the style's value and is
            // marked, while 120 without the mark is kept.
            if (child->mSizeX <= 0 || (child->mStyleSized & StyleSizedX) != 0) {
                child->mSizeX = size.x;
                child->mStyleSized |= StyleSizedX;
            }
            if (child->mSizeY <= 0 || (child->mStyleSized & StyleSizedY) != 0) {
                child->mSizeY = size.y;
                child->mStyleSized |= StyleSizedY;
            }
        }
        child->DefaultSizePass();
    }
}

// The steps depend on their order: saved state, collapsed size, tab order, sizes, then positions.
void YControl::PlaceTree()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // With the flag off, ResizeTo calls in the passes below only store sizes instead of starting
    // another layout.
    SetFlag(FlagTreePlaced, false);
    if (mParent == nullptr && GetFlag(FlagAutoSaveState) && !GetFlag(FlagStateFileRead)) {
        LoadStateFile();
        SetFlag(FlagStateFileRead, true);
    }
    if (IsCollapsed()) {
        YPoint collapsed = GetGeometry().CollapsedSize(*this);
        SetCollapsedSize(collapsed.x, collapsed.y);
    }
    RebuildTabOrder();
    // Runs once for this control; later calls keep the adapted sizes.
    if (!GetFlag(FlagAdaptSizeDone)) {
        AdaptSizePass();
        SetFlag(FlagAdaptSizeDone, true);
    }
    if (GetFlag(FlagAutoMinimalSize) && !GetFlag(FlagMinimalSizesComputed)) {
        // Default sizes must be set first, as MinimalSizesPass measures the children with them.
        // InvalidateSizes makes this block run again.
        DefaultSizePass();
        MinimalSizesPass();
        SetFlag(FlagMinimalSizesComputed, true);
        int32_t stretch = GetResizeFlags();
        SetFlag(FlagResizableX, (stretch & ResizeX) != 0);
        SetFlag(FlagResizableY, (stretch & ResizeY) != 0);
    }
    // Needed before MarkPlaced, which returns at once for a tree that is not placed.
    SetFlag(FlagTreePlaced, true);
    MarkPlaced();
    if (mParent == nullptr && GetFlag(FlagMoveToScreenCenter)) {
        // A restored position takes precedence over centering. The request is cleared in both
        // cases, so placing the tree again does not move the window back.
        if (!GetFlag(FlagPositionRestored))
            CenterWindow();
        SetFlag(FlagMoveToScreenCenter, false);
    }
    Invalidate();
}

// The minimum is cleared so that ResizeTo can later shrink the control below its former minimal
// size.
void YControl::MakePassiveBlock()
{
    SetFlag(FlagTabStop, false);
    SetFlag(FlagPassive, true);
    SetStyleDefaultSize();
    mMinimalWidth = 0;
    mMinimalHeight = 0;
}

// Writes the fields directly, so no minimum is applied and no layout is started. Marking both
// directions lets DefaultSizePass renew the size later.
void YControl::SetStyleDefaultSize()
{
    const YPoint size = GetGeometry().DefaultSize(*this);
    mSizeX = size.x;
    mSizeY = size.y;
    mStyleSized |= StyleSizedX | StyleSizedY;
}
