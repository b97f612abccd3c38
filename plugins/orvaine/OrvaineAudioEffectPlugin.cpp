/*
 * Declares a flanger's parameters and turns their values into filters, delay lengths and a gliding
 * range. The constructor fills the descriptors from a table; SetFormat then fixes the sample rate,
 * reserves the longest delay lines and clears them; Update sizes the lines within that and sets
 * the filters, so it does nothing before a rate is known. LoadParameters also accepts a range in
 * an older unit and runs Update on it. GetLatency reports what Update last chose, and IsSilent
 * looks at the flanging lines.
 */
#include "plugins/orvaine/OrvaineAudioEffectPlugin.h"

#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YVector.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YParameterRamp.h"
#include "framework/plugin/YParameterTextConverters.h"

#include <algorithm>
#include <cmath>

namespace {

using Self = OrvaineAudioEffectPlugin;

// Descriptor flags from the default: 0x02 is carried for the plug-in object,
// 0x08 marks the parameters the editor places in its second row.
constexpr uint32_t kCarried = 0x02;
constexpr uint32_t kSecondRow = 0x08;
constexpr uint32_t kTableFlags = 0x44 | 0x100;

constexpr double kFilterQ = 0.7;
// The range glides at most this far per sample (samples).
constexpr double kRangeGlide = 0.01;
// Older states kept the range in a unit 25 times larger.
constexpr double kLegacyRangeFactor = 0.04;
constexpr double kSilence = 1e-20;
constexpr int32_t kSaturatorShape = 5;

const char* const kModes[] = {"Default", "Tape"};

// Bits in clear are removed from the descriptor's flags first and those in set added after, so a
// bit in both ends up set.
struct RealRow
{
    Self::Parameter index;
    const char *name, *id;
    double minimum, maximum, defaultValue;
    int32_t curve;
    uint32_t set, clear;
    YParameterTextConverter converter;
    const char* help;
};

// Base-10 logarithms, about 1.301 and 4.301. They must stay above kReals, which reads them while
// globals are initialised in order of definition.
const double kLog20 = std::log10(20.0);
const double kLog20k = std::log10(20000.0);

// Range and Delay are in seconds; Rate and both frequencies are base-10 logarithms of hertz, so
// Rate runs from 0.01 to 20 Hz.
const RealRow kReals[] = {
    {Self::Depth, "Depth", "Depth", -2, 2, 1, 0, kCarried, YParameterFlag::FullUpdate, &Self::DepthConverter,
     "<name>Depth</name> defines how powerful the effect is. Note that it also affects the amount of dry signal."},
    {Self::Range, "Range", "Range2", 0, 0.01, 0.0008, 1, kCarried, 0, &YTextConverter<YMillisecondsTextValue>,
     "<name>Range</name> defines flanging frequency delay line size."},
    {Self::Rate, "Rate", "Rate", -2, std::log10(20.0), std::log10(0.2), 0, kCarried, 0, &YLogFrequencyConverter,
     "<name>Rate</name> defines speed of the flanger low frequency oscillator."},
    {Self::Feedback, "Feedback", "Feedback", -1, 1, 0, 0, kCarried, YParameterFlag::FullUpdate,
     &YTextConverter<YPercentTextValue>,
     "<name>Feedback</name> determines how much of the signal is returned to the input after the delay time."},
    {Self::PhaseDifference, "Phase difference", "phasediff", -1, 1, 0, 0, kSecondRow, 0, &YDegreesConverter,
     "<name>Phase difference</name> defines phase difference between particular channels. This is very simple and "
     "often practical way to accomplish some kind of stereo expansion."},
    {Self::Delay, "Delay", "Delay", 0, 0.02, 0, 0, kSecondRow, 0, &YTextConverter<YMillisecondsTextValue>,
     "<name>Delay</name> defines delay applied on the flanging signal."},
    {Self::MinFrequency, "Min frequency", "MinFreq", kLog20, kLog20k, std::log10(40.0), 0, kSecondRow,
     YParameterFlag::Randomizable, &YLogFrequencyConverter,
     "<name>Min frequency</name> defines minimal flanging signal frequency."},
    {Self::MaxFrequency, "Max frequency", "MaxFreq", kLog20, kLog20k, kLog20k, 0, kSecondRow,
     YParameterFlag::Randomizable, &YLogFrequencyConverter,
     "<name>Max frequency</name> defines maximal flanging signal frequency."},
    {Self::Jet, "Jet", "TremoloDepth", -1, 1, 0, 0, 0, YParameterFlag::FullUpdate, &YTextConverter<YPercentTextValue>,
     "<name>Jet</name> defines how powerful additional tremolo effect is. It affects which part of the flaging "
     "signal is passed."},
    {Self::JetPhase, "Jet phase", "TremoloPhase", 0, 1, 0, 0, 0, YParameterFlag::FullUpdate, &YDegreesConverter,
     "<name>Jet phase</name> defines phase offset of the tremolo generator to the flange shape generator."},
    {Self::Saturation, "Saturation", "Saturation", 0, 1, 0, 0, 0, 0, &YTextConverter<YPercentTextValue>,
     "<name>Saturation</name> defines amount of saturation applied on the flanging signal."},
};

double Effective(const YParameterDescriptor& d) { return YParameterRamp::Current(d); }

}  // namespace

void OrvaineAudioEffectPlugin::DepthConverter(YString& output, YParameterDescriptor& d, const YString& input,
                                              intptr_t)
{
    if (input.IsEmpty()) {
        const double depth = YLoadRelaxed(d.real.value);
        const double wet = std::clamp(depth, -1.0, 1.0) * 100;
        const double dry = std::min(1.0, 2 - std::fabs(depth)) * 100;
        output = YString::FromDouble(wet, 2) + YString("% wet, ") + YString::FromDouble(dry, 2) + YString("% dry");
        return;
    }
    output = YString();
    // Text is read as a percentage: 150 stores 1.5 and 250 is clamped to 2. A non-finite number
    // leaves the old value.
    const double value = YString::ToDouble(input) * 0.01;
    if (std::isfinite(value))
        YStoreRelaxed(d.real.value, std::clamp(value, d.real.minimum, d.real.maximum));
}

OrvaineAudioEffectPlugin::OrvaineAudioEffectPlugin()
    : YLFOAudioEffectPlugin("shape")
{
    YParameterDescriptor& mode = parameters[Mode];
    mode.type = YParameterType::Enumeration;
    mode.name = "Mode";
    mode.identifier = "Mode";
    mode.help =
        "<name>Mode</name> determines the way flange effect is performed. Default mode works by mixing slightly "
        "variably delayed signal with the original. Tape mode, also known as through-null, delays the input signal "
        "appropriately as well. It simulates the original way flanging was performed using 2 tapes, tampering one "
        "with fingers.";
    mode.enumeration.items = kModes;
    // Given apart from the items, so a mode added to kModes needs this raised too.
    mode.enumeration.count = 2;
    mode.flags |= kCarried;
    for (const RealRow& row : kReals) {
        YParameterDescriptor& d = parameters[row.index];
        d.Assign(row.name, row.id, row.help, row.minimum, row.maximum, row.defaultValue, YString(), row.converter);
        d.real.curve = row.curve;
        d.flags = (d.flags & ~row.clear) | row.set;
    }
    BindLFO(parameters, ParameterCount, Rate);
    // The shape panel in a column beside the parameters: one column is
    // taller than a 768-line screen.
    info.flags.fetch_or(YPluginInfoFlag::UserArea);
    info.SetFlags(kTableFlags);
}

int32_t OrvaineAudioEffectPlugin::SetFormat(int32_t channels, int32_t rate)
{
    channelCount = std::clamp(channels, 0, MaximumChannels);
    sampleRate = rate;
    maximumRange = rate * MaximumRangeSeconds;
    // The longest lines Update sizes: the delay parameter's maximum, the
    // flanging span with the sinc read, half the range as the tape offset.
    const int32_t span = static_cast<int32_t>(maximumRange) + 1;
    const int32_t longestPreDelay = static_cast<int32_t>(rate * parameters[Delay].real.maximum) + 1;
    const int32_t longestDry = static_cast<int32_t>(maximumRange * 0.5) + std::max(SincLatency, 1);
    for (int32_t c = 0; c < channelCount; ++c) {
        flanging[c].Reserve(YAudioFilters::Vibrato<float>::SincLength + 2 * span);
        preDelays[c].Reserve(longestPreDelay);
        dryDelays[c].Reserve(longestDry);
        flanging[c].Clear();
        preDelays[c].Clear();
        dryDelays[c].Clear();
        lowPassStates[c].Reset();
        highPassStates[c].Reset();
    }
    // Zero marks the range as not started, so the next Update jumps to its target instead of
    // gliding up from nothing.
    currentRange = 0;
    targetRange = 0;
    evenWeight = 1;
    saturator.SetShape(kSaturatorShape, 0.0);
    return 0;
}

void OrvaineAudioEffectPlugin::Update()
{
    if (sampleRate <= 0)
        return;
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    const double rate = sampleRate;
    // The design keeps each frequency below Nyquist: the 20 kHz default
    // low-pass stays a stable (nearly transparent) section at 32 kHz.
    highPass.Set(YAudioFilters::HighPass, 0.0, std::pow(10.0, Effective(parameters[MinFrequency])), rate, kFilterQ);
    lowPass.Set(YAudioFilters::LowPass, 0.0, std::pow(10.0, Effective(parameters[MaxFrequency])), rate, kFilterQ);
    phaseDifference = Effective(parameters[PhaseDifference]);
    // In samples: the default 0.0008 s at 48 kHz gives 38.4. The floor of 1 also keeps the target
    // clear of 0, which marks an unset currentRange.
    targetRange = std::max(1.0, std::min(rate * Effective(parameters[Range]), maximumRange));
    if (currentRange != 0) {
        // Going from 38.4 to 48 samples is a distance of 9.6, cut to a step of 0.01, so the glide
        // takes about 960 samples. A distance under 0.01 becomes the step itself.
        rangeStep = std::clamp(targetRange - currentRange, -kRangeGlide, kRangeGlide);
    } else {
        currentRange = targetRange;
        rangeStep = 0;
    }
    const int32_t preDelay = static_cast<int32_t>(rate * Effective(parameters[Delay]));
    // Half the range as it stands now, not its target, cut to whole samples: 38.4 gives 19.
    // Default mode adds no offset.
    const int32_t tapeOffset =
        YLoadRelaxed(parameters[Mode].enumeration.value) == TapeMode ? static_cast<int32_t>(currentRange * 0.5) : 0;
    const bool sinc = HighQuality();
    dryDelayed = tapeOffset > 0 || sinc;
    const int32_t length = sinc ? YAudioFilters::Vibrato<float>::SincLength : YAudioFilters::Vibrato<float>::CubicLength;
    const int32_t span = static_cast<int32_t>(maximumRange) + 1;
    for (int32_t c = 0; c < channelCount; ++c) {
        preDelays[c].Resize(preDelay);
        YAudioFilters::Vibrato<float>& line = flanging[c];
        line.interpolationLength = length;
        line.span = span;
        // Sized from the largest range, so moving Range leaves the length alone. The centre is
        // worked out after resizing and leaves span plus half the interpolation length on either
        // side.
        line.Resize(length + 2 * span);
        line.centre = line.Size() / 2.0;
        line.highQuality = sinc;
        dryDelays[c].Resize(tapeOffset + (sinc ? SincLatency : 1));
    }
    UpdateLFO(Effective(parameters[Rate]));
}

bool OrvaineAudioEffectPlugin::LoadParameters(YXmlItem& item)
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    const bool loaded = YLFOAudioEffectPlugin::LoadParameters(item);
    // Handled after the base class has loaded, so the older attribute wins over a Range read
    // there.
    if (item.HasAttribute("parameterRange")) {
        // An old value of 0.02 becomes 0.0008, the present default. A non-finite number stores 0,
        // which Update lifts to one sample.
        const double legacy = YString::ToDouble(item.GetCachedAttribute()) * kLegacyRangeFactor;
        YParameterDescriptor& range = parameters[Range];
        YStoreRelaxed(range.real.value,
                      std::isfinite(legacy) ? std::clamp(legacy, range.real.minimum, range.real.maximum) : 0.0);
        // Takes the same lock while it is already held here, so that lock must be re-entrant.
        Update();
    }
    return loaded;
}

int32_t OrvaineAudioEffectPlugin::IsSilent()
{
    // One channel with a peak of 1e-20 or more is enough to answer no. With no channels, or just
    // empty lines, the answer is silent.
    for (int32_t c = 0; c < channelCount; ++c) {
        const YAudioFilters::Vibrato<float>& line = flanging[c];
        if (line.Size() > 0 && YVectorPeak(line.Samples(), line.Size()) >= kSilence)
            return 0;
    }
    return 1;
}

int32_t OrvaineAudioEffectPlugin::GetLatency()
{
    // Tape mode at a range of 38.4 samples without sinc reports 19 + 1 = 20. Update gives the
    // channels equal lengths, so the first stands for them.
    return dryDelayed && channelCount > 0 ? dryDelays[0].Size() : 0;
}
