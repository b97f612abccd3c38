/*
 * Takes fixed margins off a rectangle and, for the opposite question of how large the owner must
 * be, adds the same margins to a size tally. Both paths get their numbers from Pixels on every
 * call, so the stored margins stay unscaled and follow the owner's current scale. Controls are
 * refused, since the margins are the layout's whole content.
 */
#include "framework/controls/YLayoutOccupyBorder.h"

#include "framework/controls/YControl.h"

#include "framework/core/YException.h"
#include "framework/controls/YLayoutSupport.h"
#include "framework/io/YIOSupport.h"

#include <algorithm>

YLayoutOccupyBorder::YLayoutOccupyBorder(YControl* owner, int32_t left, int32_t top, int32_t right, int32_t bottom)
    : YLayout(owner), mLeft(left), mTop(top), mRight(right), mBottom(bottom)
{
}

void YLayoutOccupyBorder::SetMargins(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    mLeft = left;
    mTop = top;
    mRight = right;
    mBottom = bottom;
}

void YLayoutOccupyBorder::LoadFromXML(YXmlItem& item)
{
    YLayout::LoadFromXML(item);
    // An absent attribute leaves the margin at its current value.
    YLayoutSupport::ReadExtent(item, "x1", mLeft);
    YLayoutSupport::ReadExtent(item, "y1", mTop);
    YLayoutSupport::ReadExtent(item, "x2", mRight);
    // Without a fourth border of its own the margin is as deep as the top.
    mBottom = mTop;
    YLayoutSupport::ReadExtent(item, "y2", mBottom);
}

void YLayoutOccupyBorder::AppendControl(YControl*)
{
    YIOSupport::ThrowFormatted("Service \"{0}\" is not implemented.", YString("add control to occupy-space layout"),
                               YException::NotImplemented);
}

std::array<int32_t, 4> YLayoutOccupyBorder::Pixels(const YControl* owner) const
{
    // Without an owner there is no scale to apply, so the raw values serve as pixels.
    if (!mStyleUnits || owner == nullptr)
        return {mLeft, mTop, mRight, mBottom};
    return {owner->ScaleX(mLeft), owner->ScaleY(mTop), owner->ScaleX(mRight), owner->ScaleY(mBottom)};
}

YRect YLayoutOccupyBorder::Place(YControl* owner, const YRect& rect)
{
    const auto [marginLeft, marginTop, marginRight, marginBottom] = Pixels(owner);
    int32_t left = rect.left + marginLeft;
    int32_t top = rect.top + marginTop;
    // Edges are inclusive. A rectangle from 0 to 99 with margins 10 and 20 becomes 10 to 79; from
    // 0 to 9 with margins 8 and 8 the right edge would be 1 and is held at 8.
    return YRect{left, top, std::max(rect.right - marginRight, left), std::max(rect.bottom - marginBottom, top)};
}

void YLayoutOccupyBorder::AccumulateSize(YControl* owner, SizeAccumulator& sizes, const SizeComputer&)
{
    const auto [marginLeft, marginTop, marginRight, marginBottom] = Pixels(owner);
    int32_t s = GetSpacing();
    int32_t vertical = marginTop + s + marginBottom;
    sizes.sideHeight += vertical;
    // The margin also serves as room for the inner need: with 12 taken, an inner height of 30
    // drops to 18, and one of 5 stops at 0.
    sizes.innerHeight = std::max(0, sizes.innerHeight - vertical);
    sizes.innerWidth = std::max(sizes.innerWidth, marginLeft + marginRight);
    int32_t horizontal = marginLeft + marginRight + s;
    sizes.sideWidth += horizontal;
    sizes.innerWidth = std::max(0, sizes.innerWidth - horizontal);
    sizes.innerHeight = std::max(sizes.innerHeight, marginTop + marginBottom);
    sizes.ClearPending();
}
