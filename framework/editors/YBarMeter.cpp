/*
 * Paints a segmented bar from a list of value ranges. Each paint draws the full scale faintly,
 * lets the ranges copy their ends from atomic sources and then draws them in list order, so a
 * later range blends over an earlier one. The range classes here pick colours and hand their spans
 * to DrawRange, which turns scale values into fractions of minimum ... maximum and then into
 * segments pitch pixels apart. The optional button only passes its click on as the meter's notify
 * event.
 */
#include "framework/editors/YBarMeter.h"

#include "framework/core/YRounding.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/graphics/YDrawer.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"

#include <algorithm>
#include <cmath>

namespace {

// Alpha 0 means "no fixed colour", so a fully transparent fixed colour cannot be asked for.
uint32_t StyleOrFixed(YDrawer& drawer, int32_t index, YColor fixed)
{
    return fixed.Alpha() != 0 ? fixed.value : drawer.GetStdColor(index);
}

} // namespace

void YBarMeter::RangeBase::Refresh()
{
    // The two loads are independent, so a paint can pair a new from with an old to. DrawRange
    // draws nothing when that leaves from above to.
    from = mFromSource->load(std::memory_order_relaxed);
    to = mToSource->load(std::memory_order_relaxed);
}

void YBarMeter::RangeBase::SetSources(const std::atomic<double>* fromSource, const std::atomic<double>* toSource)
{
    // Falling back to the own storage keeps both pointers non-null, so Refresh needs no check. An
    // outside source is only borrowed and must live as long as the range reads it.
    mFromSource = fromSource != nullptr ? fromSource : &ownFrom;
    mToSource = toSource != nullptr ? toSource : &ownTo;
}

void YBarMeter::RangeColor::Draw(YBarMeter& meter, YDrawer& drawer)
{
    meter.DrawRange(drawer, from, to, StyleOrFixed(drawer, colorIndex, colour));
}

void YBarMeter::Range2Colors::Draw(YBarMeter& meter, YDrawer& drawer)
{
    // low ends the first colour. With middleFrom 0.6, split 0.8 and a span of 0 ... 0.9 the parts
    // are 0 ... 0.6, 0.6 ... 0.8 and 0.8 ... 0.9. With the default middleFrom of 2, low equals
    // split and the middle part drops out.
    const double low = std::min(middleFrom, split);
    meter.DrawRange(drawer, from, std::min(to, low), StyleOrFixed(drawer, colorIndex1, colour1));
    if (low < split && low < to)
        meter.DrawRange(drawer, std::max(from, low), std::min(to, split), middle.value);
    if (split < to)
        meter.DrawRange(drawer, std::max(from, split), to, StyleOrFixed(drawer, colorIndex2, colour2));
}

void YBarMeter::Range2Colors::SetLevelZones(double amberStart, double warningStart)
{
    colour1 = YColor{GoodColour};
    middle = YColor{AmberColour};
    colour2 = YColor{WarningColour};
    middleFrom = amberStart;
    split = warningStart;
}

YBarMeter::YBarMeter(YControl* parent, const YString& identifier, bool withValueButton, bool horizontal)
    : YControl(parent, identifier)
{
    SetControlType(YControlTypeNoBackground);
    if (!withValueButton)
        return;
    mValueButton = new YButton(this, "text", YString());
    mValueButton->SetControlType(YControlTypeNoBackground);
    mValueButton->SetFont(YStdFontSmall);
    mValueButton->SetLayoutRatio(0, 0);
    // Only the side across the layout direction gets a minimum: 32 wide beside a horizontal bar,
    // 16 high under a vertical one.
    if (horizontal) {
        mValueButton->SetMinimalClientSize(32, 0);
        (new YLayoutRight(this))->AddControl(mValueButton);
    } else {
        mValueButton->SetMinimalClientSize(0, 16);
        (new YLayoutBottom(this))->AddControl(mValueButton);
    }
    mValueButton->OnButtonClick.Connect(this, &YBarMeter::OnValueButton);
}

void YBarMeter::OnValueButton(const YOnClickParams&)
{
    PostNotify();
}

void YBarMeter::GetContentSize(int32_t& width, int32_t& height)
{
    width = 10;
    height = 10;
}

void YBarMeter::PaintContent(YDrawer& drawer)
{
    const uint32_t shape = drawer.GetStdColor(YStdColorShape);
    // Keeps the shape colour but cuts its alpha to about an eighth: 255 becomes 256 >> 3 = 32.
    DrawRange(drawer, minimum, maximum, (shape & 0x00FFFFFFu) | ((((shape >> 24) + 1) >> 3) << 24));
    // Draw works on the copies in from and to, so the ranges are refreshed before the first one is
    // drawn.
    for (Range* range : mRanges)
        range->Refresh();
    for (Range* range : mRanges)
        range->Draw(*this, drawer);
}

// Moves the brightest channel by 64 and scales the others in proportion, which keeps the hue;
// alpha stays. 0xFF804020 has the maximum 128, which becomes 64, and gives 0xFF402010. Black has
// no proportion to keep and becomes the grey 0x404040.
uint32_t YBarMeter::ShiftedColour(uint32_t colour)
{
    const uint32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    const uint32_t m = std::max({r, g, b});
    const uint32_t shifted = m >= 128 ? m - 64 : m + 64;
    const auto scale = [&](uint32_t c) { return m != 0 ? c * shifted / m : shifted; };
    return (colour & 0xFF000000u) | (scale(r) << 16) | (scale(g) << 8) | scale(b);
}

void YBarMeter::DrawRange(YDrawer& drawer, double a, double b, uint32_t colour)
{
    // The negated comparisons also reject NaN. A pitch below 1 would divide by zero or keep the
    // loops below from advancing.
    if (!(a <= b) || !(maximum > minimum) || pitch < 1)
        return;
    double lo = (a - minimum) / (maximum - minimum);
    double hi = (b - minimum) / (maximum - minimum);
    // Infinite ends are dropped here, before the rounding to integers. A span that ends at the
    // minimum draws nothing, while an empty span inside the scale still shows one segment.
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo - 1e-20 > 1 || hi <= 1e-50)
        return;
    lo = std::clamp(lo, 0.0, 1.0);
    hi = std::clamp(hi, 0.0, 1.0);
    const YRect r = GetClientRect();
    if (r.right < r.left || r.bottom < r.top)
        return;
    const uint32_t second = ShiftedColour(colour);
    const int32_t s = pitch;
    const auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t c) {
        drawer.FillRectangle(YRect{x1, y1, x2, y2}, c, YColorOp::Alphablend);
    };
    // The longer side decides the direction; a square counts as vertical.
    if (r.bottom - r.top < r.right - r.left) {
        const int32_t n = (r.right - r.left) / s;
        const int32_t x0 = r.left + s * YRoundHalfUp(lo * n);
        const int32_t x1 = r.left + s * YRoundHalfUp(hi * n);
        // Both end segments are included: with left 0, right 100, pitch 2 and a span of 0 ... 0.5,
        // n is 50 and the columns run 0, 2 ... 50.
        for (int32_t x = x0; x <= x1; x += s) {
            // Rectangles include their last pixel, so a segment fills s - 1 pixels and leaves one
            // as the gap.
            if (s == 2)
                line(x, r.top, x, r.bottom, colour);
            else
                drawer.FillRectangleGradient(YRect{x, r.top, x + s - 2, r.bottom}, colour, second, YGradientLeftToRight,
                                             YColorOp::Alphablend);
        }
        return;
    }
    const int32_t n = (r.bottom - r.top) / s;
    // Rows grow downwards, so the upper value gives the smaller row and the loop starts there.
    const int32_t y1 = r.bottom - s * YRoundHalfUp(hi * n);
    const int32_t y0 = r.bottom - s * YRoundHalfUp(lo * n);
    for (int32_t y = y1; y <= y0; y += s) {
        if (s == 2) {
            line(r.left, y, r.right, y, colour);
        } else if (s == 4) {
            line(r.left, y - 2, r.right, y - 2, second);
            line(r.left, y - 1, r.right, y - 1, colour);
            line(r.left, y, r.right, y, second);
        } else {
            drawer.FillRectangleGradient(YRect{r.left, y - s + 2, r.right, y}, colour, second, 0 /* top to bottom */,
                                         YColorOp::Alphablend);
        }
    }
}
