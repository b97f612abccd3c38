// The channel-mode wrapper around the effect's processing: stereo pairs as
// left, right, mid, side, mid/side or with the right inverted; sub-blocks
// with parameter ramps and the musical position advanced per sub-block.
#include "framework/core/YException.h"
#include "framework/dsp/YDSPUtilities.h"
#include "framework/dsp/YVector.h"
#include "framework/plugin/YAudioBlockProcessing.h"
#include "framework/plugin/YAudioPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

constexpr double SecondsPerMinute = 60.0;

// Tells whether the steps around the effect run for this block. It needs a mode within the range
// other than LeftRight, an input, and exactly two channels that are both in use and routed.
// ProcessChannelMode asks once per block, so PreStep and PostStep run either both or not at all.
bool PairMode(YAudioPlugin& plugin, float** inputs, float** outputs)
{
    int32_t mode = plugin.blockChannelMode;
    if (mode == YChannelMode::LeftRight || mode < 0 || mode >= YChannelMode::Count)
        return false;
    if (inputs == nullptr || plugin.inputPinNames.empty())
        return false;
    // A negative channelsInUse means the whole group: with -1 in use and 2 channels per group,
    // inUse becomes 2.
    int32_t inUse = plugin.channelsInUse < 0 ? plugin.channelsPerGroup : plugin.channelsInUse;
    if (std::min(inUse, YChannelMode::Routed[mode]) != 2)
        return false;
    // The steps encode and decode in place on two buffers. If both slots pointed to one buffer,
    // the two results would overwrite each other.
    return inputs[0] != inputs[1] && outputs[0] != outputs[1];
}

// The channel a single-channel mode leaves alone, delayed like the effect.
void PassThrough(YAudioPlugin& plugin, float* in, float* out, int32_t frames)
{
    if (in == nullptr || out == nullptr)
        return;
    // Samples waiting in the queue are the delay. Writing and then reading the same number of
    // frames keeps the fill level, so with 64 samples queued the channel comes out 64 frames late.
    // An empty queue means no delay, and then a plain copy is enough.
    if (plugin.passThroughQueue.Queued() == 0) {
        if (in != out)
            std::memcpy(out, in, sizeof(float) * static_cast<size_t>(frames));
    } else {
        plugin.passThroughQueue.Write(in, frames);
        plugin.passThroughQueue.Read(out, frames);
    }
    float* single[1] = {out};
    plugin.ProcessPassThrough(single, single, frames);
}

// Swaps the pointers in the caller's arrays, not the samples. Whatever runs next, the effect
// included, sees the two channels in the other order until they are exchanged again.
void Exchange(float** inputs, float** outputs, int32_t i)
{
    std::swap(inputs[i], inputs[i + 1]);
    std::swap(outputs[i], outputs[i + 1]);
}

// Puts the channel that a single-channel mode works on into slot i of each pair. Encoding and
// inverting write into the input buffers themselves, so the original input is gone afterwards. A
// pair with a null input is skipped.
void PreStep(YAudioPlugin& plugin, float** inputs, float** outputs, int32_t groups, int32_t frames)
{
    for (int32_t g = 0; g < groups; ++g) {
        int32_t i = g * plugin.groupStride;
        float* left = inputs[i];
        float* right = inputs[i + 1];
        if (left == nullptr || right == nullptr)
            continue;
        switch (plugin.blockChannelMode) {
        case YChannelMode::Right:
            Exchange(inputs, outputs, i);
            break;
        case YChannelMode::Mid:
        case YChannelMode::MidSide:
            YMidSideEncode(left, right, left, right, frames);
            break;
        case YChannelMode::Side:
            // Encoding leaves mid in slot i and side in slot i + 1. The exchange then brings side
            // to the front for the effect, and mid becomes the channel that is passed through.
            YMidSideEncode(left, right, left, right, frames);
            Exchange(inputs, outputs, i);
            break;
        // PostStep has no case for this mode, so the inversion stays in the signal.
        case YChannelMode::LeftRightInverted:
            YVectorScale(right, frames, -1.0f);
            break;
        default:
            break;
        }
    }
}

// Runs after the whole block is processed and needs the pointers to the block's start. The
// untouched channel is filled in first, because decoding to left and right needs both halves of
// the pair at the same delay.
void PostStep(YAudioPlugin& plugin, float** inputs, float** outputs, int32_t groups, int32_t frames)
{
    for (int32_t g = 0; g < groups; ++g) {
        int32_t i = g * plugin.groupStride;
        switch (plugin.blockChannelMode) {
        case YChannelMode::Left:
            PassThrough(plugin, inputs[i + 1], outputs[i + 1], frames);
            break;
        case YChannelMode::Right:
            // The pointers are still exchanged here, so slot i + 1 is the left channel. Exchanging
            // first would copy the unprocessed right input over the effect's result.
            PassThrough(plugin, inputs[i + 1], outputs[i + 1], frames);
            Exchange(inputs, outputs, i);
            break;
        case YChannelMode::Mid:
            PassThrough(plugin, inputs[i + 1], outputs[i + 1], frames);
            if (outputs[i] != nullptr && outputs[i + 1] != nullptr)
                YMidSideDecode(outputs[i], outputs[i + 1], outputs[i], outputs[i + 1], frames);
            break;
        case YChannelMode::Side:
            // Slot i + 1 is mid until the exchange. After it, mid is in slot i and the processed
            // side in slot i + 1, the order the decoder is given in the other modes too.
            PassThrough(plugin, inputs[i + 1], outputs[i + 1], frames);
            Exchange(inputs, outputs, i);
            if (outputs[i] != nullptr && outputs[i + 1] != nullptr)
                YMidSideDecode(outputs[i], outputs[i + 1], outputs[i], outputs[i + 1], frames);
            break;
        case YChannelMode::MidSide:
            if (outputs[i] != nullptr && outputs[i + 1] != nullptr)
                YMidSideDecode(outputs[i], outputs[i + 1], outputs[i], outputs[i + 1], frames);
            break;
        default:
            break;
        }
    }
}

YAudioPlugin::AutomationAdapter* RecordAdapter(YAudioPlugin& plugin, const YAudioPlugin::InterpolationRecord& r)
{
    if (r.adapter < 0 || r.adapter >= plugin.GetAutomationAdapterCount())
        return nullptr;
    return plugin.GetAutomationAdapter(r.adapter);
}

// The adapters of one step of ramp writes, each told once when the step is
// over (records of one adapter are neighbours in the table).
class RampStep
{
public:
    RampStep() = default;
    RampStep(const RampStep&) = delete;
    RampStep& operator=(const RampStep&) = delete;
    // Covers a step that is left early by an exception. After an explicit End the pointer is null
    // and this does nothing.
    ~RampStep() { End(); }
    void Wrote(YAudioPlugin::AutomationAdapter& adapter)
    {
        // Only a change of adapter ends the previous one, so three neighbouring records of one
        // adapter lead to a single EndRampWrites.
        if (&adapter == last)
            return;
        End();
        last = &adapter;
    }
    void End()
    {
        if (last != nullptr)
            last->EndRampWrites();
        last = nullptr;
    }

private:
    YAudioPlugin::AutomationAdapter* last = nullptr;
};

// Rounds of re-applying a host value that keeps moving while it is applied.
constexpr int32_t HostValueRounds = 4;

// After a ramp wrote the public value: when a host set the parameter since
// the ramp took its count, the ramp stops and the host's last value is put
// back (again while the host keeps writing, a bounded number of times).
void KeepHostValue(YAudioPlugin::AutomationAdapter& adapter, YAudioPlugin::InterpolationRecord& r)
{
    uint32_t seen = r.writesSeen.load(std::memory_order_acquire);
    if (r.hostWrites.load(std::memory_order_acquire) == seen)
        return;
    // With the ramp stopped and reference and target both set to the host's value below, the next
    // block starts from that value and has a step of 0 unless the host writes again.
    r.active = false;
    for (int32_t round = 0; round < HostValueRounds; ++round) {
        // The count is read before the value and compared again after SetValue. Equal counts show
        // that no counted write came in between; otherwise another round picks up the newer value.
        seen = r.hostWrites.load(std::memory_order_acquire);
        double x = r.hostValue.load(std::memory_order_acquire);
        adapter.SetValue(r.parameter, x, true);
        r.reference = x;
        r.target = x;
        if (r.hostWrites.load(std::memory_order_acquire) == seen)
            break;
    }
    r.writesSeen.store(seen, std::memory_order_release);
    r.rampsPublic.store(false, std::memory_order_release);
}

} // namespace

namespace YAudioBlock {

void ProcessChannelMode(YAudioPlugin& plugin, float** inputs, float** outputs, int32_t frames)
{
    const int32_t inGroups = plugin.blockInputGroups;
    const int32_t outGroups = plugin.blockOutputGroups;
    bool pairs = PairMode(plugin, inputs, outputs);
    if (pairs)
        PreStep(plugin, inputs, outputs, std::min(inGroups, outGroups), frames);

    // At least 1, because limit is the divisor when the sub-blocks are counted.
    int32_t limit = std::max(plugin.maxSubBlock, 1);
    bool ramps = false;
    if (frames > plugin.interpolationSubBlock) {
        ramps = InterpolationPrepare(plugin, frames);
        if (ramps && plugin.interpolationSubBlock > 0)
            limit = std::min(limit, plugin.interpolationSubBlock);
    }

    if (frames <= limit) {
        plugin.Process(inputs, outputs, frames);
    } else {
        // Rounds the number of sub-blocks up and the length down. 100 frames with a limit of 32
        // give 131 / 32 = 4 sub-blocks of 25; 101 frames give length 25 again and a fifth
        // sub-block of 1 frame. The 64-bit sum cannot overflow.
        int32_t count = static_cast<int32_t>((static_cast<int64_t>(limit) + frames - 1) / limit);
        int32_t length = frames / count;
        double position = 0.0;
        double perFrame = 0.0;
        if (plugin.wantsTimeInfo && plugin.sampleRate > 0) {
            position = plugin.musicalPosition;
            // Beats per frame: at tempo 120 and 48000 Hz this is 120 / (60 * 48000), so 24000
            // frames advance the position by one beat.
            perFrame = plugin.tempo / (SecondsPerMinute * plugin.sampleRate);
        }
        // Copies that the loop moves forward, since PostStep still needs the caller's pointers at
        // the start of the block. Both caller arrays must have MaxChannels entries, with null for
        // unused ones.
        float* in[YAudioPlugin::MaxChannels];
        float* out[YAudioPlugin::MaxChannels];
        for (int32_t s = 0; s < YAudioPlugin::MaxChannels; ++s) {
            in[s] = inputs != nullptr ? inputs[s] : nullptr;
            out[s] = outputs[s];
        }
        int32_t remaining = frames;
        for (;;) {
            int32_t d = std::min(length, remaining);
            if (plugin.wantsTimeInfo)
                YStoreRelaxed(plugin.musicalPosition, position);
            plugin.Process(inputs != nullptr ? in : nullptr, out, d);
            remaining -= d;
            // Leaves before the ramps advance: after the last sub-block the final step to the
            // target belongs to InterpolationFinish.
            if (remaining <= 0)
                break;
            position += d * perFrame;
            if (ramps)
                InterpolationProcess(plugin, d);
            for (int32_t s = 0; s < YAudioPlugin::MaxChannels; ++s) {
                if (in[s] != nullptr)
                    in[s] += d;
                if (out[s] != nullptr)
                    out[s] += d;
            }
        }
    }
    if (ramps)
        InterpolationFinish(plugin);

    if (pairs)
        PostStep(plugin, inputs, outputs, std::min(inGroups, outGroups), frames);
}

bool InterpolationPrepare(YAudioPlugin& plugin, int32_t frames)
{
    return YEntryGuard("YAudioPlugin::InterpolationPrepare", false, [&] {
        auto& table = plugin.interpolationTable;
        // There is no earlier value to ramp from yet, so the current values become the references
        // and this block runs without ramps.
        if (plugin.interpolationFresh) {
            plugin.interpolationFresh = false;
            for (int32_t index : plugin.interpolatedRecords) {
                auto& r = table[static_cast<size_t>(index)];
                if (auto* adapter = RecordAdapter(plugin, r))
                    r.reference = adapter->GetValue(r.parameter);
            }
            return false;
        }
        bool any = false;
        for (int32_t index : plugin.interpolatedRecords) {
            auto& r = table[static_cast<size_t>(index)];
            auto* adapter = RecordAdapter(plugin, r);
            // The count first: a write counted here is already in the value.
            r.writesSeen.store(r.hostWrites.load(std::memory_order_acquire), std::memory_order_release);
            r.target = adapter != nullptr ? adapter->GetValue(r.parameter) : r.reference;
            // Holds the whole distance here and is divided by the frames further down. From 0 to 1
            // over 100 frames it becomes 0.01, so sub-blocks of 25 run at 0, 0.25, 0.5 and 0.75,
            // and InterpolationFinish writes 1.
            r.step = r.target - r.reference;
            r.active = std::fabs(r.step) > InterpolationThreshold;
            any = any || r.active;
        }
        // The references stay as they are on this way out, so moves below the threshold add up
        // over the blocks until they are large enough to ramp.
        if (!any || frames <= 1)
            return false;
        RampStep step;
        for (int32_t index : plugin.interpolatedRecords) {
            auto& r = table[static_cast<size_t>(index)];
            auto* adapter = RecordAdapter(plugin, r);
            if (r.active && adapter != nullptr) {
                r.step /= frames;
                r.current = r.reference;
                r.separate = adapter->RampsSeparately(r.parameter);
                if (!r.separate) {
                    // The target is stored before the flag, so a thread that reads the flag with
                    // acquire order and finds it set also sees this target.
                    r.published.store(r.target, std::memory_order_release);
                    r.rampsPublic.store(true, std::memory_order_release);
                }
                adapter->SetInterpolating(r.parameter, true);
                // The adapter already holds the new value, so the old one is written back for the
                // first sub-block to start from.
                adapter->SetRampValue(r.parameter, r.current);
                step.Wrote(*adapter);
                if (!r.separate)
                    KeepHostValue(*adapter, r);
            } else {
                r.active = false;
                r.reference = r.target;
            }
        }
        // Ends the last adapter's writes before the plug-in updates its parameters; waiting for
        // the destructor would reverse that order.
        step.End();
        plugin.UpdateParameters();
        return true;
    });
}

void InterpolationProcess(YAudioPlugin& plugin, int32_t frames)
{
    YEntryGuard("YAudioPlugin::InterpolationProcess", [&] {
        RampStep step;
        for (int32_t index : plugin.interpolatedRecords) {
            auto& r = plugin.interpolationTable[static_cast<size_t>(index)];
            if (!r.active)
                continue;
            // Called between sub-blocks with the length just processed, so current is the value at
            // the start of the next one.
            r.current += frames * r.step;
            if (auto* adapter = RecordAdapter(plugin, r)) {
                adapter->SetRampValue(r.parameter, r.current);
                step.Wrote(*adapter);
                if (!r.separate)
                    KeepHostValue(*adapter, r);
            }
        }
        step.End();
        plugin.UpdateParameters();
    });
}

void InterpolationFinish(YAudioPlugin& plugin)
{
    YEntryGuard("YAudioPlugin::InterpolationFinish", [&] {
        RampStep step;
        for (int32_t index : plugin.interpolatedRecords) {
            auto& r = plugin.interpolationTable[static_cast<size_t>(index)];
            // Done for stopped and idle records too. Where KeepHostValue ended the ramp, the
            // target is already the host's value.
            r.reference = r.target;
            if (!r.active)
                continue;
            r.active = false;
            auto* adapter = RecordAdapter(plugin, r);
            if (adapter == nullptr)
                continue;
            // A separate ramp ends by reading the value again, which holds
            // the host's last write; a public one ends on its target.
            adapter->SetInterpolating(r.parameter, false);
            if (!r.separate) {
                // The summed value is still one sub-block short, so the target itself is written.
                adapter->SetRampValue(r.parameter, r.target);
                step.Wrote(*adapter);
                KeepHostValue(*adapter, r);
                r.rampsPublic.store(false, std::memory_order_release);
            }
        }
        step.End();
        plugin.UpdateParameters();
    });
}

} // namespace YAudioBlock
