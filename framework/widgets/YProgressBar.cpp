/*
 * Shows a position relative to two bounds as a whole percentage and repaints as little as it can.
 * SetValue turns the old and new positions into fractions with ValueToFraction and compares their
 * rounded percentages: a changed text repaints the whole control, otherwise only the strip the
 * bar's end moved across. PaintContent itself adds just the percentage text, in the place the
 * style gives it.
 */
#include "framework/widgets/YProgressBar.h"

#include "framework/core/YSynchronizationObject.h"
#include "framework/core/YRounding.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/styles/YStyle.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <cmath>
#include <memory>

YProgressBar::YProgressBar(YControl* parent, const YString& identifier, double minimum, double maximum)
    : YControl(parent, identifier), minimum(minimum), maximum(maximum), position(minimum)
{
    SetControlType(YControlTypeProgressBar);
    SetLayoutRatio(GetLayoutRatioX(), 0);
    SetFlag(FlagTabStop, false);
    SetFlag(FlagPassive, true);
    SetMinimalWidth(0);
    SetMinimalHeight(0);
}

namespace {

// A fraction as a whole percentage, halves rounded up and held to
// +-10^18 (within a 64-bit integer); 0 for a value that is not finite.
int64_t RoundedPercent(double fraction)
{
    const double percent = fraction * 100.0;
    // Half up means towards the larger number: 0.125 gives 13, but -0.125 gives -12.
    return std::isfinite(percent) ? YRoundHalfUpToInt64(YHeldWithinInt64(percent)) : 0;
}

} // namespace

double YProgressBar::ValueToFraction(double x) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    // Equal bounds would divide by zero and count as complete instead. Reversed bounds work: from
    // 100 to 0, a value of 25 gives 0.75.
    if (minimum == maximum)
        return 1.0;
    return (x - minimum) / (maximum - minimum);
}

void YProgressBar::SetValue(double x)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (x == position)
        return;
    // The old fraction has to be taken before position is overwritten.
    const double a = ValueToFraction(position), b = ValueToFraction(x);
    position = x;
    // With bounds 0 and 1000, going from 501 to 504 keeps the text at 50%, while going on to 506
    // changes it to 51% and repaints everything.
    if (RoundedPercent(a) != RoundedPercent(b))
    {
        Invalidate();
        return;
    }
    const int32_t w = GetCurrentWidth(), h = GetCurrentHeight();
    // The bar ends before a text the style puts at its right.
    int32_t barWidth = w;
    if (YStyle* style = YWidgetStyleOf(*this))
    {
        const YRect text = style->GetValueTextRect(*this);
        if (text.left > 0 && text.top <= 0)
            barWidth = text.left;
    }
    // Fractions far outside 0..1 are held to the control before truncating.
    const auto end = [barWidth](double f) {
        // The limits still lie outside the control, yet keep the product small enough for the
        // cast. For a bar 401 wide, 0.501 and 0.504 end at columns 200 and 201, and just those two
        // are repainted.
        return static_cast<int32_t>(std::trunc(std::clamp(f, -1.0, 2.0) * (barWidth - 1)));
    };
    const int32_t xa = end(a), xb = end(b);
    InvalidateRect(YRect{std::min(xa, xb), 0, std::max(xa, xb), h - 1});
}

YString YProgressBar::GetPercentText() const
{
    return YString::FromInt64(RoundedPercent(GetValue())) + "%";
}

void YProgressBar::LoadProperties(YXmlItem& element)
{
    YControl::LoadProperties(element);
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    // Each cached attribute is read straight after its own lookup, before the next one. A missing
    // attribute leaves its field unchanged.
    if (element.HasAttribute(YString("mmin")))
        minimum = YString::ToDouble(element.GetCachedAttribute());
    if (element.HasAttribute(YString("mmax")))
        maximum = YString::ToDouble(element.GetCachedAttribute());
    if (element.HasAttribute(YString("value")))
        position = YString::ToDouble(element.GetCachedAttribute());
}

int32_t YProgressBar::GetValueTextWidth()
{
    // Style units on each side of the text.
    constexpr int32_t TextMargin = 4;
    std::unique_ptr<YDrawer> drawer = YMeasuringDrawer(*this);
    YFont* font = drawer->GetStdFont(-1);
    if (font == nullptr)
        return 0;
    // Measuring a fixed text keeps the width the same while the value changes.
    return font->GetTextWidth(YString("100%")) + 2 * ScaleX(TextMargin);
}

void YProgressBar::PaintContent(YDrawer& drawer)
{
    YStyle* style = YWidgetStyleOf(*this);
    YRect text = GetActiveRect();
    if (style != nullptr)
    {
        // The style's place for the text, in the control's content.
        const YRect place = style->GetValueTextRect(*this);
        // Only the overlap of the active area and the style's place is used; without a style the
        // text gets the whole active area.
        text = YRect{std::max(text.left, place.left), std::max(text.top, place.top), std::min(text.right, place.right),
                     std::min(text.bottom, place.bottom)};
    }
    YDrawWidgetText(drawer, text, GetPercentText(), YWidgetCenteredText);
}

void YProgressBar::GetHelp(YXmlItem& document)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControl::GetHelp(document);
    YSetControlKind(document, "Progress-bar",
                    "Progressbar shows state during a time consuming operation. The operation shall finish when the "
                    "percentage reaches 100%.");
}
