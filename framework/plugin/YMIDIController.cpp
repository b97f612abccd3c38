/*
 * Maps MIDI controllers and notes to plug-in parameters and saves those assignments as XML
 * attributes. An assignment holds its target both as a name and as an index; the name is what gets
 * stored, and the index is looked up from it through the owner after loading or default setup. The
 * owner must therefore be set beforehand, or the index stays as it was.
 */
#include "framework/plugin/YMIDIController.h"

#include "framework/core/YStringUtilities.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YSettingsAttributes.h"

#include <cmath>

namespace {

using YSettingsAttributes::LoadFraction;
using YSettingsAttributes::LoadInteger;
using YSettingsAttributes::StoreReal;
using YSettingsAttributes::StoreInteger;

constexpr double NoteA4Frequency = 440.0;
constexpr double LowestFrequency = 20.0;
constexpr double FrequencySpan = 19980.0;   // 20 Hz to 20 kHz
constexpr double DecadeSpan = 3.0;          // log10(20000 / 20)
constexpr int32_t ReferenceNote = 60;
constexpr int32_t DefaultControllerOffset = 20;
const char* const MultiParameterTarget = "MultiParameter ";

// The index is looked up first because the name is then rewritten from it, which replaces the
// loaded spelling with the identifier the owner gives. Without an owner both stay untouched.
void Resolve(YAudioPlugin* owner, int32_t& target, YString& targetName)
{
    if (owner == nullptr)
        return;
    target = owner->TranslateParameterName(targetName);
    // An unassigned record keeps its empty name, so it is stored as it was loaded.
    if (!targetName.IsEmpty())
        targetName = owner->GetParameterID(target);
}

} // namespace

// Note 60 without bend gives about 523.25 Hz, which is 0.473 logarithmic or 0.025 linear. Note 0
// lies near 16.4 Hz, below the span, and so yields a slightly negative value.
double YNoteToParameterValue(int32_t note, double pitchBend, bool logarithmic)
{
    // Note 60 is 440 * 2^0.25 Hz.
    double f = NoteA4Frequency * std::pow(2.0, 0.25) * std::pow(2.0, (note + pitchBend - ReferenceNote) / 12.0);
    if (logarithmic)
        return (std::log10(f) - std::log10(LowestFrequency)) / DecadeSpan;
    return (f - LowestFrequency) / FrequencySpan;
}

void YMIDIController::Resolve()
{
    ::Resolve(owner, target, targetName);
}

void YMIDIController::Store(YXmlItem& item, bool store)
{
    if (store) {
        StoreInteger(item, "Enabled", enabled ? 1 : 0, 0);
        item.SetAttribute(YString("ParameterName"), targetName);
        StoreReal(item, "Value", value, 0.0);
        StoreReal(item, "MaxValue", maximum, 0.0);
        StoreReal(item, "Range", depth, 1.0);
        StoreInteger(item, "Channel", channel, 0);
        StoreInteger(item, "Controller", controller, 1);
        item.SetAttributeInt(YString("FullRange"), rangeMode);
        StoreInteger(item, "Invert", invert ? 1 : 0, 0);
        return;
    }
    enabled = LoadInteger(item, "Enabled", 0) != 0;
    targetName = item.GetAttribute(YString("ParameterName"), YString());
    value = LoadFraction(item, "Value", 0.0);
    maximum = LoadFraction(item, "MaxValue", 0.0);
    depth = LoadFraction(item, "Range", 1.0);
    // Ranges are tested in 64 bits before narrowing, since 4294967297 cut to 32 bits would pass as
    // channel 1. A bad channel falls back to 0, so 17 listens on any channel.
    int64_t c = LoadInteger(item, "Channel", 0);
    channel = c >= 0 && c <= 16 ? static_cast<int32_t>(c) : 0;
    int64_t number = LoadInteger(item, "Controller", 1);
    controller = number >= 0 && number <= PitchBend ? static_cast<int32_t>(number) : 1;
    int64_t mode = LoadInteger(item, "FullRange", YRangeMode::UpOnly);
    rangeMode = mode >= 0 && mode < YRangeMode::Count ? static_cast<int32_t>(mode) : YRangeMode::UpOnly;
    invert = LoadInteger(item, "Invert", 0) != 0;
    Resolve();
}

void YNoteController::Resolve()
{
    ::Resolve(owner, target, targetName);
}

void YNoteController::Store(YXmlItem& item, bool store)
{
    if (store) {
        StoreInteger(item, "Enabled", enabled ? 1 : 0, 0);
        item.SetAttribute(YString("ParameterName"), targetName);
        StoreInteger(item, "Logarithmic", logarithmic ? 1 : 0, 1);
        StoreInteger(item, "Channel", channel, 0);
        return;
    }
    enabled = LoadInteger(item, "Enabled", 0) != 0;
    targetName = item.GetAttribute(YString("ParameterName"), YString());
    logarithmic = LoadInteger(item, "Logarithmic", 1) != 0;
    int64_t c = LoadInteger(item, "Channel", 0);
    channel = c >= 0 && c <= 16 ? static_cast<int32_t>(c) : 0;
    Resolve();
}

void YSetDefaultMIDIControllers(YMIDIController (&controllers)[YMIDIControllerCount],
                                YMultiParameter* const (&multiParameters)[YMultiParameterCount])
{
    // Depth, inversion, channel and controller number stay as the record has them. Resolve has to
    // follow the new name, as the index still belongs to the old one.
    auto assign = [](YMIDIController& c, int32_t multiParameter) {
        c.enabled = true;
        c.targetName = YString(MultiParameterTarget) + YString::FromInt64(multiParameter);
        c.value = 0.0;
        c.maximum = 1.0;
        c.rangeMode = YRangeMode::Interval;
        c.Resolve();
    };
    assign(controllers[0], 1);
    // Slot j advances only for a named multiparameter. If just 1 and 3 are named, slot 1 gets
    // MultiParameter 1 with controller 21 and slot 2 gets MultiParameter 3 with controller 22;
    // later slots are not touched.
    int32_t j = 1;
    for (int32_t i = 1; i <= YMultiParameterCount && j < YMIDIControllerCount; ++i) {
        const YMultiParameter* m = multiParameters[i - 1];
        if (m == nullptr || m->name.IsEmpty())
            continue;
        assign(controllers[j], i);
        controllers[j].controller = j + DefaultControllerOffset;
        ++j;
    }
}
