// The VST 2.4 adapter's audio thread: processing calls, time information,
// incoming and outgoing MIDI.
#include "framework/plugin/vst2/YAudioPluginVSTAdapter.h"

#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"
#include "framework/plugin/YHostTransport.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Vst2 {

namespace {

constexpr double CycleEpsilon = 1e-20;
constexpr int32_t SurroundGroup = 8;

} // namespace

// PerformProcessing is an entry guard of its own.
void YAudioPluginVSTAdapter::processReplacing(float** inputs, float** outputs, VstInt32 frames)
{
    PerformProcessing(inputs, outputs, frames, true);
}

void YAudioPluginVSTAdapter::process(float** inputs, float** outputs, VstInt32 frames)
{
    PerformProcessing(inputs, outputs, frames, false);
}

void YAudioPluginVSTAdapter::PerformProcessing(float** inputs, float** outputs, VstInt32 frames, bool replacing)
{
    YEntryGuard("YAudioPluginVSTAdapter::PerformProcessing", [&] {
        if (plugin == nullptr || frames <= 0 || outputs == nullptr)
            return;
        PrepareProcessing();
        // The host's arrays hold exactly numInputs and numOutputs pointers:
        // they are copied into groups of the plug-in's stride, each group's
        // missing entries repeating its last channel, and never written.
        int32_t k = std::clamp(plugin->channelsPerGroup, 1, SurroundGroup);
        constexpr int32_t stride = YAudioPlugin::groupStride;
        float** in = blockInputs.data();
        float** out = blockOutputs.data();
        int32_t inPins = inputs != nullptr ? std::max(cEffect.numInputs, 0) : 0;
        int32_t outPins = std::max(cEffect.numOutputs, 0);
        BlockLayout& layout = blockLayout;
        if (layout.inPins != inPins || layout.outPins != outPins || layout.perGroup != k) {
            constexpr int32_t maxGroups = YAudioPlugin::MaxChannels / stride;
            layout = {inPins, outPins, k, std::min((inPins + k - 1) / k, maxGroups),
                      std::min((outPins + k - 1) / k, maxGroups)};
        }
        const int32_t inGroups = layout.inGroups;
        const int32_t outGroups = layout.outGroups;
        if (k == 2 && inPins == 2 && outPins == 2 && blockInputSlots == stride && blockOutputSlots == stride) {
            // One stereo group each way, as in the block before: FillGroupSlots'
            // layout in straight stores.
            FillStereoGroup(in, inputs);
            FillStereoGroup(out, outputs);
        } else {
            FillGroupSlots(in, blockInputSlots, inputs, inPins, k, inGroups);
            FillGroupSlots(out, blockOutputSlots, outputs, outPins, k, outGroups);
        }
        if (out[0] != nullptr)
            plugin->ProcessAudio(inPins > 0 ? in : nullptr, out, frames, replacing);
        FlushMidi();
        ReportMovedLatency();
    });
}

void YAudioPluginVSTAdapter::FillGroupSlots(float** slots, int32_t& used, float* const* pins, int32_t pinCount,
                                            int32_t perGroup, int32_t groups)
{
    constexpr int32_t stride = YAudioPlugin::groupStride;
    const int32_t k = perGroup;
    for (int32_t g = 0; g < groups; ++g) {
        float** group = slots + g * stride;
        const int32_t given = std::clamp(pinCount - g * k, 0, k);
        float* const rest = given == k ? pins[g * k + k - 1] : nullptr;
        for (int32_t c = 0; c < stride; ++c)
            group[c] = rest;
        for (int32_t c = 0; c < given; ++c)
            group[c] = pins[g * k + c];
    }
    const int32_t now = groups * stride;
    std::fill(slots + std::min(now, used), slots + used, nullptr);
    used = now;
}

void YAudioPluginVSTAdapter::FillStereoGroup(float** slots, float* const* pins)
{
    float* const left = pins[0];
    float* const right = pins[1];
    slots[0] = left;
    for (int32_t c = 1; c < YAudioPlugin::groupStride; ++c)
        slots[c] = right;
}

void YAudioPluginVSTAdapter::ReportMovedLatency()
{
    if (!plugin->HasPendingLatencyReport())
        return;
    // The delay queues follow on the next call from the host's other
    // threads (ReportPendingLatency); a re-initialisation holding the lock
    // leaves the report to the next block.
    YLock& lock = plugin->GetProcessingLock();
    if (lock.Acquire(0) != 0)
        return;
    int32_t latency = plugin->HostLatency();
    lock.Release();
    if (hostLatency.exchange(latency) == latency)
        return;
    setInitialDelay(latency);
    ioChanged();
}

void YAudioPluginVSTAdapter::TakeTime(const VstTimeInfo& time)
{
    // A tempo the host does not mark valid, or cannot give as a positive
    // number, is no tempo: the last one is kept and synchronisation runs free.
    plugin->tempoGiven = (time.flags & kVstTempoValid) != 0 && std::isfinite(time.tempo) && time.tempo > 0.0;
    if (plugin->tempoGiven)
        plugin->tempo = time.tempo;
    if (std::isfinite(time.ppqPos))
        YStoreRelaxed(plugin->musicalPosition, time.ppqPos);
    plugin->timeSignatureNumerator = time.timeSigNumerator;
    plugin->timeSignatureDenominator = time.timeSigDenominator;
    if (std::isfinite(time.barStartPos))
        plugin->barStartPosition = YHostTransport::SnapBarStart(time.barStartPos, time.timeSigDenominator);
}

void YAudioPluginVSTAdapter::PrepareProcessing()
{
    YEntryGuard("YAudioPluginVSTAdapter::PrepareProcessing", [&] {
        if (!plugin->wantsTimeInfo)
            return;
        VstTimeInfo* time = getTimeInfo(ProcessTimeFilter);
        if (time == nullptr) {
            plugin->tempoGiven = false;
            return;
        }
        TakeTime(*time);
        if (time->cycleEndPos - CycleEpsilon > time->cycleStartPos) {
            plugin->cycleStart = time->cycleStartPos;
            plugin->cycleEnd = time->cycleEndPos;
        } else {
            plugin->cycleStart = -1.0;
            plugin->cycleEnd = -1.0;
        }
        YHostTransport::UpdatePlaying(*plugin, (time->flags & kVstTransportPlaying) != 0, lastSongPosition);
    });
}

VstInt32 YAudioPluginVSTAdapter::processEvents(VstEvents* events)
{
    return YEntryGuard("YAudioPluginVSTAdapter::processEvents", 1, [&] {
        if (plugin == nullptr || events->numEvents <= 0)
            return 1;
        if (VstTimeInfo* time = getTimeInfo(EventTimeFilter))
            TakeTime(*time);
        // Queued for the next block, which delivers them under the
        // processing lock: a state load holding it makes nobody wait here.
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            const VstEvent* event = events->events[i];
            if (event == nullptr || event->type != kVstMidiType ||
                event->byteSize < static_cast<VstInt32>(sizeof(VstMidiEvent)))
                continue;
            const auto* midi = reinterpret_cast<const VstMidiEvent*>(event);
            const uint8_t bytes[4] = {static_cast<uint8_t>(midi->midiData[0]), static_cast<uint8_t>(midi->midiData[1]),
                                      static_cast<uint8_t>(midi->midiData[2]), static_cast<uint8_t>(midi->midiData[3])};
            plugin->QueueMIDIEvent(std::max(midi->deltaFrames, 0), bytes);
        }
        return 1;
    });
}

void YAudioPluginVSTAdapter::GenerateMIDIEvent(int32_t offset, const uint8_t* message)
{
    YEntryGuard("YAudioPluginVSTAdapter::GenerateMIDIEvent", [&] {
        if (plugin == nullptr || message == nullptr)
            return;
        YScopedLock hold(&plugin->GetProcessingLock());
        const int32_t queued = midiQueued.load(std::memory_order_relaxed);
        if (queued >= MidiQueueCapacity)
            return;
        VstMidiEvent& event = midiQueue[static_cast<std::size_t>(queued)];
        event = VstMidiEvent{};
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        event.deltaFrames = std::max(offset, 0);
        for (int i = 0; i < 4; ++i)
            event.midiData[i] = static_cast<char>(message[i]);
        midiQueued.store(queued + 1, std::memory_order_release);
    });
}

void YAudioPluginVSTAdapter::FlushMidi()
{
    // Nothing queued: no lock. A re-initialisation holding the lock keeps
    // the events for the next block rather than making the audio thread wait.
    if (midiQueued.load(std::memory_order_acquire) == 0)
        return;
    YLock& lock = plugin->GetProcessingLock();
    if (lock.Acquire(0) != 0)
        return;
    int32_t count = midiQueued.load(std::memory_order_relaxed);
    std::copy_n(midiQueue.begin(), count, midiSending.begin());
    midiQueued.store(0, std::memory_order_relaxed);
    lock.Release();
    if (count == 0)
        return;
    outgoing.numEvents = count;
    outgoing.reserved = 0;
    sendVstEventsToHost(reinterpret_cast<VstEvents*>(&outgoing));
}

static_assert(sizeof(VstMidiEvent) == 32, "hosts read 32-byte MIDI events");

} // namespace Vst2
