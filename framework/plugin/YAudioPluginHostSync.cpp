/*
 * Turns the length and type settings into one number, the cycles per whole note, and uses it to
 * set an oscillator's rate and phase from the host's tempo and song position. That number is kept
 * in factor: UpdateFactor computes it, while Apply and GetCycleSamples only read it. Code that
 * writes a length or type descriptor directly must therefore call UpdateFactor afterwards, as
 * loading and Randomize do; Assign copies the factor instead. The phase offset is read anew in
 * each Apply and needs no such call.
 */
#include "framework/plugin/YAudioPluginHostSync.h"

#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YParameterTextConverters.h"
#include "framework/plugin/YParameterRamp.h"
#include "framework/plugin/YPlugin.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const char* const kLengths[YAudioPluginHostSync::LengthCount] = {
    "128", "64", "32", "16", "8", "4", "2", "1", "1 / 2", "1 / 4", "1 / 8", "1 / 16", "1 / 32", "1 / 64", "1 / 128"};
const char* const kTypes[YAudioPluginHostSync::TypeCount] = {"Straight", "Triplets", "Dotted"};

// Index of the whole note among the lengths: index k is 2^(k - 7) cycles.
constexpr int32_t kWholeNote = 7;
// A triplet note lasts two thirds of the straight one, so 1.5 times as many cycles fit into a
// whole note.
constexpr double kTripletFactor = 1.5;
constexpr double kDottedFactor = 4.0 / 3.0;
// Seconds per minute times the quarter notes of a whole note.
constexpr double kSecondsPerWholeNoteAtOneBpm = 240.0;
// The legacy length keys stored the index less these.
constexpr int32_t kLegacyLengthOffset = 4;
constexpr int32_t kLegacyLengthOffset2 = 3;
constexpr double kSameReal = 1e-50;

void MakeEnumeration(YParameterDescriptor& d, const char* name, const YString& id, const char* help,
                     const char* const* items, int32_t count, int32_t defaultIndex)
{
    d.type = YParameterType::Enumeration;
    d.name = name;
    d.identifier = id;
    d.help = help;
    d.enumeration.items = items;
    d.enumeration.count = count;
    d.enumeration.defaultIndex = defaultIndex;
    d.enumeration.value = defaultIndex;
}

}  // namespace

YAudioPluginHostSync::YAudioPluginHostSync()
{
    // Gives the object usable descriptors at once. They are no longer read after an owner calls
    // CreateParameters with its own array.
    CreateParameters(own);
}

void YAudioPluginHostSync::CreateParameters(YParameterDescriptor* target, const YString& idPrefix)
{
    YParameterDescriptor& group = target[0];
    group.type = YParameterType::Group;
    group.name = "Synchronization";
    group.identifier = idPrefix + YString("sync");
    group.help = "<name>Synchronization panel</name> contains parameters for to-host synchronization.";
    // The group points to this object's flag, so the object must live as long as the descriptors
    // at target are used.
    group.group.enable = &enabled;
    group.group.defaultValue = 0;
    MakeEnumeration(target[1], "Length", idPrefix + YString("synclength__"),
                    "<name>Length</name> defines note length, therefore speed.", kLengths, LengthCount, DefaultLength);
    MakeEnumeration(target[2], "Type", idPrefix + YString("synctype"),
                    "<name>Type</name> defines note type, such as straight notes or triplets.", kTypes, TypeCount, 0);
    target[3].Assign("Phase", idPrefix + YString("syncphase"),
                     "<name>Phase</name> defines phase offset of the to-host synchronization.", 0.0, 1.0, DefaultPhase,
                     YString(), &YDegreesConverter);
    // From here on the settings are read from target. Length and type start at their defaults
    // there; values from the former descriptors are not carried over.
    for (int32_t i = 0; i < 4; ++i)
        descriptors[i] = &target[i];
    UpdateFactor();
}

int32_t YAudioPluginHostSync::Length() const
{
    // Clamped because the value can be written from outside through the descriptor; the result is
    // always a valid index into the length table.
    return std::clamp(YLoadRelaxed(descriptors[1]->enumeration.value), 0, LengthCount - 1);
}

int32_t YAudioPluginHostSync::Type() const { return YLoadRelaxed(descriptors[2]->enumeration.value); }

void YAudioPluginHostSync::UpdateFactor()
{
    // Index 9, "1 / 4", gives 2^(9 - 7) = 4 cycles per whole note, and 6 as triplets. Index 0,
    // "128", gives 1/128. A type other than 1 or 2 counts as straight.
    factor = std::ldexp(1.0, Length() - kWholeNote);
    if (Type() == 1)
        factor *= kTripletFactor;
    else if (Type() == 2)
        factor *= kDottedFactor;
}

void YAudioPluginHostSync::Apply(const YEffectTimeInfo* time, double& phase, double& rate, double sampleRate) const
{
    // Written as negated comparisons so that a NaN tempo or sample rate is turned away too. Rate
    // and phase then keep the caller's values.
    if (time == nullptr || !IsEnabled() || !(time->tempo >= 0) || !(sampleRate > 0))
        return;
    // Cycles per sample: tempo 120 at 48000 Hz with factor 4 gives 120 / (240 * 48000) * 4 = 1 /
    // 24000, one cycle per quarter note.
    rate = time->tempo / (kSecondsPerWholeNoteAtOneBpm * sampleRate) * factor;
    if (time->position >= 0) {
        // The position counts quarter notes, so 0.25 turns it into whole notes. Position 6.5 with
        // factor 4 and offset 0.25 gives 6.75, and dropping the whole cycles leaves a phase of
        // 0.75.
        const double x = time->position * factor * 0.25 + YParameterRamp::Current(*descriptors[3]);
        phase = x - std::floor(x);
    }
}

int32_t YAudioPluginHostSync::GetCycleSamples(const YEffectTimeInfo* time, double sampleRate) const
{
    if (time == nullptr || !(time->tempo > 0) || !(sampleRate > 0) || !(factor > 0))
        return 0;
    // The inverse of the rate in Apply: 48000 * 240 / (120 * 4) = 24000 samples. A very slow tempo
    // can exceed the integer range and is held at INT32_MAX.
    const double samples = sampleRate * kSecondsPerWholeNoteAtOneBpm / (time->tempo * factor);
    return samples < INT32_MAX ? static_cast<int32_t>(samples) : INT32_MAX;
}

bool YAudioPluginHostSync::LoadLegacy(YXmlItem& item)
{
    bool found = false;
    auto take = [&](const char* key, int32_t offset) {
        if (!item.HasAttribute(key))
            return;
        // A stored 5 under the first key and a stored 6 under the second both mean index 9, "1 /
        // 4". Values outside the table are moved to its nearest end.
        const int64_t index = YString::ToInt64(item.GetCachedAttribute()) + offset;
        YStoreRelaxed(descriptors[1]->enumeration.value,
                      static_cast<int32_t>(std::clamp<int64_t>(index, 0, LengthCount - 1)));
        found = true;
    };
    take("parametersynclength", kLegacyLengthOffset);
    take("parametersynclength_", kLegacyLengthOffset2);
    if (found)
        UpdateFactor();
    return found;
}

void YAudioPluginHostSync::Store(bool store, YXmlItem& item)
{
    const YString enabledKey("Enabled");
    const YString lengthKey("Length");
    const YString typeKey("Type");
    const YString phaseKey("Phase");
    YParameterDescriptor& phase = *descriptors[3];
    if (store) {
        // Default settings are left out of the item. They are removed rather than skipped, since
        // the item may still hold a value from an earlier store.
        if (IsEnabled())
            item.SetAttributeInt(enabledKey, 1);
        else
            item.RemoveAttribute(enabledKey);
        // Stored relative to the whole note, so "1 / 4" is written as 2 and "4" as -2.
        item.SetAttributeInt(lengthKey, Length() - kWholeNote);
        if (Type() != 0)
            item.SetAttributeInt(typeKey, Type());
        else
            item.RemoveAttribute(typeKey);
        if (std::fabs(phase.real.value - DefaultPhase) < kSameReal)
            item.RemoveAttribute(phaseKey);
        else
            item.SetAttributeDoubleOrOmit(phaseKey, phase.real.value, DefaultPhase);
        return;
    }
    SetEnabled(item.HasAttribute(enabledKey) && YString::ToInt64(item.GetCachedAttribute()) != 0);
    // A missing length reads as 0 and so becomes index 7, the whole note, not DefaultLength.
    const int64_t length = item.HasAttribute(lengthKey) ? YString::ToInt64(item.GetCachedAttribute()) : 0;
    YStoreRelaxed(descriptors[1]->enumeration.value,
                  static_cast<int32_t>(std::clamp<int64_t>(length + kWholeNote, 0, LengthCount - 1)));
    const int64_t type = item.HasAttribute(typeKey) ? YString::ToInt64(item.GetCachedAttribute()) : 0;
    YStoreRelaxed(descriptors[2]->enumeration.value, static_cast<int32_t>(std::clamp<int64_t>(type, 0, TypeCount - 1)));
    double value = item.HasAttribute(phaseKey) ? YString::ToDouble(item.GetCachedAttribute()) : DefaultPhase;
    // Needed before the clamp, which would let a NaN through.
    if (!std::isfinite(value))
        value = DefaultPhase;
    value = std::clamp(value, 0.0, 1.0);
    YStoreRelaxed(phase.real.value, value);
    // The ramp value is set along with the value, so neither keeps the phase from before the load.
    YStoreRelaxed(phase.real.rampValue, value);
    UpdateFactor();
}

void YAudioPluginHostSync::Randomize()
{
    auto draw = [] { return YFrameworkRandom::NextState() >> 16; };
    YStoreRelaxed(descriptors[1]->enumeration.value, static_cast<int32_t>(draw() % LengthCount));
    YStoreRelaxed(descriptors[2]->enumeration.value, static_cast<int32_t>(draw() % TypeCount));
    // Keeps 15 bits and divides by their maximum, so both 0 and 1 can be drawn.
    const double phase = double(draw() & 0x7FFF) / 32767.0;
    YStoreRelaxed(descriptors[3]->real.value, phase);
    YStoreRelaxed(descriptors[3]->real.rampValue, phase);
    UpdateFactor();
}

void YAudioPluginHostSync::Assign(const YAudioPluginHostSync& other)
{
    // Starts at 1 to leave out the group descriptor, whose switch pointer belongs to this object;
    // the enabled state is copied by value below.
    for (int32_t i = 1; i < 3; ++i)
        descriptors[i]->enumeration.value = other.descriptors[i]->enumeration.value;
    descriptors[3]->real.value = other.descriptors[3]->real.value;
    descriptors[3]->real.rampValue = other.descriptors[3]->real.rampValue;
    descriptors[3]->flags = other.descriptors[3]->flags;
    SetEnabled(other.IsEnabled());
    factor = other.factor;
}
