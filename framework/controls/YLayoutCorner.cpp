/*
 * Arranges up to four corner controls and four edge strips around a remaining inner rectangle.
 * Corner controls are in this layout's own list and also in mCorners, and the two must change
 * together; edge controls belong to the edge layouts, which have no owner and are driven from
 * here. Place and AccumulateSize both start from MeasureEdges, so placing and measuring agree on
 * the thicknesses.
 */
#include "framework/controls/YLayoutCorner.h"

#include "framework/controls/YControl.h"
#include "framework/controls/YControlGeometry.h"
#include "framework/core/YAccentFolding.h"
#include "framework/core/YContainerSupport.h"
#include "framework/core/YException.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>

namespace
{
// Indexed by the Corner values, so the order must match that enum.
constexpr const char* CornerTargets[] = {"corner0", "corner1", "corner2", "corner3"};
} // namespace

YLayoutCorner::YLayoutCorner(YControl* owner) : YLayout(owner)
{
}

void YLayoutCorner::SetCorner(int32_t corner, YControl* control)
{
    if (corner < TopLeft || corner > BottomRight)
        YThrow("Invalid target for corner layout.");
    // The virtual RemoveControl also empties the corner. Setting the control that is already there
    // changes nothing, and a null control stops after the removal.
    if (YControl* previous = mCorners[static_cast<size_t>(corner)]; previous != nullptr && previous != control)
        RemoveControl(previous);
    if (control == nullptr || mCorners[static_cast<size_t>(corner)] == control)
        return;
    // The corner is stored after AddControl, not before. If the control sits in another corner of
    // this layout, AddControl first calls RemoveControl, which clears every corner holding it and
    // would wipe the new entry too.
    AddControl(control);
    mCorners[static_cast<size_t>(corner)] = control;
}

YControl* YLayoutCorner::GetCorner(int32_t corner) const
{
    if (corner < TopLeft || corner > BottomRight)
        YContainerDetail::ThrowIndexOutOfRange();
    return mCorners[static_cast<size_t>(corner)];
}

void YLayoutCorner::LoadControlPlacement(YControl* control, YXmlItem& item)
{
    YString target = item.GetRequiredAttribute(YString("target"));
    for (int32_t corner = TopLeft; corner <= BottomRight; ++corner) {
        if (YStringUtil::Equal(target, YString(CornerTargets[corner]))) {
            SetCorner(corner, control);
            if (control != nullptr)
                control->SetLayoutPlacement(0);
            return;
        }
    }
    YLayout* edge = nullptr;
    if (YStringUtil::Equal(target, YString("left")))
        edge = &mLeft;
    else if (YStringUtil::Equal(target, YString("top")))
        edge = &mTop;
    else if (YStringUtil::Equal(target, YString("right")))
        edge = &mRight;
    else if (YStringUtil::Equal(target, YString("bottom")))
        edge = &mBottom;
    if (edge == nullptr)
        YThrow("Invalid target for corner layout.");
    // The control must be in the edge layout before that layout reads its placement.
    edge->AppendControl(control);
    edge->LoadControlPlacement(control, item);
}

void YLayoutCorner::AppendControl(YControl*)
{
}

void YLayoutCorner::RemoveControl(YControl* control)
{
    // The base call throws for a control not in this layout's own list, which includes controls
    // held by an edge, and the corners are then left untouched.
    YLayout::RemoveControl(control);
    for (YControl*& corner : mCorners) {
        if (corner == control)
            corner = nullptr;
    }
}

int32_t YLayoutCorner::GetCornerSpacing() const
{
    return YControlGeometry::Default().LayoutSpace() + mExtraSpacing;
}

YLayoutCorner::Thickness YLayoutCorner::MeasureEdges(YControl* owner)
{
    // Each edge is measured alone with a fresh accumulator, so its sideWidth or sideHeight is
    // purely its own thickness and the inner value is the length it needs.
    auto measure = [owner](YLayout& edge) {
        SizeAccumulator sizes;
        edge.AccumulateMinimalSize(owner, sizes);
        return sizes;
    };
    SizeAccumulator left = measure(mLeft);
    SizeAccumulator right = measure(mRight);
    SizeAccumulator top = measure(mTop);
    SizeAccumulator bottom = measure(mBottom);
    auto minimalWidth = [this](Corner c) { return Has(c) ? mCorners[c]->GetMinimalWidth() : 0; };
    auto minimalHeight = [this](Corner c) { return Has(c) ? mCorners[c]->GetMinimalHeight() : 0; };
    Thickness t;
    // A corner control can make an edge thicker than its strip. If the left strip reports 54 and
    // the top left control needs 60, the edge becomes 60 wide.
    t.left = std::max({left.sideWidth, minimalWidth(TopLeft), minimalWidth(BottomLeft)});
    t.right = std::max({right.sideWidth, minimalWidth(TopRight), minimalWidth(BottomRight)});
    t.top = std::max({top.sideHeight, minimalHeight(TopLeft), minimalHeight(TopRight)});
    t.bottom = std::max({bottom.sideHeight, minimalHeight(BottomLeft), minimalHeight(BottomRight)});
    t.crossHeight = std::max(left.innerHeight, right.innerHeight);
    t.crossWidth = std::max(top.innerWidth, bottom.innerWidth);
    return t;
}

YRect YLayoutCorner::Place(YControl* owner, const YRect& rect)
{
    Thickness t = MeasureEdges(owner);
    int32_t s = GetCornerSpacing();
    const int32_t x1 = rect.left, y1 = rect.top, x2 = rect.right, y2 = rect.bottom;
    // Listed in Corner order, since the loop below indexes by corner. Edges are inclusive: with x1
    // 0 and t.left 60 the left cells run from 0 to 59.
    const YRect corners[] = {
        {x1, y1, x1 + t.left - 1, y1 + t.top - 1},
        {x2 - t.right + 1, y1, x2, y1 + t.top - 1},
        {x1, y2 - t.bottom + 1, x1 + t.left - 1, y2},
        {x2 - t.right + 1, y2 - t.bottom + 1, x2, y2},
    };
    for (int32_t c = TopLeft; c <= BottomRight; ++c) {
        if (mCorners[static_cast<size_t>(c)] != nullptr)
            mCorners[static_cast<size_t>(c)]->PlaceInRect(corners[c]);
    }
    // A strip keeps the spacing only towards a corner that holds a control; next to an empty
    // corner it starts right at the neighbouring edge's thickness.
    auto gap = [this, s](Corner c) { return Has(c) ? s : 0; };
    mLeft.Place(owner, YRect{x1, y1 + t.top + gap(TopLeft), x1 + t.left - 1, y2 - t.bottom - gap(BottomLeft)});
    mTop.Place(owner, YRect{x1 + t.left + gap(TopLeft), y1, x2 - t.right - gap(TopRight), y1 + t.top - 1});
    mRight.Place(owner, YRect{x2 - t.right + 1, y1 + t.top + gap(TopRight), x2, y2 - t.bottom - gap(BottomRight)});
    mBottom.Place(owner,
                  YRect{x1 + t.left + gap(BottomLeft), y2 - t.bottom + 1, x2 - t.right - gap(BottomRight), y2});
    // An edge of thickness 0 costs no spacing. With x1 0, t.left 60 and spacing 4 the inner
    // rectangle starts at 64; with t.left 0 it starts at 0.
    auto after = [s](int32_t thickness) { return thickness > 0 ? s : 0; };
    return YRect{x1 + t.left + after(t.left), y1 + t.top + after(t.top), x2 - t.right - after(t.right),
                 y2 - t.bottom - after(t.bottom)};
}

// The computer is not used: the edges are measured by their minimal sizes here, just as in Place.
void YLayoutCorner::AccumulateSize(YControl* owner, SizeAccumulator& sizes, const SizeComputer&)
{
    Thickness t = MeasureEdges(owner);
    int32_t s = GetCornerSpacing();
    int32_t leftCorners = (Has(TopLeft) ? 1 : 0) + (Has(BottomLeft) ? 1 : 0);
    int32_t rightCorners = (Has(TopRight) ? 1 : 0) + (Has(BottomRight) ? 1 : 0);
    int32_t topCorners = (Has(TopLeft) ? 1 : 0) + (Has(TopRight) ? 1 : 0);
    int32_t bottomCorners = (Has(BottomLeft) ? 1 : 0) + (Has(BottomRight) ? 1 : 0);
    int32_t width = t.left + t.right + s * std::max(leftCorners, rightCorners);
    int32_t height = t.top + t.bottom + s * std::max(topCorners, bottomCorners);
    sizes.sideWidth += width;
    sizes.sideHeight += height;
    // The edges cover part of the inner need, but the top and bottom rows must still fit between
    // them. With innerWidth 300, width 120 and crossWidth 200 the result is max(180, 200) = 200.
    sizes.innerWidth = std::max(std::max(0, sizes.innerWidth - width), t.crossWidth);
    sizes.innerHeight = std::max(std::max(0, sizes.innerHeight - height), t.crossHeight);
    sizes.ClearPending();
}

int32_t YLayoutCorner::GetResizeFlags()
{
    return mLeft.GetResizeFlags() | mRight.GetResizeFlags() | mTop.GetResizeFlags() | mBottom.GetResizeFlags();
}
