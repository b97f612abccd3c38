/*
 * Turns an oscillator, the input level, an envelope, a repeatable random curve or a detected pitch
 * into one control value per block and writes it to parameters of the owning plug-in. Process
 * advances the oscillator phase, lets the current mode blend in its own signal, and hands the
 * result, nominally -1 to 1, to ApplyTargets, which maps it into the range of the enabled targets.
 * OnNote works between blocks: it moves the phase or the envelope gate that the next Process call
 * reads. Learning, pruning, loading and pasting edit the target list that ApplyTargets walks, so
 * they do it under YModulatorLock and then call BindTargets. One Store routine both saves and
 * loads the settings, and the clipboard functions are built on it.
 */
#include "framework/plugin/YModulator.h"

#include "framework/core/YClipboard.h"
#include "framework/core/YValueText.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YParameterRamp.h"
#include "framework/plugin/YParameterTextConverters.h"

#include <algorithm>
#include <cmath>

const char* const YModulator::ClipboardFormat = "TarnwellModulator";
// This comes to about 523.25 Hz, three semitones above 440 Hz, and is paired with NoteOfReference
// in SnapPitch and SnappedPitch. The two conversions are inverses only while both use the same
// pair.
const double YModulator::ReferenceFrequency = 440.0 * std::pow(2.0, 0.25);

namespace {

// Ordinary doubles that differ at all differ by far more than this, so a test against it amounts
// to equality, except for values extremely close to zero.
constexpr double SameReal = 1e-50;
// Added in recursive filters and averages so that their decaying state settles at a small normal
// number and does not sink into slow denormal arithmetic.
constexpr double Tiny = 1e-15;
constexpr double MinimumHertz = 20.0;
constexpr double MaximumHertz = 20000.0;
constexpr double RandomUnitsPerSecond = 2.0;   // quarter notes at 120 per minute
constexpr uint64_t RandomMultiplier = 0x7F902C850237D73DULL;
constexpr double HighSpeedFactor = 10.0;
constexpr int32_t NoteOfReference = 60;
constexpr double InitialAttackSamples = 441.0;
constexpr double InitialReleaseSamples = 4410.0;

// The index is the enumerator's value, so the order must follow the enumeration. Keys::Enumeration
// writes these texts into stored settings, so changing one makes existing documents unreadable for
// that mode.
const char* const ModeNames[YModulatorMode::Count] = {"Normal", "Envelope", "MIDI Envelope", "Random", "Pitch"};
const char* const FollowerModeNames[YLFOFollowerMode::Count] = {"Linear", "Squared", "Logarithmic"};
const char* const EnvelopeModeNames[YLFOEnvelopeMode::Count] = {"MIDI", "Audio"};

void Percent(YParameterDescriptor& d, const char* name, double minimum, double maximum, double value)
{
    d.Assign(YString(name), YString(), YString(), minimum, maximum, value, YString(),
             &YTextConverter<YPercentTextValue>);
}

void Time(YParameterDescriptor& d, const char* name, double maximum, double value, int32_t curve)
{
    d.Assign(YString(name), YString(), YString(), 0.0, maximum, value, YString(),
             &YTextConverter<YMillisecondsTextValue>);
    d.real.curve = curve;
}

void Degrees(YParameterDescriptor& d, const char* name, double maximum, double value)
{
    d.Assign(YString(name), YString(), YString(), 0.0, maximum, value, YString(), &YDegreesConverter);
}

// The descriptor holds the base-10 logarithm of the frequency, so the range 20 to 20000 Hz is kept
// as about 1.301 to 4.301. Code that needs hertz has to raise 10 to the value, as ProcessFollower
// and ProcessPitch do.
void LogFrequency(YParameterDescriptor& d, const char* name, double hertz)
{
    d.Assign(YString(name), YString(), YString(), std::log10(MinimumHertz), std::log10(MaximumHertz),
             std::log10(hertz), YString(), &YLogFrequencyConverter);
}

// The value itself is a linear amplitude from 0 to 1; decibels appear only in its text form.
void Decibels(YParameterDescriptor& d, const char* name, double value, int32_t curve)
{
    d.Assign(YString(name), YString(), YString(), 0.0, 1.0, value, YString(),
             &YTextConverter<YAmplitudeDecibelTextValue>);
    d.real.curve = curve;
}

void Formatted(YParameterDescriptor& d, const char* name, double minimum, double maximum, double value,
               const char* format, int32_t curve = 0)
{
    d.Assign(YString(name), YString(), YString(), minimum, maximum, value, YString(format));
    d.real.curve = curve;
}

// The integer form of the descriptor fill.
void Integer(YParameterDescriptor& d, const char* name, int32_t minimum, int32_t maximum, int32_t value,
             const char* format)
{
    // Both value and rampValue are set here, because EffectiveInteger may read either one
    // depending on the descriptor's flags.
    d.type = YParameterType::Integer;
    d.name = YString(name);
    d.format = YString(format);
    d.integer.minimum = minimum;
    d.integer.maximum = maximum;
    d.integer.defaultValue = value;
    d.integer.value = value;
    d.integer.rampValue = value;
}

double Value(const YParameterDescriptor& d)
{
    // The cast only satisfies the loader's non-const parameter; nothing is written. The load is
    // relaxed because another thread may store the parameter while a block runs, and no other data
    // is ordered by it.
    return YLoadRelaxed(const_cast<YParameterDescriptor&>(d).real.value);
}

double Effective(const YParameterDescriptor& d)
{
    return YParameterRamp::Current(d);
}

// While the Holding flag is set the ramp's value stands in for the parameter's own, the integer
// counterpart of what Effective asks YParameterRamp for.
int32_t EffectiveInteger(const YParameterDescriptor& d)
{
    auto& m = const_cast<YParameterDescriptor&>(d);
    return (YLoadRelaxed(m.flags) & YParameterFlag::Holding) != 0 ? YLoadRelaxed(m.integer.rampValue)
                                                                   : YLoadRelaxed(m.integer.value);
}

double Clamp(double x, double lo, double hi)
{
    return std::min(std::max(x, lo), hi);
}

// One direction of the modulator's storage. A stored value equal to its
// stored default is removed; a loaded one is a finite number inside the
// setting's range (widened to hold the stored default), else the default.
class Keys
{
public:
    // Keeps a reference to the item, so a Keys object must not outlive the item it was made for.
    Keys(YXmlItem& item, bool store) : item(item), store(store) {}

    void Flag(const char* key, bool& value, bool storedDefault)
    {
        const YString k(key);
        if (store) {
            if (value == storedDefault)
                item.RemoveAttribute(k);
            else
                item.SetAttributeInt(k, value ? 1 : 0);
            return;
        }
        // GetCachedAttribute takes no key and relies on the HasAttribute call just before it, so
        // no other lookup on the item may come between the two.
        value = item.HasAttribute(k) ? YString::ToInt64(item.GetCachedAttribute()) != 0 : storedDefault;
    }

    void Real(const char* key, double& value, double storedDefault, double minimum, double maximum)
    {
        const YString k(key);
        if (store) {
            if (std::fabs(value - storedDefault) < SameReal)
                item.RemoveAttribute(k);
            else
                item.SetAttributeDoubleOrOmit(k, value, storedDefault);
            return;
        }
        double loaded = item.HasAttribute(k) ? YString::ToDouble(item.GetCachedAttribute()) : storedDefault;
        // This test has to come before the clamp, since a NaN passes through comparisons
        // unpredictably and would otherwise end up in the setting.
        if (!std::isfinite(loaded))
            loaded = storedDefault;
        // Widening matters where a stored default lies outside the descriptor's range. With a
        // maximum of 0.1 and a stored default of 0.5, a missing key gives 0.5, and a plain clamp
        // would turn it into 0.1.
        value = Clamp(loaded, std::min(minimum, storedDefault), std::max(maximum, storedDefault));
    }

    // A descriptor's value is a host parameter: read and written relaxed.
    void Real(const char* key, YParameterDescriptor& d, double storedDefault)
    {
        double value = YLoadRelaxed(d.real.value);
        Real(key, value, storedDefault, d.real.minimum, d.real.maximum);
        // The ramp value is set along with the value so that readers going through the ramp do not
        // continue from the setting held before the load.
        if (!store) {
            YStoreRelaxed(d.real.value, value);
            YStoreRelaxed(d.real.rampValue, value);
        }
    }

    void Int(const char* key, int32_t& value, int32_t storedDefault, int32_t minimum, int32_t maximum)
    {
        const YString k(key);
        if (store) {
            if (value == storedDefault)
                item.RemoveAttribute(k);
            else
                item.SetAttributeInt(k, value);
            return;
        }
        // The number is clamped as 64 bits and narrowed afterwards, so a stored 5000000000 becomes
        // the maximum and does not wrap to an unrelated 32-bit value.
        const int64_t loaded = item.HasAttribute(k) ? YString::ToInt64(item.GetCachedAttribute()) : storedDefault;
        value = static_cast<int32_t>(std::clamp<int64_t>(loaded, minimum, maximum));
    }

    void Int(const char* key, YParameterDescriptor& d, int32_t storedDefault)
    {
        int32_t value = YLoadRelaxed(d.integer.value);
        Int(key, value, storedDefault, d.integer.minimum, d.integer.maximum);
        if (!store) {
            YStoreRelaxed(d.integer.value, value);
            YStoreRelaxed(d.integer.rampValue, value);
        }
    }

    // Unlike the other forms this one writes the attribute even when it holds the default. On
    // loading, a missing attribute reaches the parser as an empty text, so the parser decides the
    // fallback.
    void Enumeration(const char* key, int32_t& value, YString (*name)(int32_t), int32_t (*parse)(const YString&))
    {
        const YString k(key);
        if (store)
            item.SetAttribute(k, name(value));
        else
            value = parse(item.GetAttribute(k, YString()));
    }

private:
    YXmlItem& item;
    bool store;
};

// Gives the weight of the old value in a one-pole smoother whose time constant is the given number
// of seconds. For 0.01 s at 44100 Hz that is exp(-1/441), about 0.9977. A time of zero returns 0,
// which means no smoothing, and avoids the division by zero.
double OnePoleCoefficient(double seconds, double rate)
{
    const double samples = seconds * rate;
    return std::fabs(samples) < SameReal ? 0.0 : std::exp(-1.0 / samples);
}

} // namespace

YString YModulatorModeName(int32_t mode) { return YNameOf(ModeNames, YModulatorMode::Count, mode); }
int32_t YParseModulatorMode(const YString& text) { return YParseName(ModeNames, YModulatorMode::Count, text); }
YString YLFOFollowerModeName(int32_t mode) { return YNameOf(FollowerModeNames, YLFOFollowerMode::Count, mode); }
int32_t YParseLFOFollowerMode(const YString& text)
{
    return YParseName(FollowerModeNames, YLFOFollowerMode::Count, text);
}
YString YLFOEnvelopeModeName(int32_t mode) { return YNameOf(EnvelopeModeNames, YLFOEnvelopeMode::Count, mode); }
int32_t YParseLFOEnvelopeMode(const YString& text)
{
    return YParseName(EnvelopeModeNames, YLFOEnvelopeMode::Count, text);
}

// One lock serves the target lists of all modulators, so AssignTargets can read one list and write
// another without ordering two locks. Store takes it again while CopyToClipboard already holds it,
// so the lock must allow re-entry by the same thread. Where processingLock is needed too, that one
// is taken first.
YLock& YModulatorLock()
{
    static YLock lock;
    return lock;
}

// An empty input asks for the text of the current value; other input is parsed and stored. Text
// that does not give a positive number leaves the value alone, and a number outside the range is
// clamped, so 5 typed into the 0.001 to 1 Hz frequency setting becomes 1.
void YLinearFrequencyConverter(YString& output, YParameterDescriptor& d, const YString& input, intptr_t)
{
    if (input.IsEmpty()) {
        output = YFrequencyToText(YLoadRelaxed(d.real.value));
        return;
    }
    output = YString();
    const double hertz = YString::ToDouble(input);
    if (hertz > 0)
        YStoreRelaxed(d.real.value, std::clamp(hertz, d.real.minimum, d.real.maximum));
}

YModulatorTarget::YModulatorTarget()
{
    // A value of -1 marks a target that has seen nothing yet. Learned values are normalised from 0
    // upwards, so the code can test for the mark with "< -0.5".
    learnedMinimum = -1;
    learnedMaximum = -1;
}

// Construction.

YModulator::YModulator(YSynchronizer& processingLock)
    : generator(processingLock), envelope(processingLock), processingLock(processingLock)
{
    enabled.type = YParameterType::Boolean;
    enabled.name = YString("Enabled");
    frequency.Assign(YString("Frequency"), YString(), YString(), 0.001, 1.0, 0.1, YString(),
                     &YLinearFrequencyConverter);

    // The defaults set from here on are those of a fresh modulator. Store has its own set for
    // missing keys, and some of them differ, so the two must not be merged without changing how
    // stored settings load.
    FollowerSettings& f = follower;
    Percent(f.lfoModulation, "Follower LFO modulation", 0, 1, 0);
    Time(f.attack, "Follower attack", 1, 0.01, 1);
    Time(f.release, "Follower release", 1, 0.1, 1);
    Degrees(f.phase, "Follower phase", 1, 0.75);
    Degrees(f.interval, "Follower interval size", 2, 0.5);
    LogFrequency(f.bandMin, "Follower bandpass min", MinimumHertz);
    LogFrequency(f.bandMax, "Follower bandpass max", MaximumHertz);
    // The default is one over the square root of two, the Q at which a second-order filter has no
    // resonant peak.
    Formatted(f.bandQ, "Follower bandpass Q", 0.05, 10, 0.7071067811865476, "{0.2}", 2);
    Formatted(f.levelMin, "Follower level min", -120, 0, -50, "{+0.2} dB");
    Formatted(f.levelMax, "Follower level max", -120, 0, 0, "{+0.2} dB");
    Decibels(f.threshold, "Follower threshold", 0.025, 0);
    f.attackCoefficient = std::exp(-1.0 / InitialAttackSamples);
    f.releaseCoefficient = std::exp(-1.0 / InitialReleaseSamples);

    EnvelopeSettings& e = envelope;
    Percent(e.lfoModulation, "Envelope LFO modulation", 0, 1, 0);
    e.adsr.Delay = 0;
    e.adsr.Attack = 0.01;
    e.adsr.Hold = 0;
    e.adsr.Decay = 0.01;
    e.adsr.Release = 0.05;
    e.adsr.Sustain = 0.5;
    e.adsr.SetSampleRate(44100.0);
    Degrees(e.phase, "Envelope phase", 1, 0.75);
    Degrees(e.interval, "Envelope interval size", 2, 0.5);
    Decibels(e.thresholdOn, "Envelope threshold on", 0.5, 1);
    Decibels(e.thresholdOff, "Envelope threshold off", 0.25, 1);
    Time(e.rmsLength, "Envelope RMS length", 0.1, 0.01, 1);

    RandomizerSettings& r = randomizer;
    Percent(r.lfoModulation, "Randomizer LFO modulation", 0, 1, 0);
    // ProcessRandom uses this as a power of two, so -10 to 10 spans from 1/1024 to 1024 times the
    // normal speed, and 0 leaves it unchanged.
    Percent(r.speed, "Randomizer speed", -10, 10, 0);
    Percent(r.smoothness, "Randomizer smoothness", 0, 1, 1);
    Degrees(r.phase, "Envelope phase", 1, 0.75);
    Degrees(r.interval, "Envelope interval size", 2, 0.5);

    PitchSettings& p = pitch;
    Percent(p.lfoModulation, "Pitch LFO modulation", 0, 1, 0);
    LogFrequency(p.minFrequency, "Pitch min frequency", MinimumHertz);
    LogFrequency(p.maxFrequency, "Pitch max frequency", MaximumHertz);
    LogFrequency(p.minRecognized, "Pitch min recognized frequency", 50.0);
    LogFrequency(p.maxRecognized, "Pitch max recognized frequency", 2000.0);
    Time(p.stabilization, "Pitch stabilization", 1, 0.1, 0);
    Decibels(p.threshold, "Pitch threshold", 0.1, 0);
    Percent(p.accuracy, "Pitch detection accuracy", 0, 1, 0.8);
    Percent(p.autoTuneSpeed, "Pitch auto-tune speed", 0, 1, 0.5);
    Percent(p.autoTuneDepth, "Pitch auto-tune depth", 0, 1, 0.5);
    Integer(p.octaves, "Shift octaves", -10, 10, 0, "{+0}");
    Integer(p.semitones, "Shift semitones", -24, 24, 0, "{+0}");
    Formatted(p.cents, "Shift cents", -100, 100, 0, "{+0.1}");

    // TargetConverter and ApplyTargets use the first target without checking for an empty list, so
    // at least one entry has to remain from here on. The functions that shrink the list keep it
    // for that reason.
    targets.push_back(MakeTarget(0));
    FirstTarget()->targetName = YString();
    sync.UpdateFactor();
}

bool YModulator::IsEnabled() const
{
    return YLoadRelaxed(const_cast<uint8_t&>(enabled.boolean.value)) != 0;
}

void YModulator::SetEnabled(bool on)
{
    YStoreRelaxed(enabled.boolean.value, static_cast<uint8_t>(on ? 1 : 0));
}

// Makes a target bound to this modulator. The parameter's identifier is recorded beside its index,
// so that PruneTargets and ResolveTarget can find the parameter again if its index changes.
// Without an owner only the index is kept.
std::unique_ptr<YModulatorTarget> YModulator::MakeTarget(int32_t parameter)
{
    auto t = std::make_unique<YModulatorTarget>();
    t->target = parameter;
    if (owner != nullptr)
        t->targetName = owner->GetParameterID(parameter);
    t->value.converter = &TargetConverter;
    t->maximum.converter = &TargetConverter;
    t->value.converterContext = reinterpret_cast<intptr_t>(this);
    t->maximum.converterContext = reinterpret_cast<intptr_t>(this);
    return t;
}

// A copied or moved target still carries the converter context of the modulator it came from.
// Pointing it back here has to follow such changes, or TargetConverter would work on the other
// modulator, which may already be destroyed.
void YModulator::BindTargets()
{
    for (auto& t : targets) {
        t->value.converter = &TargetConverter;
        t->maximum.converter = &TargetConverter;
        t->value.converterContext = reinterpret_cast<intptr_t>(this);
        t->maximum.converterContext = reinterpret_cast<intptr_t>(this);
        t->range.converterContext = 0;
    }
}

void YModulator::TargetConverter(YString& output, YParameterDescriptor& d, const YString& input, intptr_t context)
{
    auto* self = reinterpret_cast<YModulator*>(context);
    // Without an owner there is no parameter to name the value, so it is shown as a percentage and
    // the typed text is ignored.
    if (self == nullptr || self->owner == nullptr) {
        output = YPercentToText(YLoadRelaxed(d.real.value));
        return;
    }
    // The text for value and maximum is formed with the first target's parameter, even when the
    // descriptor belongs to a later target.
    const int32_t p = self->FirstTarget()->target;
    if (input.IsEmpty()) {
        output = self->owner->GetParameterValueNameFrom01(p, YLoadRelaxed(d.real.value));
        return;
    }
    output = YString();
    // Host-typed values stay normalised like the editor's.
    const double v = self->owner->ParseParameterValueName(p, input);
    // A text the owner cannot turn into a finite number leaves the stored value as it was.
    if (std::isfinite(v))
        YStoreRelaxed(d.real.value, Clamp(v, 0.0, 1.0));
}

// Overwrites the contents of a target while the object stays at its address. Callers use it to
// replace the first target, because host parameters hold pointers into that object.
void YModulator::CopyTargetInto(YModulatorTarget& first, const YModulatorTarget& source)
{
    static_cast<YMultiParameterTarget&>(first) = source;
    first.valueBackup = source.valueBackup;
    first.learned = source.learned;
}

// Target objects already present are filled in place, surplus ones are dropped and lacking ones
// are created. With three targets here and one in the other, two are removed and the first is
// overwritten.
void YModulator::AssignTargets(const YModulator& other)
{
    if (&other == this)
        return;
    YScopedLock hold(&YModulatorLock());
    if (targets.empty()) {
        for (const auto& t : other.targets)
            targets.push_back(std::make_unique<YModulatorTarget>(*t));
    } else {
        // The lower bound of 1 keeps the first target object even when the other list is empty.
        if (targets.size() > other.targets.size())
            targets.resize(std::max<size_t>(other.targets.size(), 1));
        for (size_t i = 0; i < other.targets.size(); ++i) {
            if (i < targets.size())
                CopyTargetInto(*targets[i], *other.targets[i]);
            else
                targets.push_back(std::make_unique<YModulatorTarget>(*other.targets[i]));
        }
    }
    BindTargets();
    owner = other.owner;
    learning = other.learning;
}

// Copies what the user sets, not what processing has accumulated: phase, filter state, voices and
// levels stay as they are, so a paste does not restart them. Assign adds the running state on top.
// A new setting has to be added here as well as in Store, or it is lost when pasting.
void YModulator::AssignSettings(const YModulator& other)
{
    // Only the value is copied for these two descriptors, so this modulator keeps its own name,
    // text converter and flags.
    enabled.boolean.value = other.enabled.boolean.value;
    YStoreRelaxed(panelEnabled, YLoadRelaxed(other.panelEnabled));
    generator.Assign(other.generator);
    frequency.real = other.frequency.real;
    highSpeed = other.highSpeed;
    sideChain = other.sideChain;
    midiResetEnabled = other.midiResetEnabled;
    midiResetMinVelocity = other.midiResetMinVelocity;
    midiResetMaxVelocity = other.midiResetMaxVelocity;
    midiResetPhase = other.midiResetPhase;
    midiResetChannel = other.midiResetChannel;
    mode = other.mode;

    FollowerSettings& f = follower;
    const FollowerSettings& g = other.follower;
    // Listing the members as pointers copies whole descriptors; a descriptor added to the settings
    // is copied only once it appears in its list.
    for (auto part : {&FollowerSettings::lfoModulation, &FollowerSettings::attack, &FollowerSettings::release,
                      &FollowerSettings::phase, &FollowerSettings::interval, &FollowerSettings::bandMin,
                      &FollowerSettings::bandMax, &FollowerSettings::bandQ, &FollowerSettings::levelMin,
                      &FollowerSettings::levelMax, &FollowerSettings::threshold})
        f.*part = g.*part;
    f.project = g.project;
    f.maximize = g.maximize;
    f.mode = g.mode;

    EnvelopeSettings& e = envelope;
    const EnvelopeSettings& o = other.envelope;
    for (auto part : {&EnvelopeSettings::lfoModulation, &EnvelopeSettings::phase, &EnvelopeSettings::interval,
                      &EnvelopeSettings::thresholdOn, &EnvelopeSettings::thresholdOff, &EnvelopeSettings::rmsLength})
        e.*part = o.*part;
    e.adsr.Copy(o.adsr);
    e.project = o.project;
    e.trigger = o.trigger;

    RandomizerSettings& r = randomizer;
    const RandomizerSettings& q = other.randomizer;
    for (auto part : {&RandomizerSettings::lfoModulation, &RandomizerSettings::speed, &RandomizerSettings::smoothness,
                      &RandomizerSettings::phase, &RandomizerSettings::interval})
        r.*part = q.*part;
    r.project = q.project;

    PitchSettings& p = pitch;
    const PitchSettings& n = other.pitch;
    for (auto part : {&PitchSettings::lfoModulation, &PitchSettings::minFrequency, &PitchSettings::maxFrequency,
                      &PitchSettings::minRecognized, &PitchSettings::maxRecognized, &PitchSettings::stabilization,
                      &PitchSettings::threshold, &PitchSettings::accuracy, &PitchSettings::autoTuneSpeed,
                      &PitchSettings::autoTuneDepth, &PitchSettings::octaves, &PitchSettings::semitones,
                      &PitchSettings::cents})
        p.*part = n.*part;
    p.autoTune = n.autoTune;
    sync.Assign(other.sync);
}

void YModulator::Assign(const YModulator& other)
{
    if (&other == this)
        return;
    AssignTargets(other);
    AssignSettings(other);
    generatorEditor = other.generatorEditor;
    FollowerSettings& f = follower;
    const FollowerSettings& g = other.follower;
    f.highPass = g.highPass;
    f.lowPass = g.lowPass;
    // The two-dimensional array is copied as one flat run, with the element count taken from the
    // sizes, so it follows a change of either dimension.
    std::copy(&g.state[0][0], &g.state[0][0] + sizeof g.state / sizeof g.state[0][0], &f.state[0][0]);
    f.attackCoefficient = g.attackCoefficient;
    f.releaseCoefficient = g.releaseCoefficient;
    f.meanSquare = g.meanSquare;
    f.level = g.level;
    envelope.editor = other.envelope.editor;
    envelope.voice = other.envelope.voice;
    envelope.gate = other.envelope.gate;
    envelope.averaged = other.envelope.averaged;
    randomizer.position = other.randomizer.position;
    PitchSettings& p = pitch;
    const PitchSettings& o = other.pitch;
    p.snapper = o.snapper;
    p.lastValue = o.lastValue;
    // The detector is taken over setting by setting, and Reconfigure then derives its working
    // state from them, so it has to come after the last of these lines.
    p.detector.silenceThreshold = o.detector.silenceThreshold;
    p.detector.minimumFrequency = o.detector.minimumFrequency;
    p.detector.maximumFrequency = o.detector.maximumFrequency;
    p.detector.holdTime = o.detector.holdTime;
    p.detector.overlap = o.detector.overlap;
    p.detector.sampleRate = o.detector.sampleRate;
    p.detector.Reconfigure();
    phase = other.phase;
    followerLevel = other.followerLevel;
    envelopeLevel = other.envelopeLevel;
    sampleRate = other.sampleRate;
}

// Learning.

void YModulator::StartLearning(bool clear)
{
    YScopedLock hold(&YModulatorLock());
    learning = true;
    clearOnLearn = clear;
    if (clear) {
        targets.resize(1);
        targets.front()->learnedMinimum = -1;
        targets.front()->learnedMaximum = -1;
        targets.front()->learned = true;
        return;
    }
    for (auto& t : targets) {
        t->learnedMinimum = -1;
        t->learnedMaximum = -1;
        t->learned = false;
    }
}

// Notes one movement of a parameter, adding a target if it has none. The first value sets both
// ends; a later, different value widens them and turns the target into an interval. After 0.3 and
// then 0.7 the target runs from 0.3 to 0.7 with a range of 0.4. A single value, or the same one
// repeated, leaves the target's settings alone.
void YModulator::Learn(int32_t parameter, double value)
{
    if (!learning)
        return;
    YScopedLock hold(&YModulatorLock());
    YModulatorTarget* t = nullptr;
    for (auto& candidate : targets)
        if (candidate->target == parameter) {
            t = candidate.get();
            break;
        }
    // MakeTarget reads only the owner, so it can run under the lock that protects the list being
    // extended.
    if (t == nullptr) {
        targets.push_back(MakeTarget(parameter));
        t = targets.back().get();
    }
    if (t->learnedMinimum < -0.5) {
        t->learnedMinimum = t->learnedMaximum = value;
        return;
    }
    if (std::fabs(value - t->learnedMinimum) < SameReal && std::fabs(value - t->learnedMaximum) < SameReal)
        return;
    t->learnedMinimum = std::min(t->learnedMinimum, value);
    t->learnedMaximum = std::max(t->learnedMaximum, value);
    t->rangeMode = YRangeMode::Interval;
    YStoreRelaxed(t->value.real.value, t->learnedMinimum);
    YStoreRelaxed(t->maximum.real.value, t->learnedMaximum);
    YStoreRelaxed(t->range.real.value, t->learnedMaximum - t->learnedMinimum);
}

void YModulator::StopLearning()
{
    YScopedLock hold(&YModulatorLock());
    learning = false;
    auto usable = [](const YModulatorTarget& t) {
        // For ordinary values the subtraction disappears in rounding, so this asks whether the
        // maximum is greater than the minimum.
        const bool spread = t.learnedMaximum - 1e-20 > t.learnedMinimum;
        if (t.learned)
            return spread;
        // A target that was there before learning is kept if it was not touched, if it was moved
        // over some distance, or if its existing value and maximum already differ.
        return t.learnedMinimum < -0.5 || spread ||
               std::fabs(YLoadRelaxed(t.value.real.value) - YLoadRelaxed(t.maximum.real.value)) >= SameReal;
    };
    size_t i = 0;
    while (i < targets.size()) {
        if (usable(*targets[i])) {
            targets[i]->enabled = true;
            // The index moves on only for a kept target. After a removal the next target has slid
            // into the same place and must be tested in turn.
            ++i;
        } else if (i > 0) {
            targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (targets.size() > 1) {
            // The first object must survive, so when its target is unusable the second one's
            // contents move into it and the second object goes. If nothing is left to move in, the
            // first is merely disabled.
            CopyTargetInto(*targets[0], *targets[1]);
            targets.erase(targets.begin() + 1);
        } else {
            targets[0]->enabled = false;
            break;
        }
    }
    BindTargets();
}

// Drops targets whose parameter the owner does not have, and refreshes the index of those found by
// name. Without an owner nothing can be judged, so all are kept. A single target that does not
// resolve also stays, since the list may not become empty; ApplyTargets checks the index before
// using it.
void YModulator::PruneTargets()
{
    YScopedLock hold(&YModulatorLock());
    const int32_t count = owner != nullptr ? owner->GetNumberOfParameters() : 0;
    auto resolves = [&](YModulatorTarget& t) {
        if (owner == nullptr)
            return true;
        if (t.targetName.IsEmpty())
            return t.target >= 0 && t.target < count;
        const int32_t index = owner->FindParameterName(t.targetName);
        if (index < 0 || index >= count)
            return false;
        t.target = index;
        return true;
    };
    size_t i = 0;
    while (i < targets.size()) {
        if (resolves(*targets[i]))
            ++i;
        else if (i > 0)
            targets.erase(targets.begin() + static_cast<std::ptrdiff_t>(i));
        else if (targets.size() > 1) {
            CopyTargetInto(*targets[0], *targets[1]);
            targets.erase(targets.begin() + 1);
        } else
            break;
    }
    BindTargets();
}

// Processing.

void YModulator::SetSampleRate(double rate)
{
    sampleRate = rate;
    UpdateFollowerCoefficients();
    for (auto& channel : follower.state)
        for (YBiquadState& stage : channel)
            stage.Reset();
    envelope.adsr.SetSampleRate(rate);
    envelope.voice = YADSR::Voice();
    envelope.gate = 0;
    envelope.averaged = 0;
    randomizer.position = 0;
    pitch.detector.SetSampleRate(rate);
    pitch.snapper.rate = rate;
    pitch.snapper.UpdateCoefficients();
    pitch.lastValue = 0;
}

// FollowerStep reads these cached values and not the times themselves, so a changed attack or
// release takes effect through this call.
void YModulator::UpdateFollowerCoefficients()
{
    follower.attackCoefficient = OnePoleCoefficient(Value(follower.attack), sampleRate);
    follower.releaseCoefficient = OnePoleCoefficient(Value(follower.release), sampleRate);
}

// Turns a level from 0 to 1 into a modulation value. With project set, the level picks a point on
// the oscillator's shape: phase 0.75, interval 0.5 and level 0.5 read it at 1.0. Otherwise the
// level is spread linearly, so 0 gives -1, 0.5 gives 0 and 1 gives 1.
double YModulator::Signal(bool project, const YParameterDescriptor& phaseShift, const YParameterDescriptor& interval,
                          double x) const
{
    if (project)
        return generator.GetValue(Value(phaseShift) + Value(interval) * x);
    return Clamp(2 * x - 1, -1.0, 1.0);
}

void YModulator::Process(const YEffectTimeInfo* time, float* const* inputs, int32_t frames, int32_t channels)
{
    // The rate is in cycles per sample. A sample rate that is not yet set gives 0, which stops the
    // oscillator and avoids the division.
    double rate = sampleRate > 0 ? Value(frequency) / sampleRate : 0.0;
    if (highSpeed)
        rate *= HighSpeedFactor;
    if (midiResetEnabled) {
        // When notes reset the phase, sync may still adjust the rate, but its phase goes into a
        // copy that is thrown away. Otherwise the sync could overwrite the position that OnNote
        // has set.
        double ignored = phase;
        sync.Apply(time, ignored, rate, sampleRate);
    } else {
        sync.Apply(time, phase, rate, sampleRate);
    }
    // The oscillator is read at the start of the block and advanced afterwards, so the value
    // belongs to the first sample. With phase 0.7, rate 0.001 and 512 frames the next block starts
    // at 1.212, wrapped to 0.212.
    const double lfo = generator.GetValue(phase);
    phase += frames * rate;
    if (phase >= 1)
        phase = std::fmod(phase, 1.0);
    // The channel number indexes the follower's per-channel filter states, so it is limited before
    // a mode handler sees it.
    channels = std::clamp(channels, 0, MaxChannels);

    double v = lfo;
    switch (mode) {
    case YModulatorMode::Follower: v = ProcessFollower(inputs, frames, channels, lfo); break;
    case YModulatorMode::Envelope: v = ProcessEnvelope(inputs, frames, channels, lfo); break;
    case YModulatorMode::Random: v = ProcessRandom(time, frames, lfo); break;
    case YModulatorMode::Pitch: v = ProcessPitch(inputs, frames, channels, lfo); break;
    default: break;
    }
    ApplyTargets(v);
}

// Takes one sample's mean power and moves the level towards its square root, using the attack
// weight while rising and the release weight while falling. The coefficient is the share of the
// old level that remains, so 0 makes the level jump at once.
double YModulator::FollowerStep(double q)
{
    FollowerSettings& f = follower;
    f.meanSquare = q + Tiny;  // the weights of the new sample and the old value are 1 and 0
    const double a = std::sqrt(f.meanSquare);
    const double k = a > f.level ? f.attackCoefficient : f.releaseCoefficient;
    f.level = k * f.level + (1 - k) * a + Tiny;
    return f.level;
}

double YModulator::ProcessFollower(float* const* inputs, int32_t frames, int32_t channels, double lfo)
{
    FollowerSettings& f = follower;
    const double m = Value(f.lfoModulation);
    // The output is formed before this block is measured, so it follows the input one block late;
    // the level found below is used by the next call.
    const double v = m * lfo + (1 - m) * Signal(f.project, f.phase, f.interval, followerLevel);

    // The null test comes first because the offset may not be added to a null pointer.
    float* const* in = inputs != nullptr && sideChain ? inputs + SideChainOffset : inputs;
    const double lo = Value(f.bandMin);
    const double hi = Value(f.bandMax);
    // With both band edges at their limits the filters are skipped. The comparison is practically
    // exact and works because LogFrequency and Store obtain the limits from the same log10
    // expressions.
    const bool bypass = std::fabs(lo - std::log10(MinimumHertz)) < SameReal &&
                        std::fabs(hi - std::log10(MaximumHertz)) < SameReal;
    if (!bypass) {
        const double q = Value(f.bandQ);
        f.highPass.Set(YAudioFilters::HighPass, 0.0, std::pow(10.0, lo), sampleRate, q);
        f.lowPass.Set(YAudioFilters::LowPass, 0.0, std::pow(10.0, hi), sampleRate, q);
    }
    const bool maximize = f.maximize;
    const double threshold = Value(f.threshold);
    // The power is averaged over the channels, and a block without channels still divides by 1.
    const int32_t divisor = std::max(channels, 1);
    for (int32_t i = 0; i < frames; ++i) {
        double p = 0;
        if (bypass) {
            float sum = 0;
            for (int32_t c = 0; c < channels; ++c)
                if (in != nullptr && in[c] != nullptr)
                    sum += in[c][i] * in[c][i];
            p = sum;
        } else {
            for (int32_t c = 0; c < channels; ++c) {
                const double x = in != nullptr && in[c] != nullptr ? in[c][i] : 0.0;
                const double y =
                    YBiquadStep(f.lowPass, f.state[c][1], YBiquadStep(f.highPass, f.state[c][0], x, Tiny), Tiny);
                p += y * y;
            }
        }
        if (maximize)
            p = p >= threshold ? 1.0 : 0.0;
        FollowerStep(p / divisor);
    }

    const double levelMin = Value(f.levelMin);
    // The window is kept at least 1 dB wide, so the divisions below have a positive divisor even
    // when the user sets the maximum at or below the minimum.
    const double levelMax = std::max(Value(f.levelMax), levelMin + 1);
    const double aMin = std::pow(10.0, levelMin / 20);
    const double aMax = std::pow(10.0, levelMax / 20);
    const double level = f.level;
    double x;
    // With limits of -50 and 0 dB and a level of 0.1, Linear gives about 0.097, Squared takes its
    // root, about 0.31, and Logarithmic gives (-20 + 50) / 50 = 0.6. The last one clamps the level
    // to the window first, so silence does not reach log10 as zero.
    switch (f.mode) {
    case YLFOFollowerMode::Linear: x = Clamp((level - aMin) / (aMax - aMin), 0, 1); break;
    case YLFOFollowerMode::Squared: x = std::sqrt(Clamp((level - aMin) / (aMax - aMin), 0, 1)); break;
    default:
        x = Clamp((20 * std::log10(Clamp(level, aMin, aMax)) - levelMin) / (levelMax - levelMin), 0, 1);
        break;
    }
    followerLevel = x;
    return v;
}

double YModulator::ProcessEnvelope(float* const* inputs, int32_t frames, int32_t channels, double lfo)
{
    EnvelopeSettings& e = envelope;
    if (e.trigger == YLFOEnvelopeMode::Audio) {
        float* const* in = inputs != nullptr && sideChain ? inputs + SideChainOffset : inputs;
        const double length = Value(e.rmsLength) * sampleRate;
        const double k = length > 0 ? std::exp(-1.0 / length) : 0.0;
        const double on = Value(e.thresholdOn);
        const double off = Value(e.thresholdOff);
        const int32_t before = e.gate;
        // In MIDI mode the gate counts held notes, which can exceed 1, so it is reduced to open or
        // closed before the audio detector works on it.
        int32_t gate = before != 0 ? 1 : 0;
        int32_t at = 0;
        for (int32_t i = 0; i < frames; ++i) {
            float p = 0;
            for (int32_t c = 0; c < channels; ++c)
                if (in != nullptr && in[c] != nullptr)
                    p += in[c][i] * in[c][i];
            e.averaged = (1 - k) * p + k * e.averaged + Tiny;
            // Two thresholds give hysteresis. With on at 0.5 and off at 0.25, an averaged power of
            // 0.4 keeps an open gate open and a closed one closed, so small fluctuations do not
            // retrigger the envelope.
            if (gate != 0 && e.averaged < off) {
                gate = 0;
                at = i;
            } else if (gate == 0 && e.averaged > on) {
                gate = 1;
                at = i;
            }
        }
        e.gate = gate;
        // Only the net change over the block reaches the voice, placed at the last crossing. A
        // gate that opens and closes again within one block triggers nothing.
        if ((gate != 0) != (before != 0)) {
            if (gate != 0)
                e.adsr.TriggerVoice(e.voice, at);
            else
                e.adsr.ReleaseVoice(e.voice, at);
        }
    }
    // The voice advances in both trigger modes, after a trigger of this block, so the level
    // already reflects it.
    envelopeLevel = Clamp(e.adsr.Advance(e.voice, frames), 0, 1);
    const double m = Value(e.lfoModulation);
    return m * lfo + (1 - m) * Signal(e.project, e.phase, e.interval, envelopeLevel);
}

// Hashes a position to a number from 0 to 1 in steps of 1/65535. The result depends on nothing
// else, so the same place in a song yields the same curve each time. The unsigned product wraps by
// design, and position 0 gives exactly 0.
double YModulator::RandomPoint(uint64_t position)
{
    const uint64_t h = position * RandomMultiplier;
    const uint64_t g = h ^ (h >> 18);
    return double(((g >> 19) ^ h) & 0xFFFF) / 65535.0;
}

double YModulator::ProcessRandom(const YEffectTimeInfo* time, int32_t frames, double lfo)
{
    RandomizerSettings& r = randomizer;
    double t0;
    // A valid transport position drives the curve directly, which makes it repeat with playback.
    // Otherwise the modulator's own position is used and advanced by 2 units per second: 22050
    // frames at 44100 Hz add 1.
    if (time != nullptr && time->position >= 0) {
        t0 = time->position;
    } else {
        t0 = r.position;
        if (sampleRate > 0)
            r.position += frames / (sampleRate / RandomUnitsPerSecond);
    }
    const double t = std::max(t0 * std::pow(2.0, Value(r.speed)), 0.0);
    // Beyond 2^64 the curve holds its last point.
    const uint64_t n = t < 1.8e19 ? static_cast<uint64_t>(t) : UINT64_MAX - 3;
    // The limit lies just below 2^64, about 1.845e19, because converting a larger double to
    // uint64_t is undefined. Subtracting 3 from the largest value lets the points up to n + 3 be
    // read without wrapping round to 0.
    const double f = t < 1.8e19 ? t - double(n) : 0.0;
    const double y0 = RandomPoint(n);
    const double y1 = RandomPoint(n + 1);
    const double y2 = RandomPoint(n + 2);
    const double y3 = RandomPoint(n + 3);
    // These are the coefficients of a Catmull-Rom cubic through four neighbouring points. It
    // equals y1 at f = 0 and y2 at f = 1, so consecutive segments join, and y0 and y3 shape the
    // slopes.
    const double c1 = (y2 - y0) / 2;
    const double c2 = y0 - 2.5 * y1 + 2 * y2 - y3 / 2;
    const double c3 = 1.5 * (y1 - y2) + (y3 - y0) / 2;
    const double cubic = y1 + f * (c1 + f * (c2 + f * c3));
    const double smooth = Value(r.smoothness);
    // Smoothness blends the cubic with a straight line between the same two points. The cubic can
    // overshoot the points, so the lower end is held at 0 here and the upper end, in the direct
    // form, is held after scaling.
    const double x = std::max(smooth * cubic + (1 - smooth) * ((1 - f) * y1 + f * y2), 0.0);
    const double s = r.project ? generator.GetValue(Value(r.phase) + Value(r.interval) * x) : std::min(2 * x - 1, 1.0);
    const double m = Value(r.lfoModulation);
    return m * lfo + (1 - m) * s;
}

// Converts hertz to a fractional note number before snapping: 440 Hz lies three semitones below
// the reference and becomes 57. A frequency of 0 has no logarithm, so the caller makes sure it is
// positive.
void YModulator::SnapPitch(double hertz, int32_t frames)
{
    pitch.snapper.Process(NoteOfReference + 12 * std::log2(hertz / ReferenceFrequency), frames);
}

double YModulator::SnappedPitch() const
{
    return ReferenceFrequency * std::pow(2.0, (pitch.snapper.output - NoteOfReference) / 12);
}

double YModulator::ProcessPitch(float* const* inputs, int32_t frames, int32_t channels, double lfo)
{
    PitchSettings& p = pitch;
    YPitchDetectorFFT& d = p.detector;
    const double threshold = Value(p.threshold);
    // The parameter is an amplitude and is squared here, so the detector receives its silence
    // limit as a power.
    d.silenceThreshold = threshold * threshold;
    d.minimumFrequency = std::pow(10.0, Effective(p.minRecognized));
    d.maximumFrequency = std::pow(10.0, Effective(p.maxRecognized));
    const double a = 1 - Effective(p.accuracy);
    // Maps accuracy to analysis overlap: 0 gives 0.7, 0.8 gives 0.9832 and 1 gives 0.995. The
    // square makes the overlap change little near full accuracy.
    const double overlap = 0.995 - 0.295 * a * a;
    // An exact comparison suits this, since the same accuracy yields the same double. Reconfigure
    // thus runs when the setting moves and not in each block.
    if (overlap != d.overlap) {
        d.overlap = overlap;
        d.Reconfigure();
    }
    d.holdTime = Effective(p.stabilization);
    d.UpdateHoldCount();
    if (channels > 0 && inputs != nullptr && inputs[0] != nullptr)
        d.Push(inputs[0], frames);
    double f = d.detectedFrequency;
    if (p.autoTune && f > 0) {
        const double depth = Effective(p.autoTuneDepth);
        const double speed = Effective(p.autoTuneSpeed);
        // The snapper's coefficients are likewise recomputed only when depth or speed has changed.
        if (std::fabs(depth - p.snapper.depth) >= SameReal || std::fabs(speed - p.snapper.speed) >= SameReal) {
            p.snapper.depth = depth;
            p.snapper.speed = speed;
            p.snapper.UpdateCoefficients();
        }
        SnapPitch(f, frames);
        f = SnappedPitch();
    }
    double lo = Effective(p.minFrequency);
    double hi = Effective(p.maxFrequency);
    // An empty or reversed output range falls back to the full 20 to 20000 Hz, which keeps the
    // divisor below positive.
    if (hi <= lo + SameReal) {
        lo = std::log10(MinimumHertz);
        hi = std::log10(MaximumHertz);
    }
    const double m = Effective(p.lfoModulation);
    // When no pitch is found the last value is held, so the targets do not jump in pauses. The
    // negated form also catches a NaN, which fails the comparison.
    if (!(f >= MinimumHertz))
        return m * lfo + (1 - m) * p.lastValue;
    // The three settings are added up in octaves: 1 octave, 6 semitones and 0 cents give 1.5.
    // Dividing by 12.0 and not by 12 keeps the semitones from being cut to whole octaves.
    const double shift = EffectiveInteger(p.octaves) + EffectiveInteger(p.semitones) / 12.0 + Effective(p.cents) / 1200.0;
    const double u = std::log10(f * std::pow(2.0, shift));
    // Position is measured on the logarithmic scale. For 2000 Hz in the full range this is (3.301
    // - 1.301) / 3, about 0.667, which is stored as about 0.333.
    const double x = Clamp((u - lo) / (hi - lo), 0, 1);
    p.lastValue = 2 * x - 1;
    return m * lfo + (1 - m) * p.lastValue;
}

void YModulator::ApplyTargets(double v)
{
    if (owner == nullptr)
        return;
    // Held over the whole walk so that learning, loading or pasting cannot remove a target while
    // its parameter is being set.
    YScopedLock hold(&YModulatorLock());
    const int32_t count = owner->GetNumberOfParameters();
    const YModulatorTarget* first = FirstTarget();
    for (auto& t : targets) {
        if (!t->enabled)
            continue;
        double w = v;
        // The shape works on 0 to 1, so the modulation value is moved there and back again: 0
        // enters as 0.5, and a result of 0.75 returns as 0.5.
        if (t->shapeEnabled)
            w = 2 * t->EvaluateShape((w + 1) / 2) - 1;
        // A later target may borrow the first one's range and range mode, but its own shape and
        // inversion still apply.
        const YModulatorTarget* s = t.get() != first && t->useFirstRange ? first : t.get();
        const double y = YMultiParameterTransfer(w, Value(s->value), Value(s->maximum), Value(s->range), s->rangeMode,
                                                 t->invert);
        // A target loaded from another plug-in's state may name no parameter.
        if (t->target >= 0 && t->target < count && std::isfinite(y))
            owner->SetParameter(t->target, Clamp(y, 0, 1), false);
    }
}

void YModulator::OnNote(int32_t channel, int32_t, double velocity, bool on)
{
    if (mode == YModulatorMode::Envelope && envelope.trigger == YLFOEnvelopeMode::MIDI) {
        if (on) {
            // Only the first of several overlapping notes triggers the voice, and only the last
            // release ends it. Two keys pressed and released take the gate through 1, 2, 1 and 0.
            if (envelope.gate <= 0)
                envelope.adsr.TriggerVoice(envelope.voice, 0);
            envelope.gate = std::max(envelope.gate, 0) + 1;
        } else if (envelope.gate > 0) {
            // Unmatched note-offs (notes held across a reset) never count below 0.
            if (--envelope.gate == 0)
                envelope.adsr.ReleaseVoice(envelope.voice, 0);
        }
        return;
    }
    // Channel 0 accepts notes from all channels, and both velocity limits are inclusive. Other
    // modes ignore notes here.
    if (mode == YModulatorMode::Normal && on && IsEnabled() && midiResetEnabled &&
        (midiResetChannel == 0 || midiResetChannel == channel) && velocity >= midiResetMinVelocity - SameReal &&
        velocity <= midiResetMaxVelocity + SameReal)
        phase = midiResetPhase < 1 ? midiResetPhase : 0;  // a whole cycle starts it again
}

// Storage.

void YModulator::StoreTargets(bool store, YXmlItem& item)
{
    const YString name("Parameter");
    if (store) {
        for (auto& t : targets) {
            YXmlItem* child = item.AddSubItem(name);
            t->Store(*child, true, owner);
            Keys(*child, true).Real("ValueBackup", t->valueBackup, -1, -1, 1);
        }
        return;
    }
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        YXmlItem* child = item.GetSubItem(i);
        if (!YXmlItem::SameName(child->GetName(), name))
            continue;
        auto t = std::make_unique<YModulatorTarget>();
        t->Store(*child, false, nullptr);
        ResolveTarget(*t);
        Keys(*child, false).Real("ValueBackup", t->valueBackup, -1, -1, 1);
        targets.push_back(std::move(t));
    }
}

// Looks up a loaded target by its stored identifier, which takes precedence over the stored index.
// An unknown name gives index -1 and disables the target but leaves it in the list; PruneTargets
// can remove it later. A target without a name keeps its index.
void YModulator::ResolveTarget(YModulatorTarget& t)
{
    if (owner == nullptr || t.targetName.IsEmpty())
        return;
    const int32_t index = owner->FindParameterName(t.targetName);
    if (index >= 0) {
        t.target = index;
        t.targetName = owner->GetParameterID(index);
    } else {
        t.target = -1;
        t.enabled = false;
    }
}

void YModulator::Store(bool store, YXmlItem& item)
{
    Keys keys(item, store);
    bool on = IsEnabled();
    keys.Flag("Enabled", on, false);
    if (!store)
        SetEnabled(on);
    YStoreRelaxed(panelEnabled, on);
    keys.Real("Frequency", frequency, 0.1);
    keys.Flag("HiSpeed", highSpeed, false);
    keys.Enumeration("Mode", mode, &YModulatorModeName, &YParseModulatorMode);
    keys.Flag("SideChain", sideChain, false);

    {
        YScopedLock hold(&YModulatorLock());
        if (store) {
            StoreTargets(true, item);
        } else {
            // Cut to the first object, which has to survive. The loaded targets are appended
            // behind it, then the first loaded one is copied into it and its own object removed,
            // so two stored targets end as two.
            targets.resize(1);
            if (item.HasSubItem(YString("Parameter"))) {
                StoreTargets(false, item);
                if (targets.size() > 1) {
                    CopyTargetInto(*targets[0], *targets[1]);
                    targets.erase(targets.begin() + 1);
                }
            } else {
                // Without Parameter children the single target is read from the attributes of the
                // item itself. The base part is reset first, so settings missing there do not keep
                // their earlier values.
                YModulatorTarget& first = *targets[0];
                static_cast<YMultiParameterTarget&>(first) = YModulatorTarget();
                first.Store(item, false, nullptr);
                ResolveTarget(first);
                Keys(item, false).Real("ValueBackup", first.valueBackup, -1, -1, 1);
                first.learned = false;
            }
            for (auto& t : targets) {
                // Loaded parts stay normalised (parameter values: relaxed).
                for (YParameterDescriptor* part : {&t->value, &t->maximum, &t->range}) {
                    const double v = YLoadRelaxed(part->real.value);
                    YStoreRelaxed(part->real.value, std::isfinite(v) ? Clamp(v, 0, 1) : 0.5);
                }
                // The mode goes on to YMultiParameterTransfer as it is, so a number outside the
                // enumeration is brought into range here.
                t->rangeMode = std::clamp(t->rangeMode, 0, YRangeMode::Count - 1);
                t->learnedMinimum = t->learnedMaximum = -1;
            }
            BindTargets();
        }
    }

    {
        // The group is created if it does not exist, on loading too. Missing groups are thus read
        // as empty ones, and their settings take the stored defaults.
        YXmlItem& reset = *item.GetOrAddSubItem(YString("MIDIReset"));
        Keys k(reset, store);
        k.Flag("Enabled", midiResetEnabled, false);
        k.Real("MinVelocity", midiResetMinVelocity, 0, 0, 1);
        k.Real("MaxVelocity", midiResetMaxVelocity, 1, 0, 1);
        k.Real("Phase", midiResetPhase, 0, 0, 1);
        k.Int("Channel", midiResetChannel, 0, 0, 16);
    }
    {
        FollowerSettings& f = follower;
        YXmlItem& e = *item.GetOrAddSubItem(YString("Envelope"));
        // If present, this attribute overrides the mode read from the Mode key above, so it has to
        // be handled after it.
        if (!store && e.HasAttribute(YString("Enabled")))
            mode = YString::ToInt64(e.GetCachedAttribute()) != 0 ? YModulatorMode::Follower : YModulatorMode::Normal;
        Keys k(e, store);
        k.Real("LFOModulation", f.lfoModulation, 0);
        k.Real("Attack", f.attack, 0.01);
        k.Real("Release", f.release, 0.1);
        k.Flag("Project", f.project, true);
        k.Real("PhaseShift", f.phase, 0.75);
        k.Real("IntervalSize", f.interval, 0.5);
        k.Flag("Maximize", f.maximize, false);
        k.Enumeration("FollowerMode", f.mode, &YLFOFollowerModeName, &YParseLFOFollowerMode);
        k.Real("LevelMin", f.levelMin, -50);
        k.Real("LevelMax", f.levelMax, 0);
        k.Real("Threshold", f.threshold, 0.025);
        k.Real("BandPassMin", f.bandMin, std::log10(MinimumHertz));
        k.Real("BandPassMax", f.bandMax, std::log10(MaximumHertz));
        k.Real("BandPassQ", f.bandQ, 0.7071067811865476);
    }
    envelope.adsr.Serialize(store, *item.GetOrAddSubItem(YString("MIDIEnvelope")));
    if (!store) {
        YADSR& a = envelope.adsr;
        // Parameter values the audio thread reads meanwhile: relaxed.
        const auto hold = [](double& field, double low, double high) {
            const double v = YLoadRelaxed(field);
            YStoreRelaxed(field, std::isfinite(v) ? Clamp(v, low, high) : 0.0);
        };
        for (double* time : {&a.Delay, &a.Attack, &a.Hold, &a.Decay, &a.Release})
            hold(*time, 0, 10);
        for (double* level : {&a.Sustain, &a.Smoothing})
            hold(*level, 0, 1);
        for (double* shape : {&a.AttackShape, &a.DecayShape, &a.ReleaseShape})
            hold(*shape, -1, 1);
        // Update has to follow the limiting so that the envelope's derived values come from the
        // corrected fields.
        a.Update();
    }
    {
        EnvelopeSettings& s = envelope;
        Keys k(*item.GetOrAddSubItem(YString("AudioEnvelope")), store);
        k.Real("LFOModulation", s.lfoModulation, 0);
        k.Enumeration("Threshold", s.trigger, &YLFOEnvelopeModeName, &YParseLFOEnvelopeMode);
        k.Real("ThresholdOn", s.thresholdOn, 0.5);
        k.Real("ThresholdOff", s.thresholdOff, 0.25);
        // The stored default of 0.5 lies above the descriptor's maximum of 0.1, and the
        // constructor starts at 0.01. It is what a missing key stands for, so altering it would
        // change how existing documents load.
        k.Real("RMSLength", s.rmsLength, 0.5);
        k.Flag("Project", s.project, true);
        k.Real("PhaseShift", s.phase, 0.75);
        k.Real("IntervalSize", s.interval, 0.5);
    }
    {
        RandomizerSettings& r = randomizer;
        Keys k(*item.GetOrAddSubItem(YString("Random")), store);
        k.Real("LFOModulation", r.lfoModulation, 0);
        k.Real("Speed", r.speed, 0);
        k.Real("Smoothness", r.smoothness, 1);
        k.Flag("Project", r.project, true);
        k.Real("PhaseShift", r.phase, 0.75);
        k.Real("IntervalSize", r.interval, 0.5);
    }
    {
        PitchSettings& p = pitch;
        Keys k(*item.GetOrAddSubItem(YString("Pitch")), store);
        k.Real("LFOModulation", p.lfoModulation, 0);
        k.Int("ShiftOctaves", p.octaves, 0);
        k.Int("ShiftSemitones", p.semitones, 0);
        k.Real("ShiftCents", p.cents, 0);
        k.Real("MinFrequency", p.minFrequency, std::log10(MinimumHertz));
        k.Real("MaxFrequency", p.maxFrequency, std::log10(MaximumHertz));
        k.Real("MinFrequencyRec", p.minRecognized, std::log10(50.0));
        // Here, and for the stabilization and threshold below, the stored default differs from the
        // constructor's: a missing key means 20000 Hz, while a fresh modulator starts at 2000 Hz.
        // A value of 2000 is therefore written out.
        k.Real("MaxFrequencyRec", p.maxRecognized, std::log10(MaximumHertz));
        k.Real("Stabilization", p.stabilization, 0);
        k.Real("Threshold", p.threshold, 0);
        k.Real("Accuracy", p.accuracy, 0.8);
        k.Flag("AutoTuneEnable", p.autoTune, false);
        k.Real("AutoTuneSpeed", p.autoTuneSpeed, 0.5);
        k.Real("AutoTuneDepth", p.autoTuneDepth, 0.5);
    }
    {
        YXmlItem& signal = *item.GetOrAddSubItem(YString("Signal"));
        if (store)
            generator.Store(signal);
        else
            generator.Load(signal);
    }
    sync.Store(store, *item.GetOrAddSubItem(YString("Sync")));
    // Learning ends with a load, since the targets it was collecting have been replaced.
    if (!store)
        learning = false;
}

void YModulator::CopyToClipboard()
{
    // Processing is held off as well, so the stored settings belong to one moment.
    // PasteFromClipboard takes the two locks in this same order; reversing it in one place could
    // deadlock.
    YScopedLock holdProcessing(&processingLock);
    YScopedLock hold(&YModulatorLock());
    const uint32_t format = YRegisterClipboardFormat(YString(ClipboardFormat));
    YXmlItem root(YString("Modulator"));
    Store(true, root);
    YXmlItem::CopyToClipboard(format, root);
}

void YModulator::PasteFromClipboard()
{
    // Read and loaded outside the locks: a scratch modulator takes the
    // document first, so that one that fails half way (a drawn shape the
    // generator refuses) changes nothing here, and the blocks run on while
    // its buffers are made.
    const uint32_t format = YRegisterClipboardFormat(YString(ClipboardFormat));
    YXmlItem root;
    YXmlItem::PasteFromClipboard(format, root);
    YLock trialLock;
    // The trial's generator and envelope are constructed on trialLock, so that lock is declared
    // first and outlives it. The trial in turn is declared before the scoped locks at the end, so
    // it is destroyed after they have been released.
    auto trial = std::make_unique<YModulator>(trialLock);
    // The owner has to be set before loading, or ResolveTarget could not match the stored names to
    // parameters.
    trial->owner = owner;
    {
        YScopedLock holdProcessing(&processingLock);
        // Set before the load, because Store finishes the envelope by calling Update. The
        // processing lock is held just for this read and released again before the slow part.
        trial->envelope.adsr.timeScale = envelope.adsr.timeScale;
    }
    trial->Store(false, root);

    YScopedLock holdProcessing(&processingLock);
    YScopedLock hold(&YModulatorLock());
    // The first target object stays (host parameters point into it).
    CopyTargetInto(*targets.front(), *trial->targets.front());
    // The other targets are handed over as objects, without copying. Their converter contexts
    // still name the trial, which is destroyed at the end of this function, so BindTargets must
    // run before the lock is released.
    targets.resize(1);
    for (size_t i = 1; i < trial->targets.size(); ++i)
        targets.push_back(std::move(trial->targets[i]));
    BindTargets();
    AssignSettings(*trial);
    learning = false;
}
