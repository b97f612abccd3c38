/*
 * Shows channel levels as vertical bars, with a separate control for the dB labels. AddLevel and
 * ProcessSamples feed a channel's ballistics, and Publish turns the result into bar positions
 * stored in atomics. Painting reads only those positions through LevelOf and HoldOf, so it never
 * touches the ballistics being fed. Bars and labels both place their rows with RowOf, which lines
 * them up when the two controls have the same height and position.
 */
#include "framework/shell/YShellMeters.h"

#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t StyleShape = 1;
constexpr int32_t StyleText = 0;
constexpr int32_t SmallFont = 3;
constexpr uint32_t WarningColour = 0xFFE04030;
constexpr double AxisLabels[] = {0, -6, -12, -24, -48};
constexpr int32_t MinimalHeight = 60;
constexpr int32_t AxisWidth = 28;
constexpr uint32_t RightAligned = 2;
constexpr uint32_t LeftAligned = 0;

// Replaces the top byte and keeps the colour: 0xFFE04030 with alpha 40 becomes 0x28E04030.
uint32_t WithAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | (alpha << 24); }

// The row of a bar position inside the content, 0 at the bottom.
int32_t RowOf(const YRect& content, double position)
{
    // The rectangle's bottom is inclusive, so height is one less than the number of rows. With top
    // 10 and bottom 109, position 0 gives row 109, 1 gives row 10 and 0.5 gives row 59. Positions
    // outside 0 to 1 are clamped to the edges.
    const int32_t height = content.bottom - content.top;
    return content.bottom - static_cast<int32_t>(std::lround(std::clamp(position, 0.0, 1.0) * height));
}

} // namespace

YShellPeakMeter::YShellPeakMeter(YControl* parent, const YString& identifier) : YControl(parent, identifier)
{
    for (int32_t c = 0; c < MaxChannels; ++c) {
        level[c].store(0.0f, std::memory_order_relaxed);
        hold[c].store(0.0f, std::memory_order_relaxed);
    }
    SetLayoutRatio(0, 100);
}

void YShellPeakMeter::SetReduction(double floor)
{
    // The mode and the floor must be set before Clear, because Publish uses both to compute the
    // positions it stores.
    reduction = true;
    floorDb = floor;
    Clear();
}

double YShellPeakMeter::LevelOf(int32_t channel) const
{
    // An invalid channel reads as 0 instead of indexing outside the array.
    return channel >= 0 && channel < MaxChannels ? level[channel].load(std::memory_order_acquire) : 0.0;
}

double YShellPeakMeter::HoldOf(int32_t channel) const
{
    return channel >= 0 && channel < MaxChannels ? hold[channel].load(std::memory_order_acquire) : 0.0;
}

void YShellPeakMeter::Reset()
{
    // Resets only the held maxima inside the ballistics. The published positions are untouched
    // until the channel is next fed or cleared.
    for (int32_t c = 0; c < MaxChannels; ++c)
        ballistics[c].ResetMaximum();
}

void YShellPeakMeter::SetSampleRate(double rate)
{
    // Covers the channels beyond the current count too, so raising the count later needs no new
    // rate.
    for (YMeterBallistics& b : ballistics)
        b.SetRate(rate);
}

void YShellPeakMeter::SetChannelCount(int32_t count)
{
    // The lower limit of 1 matters because PaintContent divides the width by the channel count.
    channels.store(std::clamp(count, 1, MaxChannels), std::memory_order_release);
}

void YShellPeakMeter::Clear()
{
    for (int32_t c = 0; c < MaxChannels; ++c) {
        ballistics[c].Reset();
        Publish(c);
    }
}

void YShellPeakMeter::AddLevel(int32_t channel, double value, int32_t frames)
{
    if (channel < 0 || channel >= MaxChannels)
        return;
    // In reduction mode the value is a gain and is passed on as it is; otherwise it is a signed
    // sample level, and only its magnitude counts.
    if (reduction)
        ballistics[channel].FeedGain(value, frames);
    else
        ballistics[channel].FeedPeak(std::fabs(value), frames);
    Publish(channel);
}

void YShellPeakMeter::ProcessSamples(int32_t channel, const float* samples, int32_t frames)
{
    if (channel < 0 || channel >= MaxChannels || samples == nullptr || frames <= 0)
        return;
    // The block is reduced to its largest magnitude and fed once with its length in frames.
    // Samples -0.8 and 0.5 give a peak of 0.8.
    float peak = 0.0f;
    for (int32_t i = 0; i < frames; ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    ballistics[channel].FeedPeak(peak, frames);
    Publish(channel);
}

void YShellPeakMeter::Publish(int32_t channel)
{
    // Level and hold are stored one after the other, so a reader in between can pair a new level
    // with the previous hold until the next paint.
    if (reduction) {
        level[channel].store(static_cast<float>(YMeterScale::ReductionLevelDb(ballistics[channel].Level(), floorDb)),
                             std::memory_order_release);
        hold[channel].store(static_cast<float>(YMeterScale::ReductionHoldDb(ballistics[channel].Held(), floorDb)),
                            std::memory_order_release);
        return;
    }
    level[channel].store(static_cast<float>(YMeterScale::PeakLevel(ballistics[channel].Level())),
                         std::memory_order_release);
    hold[channel].store(static_cast<float>(YMeterScale::PeakHold(ballistics[channel].Held())),
                        std::memory_order_release);
}

void YShellPeakMeter::GetContentSize(int32_t& width, int32_t& height)
{
    const int32_t count = ChannelCount();
    // Bars are scaled but the gaps are not: two channels need two scaled bar widths plus one Gap.
    // PaintContent uses the same unscaled gap.
    width = count * ScaleX(BarWidth) + (count - 1) * Gap;
    height = ScaleY(MinimalHeight);
}

void YShellPeakMeter::PaintContent(YDrawer& drawer)
{
    const YRect client = GetClientRect();
    const int32_t count = ChannelCount();
    const uint32_t shape = drawer.GetStdColor(StyleShape);
    // The +1 accounts for the inclusive right edge. The division rounds down, so spare pixels stay
    // empty at the right, and a bar is at least one pixel wide even in a very narrow control.
    const int32_t width = std::max(1, (client.right - client.left + 1 - (count - 1) * Gap) / count);
    const int32_t splitRow = RowOf(client, Split);
    for (int32_t c = 0; c < count; ++c) {
        const int32_t left = client.left + c * (width + Gap);
        const YRect bar{left, client.top, left + width - 1, client.bottom};
        // The faint background covers the full bar height first, so an idle channel remains
        // visible.
        drawer.FillRectangle(bar, WithAlpha(shape, 40), YColorOp::Alphablend);
        if (reduction) {
            // Hanging from the top down to the remaining gain.
            const int32_t bottom = RowOf(client, LevelOf(c));
            // A level of 1 puts the bottom at the top row, so nothing is drawn over the
            // background. Smaller values make the bar longer.
            if (bottom > client.top)
                drawer.FillRectangle(YRect{bar.left, client.top, bar.right, bottom}, shape, YColorOp::Alphablend);
            // Reduction bars skip the warning colour and the hold line below.
            continue;
        }
        const int32_t top = RowOf(client, LevelOf(c));
        if (top < client.bottom) {
            // The bar is split at splitRow, which itself belongs to the normal part. The warning
            // part ends one row higher, so the two blended fills do not overlap.
            drawer.FillRectangle(YRect{bar.left, std::max(top, splitRow), bar.right, bar.bottom}, shape,
                                 YColorOp::Alphablend);
            if (top < splitRow)
                drawer.FillRectangle(YRect{bar.left, top, bar.right, splitRow - 1}, WarningColour,
                                     YColorOp::Alphablend);
        }
        const double held = HoldOf(c);
        if (held > 0) {
            const int32_t row = RowOf(client, held);
            // The hold is a line one row high, coloured by its own position. It can therefore show
            // the warning colour after the bar has dropped below Split.
            drawer.FillRectangle(YRect{bar.left, row, bar.right, row}, held >= Split ? WarningColour : shape,
                                 YColorOp::Alphablend);
        }
    }
}

int32_t YMeterAxisTickStep(double minimumDb, double maximumDb)
{
    // A quarter of the range, rounded to the nearest whole dB with halves going up: -48 to 0 gives
    // 12, and -50 to 0 gives 12.5, hence 13.
    return static_cast<int32_t>(std::floor((maximumDb - minimumDb) / 4 + 0.5));
}

YShellMeterAxis::YShellMeterAxis(YControl* parent, const YString& identifier, bool mirrored)
    : YControl(parent, identifier), mirrored(mirrored)
{
    SetLayoutRatio(0, 100);
    SetFlag(FlagTabStop, false);
}

double YShellMeterAxis::Position(double db)
{
    // Uses the same PeakLevel scale as the peak bars, so a change to that scale moves bars and
    // labels together.
    return YMeterScale::PeakLevel(std::pow(10.0, db / 10.0));
}

void YShellMeterAxis::GetContentSize(int32_t& width, int32_t& height)
{
    width = ScaleX(AxisWidth);
    height = ScaleY(MinimalHeight);
}

void YShellMeterAxis::PaintContent(YDrawer& drawer)
{
    YFont* font = drawer.GetStdFont(SmallFont);
    // Without a font there is no line height to place the labels by, so nothing is drawn.
    if (font == nullptr)
        return;
    const YRect client = GetClientRect();
    const uint32_t text = drawer.GetStdColor(StyleText);
    const int32_t lineHeight = std::max(1, font->LineHeight());
    for (double db : AxisLabels) {
        const int32_t row = RowOf(client, Position(db));
        // Centres the label on its row, then moves it inside the client area. With rows 0 to 99
        // and a line height of 10, a label for row 0 starts at 0 rather than -5, and one for row
        // 99 starts at 90.
        const int32_t top = std::clamp(row - lineHeight / 2, client.top, client.bottom - lineHeight + 1);
        const YRect rect{client.left + 1, top, client.right - 2, top + lineHeight - 1};
        drawer.AlignedTextOut(*font, rect, YString::FromInt64(static_cast<int64_t>(db)),
                              mirrored ? LeftAligned : RightAligned, text, YColorOp::Alphablend);
    }
}
