/*
 * Makes passive text controls whose two layout ratios say in which directions they stretch, and
 * pairs such a label with another control inside a layout of their common parent.
 */
#include "framework/widgets/YStatic.h"

#include "framework/controls/YLayoutGrid.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YTextLayout.h"
#include "framework/styles/YStyleTypes.h"

YStatic::YStatic(YControl* parent, const YString& identifier, const YContent& content, bool keepRatioX)
    : YControlContent(parent, identifier, content)
{
    SetControlType(YControlTypeStatic);
    MakePassiveBlock();
    SetLayoutRatio(keepRatioX ? DefaultLayoutRatio : 0, DefaultLayoutRatio);
}

namespace
{
YContent WrappingText(const YString& text, uint32_t textFormat)
{
    // Only the single-line bit is cleared; the other format bits pass through unchanged.
    return YContent(text, textFormat & ~static_cast<uint32_t>(YTextSingleLine));
}
} // namespace

YStaticMultiLine::YStaticMultiLine(YControl* parent, const YString& identifier, const YString& text,
                                   uint32_t textFormat)
    : YStatic(parent, identifier, WrappingText(text, textFormat), false)
{
    // The base constructor was given false and so set the horizontal ratio to 0; this call
    // replaces it.
    SetLayoutRatio(DefaultLayoutRatio, DefaultLayoutRatio);
}

YStatic* YAddLabeledControl(YControl& parent, const YContent& label, YControl& control)
{
    YScopedSyncLock lock(parent.GetTreeLock(), YERWLock::Write);
    YLayout* layout = parent.GetLayouts().empty() ? new YLayoutGrid(&parent, 2, 0) : parent.GetLayouts().back();
    // The label is appended before the control, so in a two-column grid it takes the cell in
    // front.
    auto* labelControl = new YStatic(&parent, control.GetID() + YString("Label"), label, false);
    labelControl->SetLayoutRatio(0, 0);
    layout->AppendControl(labelControl);
    // Only the horizontal ratio is replaced; the control's own vertical ratio is kept.
    control.SetLayoutRatio(YControl::DefaultLayoutRatio, control.GetLayoutRatioY());
    control.SetEnabledPartner(labelControl);
    layout->AppendControl(&control);
    return labelControl;
}
