/*
 * Shows one control of a stack at a time. Show records the choice in the controls' visibility
 * flags, and Place finds it again from those flags, so no index is kept. Sizing and resize flags
 * walk the whole list, hidden controls included.
 */
#include "framework/controls/YLayoutSwitch.h"

#include "framework/controls/YControl.h"
#include "framework/controls/YLayoutSupport.h"

#include <algorithm>

void YLayoutSwitch::Show(YControl* control, bool update)
{
    if (mControls.empty())
        return;
    // With null no control matches in the loop below and all are hidden; the parent then comes
    // from the first one.
    YControl* parent = control != nullptr ? control->GetParent() : mControls.front()->GetParent();
    if (parent == nullptr)
        return;
    YControl* root = parent->GetRoot();
    const bool placed = root->GetFlag(YControl::FlagTreePlaced);
    // With the root's placed flag off, SetVisible places nothing while the switch is half done.
    // The old value is put back afterwards, since the tree may not have been placed yet.
    root->SetFlag(YControl::FlagTreePlaced, false);
    for (YControl* child : mControls)
        child->SetVisible(child == control);
    root->SetFlag(YControl::FlagTreePlaced, placed);
    if (update)
        parent->UpdateLayout();
}

void YLayoutSwitch::LoadControlPlacement(YControl*, YXmlItem&)
{
}

YRect YLayoutSwitch::Place(YControl*, const YRect& rect)
{
    auto first = std::find_if(mControls.begin(), mControls.end(), [](YControl* c) { return c->IsVisible(); });
    if (first == mControls.end())
        return rect;
    YControl* control = *first;
    int32_t spacing = GetSpacing();
    YRect target = rect;
    YRect rest = rect;
    // Edges are inclusive: with ratio 0, left 10 and width 50 the control ends at column 59, or at
    // rect.right when that comes first.
    if (control->GetLayoutRatioX() == 0) {
        int32_t last = rect.left + control->GetCurrentWidth() - 1;
        if (rect.right >= last)
            target.right = last;
        // The control's last column plus the spacing.
        rest.left = std::min(rect.right, last + spacing);
    }
    if (control->GetLayoutRatioY() == 0) {
        int32_t last = rect.top + control->GetCurrentHeight() - 1;
        target.bottom = std::min(rect.bottom, last);
        rest.top = std::min(rect.bottom, last + spacing);
    }
    // A control that stretches both ways takes the whole rectangle and leaves nothing over.
    if (control->GetLayoutRatioX() > 0 && control->GetLayoutRatioY() > 0)
        rest = YRect{};
    control->PlaceInRect(target);
    return rest;
}

void YLayoutSwitch::AccumulateSize(YControl*, SizeAccumulator& sizes, const SizeComputer& computer)
{
    // Heights come first because a plastic control's width is computed from the common height.
    int32_t height = 0;
    for (YControl* control : mControls)
        height = std::max(height, computer.ControlHeight(*control));
    int32_t width = 0;
    for (YControl* control : mControls)
        width = std::max(width, control->IsPlastic() ? PlasticWidth(*control, height)
                                                     : computer.ControlWidth(*control));
    sizes.innerWidth = std::max(sizes.innerWidth, width);
    sizes.innerHeight = std::max(sizes.innerHeight, height);
    sizes.ClearPending();
}

int32_t YLayoutSwitch::GetResizeFlags()
{
    int32_t flags = 0;
    for (YControl* control : mControls)
        flags |= control->GetResizeFlags();
    return flags;
}
