/*
 * Turns one value, or the position of a timed switch, into settings for a list of target
 * parameters. Apply reads the source, bends it through a target's optional shape, maps it with
 * YMultiParameterTransfer and hands the result to the owner. Press and SyncSwitch only start or
 * turn a glide; AdvanceSwitch then has to be called block by block to move the position and apply
 * it. Typed text takes the reverse path: the mapping of the first target is searched for the value
 * that produces it. Where both locks are needed, the processing lock is taken before the
 * multiparameter lock. The target list must keep at least one entry.
 */
#include "framework/plugin/YMultiParameter.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YValueText.h"
#include "framework/dsp/YEnvelopeXml.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YParameterClasses.h"
#include "framework/plugin/YSettingsAttributes.h"

#include <algorithm>
#include <cmath>

namespace {

using YSettingsAttributes::LoadInteger;
using YSettingsAttributes::LoadFraction;
using YSettingsAttributes::StoreReal;

// Indexed by the mode number and searched by the parsers, so the order must follow the mode
// constants, and a changed text no longer matches the old one and parses as 0.
const char* const RangeModeNames[YRangeMode::Count] = {"Up and down", "Full range", "Up only", "Down only",
                                                       "Interval"};
const char* const ModeNames[YMultiParameterMode::Count] = {"Normal", "Switch", "Trigger"};
const char* const ValueModeNames[YMultiParameterValueMode::Count] = {"Percents", "By first parameter"};

// The search stops within 1e-10 of the wanted result, while the answer is accepted within 1e-8, so
// a search ended by the width or the step limit can still pass.
constexpr double BisectionHit = 1e-10;
constexpr double BisectionWidth = 1e-20;
constexpr double AcceptDistance = 1e-8;
constexpr double MaximumSwitchTime = 60.0;
constexpr int32_t BisectionLimit = 200;

// Works both ways: empty input only formats the value, other input is parsed and stored. The
// descriptor is left unwritten when merely shown, so drawing a caption cannot overwrite a value
// set meanwhile.
void PercentConverter(YString& output, YParameterDescriptor& d, const YString& input, intptr_t)
{
    double value = YLoadRelaxed(d.real.value);
    YPercentTextValue(output, value, input);
    if (!input.IsEmpty())
        YStoreRelaxed(d.real.value, value);
}

void MillisecondsConverter(YString& output, YParameterDescriptor& d, const YString& input, intptr_t)
{
    double value = YLoadRelaxed(d.real.value);
    YMillisecondsTextValue(output, value, input);
    if (!input.IsEmpty())
        YStoreRelaxed(d.real.value, value);
}

void MakeFraction(YParameterDescriptor& d, const char* displayName, double defaultValue)
{
    d.Assign(YString(displayName), YString(displayName), YString(), 0.0, 1.0, defaultValue, YString(),
             &PercentConverter);
}

// A default value removes the attribute, so an element that is stored into again keeps no stale
// flag. The default given here must equal the one the loader assumes: "ParameterEnabled" is left
// out when true and loads as 1 when absent.
void StoreFlag(YXmlItem& item, const char* key, bool value, bool defaultValue)
{
    if (value == defaultValue)
        item.RemoveAttribute(YString(key));
    else
        item.SetAttributeInt(YString(key), value ? 1 : 0);
}

} // namespace

YString YNameOf(const char* const* names, int32_t count, int32_t index)
{
    return index >= 0 && index < count ? YString(names[index]) : YString();
}

// Returns the first match; a text that matches none gives 0, the same as the first name, so
// callers cannot tell the two apart.
int32_t YParseName(const char* const* names, int32_t count, const YString& text)
{
    for (int32_t i = 0; i < count; ++i)
        if (YStringUtil::Equal(YString(names[i]), text))
            return i;
    return 0;
}

YString YRangeModeName(int32_t index)
{
    return YNameOf(RangeModeNames, YRangeMode::Count, index);
}

YString YMultiParameterModeName(int32_t index)
{
    return YNameOf(ModeNames, YMultiParameterMode::Count, index);
}

YString YMultiParameterValueModeName(int32_t index)
{
    return YNameOf(ValueModeNames, YMultiParameterValueMode::Count, index);
}

int32_t YParseRangeMode(const YString& text)
{
    return YParseName(RangeModeNames, YRangeMode::Count, text);
}

int32_t YParseMultiParameterMode(const YString& text)
{
    return YParseName(ModeNames, YMultiParameterMode::Count, text);
}

int32_t YParseMultiParameterValueMode(const YString& text)
{
    return YParseName(ValueModeNames, YMultiParameterValueMode::Count, text);
}

double YMultiParameterTransfer(double a, double value, double maximum, double range, int32_t mode, bool invert)
{
    if (invert)
        a = -a;
    double b = (a + 1) / 2;
    double h = range / 2;
    switch (mode) {
    case YRangeMode::UpAndDown:
        // The swing is symmetric and shrinks to the nearer edge: value 0.3 with range 1 gives
        // min(0.5, 0.3, 0.7) = 0.3, so the result runs from 0 to 0.6.
        return value + a * std::min({h, value, 1 - value});
    case YRangeMode::FullRange: {
        // Keeps the whole width and moves the centre instead: value 0.9 with range 0.5 has h =
        // 0.25 and c = 0.75, so the result runs from 0.5 to 1.
        double c = std::max(h, std::min(value, 1 - h));
        return c + a * h;
    }
    case YRangeMode::UpOnly:
        // Value 0.8 with range 0.5 has only 0.2 left above it, so the result runs from 0.8 to 1.
        return value + b * std::min(range, 1 - value);
    case YRangeMode::DownOnly:
        // The highest position gives the lowest result: value 0.3 with range 0.5 falls from 0.3 to
        // 0.
        return value - b * std::min(value, range);
    case YRangeMode::Interval:
        // Range plays no part here. The maximum may lie below value, in which case the result
        // falls as the position rises.
        return value + b * (maximum - value);
    default:
        return value;
    }
}

YLock& YMultiParameterLock()
{
    static YLock lock;
    return lock;
}

// Targets.

YMultiParameterTarget::YMultiParameterTarget()
{
    MakeFraction(value, "Value", 0.5);
    MakeFraction(maximum, "MaxValue", 0.5);
    MakeFraction(range, "Depth", 1.0);
    shape.AddPointPair(0.0, 1.0);
    shapeEvaluator.Build(shape);
}

YMultiParameterTarget::YMultiParameterTarget(const YMultiParameterTarget& other) : YObject()
{
    *this = other;
}

// The evaluator is rebuilt from the copied shape, so the two agree afterwards. Learned limits are
// copied along with the settings.
YMultiParameterTarget& YMultiParameterTarget::operator=(const YMultiParameterTarget& other)
{
    if (this == &other)
        return *this;
    target = other.target;
    targetName = other.targetName;
    value = other.value;
    maximum = other.maximum;
    range = other.range;
    rangeMode = other.rangeMode;
    invert = other.invert;
    useFirstRange = other.useFirstRange;
    enabled = other.enabled;
    shapeEnabled = other.shapeEnabled;
    shape = other.shape;
    shapeEvaluator.Build(shape);
    learnedMinimum = other.learnedMinimum;
    learnedMaximum = other.learnedMaximum;
    mustLearn = other.mustLearn;
    return *this;
}

// Turns the name into the owner's parameter index, then replaces the name with the identifier the
// owner gives for that index. Without an owner both stay as they are.
void YMultiParameterTarget::Resolve(YAudioPlugin* owner)
{
    if (owner == nullptr)
        return;
    target = owner->TranslateParameterName(targetName);
    // An unassigned target keeps its empty name, so it is stored as it was loaded.
    if (!targetName.IsEmpty())
        targetName = owner->GetParameterID(target);
}

// Apply evaluates shapes under the same lock, so a rebuild cannot fall in the middle of an
// evaluation. Call this after editing the shape, otherwise the evaluator still answers for the old
// one.
void YMultiParameterTarget::RebuildShape()
{
    YScopedLock hold(&YMultiParameterLock());
    shapeEvaluator.Build(shape);
}

// Successive calls may go backwards in x, as the search in ParseValueText does, so the evaluator
// is rewound to x before it is read.
double YMultiParameterTarget::EvaluateShape(double x)
{
    shapeEvaluator.Rewind(x);
    return shapeEvaluator.GetValue(x);
}

void YMultiParameterTarget::Store(YXmlItem& item, bool store, YAudioPlugin* owner)
{
    if (store) {
        StoreFlag(item, "ParameterEnabled", enabled, true);
        item.SetAttribute(YString("ParameterName"), targetName);
        StoreReal(item, "Value", YLoadRelaxed(value.real.value), 0.5);
        // The default here is 1.0, as in the loader, although a newly made target starts with a
        // maximum of 0.5. Changing only one of the two storage defaults would alter stored
        // targets.
        StoreReal(item, "MaxValue", YLoadRelaxed(maximum.real.value), 1.0);
        StoreReal(item, "Range", YLoadRelaxed(range.real.value), 1.0);
        item.SetAttributeInt(YString("FullRange"), rangeMode);
        StoreFlag(item, "Invert", invert, false);
        StoreFlag(item, "UseFirstRange", useFirstRange, false);
        StoreFlag(item, "ShapeEnabled", shapeEnabled, false);
        YXmlItem& stored = *item.GetOrAddSubItem(YString("Shape"));
        // The child may be left from an earlier store; without clearing, its old content would mix
        // with the new curve.
        stored.ClearChildren();
        stored.ClearAttributes();
        YSerializeEnvelope(shape, stored, true);
        return;
    }
    enabled = LoadInteger(item, "ParameterEnabled", 1) != 0;
    targetName = item.GetAttribute(YString("ParameterName"), YString());
    value.real.value = LoadFraction(item, "Value", 0.5);
    maximum.real.value = LoadFraction(item, "MaxValue", 1.0);
    range.real.value = LoadFraction(item, "Range", 1.0);
    // The attribute holds the range mode's number, not a flag. A number outside the known modes is
    // clamped to the nearest one, so it can index the mode names.
    rangeMode = static_cast<int32_t>(
        std::clamp<int64_t>(LoadInteger(item, "FullRange", YRangeMode::UpAndDown), 0, YRangeMode::Count - 1));
    invert = LoadInteger(item, "Invert", 0) != 0;
    useFirstRange = LoadInteger(item, "UseFirstRange", 0) != 0;
    // Without a "Shape" child the shape stays, and so does the flag unless
    // the element names it.
    if (YXmlItem* stored = item.FindSubItem(YString("Shape"))) {
        YEnvelope loaded = shape;
        YSerializeEnvelope(loaded, *stored, false);
        // Built before anything changes: a curve the evaluator refuses throws.
        YEnvelopeComputer evaluator(loaded);
        shape = std::move(loaded);
        shapeEvaluator = evaluator;
        shapeEnabled = LoadInteger(item, "ShapeEnabled", 0) != 0;
    } else if (item.HasAttribute(YString("ShapeEnabled"))) {
        shapeEnabled = YString::ToInt64(item.GetCachedAttribute()) != 0;
    }
    Resolve(owner);
}

// Multiparameters.

YMultiParameter::YMultiParameter(int32_t index) : number(index)
{
    // The first target is made here and kept by CopyFrom and StartLearning, which both use the
    // front of the list without checking.
    targets.push_back(std::make_unique<YMultiParameterTarget>());

    enableSwitch.type = YParameterType::Boolean;
    enableSwitch.name = YString("Enabled");
    enableSwitch.identifier = YString("Enabled");

    // The index counts from 0 and the shown name from 1: index 0 is "MultiParameter 1".
    YString valueName = YString("MultiParameter ") + YString::FromInt64(number + 1);
    value.Assign(valueName, valueName, YString(), 0.0, 1.0, 0.5, YString(), &YMultiParameter::ValueConverter);
    // The converter gets this object back from the raw address, so the object must stay where it
    // is for as long as the descriptor is in use.
    value.converterContext = reinterpret_cast<intptr_t>(this);
    value.flags &= ~YParameterFlag::Randomizable;

    switchTime.Assign(YString("Switch time"), YString("Switch time"), YString(), 0.0, MaximumSwitchTime, 1.0,
                      YString(), &MillisecondsConverter);
    switchTime.real.curve = 1;
}

YMultiParameter::~YMultiParameter() = default;

// Takes over settings, targets and a glide in progress, while the owner, the number and the
// learning state stay this object's own. Nothing is applied to the target parameters here. Copying
// onto itself has to return early, since cutting the list to one entry would lose the other
// targets.
void YMultiParameter::CopyFrom(const YMultiParameter& other)
{
    if (this == &other)
        return;
    YScopedLock hold(&YMultiParameterLock());
    // The first target object stays: its parts may back host parameters.
    *targets.front() = *other.targets.front();
    targets.resize(1);
    for (size_t i = 1; i < other.targets.size(); ++i)
        targets.push_back(std::make_unique<YMultiParameterTarget>(*other.targets[i]));
    name = other.name;
    group = other.group;
    YStoreRelaxed(enableSwitch.boolean.value, YLoadRelaxed(other.enableSwitch.boolean.value));
    YStoreRelaxed(value.real.value, YLoadRelaxed(other.value.real.value));
    value.real.defaultValue = other.value.real.defaultValue;
    YStoreRelaxed(switchTime.real.value, YLoadRelaxed(other.switchTime.real.value));
    info = other.info;
    mode = other.mode;
    valueMode = other.valueMode;
    switching = other.switching;
    switchPosition = other.switchPosition;
    switchDirection = other.switchDirection;
}

// While learning is set, Apply and AdvanceSwitch do nothing, so the targets' parameters can be
// moved without being driven back. The limits start at -1, which lies outside 0..1 and so means
// nothing learned yet. With replace only the first target remains, marked as one that must still
// be learned.
void YMultiParameter::StartLearning(bool replace)
{
    YScopedLock hold(&YMultiParameterLock());
    learning = true;
    clearOnLearn = replace;
    if (replace) {
        targets.resize(1);
        targets.front()->learnedMinimum = -1.0;
        targets.front()->learnedMaximum = -1.0;
        targets.front()->mustLearn = true;
        return;
    }
    for (auto& t : targets) {
        t->learnedMinimum = -1.0;
        t->learnedMaximum = -1.0;
        t->mustLearn = false;
    }
}

double YMultiParameter::CurrentValue() const
{
    return (YLoadRelaxed(value.flags) & YParameterFlag::Holding) != 0 ? YLoadRelaxed(value.real.rampValue)
                                                                      : YLoadRelaxed(value.real.value);
}

YSynchronizer* YMultiParameter::ProcessingLock() const
{
    return owner != nullptr ? &owner->GetProcessingLock() : nullptr;
}

// Returns false without touching a parameter while learning, or when called again from within its
// own run. The locks are re-entrant, so a target that leads back to this multiparameter would
// otherwise recurse without end.
bool YMultiParameter::Apply(bool sendAll)
{
    // The targets' parameters take the processing lock themselves, so it is
    // held before the multiparameter lock on every path.
    auto holdProcessing = YScopedLock::YScopedLockOptional(ProcessingLock());
    YScopedLock hold(&YMultiParameterLock());
    if (learning || busy)
        return false;
    // Clears the flag on leaving by an exception too; a flag left set would make every later call
    // return false.
    struct BusyScope
    {
        explicit BusyScope(bool& flag) : flag(flag) { flag = true; }
        ~BusyScope() { flag = false; }
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;
        bool& flag;
    } running(busy);
    // Outside the normal mode the glide position drives the targets, and the value only tells the
    // switch where to go.
    double x0 = mode != YMultiParameterMode::Normal ? switchPosition : YLoadRelaxed(value.real.value);
    YMultiParameterTarget* first = targets.empty() ? nullptr : targets.front().get();
    for (const std::unique_ptr<YMultiParameterTarget>& t : targets) {
        if (!t->enabled)
            continue;
        double x = x0;
        if (t->shapeEnabled)
            x = t->EvaluateShape(x);
        // Borrowing from the first target covers value, maximum, range and range mode. The shape,
        // the inversion and the driven parameter remain the target's own.
        const YMultiParameterTarget* s = (t.get() != first && t->useFirstRange) ? first : t.get();
        double y = YMultiParameterTransfer(2 * x - 1, YLoadRelaxed(s->value.real.value),
                                           YLoadRelaxed(s->maximum.real.value), YLoadRelaxed(s->range.real.value),
                                           s->rangeMode, t->invert);
        if (owner != nullptr)
            owner->SetParameter(t->target, y, false);
    }
    if (sendAll && valueAdapter != nullptr)
        valueAdapter->SendAllAutomation();
    return true;
}

// Gives what Apply would set on the first target for the source value x, without setting it.
// Whether the target is enabled is not considered.
double YMultiParameter::MapFirstTarget(double x)
{
    YMultiParameterTarget* t = FirstTarget();
    if (t->shapeEnabled)
        x = t->EvaluateShape(x);
    return YMultiParameterTransfer(2 * x - 1, YLoadRelaxed(t->value.real.value), YLoadRelaxed(t->maximum.real.value),
                                   YLoadRelaxed(t->range.real.value), t->rangeMode, t->invert);
}

YString YMultiParameter::ValueTextOf(double x)
{
    switch (valueMode) {
    case YMultiParameterValueMode::Percents:
        return YPercentToText(x);
    case YMultiParameterValueMode::ByFirstParameter: {
        // Asking the owner for a text can lead back here if the first target is itself shown
        // through this multiparameter; the inner call then answers in percents and ends the loop.
        if (inValueText || owner == nullptr)
            return YPercentToText(x);
        inValueText = true;
        YString text;
        try {
            text = owner->GetParameterValueNameFrom01(FirstTarget()->target, MapFirstTarget(x));
        } catch (...) {
            inValueText = false;
            throw;
        }
        inValueText = false;
        return text;
    }
    default:
        return YString();
    }
}

// Unlike ValueTextOf, the second mode asks for the text of the target parameter's present value,
// which may have been changed apart from this multiparameter.
YString YMultiParameter::ValueText()
{
    switch (valueMode) {
    case YMultiParameterValueMode::Percents:
        return YPercentToText(YLoadRelaxed(value.real.value));
    case YMultiParameterValueMode::ByFirstParameter:
        return owner != nullptr ? owner->GetParameterValueName(FirstTarget()->target) : YString();
    default:
        return YString();
    }
}

void YMultiParameter::ParseValueText(const YString& text)
{
    double x;
    if (valueMode == YMultiParameterValueMode::Percents) {
        x = YString::ToDouble(text) * 0.01;
    } else if (valueMode == YMultiParameterValueMode::ByFirstParameter && owner != nullptr) {
        double t = owner->ParseParameterValueName(FirstTarget()->target, text);
        double left = 0.0;
        double right = 1.0;
        double leftValue = MapFirstTarget(left);
        for (int32_t step = 0; step < BisectionLimit; ++step) {
            if (std::fabs(leftValue - t) <= BisectionHit || right - left <= BisectionWidth)
                break;
            double middle = (left + right) / 2;
            double middleValue = MapFirstTarget(middle);
            // The left end moves up while the middle is still on its side of the wanted value.
            // Comparing both sides this way handles falling mappings, such as an inverted target,
            // as well as rising ones.
            bool l = leftValue < t;
            bool m = middleValue > t;
            if (l != m) {
                left = middle;
                leftValue = middleValue;
            } else {
                right = middle;
            }
        }
        x = left;
        // Written as a negated comparison so that a result that is not a number is rejected too.
        if (!(std::fabs(MapFirstTarget(x) - t) < AcceptDistance))
            return;
    } else {
        return;
    }
    // Held over both steps, so that no block runs between the new value and its effect on the
    // targets.
    auto holdProcessing = YScopedLock::YScopedLockOptional(ProcessingLock());
    YStoreRelaxed(value.real.value, YParameterConversion::Clamp01(x));
    Apply(true);
}

void YMultiParameter::ValueConverter(YString& output, YParameterDescriptor& descriptor, const YString& input,
                                     intptr_t context)
{
    YMultiParameter* self = reinterpret_cast<YMultiParameter*>(context);
    if (self == nullptr)
        return;
    if (!input.IsEmpty()) {
        self->ParseValueText(input);
        // The descriptor passed in need not be this object's own, so it is given the outcome;
        // after a rejected text that is the unchanged value.
        YStoreRelaxed(descriptor.real.value, YLoadRelaxed(self->value.real.value));
        output = YString();
        return;
    }
    output = self->ValueTextOf(YLoadRelaxed(descriptor.real.value));
}

// During a glide the direction decides, so a switch pressed at position 0 counts as on at once,
// long before it passes 0.5. Outside the switch mode the answer is false.
bool YMultiParameter::IsSwitchOn() const
{
    if (mode != YMultiParameterMode::Switch)
        return false;
    if (switching)
        return switchDirection > 0;
    return switchPosition >= 0.5;
}

// Starts a glide towards the far end, or turns one in progress: a switch reverses on each press, a
// trigger only goes back up when it is already falling. The targets do not move until
// AdvanceSwitch runs.
void YMultiParameter::Press()
{
    YScopedLock hold(&YMultiParameterLock());
    if (!switching) {
        switching = true;
        switchDirection = switchPosition < 0.5 ? 1.0 : -1.0;
    } else if (mode == YMultiParameterMode::Switch) {
        switchDirection = -switchDirection;
    } else if (mode == YMultiParameterMode::Trigger && switchDirection < 0) {
        switchDirection = 1.0;
    }
    // For a trigger this writes 0, as IsSwitchOn is false there, which re-arms the value for the
    // next press through SyncSwitch.
    YStoreRelaxed(value.real.value, IsSwitchOn() ? 1.0 : 0.0);
}

// Moves the glide by one block and applies it. A switch time of 1 at a rate of 48000 gives a span
// of 48000, so a block of 480 samples moves the position by 0.01. A switch stops at either end; a
// trigger turns round at 1 and stops at 0.
void YMultiParameter::AdvanceSwitch(int32_t samples)
{
    if (learning)
        return;
    {
        // Apply takes the processing lock as well; taking it here first keeps the lock order,
        // since the multiparameter lock is already held by then.
        auto holdProcessing = YScopedLock::YScopedLockOptional(ProcessingLock());
        YScopedLock hold(&YMultiParameterLock());
        if (!switching)
            return;
        // A glide shorter than one sample is a switch at once.
        double span = YLoadRelaxed(switchTime.real.value) * sampleRate;
        // The jump lands beyond the end on purpose: the clamping below then treats it as an
        // arrival.
        if (span >= 1)
            switchPosition += switchDirection * samples / span;
        else
            switchPosition = switchDirection > 0 ? 2.0 : -1.0;
        // Reaching an end counts as arriving there.
        if (switchPosition <= 0) {
            switchPosition = 0;
            switching = false;
        } else if (switchPosition >= 1) {
            switchPosition = 1;
            if (mode == YMultiParameterMode::Trigger)
                switchDirection = -1.0;
            else
                switching = false;
        }
        // The lock is re-entrant: applying inside it keeps a press out.
        Apply(false);
    }
}

// Presses the switch when the value and the state disagree, for instance after the value was set
// from outside. A trigger is never on, so any value of 0.5 or more presses it.
void YMultiParameter::SyncSwitch()
{
    if (mode != YMultiParameterMode::Switch && mode != YMultiParameterMode::Trigger)
        return;
    double d = CurrentValue();
    if ((d < 0.5) == IsSwitchOn())
        Press();
}
