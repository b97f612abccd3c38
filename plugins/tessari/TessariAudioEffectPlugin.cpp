/*
 * Turns the pitch settings into one phase increment per channel and reads the waveform with them.
 * Update does the pitch arithmetic; Process just steps the phases, so a change of note, bend or
 * parameter is heard once Update has run. MIDI arrives through the nested processor, whose note-on
 * and pitch bend handlers both lead to Update. SetFormat has to come first, since Update does
 * nothing without a sample rate.
 */
#include "plugins/tessari/TessariAudioEffectPlugin.h"

#include "framework/core/YSynchronizer.h"
#include "framework/core/YValueText.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YParameterGain.h"
#include "framework/plugin/YParameterRamp.h"
#include "framework/plugin/YParameterTextConverters.h"

#include <algorithm>
#include <cmath>

namespace {

using Self = TessariAudioEffectPlugin;

// The descriptor's first flag byte replaced, the higher bytes kept.
constexpr uint32_t Flags(uint32_t byte0)
{
    return (YParameterFlag::Initial & ~0xFFu) | byte0;
}

// The Frequency parameter holds the base-10 logarithm of hertz, about 1.301 to 4.301, so a value
// of 3 means 1000 Hz. The lower end is also the default and stands for no override.
const double kMinimumFrequency = std::log10(20.0);
const double kMaximumFrequency = std::log10(20000.0);
constexpr double kDisabledTolerance = 1e-6;
// Editor panel flag: the parameter controls in the plain container.
constexpr uint32_t kPlainParameterPanel = 0x04;

struct RealRow
{
    Self::Parameter index;
    const char* name;
    double minimum, maximum, defaultValue;
    const char* format;
    YParameterTextConverter converter;
    uint32_t flags;
    int32_t curve;
    const char* help;
};

const RealRow kReals[] = {
    {Self::Dry, "Dry", 0, 1, 0, "", &YTextConverter<YPowerDecibelTextValue>, 0x01, 1,
     "<name>Dry</name> defines input signal volume."},
    {Self::Wet, "Wet", 0, 1, 0.7071067811865476, "", &YTextConverter<YPowerDecibelTextValue>, 0x01, 1,
     "<name>Wet</name> defines output volume, thus volume of the generated signal."},
    {Self::Cents, "Cents", -100, 100, 0, "{+0.1}", nullptr, 0x29, 0,
     "<name>Cents</name> defines global pitch change in cents of a semitone."},
    {Self::Pitch, "Pitch", -24, 24, 0, "{+0.02} semitones", nullptr, 0x29, 0,
     "<name>Pitch</name> defines global pitch change, not limited to any units. It can be manipulated using MIDI "
     "pitch-bend controller."},
    {Self::Width, "Width", -12, 12, 0, "{0.02} semitones", nullptr, 0x29, 0,
     "<name>Width</name> defines pitch difference between channels. This can generally be used to perform some "
     "kind of stereo expansion or make the track sound like it has been recorded twice and panned hard left and "
     "hard right."},
    {Self::Frequency, "Frequency", kMinimumFrequency, kMaximumFrequency, kMinimumFrequency, "",
     &Self::FrequencyConverter, 0x29, 0,
     "<name>Frequency</name> overrides frequency defined by note using piano editor."},
};

struct IntegerRow
{
    Self::Parameter index;
    const char* name;
    int32_t minimum, maximum;
    const char* help;
};

const IntegerRow kIntegers[] = {
    {Self::Octaves, "Octaves", -3, 3, "<name>Octaves</name> defines global pitch change in octaves."},
    {Self::Semitones, "Semitones", -12, 12, "<name>Semitones</name> defines global pitch change in semitones."},
};

double Effective(const YParameterDescriptor& d) { return YParameterRamp::Current(d); }

}  // namespace

// Empty input asks for the text of the current value, other input is typed text. Typed text goes
// to the logarithmic converter even while the parameter rests at its minimum, so an override can
// be entered from there.
void TessariAudioEffectPlugin::FrequencyConverter(YString& output, YParameterDescriptor& d, const YString& input,
                                                  intptr_t context)
{
    if (input.IsEmpty() && std::fabs(YLoadRelaxed(d.real.value) - kMinimumFrequency) < kDisabledTolerance) {
        output = "Disabled";
        return;
    }
    YLogFrequencyConverter(output, d, input, context);
}

TessariAudioEffectPlugin::TessariAudioEffectPlugin()
    : generator(EffectLock()), midi(*this)
{
    for (const RealRow& row : kReals) {
        YParameterDescriptor& d = parameters[row.index];
        d.Assign(row.name, row.name, row.help, row.minimum, row.maximum, row.defaultValue, row.format,
                 row.converter);
        d.flags = Flags(row.flags);
        d.real.curve = row.curve;
    }
    for (const IntegerRow& row : kIntegers) {
        YParameterDescriptor& d = parameters[row.index];
        d.type = YParameterType::Integer;
        d.name = row.name;
        d.identifier = row.name;
        d.help = row.help;
        d.format = "{+0}";
        d.flags = Flags(0x21);
        d.integer.minimum = row.minimum;
        d.integer.maximum = row.maximum;
    }
    parameters[Dry].order = DryOrderKey;

    shapeParameter.kind = YSpecialParameterDescriptor::SignalGenerator;
    shapeParameter.name = "Shape";
    shapeParameter.values[0] = reinterpret_cast<intptr_t>(&generator);
    // The address of the member is handed over, not its value: the graph comes and goes with the
    // editor, and a reader of this address finds the current pointer.
    shapeParameter.values[1] = reinterpret_cast<intptr_t>(&editor);
    generator.Render();

    info.parameters = parameters;
    info.parameterCount = ParameterCount;
    info.specialParameters = &shapeParameter;
    info.specialParameterCount = 1;
    info.attachedObject = static_cast<YMIDIProcessorBase*>(&midi);
    info.SetFlags(kPlainParameterPanel);
}

// Restarts the waves at phase zero. The increments still belong to the former rate until Update
// runs again.
int32_t TessariAudioEffectPlugin::SetFormat(int32_t channels, int32_t rate)
{
    std::fill(std::begin(phases), std::end(phases), 0.0);
    channelCount = std::clamp(channels, 0, MaximumChannels);
    sampleRate = rate;
    return 0;
}

// Sums the pitch sources in semitones before converting to a frequency factor. With two channels
// and a Width of 2, the lowest lies 1 semitone down and the ratio spans 2, giving -1 and +1 around
// the set pitch.
void TessariAudioEffectPlugin::Update()
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    if (sampleRate <= 0)
        return;
    const double semitones = YLoadRelaxed(parameters[Semitones].integer.value) + pitchBendOffset +
                             12.0 * YLoadRelaxed(parameters[Octaves].integer.value) +
                             0.01 * Effective(parameters[Cents]) + Effective(parameters[Pitch]);
    const double width = Effective(parameters[Width]);
    const int32_t n = channelCount;
    double lowest = semitones;
    double ratio = 1.0;
    // The integer division n / 2 is 0 for a single channel, so Width leaves it in tune.
    if (n > 0)
        lowest -= width / n * (n / 2);
    if (n > 1)
        ratio = std::exp2(width / (n - 1) / 12.0);

    // Note 69 is 440 Hz, so the default note 72 gives about 523.25 Hz. Frequency replaces this
    // base alone; the octave, semitone, bend and width shifts still apply to it.
    double base = 440.0 * std::exp2((Note() - 69) / 12.0);
    const double frequency = Effective(parameters[Frequency]);
    // A value that is not a number leaves the note in charge.
    if (std::isfinite(frequency) && !(std::fabs(frequency - kMinimumFrequency) < kDisabledTolerance))
        base = std::pow(10.0, frequency);

    // In cycles per sample: 523.25 Hz at a rate of 48000 is about 0.0109.
    double u = std::exp2(lowest / 12.0) * base / sampleRate;
    for (int32_t c = 0; c < n; ++c) {
        increments[c] = u;
        u *= ratio;
    }
    // Without a spread the increments are equal, but phases that drifted apart under an earlier
    // Width would keep the channels different. Copying channel 0 brings them together again.
    if (std::fabs(width) < 1e-50)
        for (int32_t c = 1; c < n; ++c)
            phases[c] = phases[0];
}

// Wet has to be applied before the input is added, or it would scale the dry signal as well.
void TessariAudioEffectPlugin::Process(void*, float** inputs, float** outputs, int32_t frames)
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    if (frames <= 0)
        return;
    for (int32_t c = 0; c < channelCount; ++c) {
        float* out = outputs[c];
        // The phase runs on unwrapped inside the block, so GetPhaseValue is given values past one
        // cycle: 512 samples at 0.0109 reach about 5.6. Wrapping at the end keeps the stored phase
        // from growing and losing precision.
        double phase = phases[c];
        const double step = increments[c];
        for (int32_t k = 0; k < frames; ++k) {
            out[k] = generator.GetPhaseValue(phase);
            phase += step;
        }
        phases[c] = generator.WrapPhase(phase);
    }
    YApplyGainParameter(parameters[Wet], outputs, channelCount, frames, 1.0);
    YMixGainParameter(parameters[Dry], inputs, outputs, channelCount, frames, 1.0, true);
}

bool TessariAudioEffectPlugin::StoreParameters(YXmlItem& item)
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    const bool stored = YAudioEffectPlugin::StoreParameters(item);
    item.SetAttributeInt("NoteIndex", Note());
    generator.Store(*item.GetOrAddSubItem("Shape"));
    return stored;
}

bool TessariAudioEffectPlugin::LoadParameters(YXmlItem& item)
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    // A note outside the MIDI range would give an infinite frequency.
    const int64_t stored = YString::ToInt64(item.GetAttribute("NoteIndex", "72"));
    // Limited while still 64 bits wide: 4294967297 becomes 127, whereas narrowing first would turn
    // it into 1.
    YStoreRelaxed(note, static_cast<int32_t>(std::clamp<int64_t>(stored, 0, 127)));
    if (YXmlItem* shape = item.FindSubItem("Shape")) {
        generator.Load(*shape);
    } else {
        // Loading an empty item, rather than skipping the load, keeps the previous waveform from
        // surviving into a state that has none.
        YXmlItem empty("Shape");
        generator.Load(empty);
    }
    return YAudioEffectPlugin::LoadParameters(item);
}

void TessariAudioEffectPlugin::SetNote(int32_t value)
{
    YStoreRelaxed(note, std::clamp(value, 0, 127));
    Update();
}

void TessariAudioEffectPlugin::OnNoteOn(int32_t value)
{
    SetNote(value);
    RedrawPiano();
}

// A bend of 0.5 becomes 1 semitone. The offset is written under the lock because Update reads it
// there.
void TessariAudioEffectPlugin::OnPitchBend(double value)
{
    {
        auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
        pitchBendOffset = PitchBendRange * value;
    }
    Update();
}

// A note-on is not passed to the base class and its velocity is unused. A note-off goes to the
// base class and leaves the note as it was.
void TessariAudioEffectPlugin::MIDIProcessorType::ProcessNote(int32_t offset, double beat, int32_t channel,
                                                               int32_t value, double velocity, int32_t on)
{
    if (on != 0)
        effect.OnNoteOn(value);
    else
        YMIDIProcessorBase::ProcessNote(offset, beat, channel, value, velocity, on);
}

void TessariAudioEffectPlugin::MIDIProcessorType::ProcessPitchBend(int32_t offset, double beat, int32_t channel,
                                                                    double value)
{
    YMIDIProcessorBase::ProcessPitchBend(offset, beat, channel, value);
    lastPitchBend = value;
    effect.OnPitchBend(value);
}
