/*
 * Moves the pitch of the input onto the allowed notes of a scale, frame by frame in the spectrum.
 * Process sets the gains and feeds each channel to its own FFT processor, whose ProcessSpectrum
 * analyses and shifts a frame. Channel 0 detects the pitch and, through CorrectFrame and the
 * snapper, sets one ratio that the later channels reuse, so it has to be fed first. Update adds a
 * fixed factor per channel for Detune and Width. The twelve key switches live in the snapper and
 * are changed by the scale chooser, host automation and the stored state.
 */
#include "plugins/wibbock/WibbockAudioEffectPlugin.h"

#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YValueText.h"
#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YNotePitch.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YParameterRamp.h"
#include "framework/plugin/YParameterTextConverters.h"
#include "plugins/wibbock/WibbockEditor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using Self = WibbockAudioEffectPlugin;

// A frequency measured outside these limits is dropped, and the last accepted pitch stays in
// force.
constexpr double kLowestHz = 50.0;
constexpr double kHighestHz = 2000.0;

// "{0.02}% wet, {1.02}% dry"; typed text is read as percent.
void DryWetConverter(YString& output, YParameterDescriptor& d, const YString& input, intptr_t)
{
    if (!input.IsEmpty()) {
        output = YString();
        YStoreRelaxed(d.real.value, std::clamp(YString::ToDouble(input) / 100.0, d.real.minimum, d.real.maximum));
        return;
    }
    // One value sets both gains: up to 1 the dry signal stays full while wet rises, above 1 wet
    // stays full while dry falls. At 0.5 the text gives 50% wet and 100% dry. Process repeats this
    // formula, so the two have to change together.
    const double v = YLoadRelaxed(d.real.value);
    output = YFormat("{0.02}% wet, {1.02}% dry")
                 .ArgDouble(100.0 * std::min(1.0, v))
                 .ArgDouble(100.0 * std::min(1.0, 2.0 - std::fabs(v)))
                 .GetString();
}

struct Row
{
    Self::Parameter index;
    const char *id, *name;
    double minimum, maximum, defaultValue;
    uint32_t flags;
    const char* format;
    YParameterTextConverter converter;
    const char* help;
};

// Detune and Width are in cents, Formant shift in semitones. Update and PrepareFormants convert
// them, so a changed unit here needs a changed divisor there.
const Row kRows[] = {
    {Self::Depth, "AutoTuneDepth", "Depth", 0, 1, 0.5, 0x41, "", &YTextConverter<YPercentTextValue>,
     "<name>Depth</name> defines how accurate the output should be. With 100% depth the output usually sounds "
     "\"machine-like\", exactly in tune. With lower depth the plugin tolerates more deviations."},
    {Self::Speed, "AutoTuneSpeed", "Speed", 0, 1, 0.5, 0x41, "", &YTextConverter<YPercentTextValue>,
     "<name>Speed</name> defines how quickly the plugin adjusts, when a note has been changed. Higher speed makes "
     "the results immediately in tune, but can cause less natural results."},
    {Self::Detune, "Detune", "Detune", -100, 100, 0, 0x61, "{+0.1} cents", nullptr,
     "<name>Detune</name> defines global pitch change in cents of a semitone."},
    {Self::DryWet, "DryWet", "Dry/wet", 0, 2, 2, 0x61, "", &DryWetConverter,
     "<name>Dry/wet</name> defines amount of the dry & wet signals. Note that if you don't apply any global pitch "
     "shifting and leave C0 key enabled, than the C0 will basically contain the dry signal."},
    {Self::Width, "Width", "Width", -100, 100, 0, 0x61, "{+0.1} cents", nullptr,
     "<name>Width</name> defines pitch difference between channels. This can generally be used to perform some kind "
     "of stereo expansion or make the track sound like it has been recorded twice and panned hard left and hard "
     "right."},
    {Self::KeepFormants, "KeepFormants", "Keep formants", 0, 1, 1, 0x41, "", &YTextConverter<YPercentTextValue>,
     "<name>Keep formants</name> makes the vocoder algorithm try to smaller the altering of the spectral envelope. "
     "Most natural instruments including human voice does not change complete spectrum when changing pitch. However "
     "pitch shifting algorith does that since it does not follow the complex physical laws, which results in the "
     "typical mickey-mouse effect etc. Keeping formats tries to approximate these physical laws."},
    {Self::FormantShift, "FormantShift", "Formant shift", -12, 12, 0, 0x41, "{+0.02} semitones", nullptr,
     "<name>Formant shift</name> lets you manually alter the formant information, which generally results in no "
     "pitch shifting, but creating the mickey-mouse effect for example."},
};

struct GroupRow
{
    Self::Parameter index;
    const char* name;
    uint32_t flags;
    const char* help;
};

const GroupRow kGroups[] = {
    {Self::AutoTune, "Auto-tune", 0x61,
     "<name>Auto-tune panel</name> contains parameters controlling the auto-tuning algorithm. Most of them affect "
     "the naturality of the output."},
    {Self::Effects, "Effects", 0xE1,
     "<name>Effects panel</name> contains additional parameters that affect resulting sound."},
};

// IndicatorText fills in the note name and two deviations in cents. The bars reach 100 either way,
// but the values are limited to 50.
constexpr const char* kIndicatorPattern =
    "<tr><td width=40 valign=center><center><l3>{0}</l3></center></td><td><indicator width=100% height=24 "
    "value={1} min=-100 max=100 color=550000EE /><tr height=6></tr><indicator width=100% height=24 value={2} "
    "min=-100 max=100 color=005500EE />";

uint32_t Flags(uint32_t low) { return (YParameterFlag::Initial & 0xFF00u) | low; }

}  // namespace

// A row is a scale type, a column the distance in semitones above the root, not a fixed key. Row 0
// allows all twelve, so the root makes no difference to it.
const bool WibbockAudioEffectPlugin::ScaleTable[ScaleTypeCount][12] = {
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1},
    {1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0},
    {1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 0},
};

WibbockAudioEffectPlugin::WibbockAudioEffectPlugin()
{
    for (const GroupRow& row : kGroups) {
        YParameterDescriptor& d = parameters[row.index];
        d.type = YParameterType::Group;
        d.name = row.name;
        d.help = row.help;
        d.flags = Flags(row.flags);
    }
    for (const Row& row : kRows) {
        YParameterDescriptor& d = parameters[row.index];
        d.Assign(row.name, row.id, row.help, row.minimum, row.maximum, row.defaultValue, row.format, row.converter);
        d.flags = Flags(row.flags);
    }
    info.parameters = parameters;
    info.parameterCount = ParameterCount;
    info.flags.fetch_or(0x04);
    scaleParameter.kind = YSpecialParameterDescriptor::Custom;
    scaleParameter.name = "Scale";
    // The pointer travels as an integer, so it is cast to the base class first: code turning it
    // back into an AutomationAdapter pointer needs the address of that part of the object.
    scaleParameter.values[0] = reinterpret_cast<intptr_t>(static_cast<YAudioPlugin::AutomationAdapter*>(&scaleAdapter));
    info.specialParameters = &scaleParameter;
    info.specialParameterCount = 1;
    // Processors are made for the maximum at once, because ResetProcessing and Update go through
    // all of them whatever the channel count. The owner link leads ProcessSpectrum to the shared
    // ratio and gains.
    for (int32_t i = 0; i < MaximumChannels; ++i) {
        processors[i] = std::make_unique<FFTProcessor>();
        processors[i]->owner = this;
        processors[i]->channel = i;
    }
}

WibbockAudioEffectPlugin::~WibbockAudioEffectPlugin() = default;

double WibbockAudioEffectPlugin::Value(int32_t index) const
{
    return YParameterRamp::Current(parameters[index]);
}

// Picks the power of two nearest to 1024 samples at 44100 Hz, scaled to the rate. For 48000 the
// target is 1114; the loop stops at 2048, which is 934 away against 90 for 1024, so 1024 is taken.
int32_t WibbockAudioEffectPlugin::FFTSizeFor(int32_t rate)
{
    const int32_t a = static_cast<int32_t>(static_cast<int64_t>(rate) * 1024 / 44100);
    int32_t b = a;
    if (a > 2) {
        b = 1;
        while (b < a)
            b <<= 1;
    }
    // A tie goes to the smaller size: a target of 3 lies between 2 and 4 and gives 2. A target of
    // 0 is raised to 1 by the limit.
    const int32_t size = std::abs(b - a) < std::abs(b / 2 - a) ? b : b / 2;
    return std::clamp(size, 1, MaximumFFTSize);
}

int32_t WibbockAudioEffectPlugin::SetFormat(int32_t channels, int32_t rate)
{
    channelCount = std::clamp(channels, 0, MaximumChannels);
    sampleRate = rate;
    const int32_t size = FFTSizeFor(rate);
    for (int32_t i = 0; i < channelCount; ++i) {
        FFTProcessor& p = *processors[i];
        p.synthesisWindow = true;
        p.SetSampleRate(rate);
        p.overlap = Overlap;
        p.detect = i == 0;
        if (p.frameSize != size) {
            p.frameSize = size;
            p.Resize();
        }
        // Needed again because SetSampleRate set up the analysis before the overlap and frame size
        // were assigned.
        p.InitAnalysis();
        p.Reset();
    }
    snapper.rate = rate;
    snapper.UpdateCoefficients();
    // Stereo at no width codes mid and side for blocks up to the announced one.
    if (channelCount == 2)
        GrowMidSide(AnnouncedBlockFrames());
    ResetProcessing();
    return 0;
}

// The two buffers grow together and do not shrink, so checking mid is enough. Process calls this
// too, and it allocates there only for a block longer than any before.
void WibbockAudioEffectPlugin::GrowMidSide(int32_t frames)
{
    if (mid.Count() < frames) {
        mid.AppendRepeated(frames - mid.Count(), 0.0f);
        side.AppendRepeated(frames - side.Count(), 0.0f);
    }
}

void WibbockAudioEffectPlugin::ResetProcessing()
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    for (auto& p : processors)
        p->Reset();
    for (int32_t i = 0; i < MaximumChannels; ++i) {
        std::fill(std::begin(synthesisPhases[i]), std::end(synthesisPhases[i]), 0.0);
        phaseReset[i] = false;
    }
}

// Gives each processor its fixed pitch factor. With two channels and a Width of 20 cents the first
// lies at -0.2 / 2 * 1 = -0.1 semitones and the step is 0.2, so they play 10 cents below and 10
// above. A single channel ignores Width, as floor(0.5) is 0.
void WibbockAudioEffectPlugin::Update()
{
    // The format is set under the lock (InitProcessing).
    YScopedLock hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    if (sampleRate < 1)
        return;
    const double d = Value(Detune) / 100.0;
    const double w = Value(Width) / 100.0;
    const int32_t n = std::max(channelCount, 1);
    const double step = n > 1 ? std::exp2(w / (n - 1) / 12.0) : 1.0;
    const double first = std::exp2((d - (w / n) * std::floor(n / 2.0)) / 12.0);
    double factor = first;
    for (int32_t i = 0; i < MaximumChannels; ++i) {
        processors[i]->factor = factor;
        factor *= step;
    }
}

void WibbockAudioEffectPlugin::Process(void*, float** inputs, float** outputs, int32_t frames)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    // Read once, at the start of the block's ramp, and before any Feed, since the spectrum code
    // takes both gains from the owner.
    const double v = YParameterRamp::Next(parameters[DryWet], frames).start;
    wetGain = std::min(1.0, v);
    dryGain = std::min(1.0, 2.0 - std::fabs(v));
    const double speed = Value(Speed), depth = Value(Depth);
    if (std::fabs(speed - snapper.speed) >= 1e-50 || std::fabs(depth - snapper.depth) >= 1e-50) {
        snapper.speed = speed;
        snapper.depth = depth;
        snapper.UpdateCoefficients();
    }
    // With no Width both channels share one factor, so mid and side can be shifted in place of
    // left and right, and the pitch is detected on both inputs together. With a Width the left and
    // right factors differ, which needs the plain path below.
    if (channelCount == 2 && std::fabs(Value(Width)) < 1e-50) {
        GrowMidSide(frames);
        YMidSideEncode(mid.Items(), side.Items(), inputs[0], inputs[1], frames);
        processors[0]->Feed(outputs[0], mid.Items(), frames);
        processors[1]->Feed(outputs[1], side.Items(), frames);
        YMidSideDecode(outputs[0], outputs[1], outputs[0], outputs[1], frames);
        return;
    }
    for (int32_t i = 0; i < channelCount; ++i)
        processors[i]->Feed(outputs[i], inputs[i], frames);
}

// Turns the last detected pitch into the shift ratio. Notes are fractional: an input of 69.4 and a
// snapper output of 69 give 2^(-0.4 / 12), about 0.977. With nothing detected yet the ratio is 1
// and the displayed values stay as they were.
void WibbockAudioEffectPlugin::CorrectFrame(double hop)
{
    const FFTProcessor& p = *processors[0];
    if (p.detectedFrequency <= 0.0) {
        chosenNote = -1;
        ratio = 1.0;
        return;
    }
    const double x = YFrequencyToNote(p.detectedFrequency);
    snapper.Process(x, hop);
    chosenNote = snapper.currentNote;
    // A negative output is taken as no note to aim at, and the signal keeps its pitch.
    ratio = snapper.output < 0.0 ? 1.0 : std::exp2((snapper.output - x) / 12.0);
    displayRatio = ratio;
    displayInputNote = x;
    displayOutputNote = snapper.output;
    displayChosenNote = chosenNote;
}

void WibbockAudioEffectPlugin::ChooseRootNote(int32_t k)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    scaleNote = std::clamp(k, 0, 11);
    const int32_t type = std::clamp(scaleType, 0, ScaleTypeCount - 1);
    // The added 12 keeps the index from going negative: with root 9, key 0 reads column 3 and key
    // 9 column 0.
    for (int32_t c = 0; c < 12; ++c)
        snapper.SetAllowed(c, ScaleTable[type][(c - scaleNote + 12) % 12]);
    ReportKeys();
}

void WibbockAudioEffectPlugin::ResetScale()
{
    for (int32_t k = 0; k < 12; ++k)
        snapper.SetAllowed(k, true);
    ReportKeys();
    ResetProcessing();
}

void WibbockAudioEffectPlugin::SetKey(int32_t k, bool on)
{
    if (k < 0 || k >= 12)
        return;
    snapper.SetAllowed(k, on);
    ReportKeys();
}

// Tells the host about the keys that differ from the last report. They are marked as reported even
// with no host attached, and Update runs even if no key differs.
void WibbockAudioEffectPlugin::ReportKeys()
{
    for (int32_t k = 0; k < 12; ++k) {
        if (reportedKeys[k] == snapper.Allowed(k))
            continue;
        reportedKeys[k] = snapper.Allowed(k);
        if (YAudioPlugin* host = scaleAdapter.owner) {
            const double value = reportedKeys[k] ? 1.0 : 0.0;
            // The opposite value goes first, so that the second call is a change whatever the host
            // held before.
            host->SendAutomation(scaleAdapter.firstIndex + k, 1.0 - value);
            host->SendAutomation(scaleAdapter.firstIndex + k, value);
        }
    }
    Update();
}

WibbockAudioEffectPlugin::AutomationAdapterType::AutomationAdapterType(WibbockAudioEffectPlugin* owner)
    : effect(owner)
{
    parameterCount = 12;
}

void WibbockAudioEffectPlugin::AutomationAdapterType::SetValue(int32_t local, double value, bool quiet)
{
    if (local < 0 || local >= 12)
        return;
    // Exactly 0.5 counts as off. A quiet change sets the key alone, with no Update and no request
    // to the editor.
    effect->snapper.SetAllowed(local, value > 0.5);
    if (quiet)
        return;
    effect->Update();
    if (owner != nullptr)
        owner->NeedUpdateEditor(this);
}

double WibbockAudioEffectPlugin::AutomationAdapterType::GetValue(int32_t local)
{
    return local >= 0 && local < 12 && effect->snapper.Allowed(local) ? 1.0 : 0.0;
}

YString WibbockAudioEffectPlugin::AutomationAdapterType::GetName(int32_t local)
{
    return local >= 0 && local < 12 ? YString(YNoteName(local)) : YString();
}

YString WibbockAudioEffectPlugin::AutomationAdapterType::GetValueName(int32_t local)
{
    return GetValueNameFrom01(local, GetValue(local));
}

YString WibbockAudioEffectPlugin::AutomationAdapterType::GetValueNameFrom01(int32_t local, double value)
{
    if (local < 0 || local >= 12)
        return YString();
    return YString(value > 0.5 ? "On" : "Off");
}

double WibbockAudioEffectPlugin::AutomationAdapterType::ParseValueName(int32_t, const YString& text)
{
    return YString::ToInt64(text) != 0 ? 1.0 : 0.0;
}

bool WibbockAudioEffectPlugin::StoreParameters(YXmlItem& item)
{
    const bool result = YPlugin::StoreParameters(item);
    // One character per key from key 0, plus the terminator; row 1 of the scale table at root 0 is
    // stored as 101011010101.
    char keys[13] = {};
    for (int32_t k = 0; k < 12; ++k)
        keys[k] = snapper.Allowed(k) ? '1' : '0';
    item.SetAttribute("Scale", YString::YStringCopy8Bit(keys));
    item.SetAttributeInt("ScaleType", scaleType);
    item.SetAttributeInt("ScaleNote", scaleNote);
    return result;
}

bool WibbockAudioEffectPlugin::LoadParameters(YXmlItem& item)
{
    const YString scale = item.GetAttribute("Scale", YString());
    // A string of any other length leaves the keys as they are.
    if (scale.Length() == 12)
        for (int32_t k = 0; k < 12; ++k) {
            snapper.SetAllowed(k, scale.UnitAt(k) == u'1');
            // Marked as reported, so the next ReportKeys does not send the loaded keys as changes.
            reportedKeys[k] = snapper.Allowed(k);
        }
    // Indexes into the scale table: out-of-range stored values are limited.
    scaleType = static_cast<int32_t>(
        std::clamp<int64_t>(YString::ToInt64(item.GetAttribute("ScaleType", "0")), 0, ScaleTypeCount - 1));
    // The keys are not recomputed from type and root, since SetKey or automation may have changed
    // them one by one.
    scaleNote = static_cast<int32_t>(std::clamp<int64_t>(YString::ToInt64(item.GetAttribute("ScaleNote", "0")), 0, 11));
    return YPlugin::LoadParameters(item);
}

// Both deviations are in cents from the chosen note: input 69.3 and output 69.1 around note 69
// give 30 and 10. With no note chosen the name is empty and both are 0.
YString WibbockAudioEffectPlugin::IndicatorText() const
{
    const int32_t c = displayChosenNote;
    int64_t in = 0, out = 0;
    if (c >= 0) {
        in = std::clamp(YRoundHalfUp((displayInputNote - c) * 100.0), -50, 50);
        out = std::clamp(YRoundHalfUp((displayOutputNote - c) * 100.0), -50, 50);
    }
    return YFormat(kIndicatorPattern)
        .ArgText(c >= 0 ? YNoteName(c) : "")
        .ArgInt64(in)
        .ArgInt64(out)
        .GetString();
}

void WibbockAudioEffectPlugin::ProcessUpdate()
{
    // The editor's indicator shows IndicatorText; without an editor there
    // is nothing to refresh.
    YEntryGuard("WibbockAudioEffectPlugin::ProcessUpdate", 0, [&] {
        UpdateIndicator();
        return 0;
    });
}

void WibbockAudioEffectPlugin::CreateEditor(void* areas)
{
    if (YControl* area = areas != nullptr ? *static_cast<YControl* const*>(areas) : nullptr) {
        YScopedLock hold = YScopedLock::YScopedLockOptional(GetLockPointer());
        WibbockBuildEditor(*area, *this);
    }
}

// UpdateIndicator and UpdateEditor call these callbacks while holding the same lock, so once this
// returns neither can call into the closed editor.
void WibbockAudioEffectPlugin::DestroyEditor(void*)
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    indicator = nullptr;
    redrawPiano = nullptr;
}

void WibbockAudioEffectPlugin::AttachEditor(std::function<void(const YString&)> shown, std::function<void()> redraw)
{
    {
        YScopedLock hold = YScopedLock::YScopedLockOptional(GetLockPointer());
        indicator = std::move(shown);
        redrawPiano = std::move(redraw);
    }
    UpdateIndicator();
}

void WibbockAudioEffectPlugin::UpdateIndicator()
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    if (!indicator)
        return;
    // A YException from the callback costs this one refresh; other exceptions pass through.
    try {
        indicator(IndicatorText());
    } catch (const YException&) {
    }
}

void WibbockAudioEffectPlugin::AutomationAdapterType::UpdateEditor()
{
    YScopedLock hold = YScopedLock::YScopedLockOptional(effect->GetLockPointer());
    if (effect->redrawPiano)
        effect->redrawPiano();
}

void WibbockAudioEffectPlugin::FFTProcessor::SetSampleRate(double rate)
{
    sampleRate = rate;
    Resize();
    InitAnalysis();
}

// Setup is given the three values as they stand, so this has to follow a change to any of them.
void WibbockAudioEffectPlugin::FFTProcessor::InitAnalysis()
{
    Setup(overlap, sampleRate, frameSize);
}

void WibbockAudioEffectPlugin::FFTProcessor::Reset()
{
    YAudioFFTProcessor::Reset();
    InitAnalysis();
}

void WibbockAudioEffectPlugin::FFTProcessor::ProcessSpectrum(int32_t n, float* spectrum)
{
    if (n > MaximumFFTSize)
        return;
    // A frame holding a NaN or infinite sample is silence, and the
    // synthesis starts its phases again rather than carrying the NaN on.
    if (YStateLostIn(spectrum, n)) {
        std::fill(spectrum, spectrum + n, 0.0f);
        std::fill(std::begin(owner->synthesisPhases[channel]), std::end(owner->synthesisPhases[channel]), 0.0);
        // Leaving here also skips CorrectFrame, so the ratio of an earlier frame stays in force.
        return;
    }
    // Analysis comes first because PrepareFormants scales the spectrum in place and would change
    // what is measured.
    Analyse(n, spectrum);
    PrepareFormants(n, spectrum);
    ShiftToTarget(n, spectrum);
}

void WibbockAudioEffectPlugin::FFTProcessor::Analyse(int32_t n, float* spectrum)
{
    // Only the chosen bin's and the peaks' frequencies are read.
    Phases(n, spectrum);
    const int32_t bins = std::min(n / 2, Bins);
    if (detect) {
        // A frame without a usable peak keeps the earlier detected frequency, so the correction
        // goes on from the last pitch through gaps.
        const int32_t bin = FindPeakBin(n, sampleRate);
        if (bin > 0 && bin < bins) {
            const double f = MeasureBin(bin);
            if (kLowestHz <= f && f <= kHighestHz) {
                detectedFrequency = f;
                detectedNote = YFrequencyToNote(f);
            }
        }
    }
    FindPeaks(n);
    for (int32_t i = 0; i < peakCount; ++i)
        MeasureBin(peaks[i]);
    KeepPhases(1, bins);
}

void WibbockAudioEffectPlugin::FFTProcessor::PrepareFormants(int32_t n, float* spectrum)
{
    keep = owner->Value(KeepFormants);
    const double shift = owner->Value(FormantShift);
    // A shift of +12 semitones gives 0.5, the inverse of its frequency ratio of 2.
    formantFactor = std::fabs(keep) < 1e-50 && std::fabs(shift) < 1e-50 ? 1.0 : std::exp2(-shift / 12.0);
    // What remains in the spectrum is the dry part; the wet gain goes to Shift separately. Item 0
    // is not scaled.
    const float dry = static_cast<float>(owner->dryGain);
    for (int32_t i = 1; i < n; ++i)
        spectrum[i] *= dry;
}

void WibbockAudioEffectPlugin::FFTProcessor::ShiftToTarget(int32_t n, float* spectrum)
{
    // The hop in samples: a frame of 1024 with an overlap of 4 would give 256.
    if (detect)
        owner->CorrectFrame(static_cast<double>(n / overlap));
    // The shared correction is multiplied by the channel's own factor: 0.977 with 10 cents up,
    // about 1.0058, gives about 0.983.
    Shift(n, overlap, owner->ratio * factor, owner->wetGain, keep, formantFactor, owner->synthesisPhases[channel],
          owner->phaseReset[channel], spectrum);
}
