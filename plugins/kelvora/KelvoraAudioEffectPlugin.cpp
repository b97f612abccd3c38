/*
 * Compresses audio by following the power of a detector signal, optionally filtered, and
 * multiplying the input by the gain that the active curve gives for that envelope. Update turns
 * the parameters into curve settings, meter smoothing and side chain filters; Process then picks a
 * plain gain, a linked loop or an unlinked loop, and afterwards feeds the meters. Detectors,
 * filter stages, the custom shape and the meters outlast a block, and much of the code that shares
 * them runs under the effect lock. That lock is taken again by methods called while it is held, so
 * it must admit its owner twice. SetFormat has to supply a rate before Update does anything.
 */
#include "plugins/kelvora/KelvoraAudioEffectPlugin.h"

#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YCPUFeatures.h"
#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YIppIIR.h"
#include "framework/dsp/YVector.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/effects/YEffectEditor.h"
#include "framework/effects/YEffectParameters.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YParameterRamp.h"
#include "framework/plugin/YPluginCallRecord.h"

#include <algorithm>
#include <cmath>

namespace {

using Self = KelvoraAudioEffectPlugin;

// Magnitudes below this count as zero, for a smoothing length in samples as well as for a stored
// gain.
constexpr double kTolerance = 1e-50;
constexpr double kPeakLength = 0.00001;  // RMS lengths up to this read "Peak"
// Older states are told by keys this version always writes as "0".
constexpr double kLegacyThresholdLimit = 1.0 - 1e-9;
// Level meter time constants (s) and the smoothing before the first Update.
constexpr double kFastMeterTime = 0.1;
constexpr double kSlowMeterTime = 2.5;
constexpr double kInitialMeterSmoothing = 0.99610137131169748;  // exp(-1/256)
// The output meter spans 0.001 (-60 dB) to 1 on a square-root scale.
constexpr double kMeterFloor = 0.001;
// Equals 1 / (1 - kMeterFloor), so an amplitude of 1 lands exactly at 1 on the scale.
constexpr double kMeterSpan = 1.001001001001001;
constexpr double kNoReduction = 1.000000001;
constexpr double kNoReductionLimit = 0.999;
// Side chain sections: Q 1; designs are held below Nyquist.
constexpr float kTwoPiSingle = 6.2831855f;
constexpr double kHighestDesignRatio = 0.499;

const char* const kKneeModes[] = {"Hard", "Linear", "Soft"};

// Shows the word for the shortest lengths only when there is no input text; with input, the
// millisecond converter handles it whatever the current value is.
void RMSLengthText(YString& output, YParameterDescriptor& d, const YString& input, intptr_t context)
{
    if (input.IsEmpty() && YLoadRelaxed(d.real.value) <= kPeakLength) {
        output = "Peak";
        return;
    }
    YTextConverter<YMillisecondsTextValue>(output, d, input, context);
}

const YEffectRealRow kReals[] = {
    {Self::Gain, "gain", "Gain", -24, 24, 0, 0, 0x21, nullptr, "{+0.2} dB",
     "<name>Gain</name> defines power modification applied on the incoming signal. If you set ratio to 1:1 and "
     "custom shape is disabled, then the plugin works simply as a fast gain processor."},
    {Self::OutputGain, "outputgain", "Output gain", -24, 24, 0, 0, 0x21, nullptr, "{+0.2} dB",
     "<name>Output gain</name> defines power modification applied on the output signal. If you set ratio to 1:1 "
     "and custom shape is disabled, then the plugin works simply as a fast gain processor."},
    {Self::Attack, "attack", "Attack", 0, 1, 0.01, 2, 0x63, &YTextConverter<YMillisecondsTextValue>, nullptr,
     "<name>Attack</name> defines time required for compressor to adapt to input signal power exceeding "
     "threshold. Smaller value causes the power to increase faster."},
    {Self::Release, "release", "Release", 0, 1, 0.05, 2, 0x63, &YTextConverter<YMillisecondsTextValue>, nullptr,
     "<name>Release</name> defines time required for compressor to adapt to input signal power falling below "
     "threshold. Smaller value causes the power to decrease faster."},
    {Self::RMSLength, "rmslength", "RMS length", 0, 0.1, 0.001, 1, 0x61, &RMSLengthText, nullptr,
     "<name>RMS length</name> defines time to reach approximately 36% of original volume intensity when "
     "receiving silence. Therefore increasing this value provides slower response. Conversely, setting this value "
     "to minimal value makes it a peak compressor."},
    {Self::Threshold, "threshold", "Threshold", 0.01, 1, 0.5, 0, 0x63, &YTextConverter<YPowerDecibelTextValue>,
     nullptr, "<name>Threshold</name> determines minimal signal power, when the effect starts to apply."},
    {Self::Ratio, "ratio", "Ratio", 1, 20, 1.8, 1, 0x63, nullptr, "{0.2} : 1",
     "<name>Ratio</name> defines compression ratio of input signal above threshold."},
    {Self::KneeSize, "kneesize", "Knee size", 0, 1, 0.25, 0, 0x61, &YTextConverter<YPercentTextValue>, nullptr,
     "<name>Knee size</name> defines size of the knee if not hard."},
};

// One row for each on/off parameter; the constructor copies it into the descriptor that index
// selects, so the order of the rows does not matter.
struct SwitchRow
{
    Self::Parameter index;
    const char *id, *name;
    uint8_t defaultValue;
    const char* help;
};

const SwitchRow kSwitches[] = {
    {Self::LinkChannels, "linkchannels", "Link channels", 1,
     "<name>Link channels</name> defines if the power is defined by all channels together instead of compression "
     "based on separate channel signal powers."},
    {Self::Maximize, "maximize", "Maximize signal strength to 0dB", 0,
     "<name>Maximize</name> defines if the resulting signal power should be maximized to approach 0dB if "
     "possible."},
    {Self::CustomShape, "customshape", "Enable custom compressor shape", 0,
     "<name>Custom shape</name> is useful to specify your own compression shape."},
};

// The factor per sample of an exponential decay that falls to 1/e after the given number of
// samples: 0.1 s at 48000 Hz is 4800 samples and gives about 0.99979. A length of zero returns 0,
// which keeps nothing of the past and avoids the division.
double Smoothing(double samples)
{
    return std::fabs(samples) < kTolerance ? 0.0 : std::exp(-1.0 / samples);
}

// Gives the fallback for a missing key and for a value that is not a number. GetCachedAttribute
// takes no key, so it has to follow the HasAttribute call for the same key directly.
double AttributeNumber(YXmlItem& item, const char* key, double fallback)
{
    if (!item.HasAttribute(key))
        return fallback;
    const double v = YString::ToDouble(item.GetCachedAttribute());
    // Only NaN differs from itself. It has to be stopped here because std::clamp in LoadParameters
    // would let it through.
    return v == v ? v : fallback;
}

// The fallback is text that is parsed like a stored value, so a missing key with a fallback of "1"
// reads as on.
bool AttributeSwitch(YXmlItem& item, const char* key, const char* fallback)
{
    return YString::ToInt64(item.GetAttribute(key, fallback)) != 0;
}

} // namespace

KelvoraAudioEffectPlugin::KelvoraAudioEffectPlugin()
{
    // Allocated once at full span length, so that FilterSideChain has room for any span without
    // allocating during Process.
    for (std::vector<float>& w : work)
        w.assign(SideChainSpan, 0.0f);
    YAssignRealParameters(parameters, kReals);
    for (const SwitchRow& row : kSwitches) {
        YParameterDescriptor& d = parameters[row.index];
        d.type = YParameterType::Boolean;
        d.name = row.name;
        d.identifier = row.id;
        d.help = row.help;
        // The current value starts at the default, so the switches are valid before any state is
        // loaded.
        d.boolean.defaultValue = d.boolean.value = row.defaultValue;
    }
    YParameterDescriptor& knee = parameters[KneeModeParameter];
    knee.type = YParameterType::Enumeration;
    knee.name = "Knee mode";
    knee.identifier = "kneemode";
    knee.help = "<name>Knee type</name> defines the type of knee separating compressed part from the uncompressed one.";
    // The position in this list is the stored value: 0 is hard, 1 linear, 2 soft. CurrentSettings
    // clamps to the same range, so a further mode needs a change in both places and in the count.
    knee.enumeration.items = kKneeModes;
    knee.enumeration.count = 3;
    // The default knee is hard: its size has no effect.
    YSetParameterEnabled(parameters[KneeSize], false);

    info.parameters = parameters;
    info.parameterCount = ParameterCount;
    info.flags.fetch_or(0x04);

    meters.smoothingA = meters.smoothingB = kInitialMeterSmoothing;
    ResetCustomShape();

    // Prepare copies the gain settings from this pointer, so it must be set before the graph is
    // drawn.
    functionGraph.source.effect = this;
    shapeGraph.SetPoints(&shape, false);
    shapeGraph.pointText = &YSquaredVolumePointText;
    shapeGraph.onChange = [this] { OnEditorChange(); };
    shapeGraph.lock = GetLockPointer();
    // The computed curve shows until the custom shape is switched on.
    shapeGraph.flags &= ~(YGraph::Enabled | YGraph::Visible);
    levelGraph.SetCount(0);
    // The bars are given the addresses of the meter fields, so the metering methods below only
    // have to write those fields.
    outputBar.SetSources(nullptr, &meters.outputEnd);
    outputMarker.SetSources(&meters.outputMarker, &meters.outputMarker);
    reductionBar.SetSources(&meters.reductionStart, nullptr);
    // Item A and B turn from green to amber above -6 dB on the meters'
    // square-root scale, and to the warning red at the top, as the peak
    // meters do.
    const double amber = std::sqrt((std::pow(10.0, -0.3) - kMeterFloor) * kMeterSpan);
    // amber comes to the square root of (0.5012 - 0.001) x 1.001, about 0.708. It has to use the
    // same formula as ShowLevelMeters, or the colour would change at a different level. The 0.9
    // mark corresponds to an amplitude of about 0.81, or -1.8 dB.
    outputBar.SetLevelZones(amber, 0.9);
    outputMarker.SetLevelZones(amber, 0.9);
}

KelvoraAudioEffectPlugin::~KelvoraAudioEffectPlugin()
{
    for (auto& channel : stages)
        YIppContextArray::Release(channel);
}

// Takes one snapshot of the parameters for SetUp. Real values come from the parameter ramp's
// current position, switches and the knee mode from their descriptors.
KelvoraGainComputer::Settings KelvoraAudioEffectPlugin::CurrentSettings() const
{
    auto value = [this](int32_t i) { return YParameterRamp::Current(parameters[i]); };
    Settings s;
    s.gain = value(Gain);
    s.outputGain = value(OutputGain);
    s.attack = value(Attack);
    s.release = value(Release);
    s.rmsLength = value(RMSLength);
    s.threshold = value(Threshold);
    s.ratio = value(Ratio);
    // An index outside the list is pulled to its nearer end, so a stored 7 acts as 2, the soft
    // knee.
    s.kneeMode = std::clamp(YLoadRelaxed(parameters[KneeModeParameter].enumeration.value), 0, 2);
    s.kneeSize = value(KneeSize);
    s.maximize = YLoadRelaxed(parameters[Maximize].boolean.value) != 0;
    s.customShape = YLoadRelaxed(parameters[CustomShape].boolean.value) != 0;
    return s;
}

// The descriptor is changed before the host is called, so a host that reads it during the call
// finds the new state.
void KelvoraAudioEffectPlugin::SetKneeSizeEnabled(bool enabled)
{
    YSetParameterEnabled(parameters[KneeSize], enabled);
    YPluginCallRecord record;
    CallHost(2, &record);
}

void KelvoraAudioEffectPlugin::Update()
{
    // Without a rate neither the smoothing nor the filters can be worked out. Parameters set
    // before then are not lost, since a later Update reads them afresh.
    if (sampleRate < 1)
        return;
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    const double rate = sampleRate;
    meters.smoothingA = Smoothing(kFastMeterTime * rate);
    meters.smoothingB = Smoothing(kSlowMeterTime * rate);
    const Settings settings = CurrentSettings();
    if (SetUp(settings, rate, shape))
        SetKneeSizeEnabled(settings.kneeMode != Hard);
    DesignSideChain(rate);
    // The graphs are the editor's: switched on its thread, so an update on
    // another thread leaves that to the next ProcessUpdate.
    if (editor != nullptr) {
        // A missing window system is treated like the user-interface thread: the graphs are
        // switched here at once.
        YWindowSystem* system = YWindows::GetWindowSystem();
        if (system == nullptr || system->IsUIThread())
            SyncCustomShape();
        else
            shapeSyncPending.store(true, std::memory_order_relaxed);
    }
}

// Rebuilds the list of side chain filters, packed from slot 0 with the low pass first. A limit
// resting at its end of the range adds no filter, and with both at rest Process feeds the
// detectors straight from the input.
void KelvoraAudioEffectPlugin::DesignSideChain(double rate)
{
    lowPassActive = sideChainEnable && sideChainMaxFrequency < SideChainHighest;
    highPassActive = sideChainEnable && sideChainMinFrequency - 1e-20 > SideChainLowest;
    // Each section as the cookbook designs it with Q 1, its frequency held
    // below Nyquist so that low rates still give a stable filter.
    auto design = [rate](YAudioFilters::Filter<double>& f, int32_t type, double hertz) {
        // At a rate of 8000 Hz a request for 6000 Hz becomes 3992 Hz.
        const float frequency = static_cast<float>(std::min(hertz, kHighestDesignRatio * rate));
        const float w = kTwoPiSingle * frequency / static_cast<float>(rate);
        // Unchanged sections keep their coefficients. The type has to be compared as well, because
        // slot 0 holds the high pass whenever the low pass is off.
        if (f.type == type && f.frequency == frequency && f.sampleRate == rate)
            return;
        f.type = type;
        f.frequency = frequency;
        f.sampleRate = rate;
        f.q = 1.0;
        f.cosW0 = std::cos(w);
        // The cookbook's alpha is sin(w) / (2Q), which for a Q of 1 is half the sine.
        f.alpha = std::sin(w) * 0.5;
        f.Design(1.0);
    };
    sideChain.count = 0;
    if (lowPassActive)
        design(sideChain.sections[sideChain.count++], YAudioFilters::LowPass, sideChainMaxFrequency);
    if (highPassActive)
        design(sideChain.sections[sideChain.count++], YAudioFilters::HighPass, sideChainMinFrequency);
}

int32_t KelvoraAudioEffectPlugin::SetFormat(int32_t channels, int32_t rate)
{
    // Process has pointer arrays of MaximumChannels entries on its stack, so the count must never
    // exceed that.
    channelCount = std::clamp(channels, 0, MaximumChannels);
    sampleRate = rate;
    ResetFormat();
    // Filter history from the previous format must not run into the new one. The coefficients are
    // a separate matter: Update designs them from the rate stored above.
    for (auto& channel : stages)
        YIppContextArray::Release(channel);
    meters.levelA = meters.levelB = 0.0;
    shapeGraph.lock = GetLockPointer();
    return 0;
}

// All channels share one set of coefficients, while stages[c] holds each channel's own history.
// The result goes to work and the input stays as it was, since it is still needed for the gain.
void KelvoraAudioEffectPlugin::FilterSideChain(float** inputs, int32_t n, int32_t frames)
{
    for (int32_t c = 0; c < n; ++c)
        sideChain.Process(stages[c], inputs[c], work[c].data(), std::min(frames, SideChainSpan));
}

// One envelope drives all channels, so the stereo balance is kept. It follows the mean of the
// squared samples: with a gIn of 1, samples of 0.6 and 0 give 0.36 / 2 = 0.18. gIn scales only
// what the detector sees here; the input itself is multiplied by g alone.
template <typename GainOf>
void KelvoraAudioEffectPlugin::ProcessLinked(GainOf gain, float** inputs, const float* const* d, float** outputs,
                                             int32_t n, int32_t frames)
{
    Detector& detector = GetDetector(0);
    const double scale = 1.0 / n;
    for (int32_t i = 0; i < frames; ++i) {
        double sum = 0.0;
        for (int32_t c = 0; c < n; ++c) {
            const double v = d[c][i] * gIn;
            sum += v * v;
        }
        // The sum over all channels is complete before an output of this sample is written, so the
        // loop also works when outputs and inputs are the same buffers.
        const double g = gain(DetectEnvelope(sum * scale, detector));
        for (int32_t c = 0; c < n; ++c)
            outputs[c][i] = static_cast<float>(inputs[c][i] * g);
    }
}

// Each channel has its own envelope and gain. With SSE2 the channels are taken in pairs, and c
// carries on into the plain loop: of three channels, 0 and 1 go as a pair and 2 alone; without
// SSE2 all go through the plain loop.
template <typename GainOf>
void KelvoraAudioEffectPlugin::ProcessUnlinked(GainOf gain, float** inputs, const float* const* d, float** outputs,
                                               int32_t n, int32_t frames)
{
    int32_t c = 0;
    if (YCPUHasSSE2) {
        for (; c + 1 < n; c += 2) {
            Detector& d0 = GetDetector(c);
            Detector& d1 = GetDetector(c + 1);
            for (int32_t i = 0; i < frames; ++i) {
                // Both detector samples are read before either output is written, as d may be the
                // input and the input may be the output.
                const double v0 = d[c][i] * gIn, v1 = d[c + 1][i] * gIn;
                DetectEnvelopesSSE2(v0 * v0, v1 * v1, d0, d1);
                outputs[c][i] = static_cast<float>(inputs[c][i] * gain(d0.e));
                outputs[c + 1][i] = static_cast<float>(inputs[c + 1][i] * gain(d1.e));
            }
        }
    }
    for (; c < n; ++c) {
        Detector& detector = GetDetector(c);
        for (int32_t i = 0; i < frames; ++i) {
            const double v = d[c][i] * gIn;
            outputs[c][i] = static_cast<float>(inputs[c][i] * gain(DetectEnvelope(v * v, detector)));
        }
    }
}

void KelvoraAudioEffectPlugin::Process(void*, float** inputs, float** outputs, int32_t frames)
{
    if (inputs == nullptr || outputs == nullptr || frames <= 0)
        return;
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    const int32_t n = std::min(channelCount, MaximumChannels);
    if (n <= 0)
        return;
    // Measures the finished output, so it must run after the gain has been applied. Without an
    // editor it costs nothing but the test.
    auto feedMeters = [&]() {
        if (editor == nullptr)
            return;
        float peak = 0.0f;
        for (int32_t c = 0; c < n; ++c)
            peak = std::max(peak, YVectorPeak(outputs[c], frames));
        UpdateLevelMeters(peak, frames);
        // The level graph's lines at the square roots of the envelopes.
        const int32_t lines = YLoadRelaxed(parameters[LinkChannels].boolean.value) != 0 ? 1 : n;
        for (int32_t c = 0; c < lines; ++c)
            levelGraph.SetValue(c, std::sqrt(GetDetector(c).e));
        levelGraph.SetCount(SimpleGain() ? 0 : lines);
    };
    // No envelope is needed here: one constant factor serves the whole block, and the detectors
    // are left untouched.
    if (SimpleGain()) {
        const float k = static_cast<float>(gIn * gOut);
        for (int32_t c = 0; c < n; ++c)
            YVectorCopyScaled(outputs[c], inputs[c], frames, k);
        feedMeters();
        if (editor != nullptr) {
            ShowLevelMeters();
            meters.reductionStart = 2.0;
        }
        return;
    }

    const bool filtered = lowPassActive || highPassActive;
    // Read once, so that all spans of this block run the same loop even if the switch changes
    // meanwhile.
    const bool linked = YLoadRelaxed(parameters[LinkChannels].boolean.value) != 0;
    // One span: the gain from the detector signal applied to the input.
    auto span = [&](float** in, const float* const* detector, float** out, int32_t count) {
        // Each curve passes its own lambda type, which gives it its own copy of the loop; the
        // curve is thus chosen once a span and not once a sample.
        auto run = [&](auto gain) {
            if (linked)
                ProcessLinked(gain, in, detector, out, n, count);
            else
                ProcessUnlinked(gain, in, detector, out, n, count);
        };
        switch (ActiveCurve()) {
        case Curve::Hard: run([this](double e) { return GainHard(e); }); break;
        case Curve::LinearKnee: run([this](double e) { return GainLinearKnee(e); }); break;
        case Curve::SoftKnee: run([this](double e) { return GainSoftKnee(e); }); break;
        case Curve::CustomShape: run([this](double e) { return GainCustomShape(e); }); break;
        }
    };
    if (!filtered) {
        // Without filters the input doubles as the detector signal, so no buffer limits the length
        // and the block goes through in one piece.
        span(inputs, inputs, outputs, frames);
    } else {
        // The filtered side chain in spans of its fixed buffers (the audio
        // thread never grows them).
        for (int32_t start = 0; start < frames; start += SideChainSpan) {
            const int32_t count = std::min(SideChainSpan, frames - start);
            float* in[MaximumChannels];
            float* out[MaximumChannels];
            const float* detector[MaximumChannels];
            for (int32_t c = 0; c < n; ++c) {
                in[c] = inputs[c] + start;
                out[c] = outputs[c] + start;
                detector[c] = work[c].data();
            }
            // Filtering has to come before the gain: when processing in place, span overwrites the
            // input that the filter reads.
            FilterSideChain(in, n, count);
            span(in, detector, out, count);
            // Listening to the side chain replaces the compressed span only after it was computed,
            // so the envelopes keep moving as usual.
            if (sideChainPlay)
                for (int32_t c = 0; c < n; ++c)
                    std::copy(work[c].data(), work[c].data() + count, out[c]);
        }
    }
    // A detector driven past the float range by a wild sample starts again
    // rather than holding the gain down for the whole release.
    for (int32_t c = 0; c < (linked ? 1 : n); ++c)
        if (Detector& d = GetDetector(c); YStateLost(d.p, d.e))
            d = Detector();

    // Comes after the check above, so that a lost envelope never reaches the level graph.
    feedMeters();
}

// Stands in for Process over a stretch of silence: the envelopes decay by the whole number of
// frames in one step instead of sample by sample.
void KelvoraAudioEffectPlugin::Skip(int32_t frames)
{
    if (frames <= 0)
        return;
    if (SimpleGain()) {
        meters.outputEnd = meters.outputMarker = 0.0;
        return;
    }
    bool decayed = false;
    auto decay = [&](Detector& d) {
        // Envelopes are powers, so 1e-20 is -200 dB. Below that the detector is cleared and no
        // longer counts as decaying.
        if (d.e >= 1e-20) {
            DecayDetector(d, frames);
            decayed = true;
        } else {
            d = Detector();
        }
    };
    // Linked processing uses detector 0 alone, so only that one is decayed; once it has run out,
    // all are reset.
    if (YLoadRelaxed(parameters[LinkChannels].boolean.value) != 0) {
        if (GetDetector(0).e >= 1e-20) {
            decay(GetDetector(0));
        } else {
            ResetDetectors();
        }
    } else {
        for (int32_t c = 0; c < MaximumChannels; ++c)
            decay(GetDetector(c));
    }
    // Drops the filter history, so that sound from before the silence does not ring into the next
    // block.
    if (lowPassActive || highPassActive)
        for (auto& channel : stages)
            YIppContextArray::Release(channel);
    if (decayed && editor != nullptr)
        UpdateLevelMeters(0.0, frames);
}

void KelvoraAudioEffectPlugin::ProcessUpdate()
{
    YEntryGuard("KelvoraAudioEffectPlugin::ProcessUpdate", [this] {
        if (editor == nullptr)
            return;
        // Tests and clears in one step and before the sync, so a request that Update makes in the
        // meantime stays set for the next call.
        if (shapeSyncPending.exchange(false, std::memory_order_relaxed)) {
            auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
            SyncCustomShape();
        }
        UpdateGainReductionMeter();
        if (graphEditor != nullptr)
            graphEditor->Invalidate();
    });
}

void KelvoraAudioEffectPlugin::SetEditor(void* control)
{
    // Process holds the same lock while it tests the editor, so the pointer cannot change in the
    // middle of a block.
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    editor = control;
    if (editor != nullptr)
        UpdateGainReductionMeter();
}

// Called by the constructor, and by LoadParameters when an item has no usable graph; the latter
// already holds the lock.
void KelvoraAudioEffectPlugin::ResetCustomShape()
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    shape.points.clear();
    shape.AddPointPair(0.0, 1.0);
    // Inserted at index 1, so that it sits between the points of the pair and not behind them.
    shape.points.insert(shape.points.begin() + 1, YEnvelopePoint(0.5, 0.5));
    ReserveShape(shape);
}

// Both callers hold the effect lock, which protects the points rewritten here. Exactly one of the
// two graphs is visible afterwards.
void KelvoraAudioEffectPlugin::SyncCustomShape()
{
    const bool custom = YLoadRelaxed(parameters[CustomShape].boolean.value) != 0;
    const auto show = [](YGraph& g, uint32_t bits, bool on) { g.flags = on ? g.flags | bits : g.flags & ~bits; };
    show(shapeGraph, YGraph::Enabled | YGraph::Visible, custom);
    show(functionGraph, YGraph::Visible, !custom);
    // While the custom shape is on, the drawn points are left alone. While it is off, they are
    // replaced below by points taken from the current settings, so switching it on starts from
    // there.
    if (custom)
        return;
    shape.points.clear();
    shape.AddPointPair(0.0, std::sqrt(M * F));
    shape.points[0].flags += YEnvelopePoint::FixedInYFlag;
    shape.points.insert(shape.points.begin() + 1,
                        YEnvelopePoint(YParameterRamp::Current(parameters[Threshold]), std::sqrt(M * T)));
}

// The graph's axes are amplitudes but the computer works in powers, hence the square on the way in
// and the root on the way out: 0.5 asks for the output at 0.25, and a result of 0.16 is drawn at
// 0.4. Negative results are raised to 0 before the root.
double KelvoraAudioEffectPlugin::ShapeValue(KelvoraGainComputer& computer, double u)
{
    return std::clamp(std::sqrt(std::max(computer.OutputAt(u * u), 0.0)), 0.0, 1.0);
}

void KelvoraAudioEffectPlugin::CompressorShapeGraph::Prepare()
{
    auto hold = YScopedLock::YScopedLockOptional(effect->GetLockPointer());
    // Only the gain computer part of the effect is copied. Drawing from the copy needs no lock for
    // each point and cannot mix two sets of settings.
    computer = *effect;
}

// Both levels jump to a higher power at once and otherwise decay. Raising the smoothing to the
// number of frames makes the fall independent of the block size: at 48000 Hz, 4800 frames leave
// about 0.368 of the fast level, whether in one block or many.
void KelvoraAudioEffectPlugin::UpdateLevelMeters(double peak, int32_t frames)
{
    const double power = peak * peak;
    meters.levelA = std::max(power, std::pow(meters.smoothingA, frames) * meters.levelA) + Guard;
    meters.levelB = std::max(power, std::pow(meters.smoothingB, frames) * meters.levelB) + Guard;
}

void KelvoraAudioEffectPlugin::ShowLevelMeters()
{
    if (editor == nullptr)
        return;
    // Levels below the floor of the scale show an empty bar.
    auto bar = [](double power) { return std::sqrt(std::max(std::sqrt(power) - kMeterFloor, 0.0) * kMeterSpan); };
    // A stored power of 0.0625 is an amplitude of 0.25 and shows at about 0.5; full scale shows at
    // 1.
    meters.outputEnd = bar(meters.levelA);
    meters.outputMarker = bar(meters.levelB);
}

// The largest envelope stands for all channels when they are unlinked, so one meter can serve
// them.
double KelvoraAudioEffectPlugin::MaximumEnvelope()
{
    if (YLoadRelaxed(parameters[LinkChannels].boolean.value) != 0)
        return GetDetector(0).e;
    double e = 0.0;
    for (int32_t c = 0; c < MaximumChannels; ++c)
        e = std::max(e, GetDetector(c).e);
    return e;
}

void KelvoraAudioEffectPlugin::UpdateGainReductionMeter()
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    // Tested again under the lock, because ProcessUpdate looks at the pointer without it.
    if (editor == nullptr)
        return;
    const double g = GainAt(MaximumEnvelope()) * inverseR;
    // A gain of 0.9995 counts as none and parks the bar just past 1, while 0.25 puts it at 0.5.
    // The lower limit of 0 keeps the root valid.
    meters.reductionStart = g >= kNoReductionLimit ? kNoReduction : std::sqrt(std::max(g, 0.0));
    ShowLevelMeters();
}

bool KelvoraAudioEffectPlugin::StoreParameters(YXmlItem& item)
{
    const bool result = YPlugin::StoreParameters(item);
    {
        auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
        YStoreShapeItem(shape, item, "graph");
    }
    // These two zeros mark the values as current. LoadParameters takes a missing key as "1", so
    // without them every reload would double the gain and convert the ratio again.
    item.SetAttributeInt("halfgain", 0);
    item.SetAttributeInt("amplituderatio", 0);
    item.SetAttributeInt("SideChainEnable", sideChainEnable ? 1 : 0);
    item.SetAttributeDouble("SideChainMinFrequency", sideChainMinFrequency);
    item.SetAttributeDouble("SideChainMaxFrequency", sideChainMaxFrequency);
    item.SetAttributeInt("SideChainPlay", sideChainPlay ? 1 : 0);
    return result;
}

// Restores the shape and side chain, then the parameters through the base class, and converts old
// values last, since that needs the loaded ones. The return value is the base class's alone: a
// missing graph only brings back the default shape.
bool KelvoraAudioEffectPlugin::LoadParameters(YXmlItem& item)
{
    {
        auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
        if (YLoadShapeItem(shape, item, "graph"))
            ReserveShape(shape);
        else
            ResetCustomShape();
    }
    // Frequencies outside the sliders' range are brought back into it.
    auto frequency = [&item](const char* key, double fallback) {
        return std::clamp(AttributeNumber(item, key, fallback), SideChainLowest, SideChainHighest);
    };
    sideChainEnable = AttributeSwitch(item, "SideChainEnable", "0");
    sideChainMinFrequency = frequency("SideChainMinFrequency", SideChainLowest);
    sideChainMaxFrequency = frequency("SideChainMaxFrequency", SideChainHighest);
    sideChainPlay = AttributeSwitch(item, "SideChainPlay", "0");

    const bool result = YPlugin::LoadParameters(item);

    // States of versions whose gain counted half.
    YParameterDescriptor& gain = parameters[Gain];
    if (AttributeSwitch(item, "halfgain", "1") && std::fabs(YLoadRelaxed(gain.real.value)) >= kTolerance) {
        // A stored 5 dB becomes 10 dB; 15 dB would be 30 and is held at 24.
        YStoreRelaxed(gain.real.value,
                      std::clamp(YLoadRelaxed(gain.real.value) * 2.0, gain.real.minimum, gain.real.maximum));
        // The conversion changes the value after the load, so the settings have to be derived
        // again.
        Update();
    }
    // States of versions whose ratio applied to linear amplitude: the ratio
    // that gives the same output at 0 dBFS. A threshold of 0 dBFS has no
    // such ratio (and nothing to convert: the curve is the identity).
    YParameterDescriptor& ratio = parameters[Ratio];
    // The threshold is stored as an amplitude and squared to a power here. At a power of 1 its
    // logarithm is 0 and the division below would fail, which is why the limit stays just under 1.
    const double T = YLoadRelaxed(parameters[Threshold].real.value) * YLoadRelaxed(parameters[Threshold].real.value);
    if (AttributeSwitch(item, "amplituderatio", "1") && T < kLegacyThresholdLimit) {
        const double r = 1.0 / YLoadRelaxed(ratio.real.value);
        // The old curve's output for full-scale input. A threshold of 0.5 gives T = 0.25, and with
        // a ratio of 2 J is 0.25 + 0.5 x 0.75 = 0.625.
        const double J = T + r * (1.0 - T);
        // The slope in decibels from the threshold to that output. The example gives 1 - 2.04 /
        // 6.02 = 0.661, so the ratio stored below is about 1.51.
        const double K = 1.0 - 20.0 * std::log10(J) / (20.0 * std::log10(T));
        YStoreRelaxed(ratio.real.value, std::clamp(1.0 / K, ratio.real.minimum, ratio.real.maximum));
        Update();
    }
    return result;
}
