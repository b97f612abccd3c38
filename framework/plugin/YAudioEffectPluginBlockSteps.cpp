// The effect adapter's steps around every block (multiparameter switches
// and the sub-block limit) and the multiparameter learning from automation.
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"

#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double Unset = -1.0;
// An unset end holds -1 and is recognised by being below -0.5, so a learned value of 0 still
// counts as set.
constexpr double UnsetBelow = -0.5;
constexpr double SameValue = 1e-50;
constexpr double MovedBy = 1e-20;

// A placeholder is active only when the learn saw it move, say from 0.2 to 0.6. Another target is
// also active when the learn never touched it (minimum still -1) or when its value and maximum
// already differ. What remains inactive is a target reported at one single value whose value
// equals its maximum.
bool TargetIsActive(const YMultiParameterTarget& t, bool placeholder)
{
    if (placeholder)
        return t.learnedMaximum - MovedBy > t.learnedMinimum;
    return t.learnedMinimum < UnsetBelow || t.learnedMaximum - MovedBy > t.learnedMinimum ||
           std::fabs(t.value.real.value - t.maximum.real.value) >= SameValue;
}

} // namespace

// Sets the two sub-block sizes for the coming block. A running modulator or a multiparameter in
// the middle of a switch asks for the finer division; one that is still learning does not.
void YAudioEffectPluginToAudioPluginAdapter::ProcessBlockBegin(float** inputs, float**, int32_t frames, bool)
{
    switchingMultiParameter = false;
    for (auto& m : modulators)
        if (m != nullptr && m->IsRunning())
            switchingMultiParameter = true;
    for (YMultiParameter& mp : multiParameters) {
        if (mp.mode != YMultiParameterMode::Switch && mp.mode != YMultiParameterMode::Trigger)
            continue;
        mp.SyncSwitch();
        if (mp.switching && !mp.learning) {
            switchingMultiParameter = true;
            break;
        }
    }
    // The meters need the window system; without an editor they receive
    // nothing (inputs and frames are only read by them).
    (void)inputs;
    (void)frames;
    int32_t lfo = std::max(maxLFOBlockSize, 1);
    // With an effectBlockLimit of 1024 and a maxLFOBlockSize of 64, a switching block is cut at 64
    // frames and a quiet one at 1024. The ramp size on the next line is 64 in both cases.
    maxSubBlock = switchingMultiParameter ? std::min(effectBlockLimit, lfo) : effectBlockLimit;
    interpolationSubBlock = lfo;
}

void YAudioEffectPluginToAudioPluginAdapter::ProcessBlockEnd(float**, float**, int32_t, bool)
{
    ResetMeterGains();
}

void YAudioEffectPluginToAudioPluginAdapter::ResetMeterGains()
{
    // The meters have read the block's gain factors; the effect starts the
    // next block from no reduction.
    if (YPluginInfo* info = GetEffectInfo(); info != nullptr && info->meters != nullptr)
        info->meters->ResetGains();
}

// Returns the meters' live values, not a copy. Callers must expect null, which is the result when
// gain reduction is off or the effect has no info or no meters.
const float* YAudioEffectPluginToAudioPluginAdapter::GetGainReductionValues() const
{
    YPluginInfo* info = gainReduction ? GetEffectInfo() : nullptr;
    return info != nullptr && info->meters != nullptr ? info->meters->values : nullptr;
}

void YAudioEffectPluginToAudioPluginAdapter::LearnMultiParameterTarget(int32_t index, double value)
{
    for (YMultiParameter& mp : multiParameters) {
        if (!mp.learning)
            continue;
        YScopedLock hold(&YMultiParameterLock());
        YMultiParameterTarget* target = nullptr;
        for (auto& t : mp.targets)
            if (t->target == index) {
                target = t.get();
                break;
            }
        if (target == nullptr) {
            auto made = std::make_unique<YMultiParameterTarget>();
            made->target = index;
            made->targetName = GetParameterName(index);
            // Value and maximum start equal, so TargetIsActive rejects this target at the end of
            // the learn unless it was really moved.
            made->value.real.value = 0.5;
            made->maximum.real.value = 0.5;
            made->learnedMinimum = Unset;
            made->learnedMaximum = Unset;
            target = made.get();
            mp.targets.push_back(std::move(made));
        }
        // The first report only records the position. The target's mode, value and range stay as
        // they were until a second, different value arrives.
        if (target->learnedMinimum < UnsetBelow) {
            target->learnedMinimum = target->learnedMaximum = value;
        } else if (std::fabs(target->learnedMinimum - value) < SameValue &&
                   std::fabs(target->learnedMaximum - value) < SameValue) {
            continue;
        } else {
            target->learnedMinimum = std::min(target->learnedMinimum, value);
            target->learnedMaximum = std::max(target->learnedMaximum, value);
            target->rangeMode = YRangeMode::Interval;
            target->value.real.value = target->learnedMinimum;
            target->maximum.real.value = target->learnedMaximum;
            target->range.real.value = target->learnedMaximum - target->learnedMinimum;
        }
    }
}

// Ends the learn and keeps only the active targets, enabling each of them. The list never becomes
// empty here: a last inactive target is switched off instead of removed.
void YAudioEffectPluginToAudioPluginAdapter::FinishMultiParameterLearn(int32_t number)
{
    if (number < 0 || number >= YMultiParameterCount)
        return;
    YMultiParameter& mp = multiParameters[number];
    YScopedLock hold(&YMultiParameterLock());
    mp.learning = false;
    auto& targets = mp.targets;
    size_t i = 0;
    while (i < targets.size()) {
        // The target kept by a replacing learn must have been moved.
        bool active = TargetIsActive(*targets[i], targets[i]->mustLearn);
        if (active) {
            targets[i]->enabled = true;
            ++i;
        } else if (i > 0) {
            // The next target slides into position i, so i must not advance or that target would
            // escape the test.
            targets.erase(targets.begin() + static_cast<ptrdiff_t>(i));
        } else if (targets.size() > 1) {
            *targets[0] = *targets[1];
            // The first object stays in the list and has just taken over the second one's content.
            // With i still 0, that content is tested on the next pass.
            targets.erase(targets.begin() + 1);
        } else {
            targets[0]->enabled = false;
            ++i;
        }
    }
}

void YAudioEffectPluginToAudioPluginAdapter::PruneMultiParameterTargets(YMultiParameter& mp)
{
    YScopedLock hold(&YMultiParameterLock());
    auto& targets = mp.targets;
    size_t i = 0;
    while (i < targets.size()) {
        // Resolve comes before the range test, so the test judges the index as it stands after
        // resolving.
        targets[i]->Resolve(this);
        bool exists = targets[i]->target >= 0 && targets[i]->target < GetTotalParameterCount();
        if (exists) {
            ++i;
        } else if (i > 0) {
            targets.erase(targets.begin() + static_cast<ptrdiff_t>(i));
        } else if (targets.size() > 1) {
            *targets[0] = *targets[1];
            targets.erase(targets.begin() + 1);
        } else {
            // A sole target is kept, switched off, instead of failing the
            // rebuild half way.
            targets[0]->enabled = false;
            ++i;
        }
    }
}
