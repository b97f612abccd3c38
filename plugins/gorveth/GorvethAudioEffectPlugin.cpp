/*
 * A saturator followed by an optional harmonics generator and an output gain. Update derives the
 * saturation curve, the input gain and the on/off state from the parameters; Process then applies
 * them block by block, mixing the saturated signal with the gained input in SaturateBlock, shaping
 * the result in ProcessHarmonics and gliding the output gain last. SaturateWith computes the same
 * kind of curve for a single value from a given saturator, and the transfer graph takes its own
 * copy of the saturator for that. SetFormat must supply a sample rate before Update has any
 * effect.
 */
#include "plugins/gorveth/GorvethAudioEffectPlugin.h"

#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YVector.h"
#include "framework/effects/YEffectParameters.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YParameterRamp.h"
#include "framework/plugin/YPluginCallRecord.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace {

using Self = GorvethAudioEffectPlugin;

// Differences and weights below this count as zero.
constexpr double kTolerance = 1e-50;
// Even harmonics up to this amount count as none.
constexpr double kEvenFloor = 0.00001;
// Share of the newest block in the level marker; the rest comes from the marker's previous value.
constexpr double kMarkerWeight = 0.8;
// Samples per piece of the saturation (two double arrays of it on the stack).
constexpr int32_t kSaturateChunk = 256;
// The transfer graph's fill, in 256ths of the accent's alpha (about 16 %).
constexpr uint32_t kTransferFillAlpha = 40;

// Two rows are shown as Gain and told apart by their identifiers, gain and HGain. Gains are in
// decibels; Threshold is an amplitude that Update squares before use, its minimum kept just above
// zero.
const YEffectRealRow kReals[] = {
    {Self::Gain, "gain", "Gain", -24, 24, 0, 0, 0x21, nullptr, "{+0.2} dB", "<name>Gain</name> defines input gain."},
    {Self::OutputGain, "OutputGain", "Output gain", -24, 24, 0, 0, 0x01, nullptr, "{+0.2} dB",
     "<name>Output gain</name> defines gain applied on the output."},
    {Self::DryWet, "depth", "Dry/wet", 0, 1, 1, 0, 0x43, &YTextConverter<YPercentTextValue>, nullptr,
     "<name>Dry/wet</name> defines ratio between dry and wet signals. 100% means fully processed, 0% means no "
     "processing at all."},
    {Self::Threshold, "threshold", "Threshold", 1e-40, 1, 0.8, 0, 0x6B, &YTextConverter<YPowerDecibelTextValue>,
     nullptr,
     "<name>Threshold</name> determines minimal signal level, when the effect starts to apply. By lowering the "
     "threshold you increase loudness and also distortion."},
    {Self::EvenHarmonics, "evenharmonics", "Even harmonics", 0, 5, 0.5, 0, 0x41, &YTextConverter<YPercentTextValue>,
     nullptr,
     "<name>Even harmonics</name> determines amount of even harmonics added to the signal in addition to the main "
     "saturation. Amount of the harmonics is dependent on the saturation signal, unlike the full harmonic control in "
     "<reference>harmonics</reference> panel, which is completely independent on actual saturation processing."},
    {Self::HarmonicsGain, "HGain", "Gain", -24, 24, 0, 0, 0x21, nullptr, "{+0.2} dB",
     "<name>Gain</name> defines input gain when the harmonics control is enabled. It may come handy as the character "
     "of each harmonic depends on the input level and also the clipper being the last module in the plugin could "
     "cause hard digital distortion if overdriven by generated harmonics."},
    {Self::H2, "H2", "2nd", -1, 1, 0, 0, 0x61, &YTextConverter<YPercentTextValue>, nullptr,
     "<name>2nd</name> controls amount of 2nd harmonic typical for tubes."},
    {Self::H3, "H3", "3rd", -1, 1, 0, 0, 0x61, &YTextConverter<YPercentTextValue>, nullptr,
     "<name>3rd</name> controls amount of 3rd harmonic typical for transistors."},
    {Self::H4, "H4", "4th", -1, 1, 0, 0, 0x61, &YTextConverter<YPercentTextValue>, nullptr,
     "<name>4th</name> controls amount of 4th harmonic typical for tubes."},
    {Self::H5, "H5", "5th", -1, 1, 0, 0, 0x61, &YTextConverter<YPercentTextValue>, nullptr,
     "<name>5th</name> controls amount of 5th harmonic typical for transistors."},
};

// The Chebyshev kernels up to order N (2 to 5), four samples per pass.
template <int N>
void AddHarmonics(float* y, int32_t n, float g, float h1, float h2, float h3, float h4, float h5)
{
    // One sample: gain, then a weighted sum of Chebyshev polynomials, where T_n of a full-scale
    // cosine is its nth harmonic. At lower levels the polynomials also give other harmonics, so
    // the sound depends on g.
    auto one = [=](float v) {
        const float x = v * g;
        const float x2 = 2.0f * x;
        // This is T2 + 1. Leaving out the -1 makes the term zero at x = 0, so silence adds no
        // constant offset.
        const float t2 = x2 * x;
        float r = h1 * x + h2 * t2;
        if constexpr (N >= 3) {
            // T3 = 2x * T2 - x, with T2 restored as t2 - 1. For x = 0.5, t2 is 0.5, T2 is -0.5 and
            // t3 is -1.
            const float t3 = x2 * (t2 - 1.0f) - x;
            r += h3 * t3;
            if constexpr (N >= 4) {
                const float t4 = x2 * t3 - (t2 - 1.0f);
                // T4 is 1 at x = 0, so 1 is taken off for the same reason as in the second
                // harmonic; the odd orders need no such shift.
                r += h4 * (t4 - 1.0f);
                if constexpr (N >= 5)
                    r += h5 * (x2 * t4 - t3);
            }
        }
        return r;
    };
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        y[i] = one(y[i]);
        y[i + 1] = one(y[i + 1]);
        y[i + 2] = one(y[i + 2]);
        y[i + 3] = one(y[i + 3]);
    }
    // The last one to three samples when n is not a multiple of four.
    for (; i < n; ++i)
        y[i] = one(y[i]);
}

} // namespace

// Fills the real parameters from the table, and Mode and Harmonics by hand, as they are not real
// values.
GorvethAudioEffectPlugin::GorvethAudioEffectPlugin()
{
    YAssignRealParameters(parameters, kReals);
    YParameterDescriptor& mode = parameters[Mode];
    mode.type = YParameterType::Enumeration;
    mode.name = "Mode";
    mode.identifier = "mode";
    mode.help = "<name>Mode</name> defines limiting shape. In disabled mode the whole saturation unit is disabled "
                "leaving only the harmonics processor.";
    mode.enumeration.items = kYSaturatorShapeNames;
    mode.enumeration.count = kYSaturatorShapeCount;
    YParameterDescriptor& group = parameters[Harmonics];
    group.type = YParameterType::Group;
    group.name = "Harmonics";
    group.identifier = "Harmonics";
    group.help = "<name>Harmonics panel</name> provides generator of additional harmonics. This processing is "
                 "applied after the saturation. It is well known phenomenon, that transistors and digital shaping "
                 "devices generate only odd harmonics (3rd, 5th), while tubes, tapes and other nonlinear analog "
                 "devices create also even harmonics (2nd, 4th).";
    // The panel's switch and the test in Process share this one flag.
    group.group.enable = &harmonicsOn;

    info.parameters = parameters;
    info.parameterCount = ParameterCount;
    info.flags.fetch_or(0x1c);
    // Matches the default threshold of 0.8, squared as in Update, so the saturator has a valid
    // shape before the first Update.
    saturator.SetShape(0, 0.8 * 0.8);
    transferGraph.source.effect = this;
    // The bright accent over the whole area below the curve would outweigh
    // the curve: a faint fill, the curve itself in the accent.
    transferGraph.style.fillAlpha = kTransferFillAlpha;
    markerGraph.SetValue(0, 0.0);
}

// Takes a copy under the lock, so that the drawing uses one consistent shape even if Update
// changes the effect's saturator meanwhile.
void GorvethAudioEffectPlugin::GraphType::Prepare()
{
    auto hold = YScopedLock::YScopedLockOptional(effect->GetLockPointer());
    saturator = effect->saturator;
}

// One value through the curve, the same for both signs. Below the threshold it is a plain gain;
// above it, the curve receives just the part beyond the threshold, which is added back before
// scaling. With a threshold of 0.64 and a = -0.84, the curve sees 0.2 and the sign returns at the
// end. From full scale on the result is exactly 1 or -1.
double GorvethAudioEffectPlugin::SaturateWith(const YSaturator& saturator, double a)
{
    const double m = std::fabs(a);
    if (m >= 1.0)
        return a < 0.0 ? -1.0 : 1.0;
    const double t = saturator.threshold;
    if (m < t)
        return a * saturator.normaliser;
    const double excess = m - t;
    const double v = (saturator.curve(saturator, &excess) + t) * saturator.normaliser;
    return a < 0.0 ? -v : v;
}

void GorvethAudioEffectPlugin::OnParameterChanged(int32_t index)
{
    if (index == Mode)
        UpdateModeDependence();
}

// Enables Threshold and Even harmonics while a saturation mode is chosen and disables them in the
// disabled mode.
void GorvethAudioEffectPlugin::UpdateModeDependence()
{
    const bool active = YLoadRelaxed(parameters[Mode].enumeration.value) < DisabledMode;
    // The two parameters are switched together, so Threshold's state stands for both. Returning
    // here keeps the host from being called when nothing has changed.
    if (active == YParameterEnabled(parameters[Threshold]))
        return;
    YSetParameterEnabled(parameters[Threshold], active);
    YSetParameterEnabled(parameters[EvenHarmonics], active);
    YPluginCallRecord record;
    CallHost(2, &record);
}

// Brings the derived values in line with the parameters; needed after a change of Mode, Threshold
// or Gain, since Process reads only the results.
void GorvethAudioEffectPlugin::Update()
{
    if (sampleRate <= 0)
        return;
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    // Clamped before the cast to unsigned below, where a negative value would turn into a huge
    // one.
    const int32_t mode = std::clamp(YLoadRelaxed(parameters[Mode].enumeration.value), 0, DisabledMode);
    saturationOn = mode < DisabledMode;
    const double threshold = YParameterRamp::Current(parameters[Threshold]);
    saturator.SetShape(static_cast<uint32_t>(mode), threshold * threshold);
    // Decibels to an amplitude factor: +24 dB gives about 15.85 and 0 dB gives 1.
    gIn = std::pow(10.0, 0.05 * YParameterRamp::Current(parameters[Gain]));
}

int32_t GorvethAudioEffectPlugin::SetFormat(int32_t channels, int32_t rate)
{
    // At most eight channels are processed; further ones are left alone.
    channelCount = std::clamp(channels, 0, 8);
    sampleRate = rate;
    return 0;
}

// A null control means that no editor is open, and Process then skips the level marker.
void GorvethAudioEffectPlugin::SetEditor(void* control)
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    editor = control;
}

// Ramped moves the mix and even amount per frame, Even adds the even harmonics and Clip holds the
// result to full scale. As template arguments they are settled at compile time, outside the sample
// loops. channels must lie between 1 and kSaturateChunk, so that a piece holds at least one frame;
// Process sees to that.
template <bool Ramped, bool Even, bool Clip>
void GorvethAudioEffectPlugin::SaturateBlock(float* const* in, float* const* out, int32_t channels, int32_t frames,
                                             double w0, double dw, double e0, double de) const
{
    // In pieces that fit the stack, the channels' pieces side by side in one
    // call of the curve (which works sample by sample): the gained input,
    // its saturation, then the mix, each a loop without branches (the gain
    // and a steady mix four samples a step).
    double a[kSaturateChunk], b[kSaturateChunk];
    // Mono and stereo, every block, without a division.
    const int32_t span =
        channels == 1 ? kSaturateChunk : channels == 2 ? kSaturateChunk / 2 : kSaturateChunk / channels;
    const __m128d vgIn = _mm_set1_pd(gIn), vWet = _mm_set1_pd(w0), vDry = _mm_set1_pd(1.0 - w0),
                  vEven = _mm_set1_pd(e0);
    const __m128 vLow = _mm_set1_ps(-1.0f), vHigh = _mm_set1_ps(1.0f);
    // Two mixes of the steady setting, in the scalar loop's order.
    const auto mixPair = [&](const double* x, const double* y) {
        const __m128d xv = _mm_loadu_pd(x), yv = _mm_loadu_pd(y);
        __m128d wetPart = yv;
        if constexpr (Even) {
            const __m128d d = _mm_sub_pd(yv, xv);
            // The even part is the squared distance between saturated and gained input, so it
            // grows with the work the saturation does and is zero where the two agree. Squaring
            // drops the sign, which is what makes it even.
            wetPart = _mm_add_pd(yv, _mm_mul_pd(_mm_mul_pd(d, d), vEven));
        }
        // The dry side is the input after gIn, so the input gain is heard at any mix. The two
        // floats land in the lower half of the register.
        return _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(wetPart, vWet), _mm_mul_pd(xv, vDry)));
    };
    for (int32_t first = 0; first < frames; first += span) {
        const int32_t count = std::min(frames - first, span);
        for (int32_t c = 0; c < channels; ++c) {
            const float* from = in[c] + first;
            // Channels are packed count apart, not span apart, so a short last piece stays
            // contiguous. With two channels and 300 frames the pieces are 128, 128 and 44, and in
            // the last one the second channel starts at a + 44.
            double* to = a + c * count;
            int32_t j = 0;
            for (; j + 4 <= count; j += 4) {
                const __m128 v = _mm_loadu_ps(from + j);
                _mm_storeu_pd(to + j, _mm_mul_pd(_mm_cvtps_pd(v), vgIn));
                // Moves the upper two floats down, because the conversion to double takes the
                // lower two.
                _mm_storeu_pd(to + j + 2, _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(v, v)), vgIn));
            }
            for (; j < count; ++j)
                to[j] = from[j] * gIn;
        }
        // All channels of the piece have been read into a by now, so writing the outputs below
        // cannot disturb inputs that share their buffers.
        saturator.ApplySigned(a, b, channels * count);
        for (int32_t c = 0; c < channels; ++c) {
            const double* x = a + c * count;
            const double* y = b + c * count;
            int32_t j = 0;
            // Steady settings take four frames at a time and leave the remainder to the scalar
            // loop, which does the whole piece when ramped.
            if constexpr (!Ramped)
                for (; j + 4 <= count; j += 4) {
                    __m128 v = _mm_movelh_ps(mixPair(x + j, y + j), mixPair(x + j + 2, y + j + 2));
                    if constexpr (Clip)
                        v = _mm_min_ps(_mm_max_ps(v, vLow), vHigh);
                    _mm_storeu_ps(out[c] + first + j, v);
                }
            for (; j < count; ++j) {
                const int32_t i = first + j;
                // Counted from the start of the block rather than of the piece, so the ramp runs
                // on smoothly across pieces.
                const double wet = Ramped ? w0 + i * dw : w0;
                double mixed;
                if constexpr (Even) {
                    const double even = Ramped ? e0 + i * de : e0;
                    mixed = (y[j] + (y[j] - x[j]) * (y[j] - x[j]) * even) * wet + x[j] * (1.0 - wet);
                } else {
                    mixed = y[j] * wet + x[j] * (1.0 - wet);
                }
                const float v = static_cast<float>(mixed);
                if constexpr (Clip) {
                    // As the vector clip: the lower bound first, a NaN held to it.
                    const float low = v > -1.0f ? v : -1.0f;
                    out[c][i] = low < 1.0f ? low : 1.0f;
                } else {
                    out[c][i] = v;
                }
            }
        }
    }
}

// Runs the chain in a fixed order: marker, saturation and mix, harmonics with clipping, output
// gain. After the first stage everything works in place on the outputs.
void GorvethAudioEffectPlugin::Process(void*, float** inputs, float** outputs, int32_t frames)
{
    if (inputs == nullptr || outputs == nullptr || frames <= 0)
        return;
    const int32_t n = channelCount;
    // The marker follows the input level (read before in-place processing
    // overwrites it).
    if (editor != nullptr) {
        float peak = 0.0f;
        for (int32_t c = 0; c < n; ++c)
            peak = std::max(peak, YVectorPeak(inputs[c], frames));
        // Smoothed once per block. If a peak of 1 is followed by silence at unit gain, the marker
        // goes to 0.2, then to 0.04.
        markerLevel = kMarkerWeight * peak * gIn + (1.0 - kMarkerWeight) * markerLevel;
        markerGraph.SetValue(0, markerLevel);
    }
    // Advanced even when the saturation is off, as the harmonics weights use its start value too.
    const YParameterRamp wet = YParameterRamp::Next(parameters[DryWet], frames);
    if (saturationOn) {
        const YParameterRamp even = YParameterRamp::Next(parameters[EvenHarmonics], frames);
        const bool ramped = wet.ramps || even.ramps;
        // A mix with the dry signal or with even harmonics can pass full
        // scale: held to it in the same pass.
        const bool clip = std::fabs(wet.start - 1.0) >= kTolerance || even.start > kEvenFloor;
        // The group size keeps SaturateBlock's channel limit. With at most eight channels the loop
        // runs no more than once.
        for (int32_t c = 0; c < n; c += kSaturateChunk) {
            const int32_t group = std::min(n - c, kSaturateChunk);
            float* const* in = inputs + c;
            float* const* out = outputs + c;
            // Steady blocks get the cheapest variant that fits. Even harmonics above the floor
            // imply clip, so that branch needs no separate test of it.
            if (ramped && clip)
                SaturateBlock<true, true, true>(in, out, group, frames, wet.start, wet.step, even.start, even.step);
            else if (ramped)
                SaturateBlock<true, true, false>(in, out, group, frames, wet.start, wet.step, even.start, even.step);
            else if (even.start > kEvenFloor)
                SaturateBlock<false, true, true>(in, out, group, frames, wet.start, 0.0, even.start, 0.0);
            else if (clip)
                SaturateBlock<false, false, true>(in, out, group, frames, wet.start, 0.0, 0.0, 0.0);
            else
                SaturateBlock<false, false, false>(in, out, group, frames, wet.start, 0.0, 0.0, 0.0);
        }
    } else {
        // Nothing to copy where the host passes the same buffer for input and output.
        for (int32_t c = 0; c < n; ++c)
            if (outputs[c] != inputs[c])
                std::copy(inputs[c], inputs[c] + frames, outputs[c]);
    }

    if (YLoadRelaxed(harmonicsOn) != 0) {
        // The harmonics follow the dry/wet mix while the fundamental keeps weight 1: at half wet,
        // a 2nd harmonic of 0.4 counts as 0.2.
        auto weight = [&](int32_t index) { return wet.start * YParameterRamp::Current(parameters[index]); };
        const double g = std::pow(10.0, 0.05 * YParameterRamp::Current(parameters[HarmonicsGain]));
        // The clipper comes last, as the section's help says: what the
        // harmonics generate (up to 4e7 at +24 dB) is held to full scale.
        for (int32_t c = 0; c < n; ++c) {
            ProcessHarmonics(outputs[c], frames, g, 1.0, weight(H2), weight(H3), weight(H4), weight(H5));
            YVectorClip(outputs[c], frames, -1.0f, 1.0f);
        }
    }

    const double factor = outputGain.Of(YParameterRamp::Current(parameters[OutputGain]));
    if (std::fabs(factor - outputFactor) >= kTolerance) {
        // Glides from the last block's factor to avoid a click. From 1 to 2 over four frames the
        // gains are 1, 1.25, 1.5 and 1.75, and the next block starts at exactly 2. frames is above
        // zero here because of the early return.
        const double step = (factor - outputFactor) / frames;
        for (int32_t c = 0; c < n; ++c)
            for (int32_t i = 0; i < frames; ++i)
                outputs[c][i] = static_cast<float>(outputs[c][i] * (outputFactor + i * step));
        outputFactor = factor;
    } else if (factor != 1.0) {
        for (int32_t c = 0; c < n; ++c)
            YVectorScale(outputs[c], frames, static_cast<float>(factor));
    }
}

void GorvethAudioEffectPlugin::ProcessHarmonics(float* y, int32_t n, double g, double h1, double h2, double h3,
                                                double h4, double h5)
{
    const float fg = static_cast<float>(g);
    const float w[] = {static_cast<float>(h1), static_cast<float>(h2), static_cast<float>(h3),
                       static_cast<float>(h4), static_cast<float>(h5)};
    // Finds the highest order in use and runs the kernel just up to there; lower orders come along
    // even at weight zero. With h5 and h4 at zero and h3 at 0.2, order 3 is chosen.
    if (std::fabs(h5) >= kTolerance)
        AddHarmonics<5>(y, n, fg, w[0], w[1], w[2], w[3], w[4]);
    else if (std::fabs(h4) >= kTolerance)
        AddHarmonics<4>(y, n, fg, w[0], w[1], w[2], w[3], 0.0f);
    else if (std::fabs(h3) >= kTolerance)
        AddHarmonics<3>(y, n, fg, w[0], w[1], w[2], 0.0f, 0.0f);
    else if (std::fabs(h2) >= kTolerance)
        AddHarmonics<2>(y, n, fg, w[0], w[1], 0.0f, 0.0f, 0.0f);
    else if (h1 * g != 0.0)
        YVectorScale(y, n, static_cast<float>(h1 * g));
}

bool GorvethAudioEffectPlugin::StoreParameters(YXmlItem& item)
{
    const bool result = YPlugin::StoreParameters(item);
    // Marks that Gain is stored at its full decibel value, so LoadParameters will not double it.
    item.SetAttributeInt("halfgain", 0);
    return result;
}

bool GorvethAudioEffectPlugin::LoadParameters(YXmlItem& item)
{
    const bool result = YPlugin::LoadParameters(item);
    YParameterDescriptor& gain = parameters[Gain];
    // Items without the mark count as holding half the gain: a stored 5 dB becomes 10 dB, and 15
    // dB is held to the maximum of 24. This has to follow the base class, which loads the value
    // being doubled.
    if (YString::ToInt64(item.GetAttribute("halfgain", "1")) != 0 &&
        std::fabs(YLoadRelaxed(gain.real.value)) >= kTolerance) {
        YStoreRelaxed(gain.real.value,
                      std::clamp(YLoadRelaxed(gain.real.value) * 2.0, gain.real.minimum, gain.real.maximum));
        // gIn is derived from Gain, so it has to be worked out again after the correction.
        Update();
    }
    // The loaded mode may differ from the one before, so the enabled states are brought into line.
    UpdateModeDependence();
    return result;
}
