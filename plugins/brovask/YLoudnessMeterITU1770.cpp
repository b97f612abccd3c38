/*
 * Measures loudness from the mean square of filtered samples. Each channel's samples pass two
 * weighting stages into a shared scratch buffer, then into a 0.4 second window, a 3 second window
 * and a running total without gating. UpdateDisplay takes the mean square for the chosen mode,
 * adds the channels and derives the bar position and text. SetSampleRate must come before the
 * samples, since it sizes the windows and designs the filters. Because the scratch buffer is
 * shared, a span is finished completely before the next one starts.
 */
#include "plugins/brovask/YLoudnessMeterITU1770.h"

#include "framework/dsp/YIppVector.h"
#include "framework/dsp/YVector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

constexpr float kGuard = 1e-15f;
constexpr double kSilenceUnits = -100.0;
// Keeps the logarithm finite: a mean square of 0 gives 10 * log10(1e-20) = -200 before the offset.
constexpr double kFloor = 1e-20;
// Channels from index 3 on (the surround pair) weigh 1.41.
constexpr int32_t kFirstSurround = 3;
constexpr double kSurroundWeight = 1.41;

void ClearRing(YArray<float>& ring, int32_t n)
{
    ring.Clear(true);
    ring.AppendRepeated(n, 0.0f);
}

}  // namespace

void YLoudnessWindow::SetLength(int32_t n)
{
    // At least one slot, so that the modulo and the division by length stay valid.
    length = std::max(n, 1);
    ClearRing(ring, length);
    position = 0;
    Publish(0.0);
    scale = 1.0 / length;
}

void YLoudnessWindow::Clear()
{
    ClearRing(ring, length);
    position = 0;
    Publish(0.0);
}

// Keeps the sum of the last length squares without adding them all up again: each new square
// replaces the oldest one, at position. With squares 1, 4, 9, 16 (sum 30) and position 0, a sample
// of 5 gives 30 - 1 + 25 = 54 and moves position to 1.
void YLoudnessWindow::Push(const float* x, int32_t n)
{
    float* r = ring.Items();
    if (n < length) {
        double s = sum;
        for (int32_t i = 0; i < n; ++i) {
            s -= r[position];
            r[position] = x[i] * x[i];
            s += r[position];
            position = (position + 1) % length;
        }
        Publish(s);
        return;
    }
    // The block covers the whole window, so only its last length samples count. The sum is built
    // anew, which also drops rounding errors gathered by the sliding updates.
    const float* last = x + (n - length);
    double total = 0.0;
    for (int32_t i = 0; i < length; ++i) {
        r[i] = last[i] * last[i];
        total += r[i];
    }
    Publish(total);
    // Slot 0 now holds the oldest square and is the next to be replaced.
    position = 0;
}

void YLoudnessWindow::AdvanceSilence(int64_t n)
{
    // Silence as long as the window leaves nothing of it, so clearing gives the same result
    // without the loop.
    if (n >= length) {
        Clear();
        return;
    }
    float* r = ring.Items();
    double s = sum;
    for (int64_t i = 0; i < n; ++i) {
        s -= r[position];
        r[position] = 0.0f;
        position = (position + 1) % length;
    }
    Publish(s);
}

YLoudnessMeterITU1770::YLoudnessMeterITU1770() = default;

void YLoudnessMeterITU1770::DesignWeighting(double rate, YAudioFilters::Filter<double> (&stages)[2])
{
    // The cookbook forms from cos w0, alpha and A, with this meter's constants.
    const auto design = [rate](YAudioFilters::Filter<double>& f, int32_t type, double hz, double q, double db,
                               double w0, double alpha) {
        f.type = type;
        f.frequency = hz;
        f.q = q;
        f.gainDb = db;
        f.sampleRate = rate;
        f.cosW0 = std::cos(w0);
        f.alpha = alpha;
        // The argument is the square root of the linear gain: 4 dB gives 10^0.1, about 1.259.
        f.Design(std::pow(10.0, db * 0.5 * 0.05));
    };
    // This is 2 * pi * 1501.5 / rate, the shelf's corner as an angle per sample; alpha is sin(w) /
    // (2 * q), with 2 * 0.7072 = 1.4144.
    const double w1 = 9434.20273873015 / rate;
    design(stages[0], YAudioFilters::HighShelf, 1501.5, 0.7072, 4.0, w1, std::sin(w1) / 1.4144);
    // Likewise 2 * pi * 38.05 / rate; with q = 0.5 the divisor 2 * q is 1, so alpha is the plain
    // sine.
    const double w2 = 239.07520093818323 / rate;
    design(stages[1], YAudioFilters::HighPass, 38.05, 0.5, 0.0, w2, std::sin(w2));
    // A gain of 20 * 0.00216 = 0.0432 dB, applied to the numerator only, so the level changes but
    // not the shape of the response.
    const double gain = std::pow(10.0, 0.00216);
    stages[1].b0 *= gain;
    stages[1].b1 *= gain;
    stages[1].b2 *= gain;
    // The coefficients were edited after Design, so the version moves on with them.
    ++stages[1].version;
}

void YLoudnessMeterITU1770::ClearFilters(int32_t c)
{
    // A released stage starts from silence at its next Prepare.
    YIppContexts::Release(filterState[c][0]);
    YIppContexts::Release(filterState[c][1]);
}

// Restarts the integrated measurement only; the windows and the filters run on, unlike in Clear.
void YLoudnessMeterITU1770::Reset()
{
    std::fill(std::begin(displayed), std::end(displayed), 0.0);
    for (int32_t c = 0; c < shownChannels; ++c) {
        integratedSum[c] = 0.0;
        integratedCount[c] = 0;
    }
}

void YLoudnessMeterITU1770::SetSampleRate(double rate)
{
    // Every slot is set up, so a channel shown later at the same rate is ready.
    for (int32_t c = 0; c < kChannels; ++c) {
        // At 48000 Hz the windows hold 19200 and 144000 samples; a rate of 0 still gives one slot
        // each.
        momentary[c].SetLength(std::max(1, static_cast<int32_t>(0.4 * rate)));
        shortTerm[c].SetLength(std::max(1, static_cast<int32_t>(3.0 * rate)));
        integratedSum[c] = 0.0;
        integratedCount[c] = 0;
        ClearFilters(c);
    }
    // The design divides by the rate, so a rate of 0 keeps the previous weighting.
    if (rate > 0.0)
        DesignWeighting(rate, weighting);
}

void YLoudnessMeterITU1770::SetChannelCount(int32_t count)
{
    shownChannels = std::clamp(count, 0, kChannels);
}

void YLoudnessMeterITU1770::Clear()
{
    for (int32_t c = 0; c < shownChannels; ++c) {
        momentary[c].Clear();
        shortTerm[c].Clear();
        integratedSum[c] = 0.0;
        integratedCount[c] = 0;
        ClearFilters(c);
    }
    std::fill(std::begin(displayed), std::end(displayed), 0.0);
}

// Counts the frames as silence, whatever level is passed. The integrated count grows while its sum
// stays, so the mean falls: a sum of 10 over 100 frames is 0.1, and after 100 more frames 0.05.
void YLoudnessMeterITU1770::AddLevel(int32_t c, double, int32_t frames)
{
    if (c < 0 || c >= kChannels || frames <= 0)
        return;
    ClearFilters(c);
    momentary[c].AdvanceSilence(frames);
    shortTerm[c].AdvanceSilence(frames);
    integratedCount[c] += frames;
}

void YLoudnessMeterITU1770::Weight(int32_t c, const float* samples, int32_t n)
{
    float* out = scratch;
    IppsIIRState64f_32f* states[2];
    for (int32_t s = 0; s < 2; ++s) {
        filterState[c][s].Prepare(weighting[s]);
        states[s] = filterState[c][s].stateMixed;
    }
    // Both stages run in one pass, shelf first. The output goes to scratch, so n must not exceed
    // kScratchLength; ProcessSamples sees to that.
    YIIRRunSections64f_32f(states, 2, samples, out, n, kGuard);
}

void YLoudnessMeterITU1770::ProcessSamples(int32_t c, const float* samples, int32_t n)
{
    if (c < 0 || c >= kChannels || n <= 0)
        return;
    // In spans of the scratch buffer, which the audio thread never grows.
    for (int32_t start = 0; start < n; start += kScratchLength)
        ProcessSpan(c, samples + start, std::min(kScratchLength, n - start));
}

void YLoudnessMeterITU1770::ProcessSpan(int32_t c, const float* samples, int32_t n)
{
    Weight(c, samples, n);
    float* k = scratch;
    // A NaN or infinite sample counts as silence and restarts the
    // weighting, so no window or sum carries it on.
    if (YVectorSilenceNonFinite(k, n))
        ClearFilters(c);
    // The windows square the samples themselves, so they take the weighted signal; the total needs
    // the sum of squares, formed below as the product of the buffer with itself.
    momentary[c].Push(k, n);
    shortTerm[c].Push(k, n);
    float squares = 0.0f;
    ippsDotProd_32f(k, k, n, &squares);
    integratedSum[c] += squares;
    integratedCount[c] += n;
}

double YLoudnessMeterITU1770::MeanSquareToUnits(double meanSquare)
{
    return 10.0 * std::log10(std::max(meanSquare, kFloor)) + kOffset;
}

YString YLoudnessMeterITU1770::FormatValue(double meanSquare)
{
    const double units = MeanSquareToUnits(meanSquare);
    if (units < kSilenceUnits)
        return YString("silence");
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", units);
    return YString::YStringCopy8Bit(text);
}

void YLoudnessMeterITU1770::UpdateDisplay()
{
    double s = 0.0;
    for (int32_t c = 0; c < shownChannels; ++c) {
        double m = 0.0;
        switch (mode) {
        case Momentary: m = momentary[c].MeanSquare(); break;
        case ShortTerm: m = shortTerm[c].MeanSquare(); break;
        // Integrated mode; before any frame has been counted the mean is taken as 0 instead of
        // dividing by zero.
        default:
            m = integratedCount[c] > 0 ? integratedSum[c] / static_cast<double>(integratedCount[c]) : 0.0;
            break;
        }
        // Channels are added as mean squares, before the logarithm. Four channels at 0.01 each
        // give 3 * 0.01 + 1.41 * 0.01 = 0.0441.
        s += (c >= kFirstSurround ? kSurroundWeight : 1.0) * m;
    }
    displayed[0] = s;
    const double units = MeanSquareToUnits(s);
    // Maps -36 to 18 units onto 0 to 1, so -9 units give 27 / 54 = 0.5; values beyond the scale
    // stop at its ends.
    barPosition = std::clamp((units - kDisplayMinimum) / (kDisplayMaximum - kDisplayMinimum), 0.0, 1.0);
    barChanged = true;
    valueText = FormatValue(displayed[0]);
}

void YLoudnessMeterITU1770::ChooseMenuItem(int32_t id)
{
    // Other identifiers are ignored, so the mode stays within 0 to 2.
    if (id >= 100 && id <= 102)
        mode = id - 100;
}
