/*
 * Answers a drawer's questions about fonts, colours, bitmaps, metrics and scaling by passing them
 * to a style, the resource lookups together with the control and the current draw state. The state
 * is taken once from the control at construction, so a later change of the control is not seen.
 * Metrics and scaling do not depend on the state; the state alpha does.
 */
#include "framework/styles/YDrawerUsingStyle.h"

#include "framework/controls/YControl.h"
#include "framework/core/YColor.h"
#include "framework/styles/YStyle.h"

namespace
{
// The index GetStdFont takes for the control's own font.
constexpr int32_t ControlFont = -1;

// The standard font of a control's texts; the normal font without a control.
int32_t ControlFontIndex(const YControl* control)
{
    return control != nullptr ? control->GetFont() : YStdFontNormal;
}
}

template <class Base>
void YDrawerUsingStyle<Base>::TakeControlState()
{
    // Without a control the state stays 0, so GetStateAlpha gives the disabled alpha until
    // SetDrawState sets the enabled bit.
    if (control == nullptr)
        return;
    drawState = static_cast<uint32_t>(control->GetDrawState());
    this->SetTextShadowOpacity(control->GetFlag(YControl::FlagTextShadow) ? style.GetTextShadowAlpha(*control) : 0);
}

template <class Base>
YBitmap* YDrawerUsingStyle<Base>::GetStdBitmap(int32_t index)
{
    return style.GetBitmap(index, control, drawState);
}

template <class Base>
YBitmap* YDrawerUsingStyle<Base>::GetStdIcon(int32_t index)
{
    return style.GetIcon(index, control, drawState);
}

template <class Base>
YFont* YDrawerUsingStyle<Base>::GetStdFont(int32_t index)
{
    if (index == ControlFont)
        index = ControlFontIndex(control);
    return style.GetFont(index, control, drawState);
}

template <class Base>
uint32_t YDrawerUsingStyle<Base>::GetStdColor(int32_t index)
{
    YColor colour;
    return style.GetColor(colour, index, control, drawState).value;
}

template <class Base>
int32_t YDrawerUsingStyle<Base>::GetMetric(int32_t index)
{
    return style.GetMetric(index);
}

template <class Base>
int32_t YDrawerUsingStyle<Base>::GetStateAlpha()
{
    return style.GetMetric((drawState & YDrawStateEnabled) != 0 ? YMetricAlphaEnabled : YMetricAlphaDisabled);
}

template <class Base>
int32_t YDrawerUsingStyle<Base>::ScaleX(int32_t length)
{
    return style.ScaleX(length);
}

template <class Base>
int32_t YDrawerUsingStyle<Base>::ScaleY(int32_t length)
{
    return style.ScaleY(length);
}

// The member definitions are only in this source, so another Base needs its own instantiation line
// here.
template class YDrawerUsingStyle<YDrawerToYBitmap>;
