// The host-neutral audio path: YAudioPlugin::ProcessAudio with bypass,
// oversampling and the output limit, and the base YAudioPlugin::InitProcessing.
// The channel-mode wrapper and the parameter ramps are in
// YAudioPluginChannelMode.cpp.
#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"
#include "framework/dsp/YCPUFeatures.h"
#include "framework/dsp/YIppVector.h"
#include "framework/dsp/YVector.h"
#include "framework/graphics/YWindows.h"
#include "framework/plugin/YAudioBlockProcessing.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YUpsampler.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE__) || defined(_M_X64) || defined(_M_IX86)
#include <xmmintrin.h>
#define Y_HAS_MXCSR 1
#else
#define Y_HAS_MXCSR 0
#endif

namespace {

// MXCSR bit 15: flush denormal results to zero.
constexpr unsigned FlushToZeroBit = 0x8000;

void ZeroOutputs(YAudioPlugin& plugin, float** outputs, int32_t groups, int32_t frames)
{
    for (int32_t g = 0; g < groups; ++g)
        for (int32_t c = 0; c < plugin.channelsPerGroup; ++c) {
            float* out = outputs[g * plugin.groupStride + c];
            if (out != nullptr)
                std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames));
        }
}

// Holds the processing lock for a block, without the virtual calls.
class YBlockLock
{
public:
    explicit YBlockLock(YProcessingLock& lock) : lock(lock) { lock.Enter(YSynchronizer::Infinite); }
    ~YBlockLock() { lock.Leave(); }
    YBlockLock(const YBlockLock&) = delete;
    YBlockLock& operator=(const YBlockLock&) = delete;

private:
    YProcessingLock& lock;
};

// Drops samples from the front of a queue until it holds exactly count.
void TrimQueue(YArrayQueue<float>& queue, int32_t count)
{
    float sink[256];
    while (queue.Queued() > count) {
        int32_t n = std::min<int32_t>(queue.Queued() - count, 256);
        queue.Read(sink, n);
    }
    if (queue.Queued() < count)
        queue.Fill(0.0f, count - queue.Queued());
}

// Samples a latency queue takes at a time: its storage, grown to the latency
// and one piece while processing is prepared, never grows in a block.
constexpr int32_t PassPiece = 256;

// One channel delayed by the latency through its queue (directly when there
// is no latency or the queue was never primed); replacing writes the output,
// else adds to it.
void PassDelayed(YArrayQueue<float>& queue, int32_t latency, const float* in, float* out, int32_t frames,
                 bool replacing)
{
    if (latency <= 0 || queue.Queued() == 0) {
        if (!replacing)
            YVectorAdd(out, in, frames);
        else if (in != out)
            std::memcpy(out, in, sizeof(float) * static_cast<size_t>(frames));
        return;
    }
    float piece[PassPiece];
    for (int32_t start = 0; start < frames; start += PassPiece) {
        const int32_t n = std::min(PassPiece, frames - start);
        queue.Write(in + start, n);
        queue.Read(piece, n);
        if (replacing)
            std::memcpy(out + start, piece, sizeof(float) * static_cast<size_t>(n));
        else
            YVectorAdd(out + start, piece, n);
    }
}

void Bypass(YAudioPlugin& plugin, float** inputs, float** outputs, int32_t frames, int32_t inGroups,
            int32_t outGroups, int32_t outChannels)
{
    int32_t both = inputs != nullptr ? std::min(inGroups, outGroups) : 0;
    for (int32_t g = 0; g < both; ++g)
        for (int32_t c = 0; c < outChannels; ++c) {
            int32_t slot = g * plugin.groupStride + c;
            float* in = inputs[slot];
            float* out = outputs[slot];
            if (out == nullptr)
                continue;
            if (in == nullptr) {
                std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames));
                continue;
            }
            PassDelayed(plugin.bypassQueues[slot], plugin.latency, in, out, frames, true);
        }
    for (int32_t g = both; g < outGroups; ++g)
        for (int32_t c = 0; c < plugin.channelsPerGroup; ++c) {
            float* out = outputs[g * plugin.groupStride + c];
            if (out != nullptr)
                std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames));
        }
}

// The channels of a group beyond those the mode routes (the rest of a
// surround group in a stereo mode), up to the ones the host gives, pass
// through delayed by the latency, so a host never plays what its output
// buffers held before. Entries that repeat an earlier pointer of their group
// stand for channels the host did not give: they are neither read nor
// written.
void PassChannelsNotRouted(YAudioPlugin& plugin, float** inputs, float** outputs, int32_t frames, int32_t inGroups,
                           int32_t outGroups, int32_t routed, bool replacing)
{
    const int32_t given = plugin.activeOutputChannels < 0
                              ? plugin.channelsPerGroup
                              : std::min(plugin.activeOutputChannels, plugin.channelsPerGroup);
    const auto repeats = [](float* const* group, int32_t c) {
        for (int32_t j = 0; j < c; ++j)
            if (group[j] == group[c])
                return true;
        return false;
    };
    for (int32_t g = 0; g < outGroups; ++g) {
        float** outGroup = outputs + g * plugin.groupStride;
        float** inGroup = inputs != nullptr && g < inGroups ? inputs + g * plugin.groupStride : nullptr;
        for (int32_t c = routed; c < given; ++c) {
            float* out = outGroup[c];
            if (out == nullptr || repeats(outGroup, c))
                continue;
            const float* in = inGroup != nullptr && !repeats(inGroup, c) ? inGroup[c] : nullptr;
            if (in == nullptr) {
                if (replacing)
                    std::memset(out, 0, sizeof(float) * static_cast<size_t>(frames));
                continue;
            }
            PassDelayed(plugin.bypassQueues[g * plugin.groupStride + c], plugin.latency, in, out, frames, replacing);
        }
    }
}

// Every channel routed (the usual case): nothing to pass.
inline void PassUnroutedChannels(YAudioPlugin& plugin, float** inputs, float** outputs, int32_t frames,
                                 int32_t inGroups, int32_t outGroups, int32_t routed, bool replacing)
{
    if (routed < plugin.channelsPerGroup)
        PassChannelsNotRouted(plugin, inputs, outputs, frames, inGroups, outGroups, routed, replacing);
}

// True when an input buffer is also an output buffer of another slot, or in
// any mode but plain stereo when the first input is the first output: the
// wrapper then works on copies of the inputs. Only the channels the effect
// touches count: a group's slots past them repeat its last channel and are
// neither read nor written.
// touched is YAudioBlock::ChannelsTouched of the block.
bool InputsNeedCopy(YAudioPlugin& plugin, float** inputs, float** outputs, int32_t groups, int32_t touched)
{
    if (inputs == nullptr)
        return false;
    if (plugin.blockChannelMode != YChannelMode::LeftRight && inputs[0] != nullptr && inputs[0] == outputs[0])
        return true;
    const int32_t channels = std::min(touched, plugin.groupStride);
    if (groups == 1) {
        // One group (stereo): each input against the other outputs.
        for (int32_t i = 0; i < channels; ++i) {
            const float* in = inputs[i];
            if (in == nullptr)
                continue;
            for (int32_t o = 0; o < channels; ++o)
                if (o != i && outputs[o] == in)
                    return true;
        }
        return false;
    }
    for (int32_t gi = 0; gi < groups; ++gi)
        for (int32_t ci = 0; ci < channels; ++ci) {
            const int32_t i = gi * plugin.groupStride + ci;
            if (inputs[i] == nullptr)
                continue;
            for (int32_t go = 0; go < groups; ++go)
                for (int32_t co = 0; co < channels; ++co) {
                    const int32_t o = go * plugin.groupStride + co;
                    if (o != i && outputs[o] == inputs[i])
                        return true;
                }
        }
    return false;
}

// All oversamplers the block needs exist (InitProcessing makes them).
bool UpsamplersReady(YAudioPlugin& plugin, int32_t groups, int32_t channels)
{
    for (int32_t g = 0; g < groups; ++g)
        for (int32_t c = 0; c < channels; ++c) {
            size_t slot = static_cast<size_t>(g * plugin.groupStride + c);
            if (slot >= plugin.upsamplers.size() || !plugin.upsamplers[slot])
                return false;
        }
    return true;
}

void ProcessOversampled(YAudioPlugin& plugin, float** inputs, float** outputs, int32_t frames, bool replacing,
                        int32_t inGroups, int32_t outGroups, int32_t outChannels)
{
    int32_t groups = std::max(inGroups, outGroups);
    int32_t factor = plugin.oversampling;
    for (int32_t g = 0; g < groups; ++g)
        for (int32_t c = 0; c < outChannels; ++c) {
            int32_t slot = g * plugin.groupStride + c;
            YUpsampler& up = *plugin.upsamplers[static_cast<size_t>(slot)];
            up.Update(factor, plugin.highQualityOversampling, plugin.hostSampleRate);
            // The interpolator's history must never hold a NaN or infinity.
            if (inputs[slot] != nullptr)
                YVectorSilenceNonFinite(inputs[slot], frames);
            up.Upsample(inputs[slot], frames);
            plugin.scratchPointers[slot] = up.UpsampledInput();
            plugin.oversampledOutputs[slot] = up.UpsampledOutput();
        }
    YAudioBlock::ProcessChannelMode(plugin, plugin.scratchPointers, plugin.oversampledOutputs, frames * factor);
    for (int32_t g = 0; g < outGroups; ++g)
        for (int32_t c = 0; c < outChannels; ++c) {
            int32_t slot = g * plugin.groupStride + c;
            if (outputs[slot] != nullptr)
                plugin.upsamplers[static_cast<size_t>(slot)]->Downsample(outputs[slot], frames, !replacing);
        }
    double limit = plugin.GetOutputLimit();
    if (limit >= 0.0)
        for (int32_t g = 0; g < outGroups; ++g)
            for (int32_t c = 0; c < outChannels; ++c) {
                float* out = outputs[g * plugin.groupStride + c];
                if (out != nullptr)
                    YVectorClip(out, frames, static_cast<float>(-limit), static_cast<float>(limit));
            }
}

// Stores the counts of a general block with what they follow from.
void KeepBlockCounts(YAudioPlugin& plugin, int32_t inChannels, int32_t outChannels, int32_t inGroups,
                     int32_t outGroups)
{
    YAudioPlugin::BlockCounts& kept = plugin.blockCounts;
    kept = {true,
            inChannels,
            outChannels,
            inGroups,
            outGroups,
            plugin.channelMode,
            plugin.channelsInUse,
            plugin.channelsPerGroup,
            plugin.inputPinNames.size(),
            plugin.outputPinNames.size()};
}

// A block the general path would run as one Process call on the host's
// buffers as they are: the kept counts still hold and are one stereo group
// each way, left and right, no bypass, no oversampling, every channel given
// (nothing for CompleteChannelPointers to fill), no input that is another
// channel's output (nothing to copy), and the processor flushes denormals.
bool IsPlainStereo(YAudioPlugin& plugin, float** inputs, float** outputs)
{
    const YAudioPlugin::BlockCounts& kept = plugin.blockCounts;
    if (!plugin.wholeBlockPath || !plugin.BlockCountsHold())
        return false;
    if (kept.inChannels != 2 || kept.outChannels != 2 || kept.inGroups != 1 || kept.outGroups != 1 ||
        plugin.channelsPerGroup != 2 || plugin.channelMode != YChannelMode::LeftRight || plugin.oversampling > 1 ||
        YLoadRelaxed(plugin.bypass) || !YCPUHasSSE2)
        return false;
    // A host that gives one channel has it repeated into the other.
    if (plugin.activeInputChannels == 1 || plugin.activeOutputChannels == 1)
        return false;
    return inputs != nullptr && inputs[0] != nullptr && inputs[1] != nullptr && outputs[1] != nullptr &&
           inputs[0] != outputs[1] && inputs[1] != outputs[0];
}

} // namespace

namespace YAudioBlock {

void SetFlushToZero()
{
#if Y_HAS_MXCSR
    // Reading the register is cheap, writing it is not: once set, it stays.
    const unsigned csr = _mm_getcsr();
    if ((csr & FlushToZeroBit) == 0)
        _mm_setcsr(csr | FlushToZeroBit);
#endif
}

int32_t ChannelsTouched(YAudioPlugin& plugin)
{
    return std::max(plugin.GetInputChannels(), plugin.GetOutputChannels());
}

void PrepareScratchBuffers(YAudioPlugin& plugin, int32_t frames)
{
    int32_t groups = std::max(plugin.GetInputGroups(), plugin.GetOutputGroups());
    int32_t channels = ChannelsTouched(plugin);
    size_t wanted = static_cast<size_t>(frames);
    for (int32_t g = 0; g < groups; ++g)
        for (int32_t c = 0; c < channels; ++c) {
            int32_t slot = g * plugin.groupStride + c;
            if (slot >= YAudioPlugin::MaxChannels)
                continue;
            std::vector<float>& buffer = plugin.scratchBuffers[slot];
            if (buffer.size() < wanted) {
                size_t capacity = std::max<size_t>(std::bit_ceil(wanted), 2);
                buffer.reserve(capacity);
                buffer.resize(wanted);
            }
            plugin.scratchPointers[slot] = buffer.data();
        }
}

} // namespace YAudioBlock

bool YAudioPlugin::QueueNote(int32_t offset, double beat, int32_t channel, int32_t pitch, double velocity, bool on)
{
    // Out of the MIDI range the note is dropped here, as the delivery would.
    if (channel < 0 || channel > 15 || pitch < 0 || pitch > 127)
        return true;
    return midiInputQueue.PushNote(offset, beat, static_cast<uint8_t>(channel), static_cast<uint8_t>(pitch), velocity,
                                   on);
}

bool YAudioPlugin::QueueController(int32_t offset, double beat, int32_t channel, int32_t controller, double value)
{
    if (channel < 0 || channel > 15 || controller < 0 || controller > 255)
        return true;
    return midiInputQueue.PushController(offset, beat, static_cast<uint8_t>(channel), static_cast<uint8_t>(controller),
                                         value);
}

bool YAudioPlugin::QueuePitchBend(int32_t offset, double beat, int32_t channel, double value)
{
    if (channel < 0 || channel > 15)
        return true;
    return midiInputQueue.PushPitchBend(offset, beat, static_cast<uint8_t>(channel), value);
}

void YAudioPlugin::DeliverQueuedMIDI()
{
    if (midiInputQueue.Empty())
        return;
    int32_t delivered = midiInputQueue.Drain([this](const YMIDIInputQueue::Event& event) {
        switch (event.kind) {
        case YMIDIInputQueue::Kind::Note:
            ProcessNotePerform(event.offset, event.beat, event.bytes[0], event.bytes[1], event.value, event.bytes[2]);
            break;
        case YMIDIInputQueue::Kind::Controller:
            ProcessMIDIController(event.offset, event.beat, event.bytes[0], event.bytes[1], event.value);
            break;
        case YMIDIInputQueue::Kind::PitchBend:
            ProcessPitchBend(event.offset, event.beat, event.bytes[0], event.value);
            break;
        default:
            ProcessMIDIEvent(event.offset, event.bytes);
            break;
        }
    });
    // What the MIDI handling posted waits for the user-interface thread.
    if (delivered > 0)
        if (YWindows* windows = YWindows::Get())
            windows->SetPendingFlag();
}

void YAudioPlugin::ProcessAudio(float** inputs, float** outputs, int32_t frames, bool replacing)
{
    YEntryGuard("YAudioPlugin::ProcessAudio", [&] {
        if (outputs == nullptr || frames <= 0)
            return;
        if (reinitCounter.load(std::memory_order_acquire) > 0) {
            ZeroOutputs(*this, outputs, std::min(GetOutputGroups(), MaxChannels / groupStride), frames);
            return;
        }
        YAudioBlock::SetFlushToZero();
        YBlockLock hold(processingLock);
        // Events queued after this look wait for the next block.
        const bool midi = !midiInputQueue.Empty();
        if (midi)
            DeliverQueuedMIDI();
        const uint32_t writes = hostValueWrites.load(std::memory_order_relaxed);
        const bool written = writes != hostValueWritesSeen;
        hostValueWritesSeen = writes;

        if (outputs[0] == nullptr)
            return;
        // A block longer than the last ramp sub-block may ramp: the general
        // path's.
        if (frames <= interpolationSubBlock && !midi && !written && replacing &&
            IsPlainStereo(*this, inputs, outputs) && ProcessWholeBlock(inputs, outputs, frames)) {
            ++wholeBlocks;
            NoteLatency();
            return;
        }
        int32_t inChannels = GetInputChannels();
        int32_t outChannels = GetOutputChannels();
        int32_t inGroups = std::min(GetInputGroups(), MaxChannels / groupStride);
        int32_t outGroups = std::min(GetOutputGroups(), MaxChannels / groupStride);
        KeepBlockCounts(*this, inChannels, outChannels, inGroups, outGroups);
        if (inputs != nullptr)
            CompleteChannelPointers(inputs, activeInputChannels, inGroups);
        CompleteChannelPointers(outputs, activeOutputChannels, outGroups);

        if (!YCPUHasSSE2 && inputs != nullptr)
            for (int32_t g = 0; g < inGroups; ++g)
                for (int32_t c = 0; c < inChannels; ++c) {
                    float* in = inputs[g * groupStride + c];
                    if (in != nullptr)
                        YVectorAddScalar(in, frames, YAudioBlock::DenormalGuard);
                }

        ProcessBlockBegin(inputs, outputs, frames, replacing);

        if (YLoadRelaxed(bypass)) {
            Bypass(*this, inputs, outputs, frames, inGroups, outGroups, outChannels);
            PassUnroutedChannels(*this, inputs, outputs, frames, inGroups, outGroups, outChannels, true);
            return;
        }
        blockChannelMode = channelMode;
        blockInputGroups = inGroups;
        blockOutputGroups = outGroups;

        float** used = inputs;
        int32_t groups = std::max(inGroups, outGroups);
        if (oversampling > 1 && inputs != nullptr && UpsamplersReady(*this, groups, outChannels)) {
            ProcessOversampled(*this, inputs, outputs, frames, replacing, inGroups, outGroups, outChannels);
        } else if (replacing) {
            // ChannelsTouched, from the counts read above.
            const int32_t channels = std::max(inChannels, outChannels);
            if (InputsNeedCopy(*this, inputs, outputs, std::min(groups, MaxChannels / groupStride), channels)) {
                YAudioBlock::PrepareScratchBuffers(*this, frames);
                for (int32_t g = 0; g < groups; ++g)
                    for (int32_t c = 0; c < channels; ++c) {
                        int32_t slot = g * groupStride + c;
                        if (inputs[slot] != nullptr)
                            std::memcpy(scratchPointers[slot], inputs[slot], sizeof(float) * static_cast<size_t>(frames));
                        else
                            std::memset(scratchPointers[slot], 0, sizeof(float) * static_cast<size_t>(frames));
                    }
                used = scratchPointers;
            }
            YAudioBlock::ProcessChannelMode(*this, used, outputs, frames);
        } else {
            YAudioBlock::PrepareScratchBuffers(*this, frames);
            YAudioBlock::ProcessChannelMode(*this, inputs, scratchPointers, frames);
            for (int32_t g = 0; g < groups; ++g)
                for (int32_t c = 0; c < outChannels; ++c) {
                    int32_t slot = g * groupStride + c;
                    if (g < outGroups && outputs[slot] != nullptr)
                        YVectorAdd(outputs[slot], scratchPointers[slot], frames);
                }
        }
        PassUnroutedChannels(*this, inputs, outputs, frames, inGroups, outGroups, outChannels, replacing);
        ProcessBlockEnd(used, outputs, frames, replacing);
        // An update applied in this block may have moved the latency; the
        // host is told on the user-interface thread.
        NoteLatency();
    });
}

void YAudioPlugin::InitProcessing()
{
    YEntryGuard("YAudioPlugin::InitProcessing", [&] {
        YScopedLock holdEditor(&editorLock);
        YScopedLock holdProcessing(&processingLock);
        blockCounts.valid = false;

        int32_t factor = std::max<int32_t>(oversampling, 1);
        sampleRate = hostSampleRate * factor;
        int32_t groups = std::min(std::max(GetInputGroups(), GetOutputGroups()), MaxChannels / groupStride);
        int32_t channels = YAudioBlock::ChannelsTouched(*this);
        if (factor > 1) {
            while (upsamplers.size() < static_cast<size_t>(MaxChannels))
                upsamplers.emplace_back(nullptr, &YDeleteUpsampler);
            for (int32_t g = 0; g < groups; ++g)
                for (int32_t c = 0; c < channels; ++c) {
                    UpsamplerHolder& up = upsamplers[static_cast<size_t>(g * groupStride + c)];
                    if (!up)
                        up.reset(YCreateUpsampler());
                    up->Update(factor, highQualityOversampling, hostSampleRate);
                    up->Configure();
                    up->Reserve(std::min(announcedBlockFrames, PreparedBlockLimit));
                }
        }
        if (announcedBlockFrames > 0)
            YAudioBlock::PrepareScratchBuffers(*this, std::min(announcedBlockFrames, PreparedBlockLimit));

        ApplyLatency();
    });
}

int32_t YAudioPlugin::HostLatency()
{
    // Asked after every block: no division without oversampling.
    const int32_t frames = std::max(0, GetLatency());
    if (oversampling <= 1)
        return frames;
    return frames / oversampling + (!upsamplers.empty() && upsamplers[0] ? upsamplers[0]->LatencyInHostFrames() : 0);
}

void YAudioPlugin::ApplyLatency()
{
    YScopedLock holdProcessing(&processingLock);
    // The latency is computed before the host adapter is told, so the host
    // never reads the previous configuration's value.
    UpdatePassThroughDelay();
    if (passThroughDelay > 0)
        passThroughQueue.Reserve(passThroughDelay + PreparedEffectFrames());
    latency = HostLatency();
    LatencyChanged();
    if (latency > 0) {
        int32_t both = std::min(GetInputGroups(), GetOutputGroups());
        both = std::min(both, MaxChannels / groupStride);
        // Every channel of a group (the bypass and the channels the mode does
        // not route) passes through its queue a piece at a time, in storage
        // made here.
        for (int32_t g = 0; g < both; ++g)
            for (int32_t c = 0; c < channelsPerGroup; ++c) {
                YArrayQueue<float>& queue = bypassQueues[g * groupStride + c];
                if (queue.StorageCount() < latency + PassPiece)
                    TrimQueue(queue, latency + PassPiece);
                TrimQueue(queue, latency);
            }
    }
}

void YAudioPlugin::NoteLatency()
{
    if (HostLatency() != latency)
        MarkLatencyReport();
}

void YAudioPlugin::MarkLatencyReport()
{
    if (!latencyReportPending.exchange(true, std::memory_order_acq_rel))
        refreshRequested.store(true, std::memory_order_release);
}

bool YAudioPlugin::ReportPendingLatency()
{
    // Never a host call under the lock: a caller holding it leaves the
    // report to the next one.
    if (processingLock.HeldByThisThread() || !latencyReportPending.exchange(false, std::memory_order_acq_rel))
        return false;
    ApplyLatency();
    if (hostAdapter != nullptr)
        hostAdapter->LatencyMoved();
    return true;
}
