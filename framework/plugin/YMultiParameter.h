#pragma once

#include "framework/core/YObject.h"
#include "framework/core/YString.h"
#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YEnvelope.h"
#include "framework/dsp/YEnvelopeComputer.h"
#include "framework/plugin/YPluginInfo.h"

#include <cstdint>
#include <memory>
#include <vector>

class YAudioPlugin;
class YXmlItem;
class ParameterBaseCustom;
template <class Base>
class ParameterFloatT;

// How a multiparameter or a MIDI controller moves its target.
namespace YRangeMode {
constexpr int32_t UpAndDown = 0;
constexpr int32_t FullRange = 1;
constexpr int32_t UpOnly = 2;
constexpr int32_t DownOnly = 3;
constexpr int32_t Interval = 4;
constexpr int32_t Count = 5;
} // namespace YRangeMode

namespace YMultiParameterMode {
constexpr int32_t Normal = 0;
constexpr int32_t Switch = 1;
constexpr int32_t Trigger = 2;
constexpr int32_t Count = 3;
} // namespace YMultiParameterMode

namespace YMultiParameterValueMode {
constexpr int32_t Percents = 0;
constexpr int32_t ByFirstParameter = 1;
constexpr int32_t Count = 2;
} // namespace YMultiParameterValueMode

// The text of item index of a fixed table (empty outside it), and the index
// of the item equal to a text (accents and ASCII case ignored; 0 when none
// matches).
YString YNameOf(const char* const* names, int32_t count, int32_t index);
int32_t YParseName(const char* const* names, int32_t count, const YString& text);

// Item texts ("Up and down" ..., "Normal" ..., "Percents" ...); empty
// outside the range.
YString YRangeModeName(int32_t index);
YString YMultiParameterModeName(int32_t index);
YString YMultiParameterValueModeName(int32_t index);
// The index of the item equal to the text (accents and ASCII case ignored);
// 0 when none matches.
int32_t YParseRangeMode(const YString& text);
int32_t YParseMultiParameterMode(const YString& text);
int32_t YParseMultiParameterValueMode(const YString& text);

// The transfer of a position a (-1..1) through a range. Not clamped here:
// the parameter API clamps what reaches a parameter.
double YMultiParameterTransfer(double a, double value, double maximum, double range, int32_t mode, bool invert);

// The one process-wide lock of every multiparameter's targets and switch
// movement. Taken inside the processing lock when both are needed.
YLock& YMultiParameterLock();

// One parameter a multiparameter drives.
class YMultiParameterTarget : public YObject
{
public:
    YMultiParameterTarget();
    YMultiParameterTarget(const YMultiParameterTarget& other);
    YMultiParameterTarget& operator=(const YMultiParameterTarget& other);

    // Stores (store true) or loads the attributes of one "Parameter" element.
    // After loading the target index is found again through the owner.
    void Store(YXmlItem& item, bool store, YAudioPlugin* owner);
    // Target index from the name, then the name from that parameter's id.
    void Resolve(YAudioPlugin* owner);
    // Rebuilds the evaluator from the shape (under YMultiParameterLock).
    void RebuildShape();
    double EvaluateShape(double x);

    int32_t target = 0;
    YString targetName;
    YParameterDescriptor value;     // 0..1, 0.5
    YParameterDescriptor maximum;   // 0..1, 0.5
    YParameterDescriptor range;     // 0..1, 1.0
    int32_t rangeMode = YRangeMode::UpAndDown;
    bool invert = false;
    bool useFirstRange = false;
    bool enabled = true;
    bool shapeEnabled = false;
    YEnvelope shape;
    YEnvelopeComputer shapeEvaluator;
    double learnedMinimum = 0;
    double learnedMaximum = 0;
    // Smart learn keeps this target only when it was moved.
    bool mustLearn = false;
};

// One host-automatable value that drives other parameters of the plug-in.
class YMultiParameter : public YObject
{
public:
    explicit YMultiParameter(int32_t number = 0);
    ~YMultiParameter() override;
    YMultiParameter(const YMultiParameter&) = delete;
    YMultiParameter& operator=(const YMultiParameter&) = delete;

    // Moves every enabled target, under the owner's processing lock and then
    // YMultiParameterLock. Refused while learning or already running on this
    // thread.
    bool Apply(bool sendAll);
    double MapFirstTarget(double x);
    YString ValueText();
    YString ValueTextOf(double x);
    // Sets the value from a typed text (and applies it); unreachable values
    // in mode "By first parameter" are ignored.
    void ParseValueText(const YString& text);
    // The value descriptor's text converter (context: the multiparameter).
    static void ValueConverter(YString& output, YParameterDescriptor& descriptor, const YString& input,
                               intptr_t context);

    bool IsSwitchOn() const;
    void Press();
    // Audio thread, once per block.
    void AdvanceSwitch(int32_t samples);
    void SyncSwitch();

    // Makes this record an exact copy of another: every target copied, the
    // name, group, info, modes, the enable, value and switch-time parts and
    // the switch state (under YMultiParameterLock).
    void CopyFrom(const YMultiParameter& other);
    // Smart learn: the multiparameter drives nothing and every reported
    // parameter change is recorded. With replace the list is cut to its
    // first target, which must then be moved to stay; without it every
    // target's record starts again (under YMultiParameterLock).
    void StartLearning(bool replace);

    YMultiParameterTarget* FirstTarget() const { return targets.front().get(); }
    // The plain value the multiparameter applies in mode Normal.
    double CurrentValue() const;

    std::vector<std::unique_ptr<YMultiParameterTarget>> targets;
    YAudioPlugin* owner = nullptr;
    bool learning = false;
    // The running smart learn began by clearing the targets.
    bool clearOnLearn = false;
    YString name;
    YString group;
    YParameterDescriptor enableSwitch;   // "Enabled"
    YParameterDescriptor value;          // "MultiParameter n"
    ParameterFloatT<ParameterBaseCustom>* valueAdapter = nullptr;
    YString info;
    int32_t mode = YMultiParameterMode::Normal;
    int32_t valueMode = YMultiParameterValueMode::Percents;
    bool switching = false;
    double switchPosition = 0;
    double switchDirection = 1;
    double sampleRate = 44100;
    YParameterDescriptor switchTime;     // seconds 0..60, default 1
    int32_t number = 0;
    bool busy = false;

private:
    // The owner's processing lock (null without an owner): always taken
    // before YMultiParameterLock.
    YSynchronizer* ProcessingLock() const;

    bool inValueText = false;
};
