/*
 * Keeps the list of child controls a layout holds and supplies the defaults that concrete layouts
 * override. Adding and removing keep that list and each control's owner-layout pointer in step.
 * Minimal and current size are gathered by the same virtual AccumulateSize and differ just in the
 * SizeComputer handed in, so a derived layout writes its measuring once. The base Place and
 * AccumulateSize claim no room and pass the rectangle and the totals on unchanged.
 */
#include "framework/controls/YLayout.h"

#include "framework/controls/YControl.h"
#include "framework/controls/YControlGeometry.h"
#include "framework/core/YContainerSupport.h"
#include "framework/controls/YLayoutSupport.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>

int32_t YLayout::CurrentSizeComputer::ControlWidth(const YControl& control) const
{
    int32_t width = control.IsPlastic() ? control.GetMinimalWidth() : control.GetCurrentWidth();
    return width + 2 * control.LayoutBorderPixelsX();
}

int32_t YLayout::CurrentSizeComputer::ControlHeight(const YControl& control) const
{
    int32_t height = control.IsPlastic() ? control.GetMinimalHeight() : control.GetCurrentHeight();
    return height + 2 * control.LayoutBorderPixelsY();
}

int32_t YLayout::MinimalSizeComputer::ControlWidth(const YControl& control) const
{
    int32_t width = control.GetMinimalWidth();
    // A control with ratio 0 is not meant to shrink, so its current width is its floor too. With
    // minimal 40, current 100 and a border of 2 pixels it counts 104; with ratio 1 it counts 44.
    if (control.GetLayoutRatioX() == 0 && !control.IsPlastic())
        width = std::max(width, control.GetCurrentWidth());
    return width + 2 * control.LayoutBorderPixelsX();
}

int32_t YLayout::MinimalSizeComputer::ControlHeight(const YControl& control) const
{
    // Returns before the border is added, so a collapsed control takes no border height either.
    if (control.IsCollapsed())
        return 0;
    int32_t height = control.GetMinimalHeight();
    if (control.GetLayoutRatioY() == 0 && !control.IsPlastic())
        height = std::max(height, control.GetCurrentHeight());
    return height + 2 * control.LayoutBorderPixelsY();
}

YLayout::YLayout(YControl* owner) : mOwner(owner)
{
    if (owner != nullptr)
        owner->AddLayout(this);
}

YLayout::~YLayout()
{
    // Each call erases the front entry, which ends the loop. The controls are not deleted; they
    // just lose their owner layout.
    while (!mControls.empty())
        YLayout::RemoveControl(mControls.front());
    if (mOwner != nullptr)
        mOwner->RemoveLayout(this);
}

void YLayout::LoadFromXML(YXmlItem& item)
{
    YLayoutSupport::ReadExtent(item, "layoutspace", mExtraSpacing);
    YLayoutSupport::ReadExtent(item, "deflayoutborderx", mChildBorderX);
    YLayoutSupport::ReadExtent(item, "deflayoutbordery", mChildBorderY);
}

void YLayout::LoadControlPlacement(YControl*, YXmlItem&)
{
}

// A move goes through the previous layout's virtual RemoveControl, so a grid cell or corner held
// there is emptied as well. Adding a control that is already here moves it to the end of the list.
void YLayout::AddControl(YControl* control)
{
    if (control == nullptr)
        return;
    // A control is placed by one layout at a time.
    if (YLayout* previous = control->GetOwnerLayout(); previous != nullptr && previous->Contains(control))
        previous->RemoveControl(control);
    control->SetOwnerLayout(this);
    control->SetLayoutBorder(mChildBorderX >= 0 ? mChildBorderX : control->GetLayoutBorderX(),
                             mChildBorderY >= 0 ? mChildBorderY : control->GetLayoutBorderY());
    mControls.push_back(control);
}

void YLayout::RemoveControl(YControl* control)
{
    auto found = std::find(mControls.begin(), mControls.end(), control);
    if (found == mControls.end())
        YContainerDetail::ThrowIndexOutOfRange();
    mControls.erase(found);
    control->SetOwnerLayout(nullptr);
}

void YLayout::AppendControl(YControl* control)
{
    AddControl(control);
    if (control != nullptr)
        control->SetLayoutCellData(0);
}

void YLayout::DetachControl(YControl* control)
{
    RemoveControl(control);
}

YRect YLayout::Place(YControl*, const YRect& rect)
{
    return rect;
}

void YLayout::AccumulateSize(YControl*, SizeAccumulator&, const SizeComputer&)
{
}

void YLayout::AccumulateMinimalSize(YControl* owner, SizeAccumulator& sizes)
{
    AccumulateSize(owner, sizes, MinimalSizeComputer());
}

void YLayout::AccumulateCurrentSize(YControl* owner, SizeAccumulator& sizes)
{
    AccumulateSize(owner, sizes, CurrentSizeComputer());
}

int32_t YLayout::GetResizeFlags()
{
    return 0;
}

bool YLayout::Contains(const YControl* control) const
{
    return std::find(mControls.begin(), mControls.end(), control) != mControls.end();
}

int32_t YLayout::GetSpacing() const
{
    // front() must not be called on an empty vector, and without a control there is no geometry to
    // ask.
    if (mControls.empty())
        return 0;
    return mControls.front()->GetGeometry().LayoutSpace() + mExtraSpacing;
}
