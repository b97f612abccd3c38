// The VST 3 adapter as audio processor: buses and arrangements, setup,
// activation and the process call.
#include "framework/plugin/vst3/YAudioPluginVST3Adapter.h"

#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YSynchronizer.h"
#include "framework/plugin/YHostTransport.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// Connects the host's VST 3 calls to the plug-in object: it declares the buses, stores the setup
// and turns each process call into one ProcessAudio call on arrays of channel pointers. In a
// block, parameter changes are collected first, then the transport is taken, then events and
// MIDI-mapped points are merged into the plug-in's input queue, because the merge needs both the
// points and the tempo. Audio follows, and queued output events go back to the host last.
// BuildAudioBuses leaves the group counts that process reads, and setupProcessing sizes the spare
// buffers that stand in for channels the host leaves out.
constexpr double CycleEpsilon = 1e-20;
constexpr double SecondsPerMinute = 60.0;
// Upper bound for the channels of one group, applied both to the plug-in's channelsPerGroup and to
// the channel count a host's bus claims.
constexpr int32 SurroundGroup = 8;
constexpr int32 MidiBytes = 4;

// An arrangement is a bit set with one bit per speaker, so its bit count is its channel count:
// stereo has two bits set and gives 2. With a count of 0 the pointer is not touched and the result
// is 0, so a null array is fine then.
int32 LargestCount(const SpeakerArrangement* arrangements, int32 count)
{
    int32 largest = 0;
    for (int32 i = 0; i < count; ++i)
        largest = std::max(largest, static_cast<int32>(std::popcount(arrangements[i])));
    return largest;
}

// Copies unit by unit, so surrogate pairs pass through unchanged. The caller must keep the
// returned string alive while it uses its c_str().
std::u16string Wide(const YString& text)
{
    std::u16string result;
    for (int32_t i = 0; i < text.Length(); ++i)
        result.push_back(text.UnitAt(i));
    return result;
}

} // namespace

void YAudioPluginVST3Adapter::BuildAudioBuses()
{
    // setBusArrangements comes here again after a change, and adding without clearing first would
    // append a second set of buses.
    removeAudioBusses();
    int32 inGroups = plugin->GetInputGroups();
    // Capped so that the group count times groupStride never exceeds MaxChannels, since process
    // addresses slots as group times stride.
    int32 outGroups = std::min(plugin->GetOutputGroups(), YAudioPlugin::MaxChannels / plugin->groupStride);
    // The plug-in's groups follow from its pins, fixed when it was made:
    // written once, before the first block (never while the audio thread
    // reads them).
    const int32 keptIn = std::min(inGroups, YAudioPlugin::MaxChannels / YAudioPlugin::groupStride);
    // A rebuild for a new arrangement finds the same count and so writes nothing, which keeps the
    // field untouched while process may be reading it.
    if (blockInputGroups != keptIn)
        blockInputGroups = keptIn;
    if (blockOutputGroups != outGroups)
        blockOutputGroups = outGroups;
    // The main input is active from the start, while the sidechain below carries no default-active
    // flag and waits for the host to switch it on.
    if (inGroups == 1 || inGroups == 2)
        addAudioInput(u"Stereo In", inputArrangement, kMain, BusInfo::kDefaultActive);
    if (inGroups == 2)
        addAudioInput(u"Sidechain", inputArrangement, kAux, 0);
    // A single output keeps a plain name; several are numbered from 1, so three groups give
    // "Stereo Out 1" to "Stereo Out 3". With no group the loop does not run and no output is
    // declared.
    if (outGroups == 1) {
        addAudioOutput(u"Stereo Out", outputArrangement, kMain, BusInfo::kDefaultActive);
    } else {
        for (int32 n = 1; n <= outGroups; ++n) {
            std::u16string name = Wide(YString("Stereo Out ") + YString::FromInt64(n));
            addAudioOutput(name.c_str(), outputArrangement, kMain, BusInfo::kDefaultActive);
        }
    }
}

// Only switching on does work: InitProcessing runs at each activation, and deactivating leaves the
// plug-in as it is.
tresult Y_VST3_API YAudioPluginVST3Adapter::setActive(TBool state)
{
    return YEntryGuard("YAudioPluginVST3Adapter::setActive", kInternalError, [&]() -> tresult {
        if (state != 0 && plugin != nullptr)
            plugin->InitProcessing();
        return kResultOk;
    });
}

// Nothing to prepare here, as setActive has already initialised the processing.
tresult Y_VST3_API YAudioPluginVST3Adapter::setProcessing(TBool)
{
    return kResultOk;
}

tresult Y_VST3_API YAudioPluginVST3Adapter::setupProcessing(ProcessSetup& setup)
{
    return YEntryGuard("YAudioPluginVSTAdapter::setupProcessing", kInternalError, [&]() -> tresult {
        if (plugin == nullptr)
            return kNotInitialized;
        processMode = setup.processMode;
        YHostTransport::SetSampleRate(*plugin, setup.sampleRate);
        // process reads only the 32-bit channel pointers, so any other sample size is refused, and
        // processSetup keeps the last setup that was accepted.
        if (setup.symbolicSampleSize != kSample32)
            return kResultFalse;
        processSetup = setup;
        // The buffers for buses without channels grow here, not in process.
        int32 frames = std::clamp(setup.maxSamplesPerBlock, 0, MaxBlockFrames);
        // A setup announcing no frames leaves the earlier block size and buffers in place.
        if (frames > 0) {
            plugin->announcedBlockFrames = frames;
            PrepareBuffer(silence, frames);
            PrepareBuffer(discard, frames);
        }
        return kResultOk;
    });
}

// An arrangement the plug-in cannot take is replaced by the nearest one it
// can; the answer is true only when what is stored is what was asked for.
tresult Y_VST3_API YAudioPluginVST3Adapter::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                               SpeakerArrangement* outputs, int32 numOuts)
{
    return YEntryGuard("YAudioPluginVSTAdapter::setBusArrangements", kResultFalse, [&]() -> tresult {
        if (plugin == nullptr || numIns < 0 || numOuts < 0 || (numIns > 0 && inputs == nullptr) ||
            (numOuts > 0 && outputs == nullptr))
            return kResultFalse;
        // One arrangement per direction serves all its buses, so only the first proposal can be
        // stored, while the size check below looks at every bus.
        SpeakerArrangement proposedIn = numIns > 0 ? inputs[0] : inputArrangement;
        SpeakerArrangement proposedOut = numOuts > 0 ? outputs[0] : outputArrangement;
        int32 largestIn = LargestCount(inputs, numIns);
        int32 largestOut = LargestCount(outputs, numOuts);
        int32 d = plugin->channelsPerGroup;
        // A plug-in with two channels per group falls back to stereo, any other to the
        // eight-channel layout. For example, with d = 2 a six-channel proposal counts 6, is
        // replaced by stereo and is answered with kResultFalse.
        SpeakerArrangement fallback = d == 2 ? SpeakerArr::kStereo : SpeakerArr::k80Music;
        if (largestIn > d)
            proposedIn = fallback;
        if (largestOut > d)
            proposedOut = fallback;
        // Compared after the replacement, so a substituted arrangement counts as not asked for. A
        // direction for which the host sent no buses cannot disagree.
        bool asked = (numIns == 0 || proposedIn == inputs[0]) && (numOuts == 0 || proposedOut == outputs[0]) &&
                     largestIn <= d && largestOut <= d;
        // Nothing would change, so the buses are not rebuilt; the answer still tells whether the
        // host got what it proposed.
        if (proposedIn == inputArrangement && proposedOut == outputArrangement)
            return asked ? kResultTrue : kResultFalse;
        inputArrangement = proposedIn;
        outputArrangement = proposedOut;
        BuildAudioBuses();
        if (largestIn > d || largestOut > d)
            return kResultFalse;
        // A direction without proposals counts as using the full group width.
        YHostTransport::SetActiveChannels(*plugin, numIns > 0 ? largestIn : d, numOuts > 0 ? largestOut : d);
        return asked ? kResultTrue : kResultFalse;
    });
}

uint32 Y_VST3_API YAudioPluginVST3Adapter::getLatencySamples()
{
    return YEntryGuard("YAudioPluginVST3Adapter::getLatencySamples", 0u, [&]() -> uint32 {
        // Clamped before the unsigned conversion, since a latency of -1 would otherwise reach the
        // host as 4294967295. The value is kept as the one the host was last told.
        reportedLatency = plugin != nullptr ? std::max(plugin->latency, 0) : 0;
        return static_cast<uint32>(reportedLatency);
    });
}

uint32 Y_VST3_API YAudioPluginVST3Adapter::getTailSamples()
{
    return YEntryGuard("YAudioPluginVST3Adapter::getTailSamples", 0u, [&]() -> uint32 {
        // The plug-in's own figure is remembered unclamped; only the answer is raised to 0.
        reportedTail = plugin != nullptr ? plugin->GetTailSize() : 0;
        return static_cast<uint32>(std::max(reportedTail, 0));
    });
}

// Makes the first frames samples zero, growing the buffer if needed; it never shrinks. On a frame
// count outside 1 to MaxBlockFrames it answers false and leaves the buffer alone.
bool YAudioPluginVST3Adapter::PrepareBuffer(std::vector<float>& buffer, int32 frames)
{
    if (frames <= 0 || frames > MaxBlockFrames)
        return false;
    auto wanted = static_cast<size_t>(frames);
    if (buffer.size() < wanted) {
        // Capacity is rounded up to a power of two to spare later allocations: 700 frames reserve
        // 1024, so a following block of 900 grows in place. Growing may move the data, so take
        // data() only after this call.
        buffer.reserve(std::bit_ceil(wanted));
        buffer.resize(wanted);
    }
    std::fill_n(buffer.begin(), wanted, 0.0f);
    return true;
}

void YAudioPluginVST3Adapter::TakeParameterChanges(IParameterChanges* changes)
{
    // Most blocks bring none: the queues' work is a call of its own.
    controlPointCount = 0;
    const int32 count = changes != nullptr ? changes->getParameterCount() : 0;
    if (count > 0)
        TakeParameterQueues(*changes, count);
}

// Sorts the host's queues into two kinds: MIDI-mapped parameters keep every point with its offset
// in controlPoints, the others are applied at once with a single value. Leaves controlPoints in
// time order for QueueEventsAndPoints.
[[gnu::noinline]] void YAudioPluginVST3Adapter::TakeParameterQueues(IParameterChanges& changes, int32 count)
{
    for (int32 i = 0; i < count; ++i) {
        IParamValueQueue* queue = changes.getParameterData(i);
        if (queue == nullptr)
            continue;
        int32 points = queue->getPointCount();
        if (points <= 0)
            continue;
        const ParamID id = queue->getParameterId();
        int32 offset = 0;
        ParamValue value = 0.0;
        // The MIDI-mapped parameters are MIDI: every point, at its offset,
        // goes to the MIDI input queue with the events.
        if (id >= ControllerFirstId && id < ControllerFirstId + ControllerCount) {
            // Once the list is full, further points are dropped rather than growing it on the
            // audio thread. Non-finite values are skipped because clamping would not remove a NaN.
            for (int32 p = 0; p < points && controlPointCount < ControlPointCapacity; ++p)
                if (queue->getPoint(p, offset, value) == kResultOk && std::isfinite(value)) {
                    controlPoints[static_cast<size_t>(controlPointCount)] =
                        ControlPoint{offset, controlPointCount, id, std::clamp(value, 0.0, 1.0)};
                    ++controlPointCount;
                }
            continue;
        }
        // ApplyParameter takes no offset, so only the last point of the block counts: points of
        // 0.2, 0.5 and 0.9 set 0.9.
        if (queue->getPoint(points - 1, offset, value) == kResultOk)
            ApplyParameter(id, value, true);
    }
    // The host delivers one queue per parameter, so offsets from different queues are interleaved
    // here. std::sort is not stable, hence the order field: offset/order pairs 64/0, 0/1, 64/2
    // become 0/1, 64/0, 64/2, and points at the same offset keep their arrival order.
    if (controlPointCount > 1)
        std::sort(controlPoints.begin(), controlPoints.begin() + controlPointCount,
                  [](const ControlPoint& a, const ControlPoint& b) {
                      return a.offset != b.offset ? a.offset < b.offset : a.order < b.order;
                  });
}

// Copies only the fields whose state bit says they are valid; position, tempo, signature and bar
// start otherwise keep their previous values.
void YAudioPluginVST3Adapter::TakeProcessContext(const ProcessContext& context)
{
    if (!plugin->wantsTimeInfo)
        return;
    uint32 state = context.state;
    if ((state & ProcessContext::kProjectTimeMusicValid) != 0 && std::isfinite(context.projectTimeMusic))
        YStoreRelaxed(plugin->musicalPosition, context.projectTimeMusic);
    // tempoGiven is renewed for each context, while tempo itself keeps the last good value when
    // this one is missing, not finite or not positive.
    plugin->tempoGiven = (state & ProcessContext::kTempoValid) != 0 && std::isfinite(context.tempo) && context.tempo > 0.0;
    if (plugin->tempoGiven)
        plugin->tempo = context.tempo;
    // Must come before the bar start, which is snapped using the denominator stored here.
    if ((state & ProcessContext::kTimeSigValid) != 0 && context.timeSigNumerator > 0 &&
        context.timeSigDenominator > 0) {
        plugin->timeSignatureNumerator = context.timeSigNumerator;
        plugin->timeSignatureDenominator = context.timeSigDenominator;
    }
    if ((state & ProcessContext::kBarPositionValid) != 0 && std::isfinite(context.barPositionMusic))
        plugin->barStartPosition =
            YHostTransport::SnapBarStart(context.barPositionMusic, plugin->timeSignatureDenominator);
    // The epsilon is far below the precision of ordinary beat values, so this amounts to end after
    // start; an empty or reversed cycle is treated like none. Both ends at -1 mean that no cycle
    // is active.
    if ((state & ProcessContext::kCycleActive) != 0 && context.cycleEndMusic - CycleEpsilon > context.cycleStartMusic) {
        plugin->cycleStart = context.cycleStartMusic;
        plugin->cycleEnd = context.cycleEndMusic;
    } else {
        plugin->cycleStart = -1.0;
        plugin->cycleEnd = -1.0;
    }
    // Comes last so that the plug-in passed in already holds this block's position, tempo and
    // cycle.
    YHostTransport::UpdatePlaying(*plugin, (state & ProcessContext::kPlaying) != 0, lastMusicalPosition);
}

void YAudioPluginVST3Adapter::TakeEvents(IEventList* events, int32 frames)
{
    // Most blocks bring none: the queueing is a call of its own.
    const int32 count = events != nullptr ? events->getEventCount() : 0;
    // Control points alone are reason enough to go on, even when the host passed no event list;
    // count is then 0 and the list is not touched.
    if (count > 0 || controlPointCount != 0)
        QueueEventsAndPoints(events, count, frames);
}

// Merges two lists, the host's events and the sorted control points, into the plug-in's input
// queue. Before each event the points due up to its offset are queued, and the rest follow after
// the last event.
[[gnu::noinline]] void YAudioPluginVST3Adapter::QueueEventsAndPoints(IEventList* events, int32 count, int32 frames)
{
    // Event times are in host frames: the host rate converts them, whatever
    // the oversampling.
    double perFrame = plugin->wantsTimeInfo && plugin->hostSampleRate > 0
                          ? plugin->tempo / (SecondsPerMinute * plugin->hostSampleRate)
                          : 0.0;
    // Keeps offsets inside the block: with 512 frames, 600 becomes 511 and -3 becomes 0. In a call
    // without frames every offset becomes 0.
    const auto clampOffset = [frames](int32 offset) { return std::clamp(offset, 0, std::max(frames - 1, 0)); };
    // Beat position of a frame in this block. At 120 beats per minute and 48000 Hz perFrame is 120
    // / (60 * 48000) = 1/24000, so offset 480 lies 0.02 beats after the block's start.
    const auto beatAt = [&](int32 offset) {
        return plugin->wantsTimeInfo ? plugin->musicalPosition + offset * perFrame : 0.0;
    };
    // The points up to an offset (all of them with none): a point comes
    // before an event at its own offset, as a parameter change always did.
    int32 nextPoint = 0;
    // nextPoint is captured by reference and only moves forward, so repeated calls continue where
    // the last one stopped and queue each point once.
    const auto queuePoints = [&](const int32* upTo) {
        for (; nextPoint < controlPointCount; ++nextPoint) {
            const ControlPoint& point = controlPoints[static_cast<size_t>(nextPoint)];
            const int32 offset = clampOffset(point.offset);
            if (upTo != nullptr && offset > *upTo)
                return;
            // Pitch bend is stretched from 0..1 to -1..1, so a centred wheel at 0.5 gives 0. Other
            // points keep their 0..1 value and are numbered from ControllerFirstId.
            if (point.id == PitchBendId)
                plugin->QueuePitchBend(offset, beatAt(offset), 0, point.value * 2.0 - 1.0);
            else
                plugin->QueueController(offset, beatAt(offset), 0, static_cast<int32_t>(point.id - ControllerFirstId),
                                        point.value);
        }
    };
    // The events wait in the plug-in's input queue for the block that takes
    // the processing lock (this call's, or the next one's when this call has
    // no frames or a state load holds the lock): taking them never waits.
    for (int32 i = 0; i < count; ++i) {
        Event event{};
        if (events->getEvent(i, event) != kResultOk)
            continue;
        int32 offset = clampOffset(event.sampleOffset);
        queuePoints(&offset);
        double time = beatAt(offset);
        switch (event.type) {
        case Event::kNoteOnEvent: {
            double velocity = std::clamp(static_cast<double>(event.noteOn.velocity), 0.0, 1.0);
            // A note-on with velocity 0 is queued as a note-off, following the MIDI convention.
            plugin->QueueNote(offset, time, event.noteOn.channel, event.noteOn.pitch, velocity, velocity > 0.0);
            break;
        }
        case Event::kNoteOffEvent: {
            double velocity = std::clamp(static_cast<double>(event.noteOff.velocity), 0.0, 1.0);
            plugin->QueueNote(offset, time, event.noteOff.channel, event.noteOff.pitch, velocity, false);
            break;
        }
        case Event::kDataEvent: {
            if (event.data.bytes == nullptr || event.data.size == 0)
                break;
            uint8_t bytes[MidiBytes] = {};
            // At most MidiBytes bytes are taken. Shorter messages are padded by the zeroed array,
            // so 90 3C 64 arrives as 90 3C 64 00.
            uint32 n = std::min<uint32>(event.data.size, MidiBytes);
            for (uint32 b = 0; b < n; ++b)
                bytes[b] = event.data.bytes[b];
            plugin->QueueMIDIEvent(offset, bytes);
            break;
        }
        default:
            break;
        }
    }
    // Queues what lies after the last event, or all points when the block had no events.
    queuePoints(nullptr);
    controlPointCount = 0;
}

// Passes the plug-in's queued output events to the host and empties the queue. process calls it on
// each path once its inputs are taken, including blocks that render nothing.
void YAudioPluginVST3Adapter::HandOutEvents(IEventList* events)
{
    // Nothing queued: no lock. A re-initialisation holding the lock keeps
    // the events for the next call rather than making the audio thread wait.
    if (midiQueued.load(std::memory_order_acquire) == 0)
        return;
    YLock& lock = plugin->GetProcessingLock();
    // A zero timeout makes this a try: any result but 0 means the lock was not obtained, and the
    // queue stays as it is.
    if (lock.Acquire(0) != 0)
        return;
    // Read again under the lock, since the count may have changed after the first look.
    const int32_t queued = midiQueued.load(std::memory_order_relaxed);
    if (events != nullptr)
        for (int32_t i = 0; i < queued; ++i)
            events->addEvent(midiQueue[static_cast<size_t>(i)]);
    // Without a list the events have nowhere to go: they are dropped, so the
    // queue never holds more than one block's worth.
    midiQueued.store(0, std::memory_order_relaxed);
    lock.Release();
}

// Condition for the short path in process, which copies both pointers without further tests; a bus
// missing either one takes the general path.
bool YAudioPluginVST3Adapter::IsWholeStereoBus(const AudioBusBuffers& bus)
{
    return bus.numChannels == 2 && bus.channelBuffers32 != nullptr && bus.channelBuffers32[0] != nullptr &&
           bus.channelBuffers32[1] != nullptr;
}

// Answers kResultOk in every case, also without a plug-in or when a block is not rendered.
tresult Y_VST3_API YAudioPluginVST3Adapter::process(ProcessData& data)
{
    YEntryGuard("YAudioPluginVST3Adapter::process", [&] {
        if (plugin == nullptr)
            return;
        int32 frames = data.numSamples;
        // Parameter changes count even in a call without frames (a host's
        // parameter flush); its events wait for the next block.
        TakeParameterChanges(data.inputParameterChanges);
        if (data.processContext != nullptr)
            TakeProcessContext(*data.processContext);
        else
            plugin->tempoGiven = false;
        // Needs the two steps above: it merges the control points just collected and computes beat
        // times from the position and tempo just stored.
        TakeEvents(data.inputEvents, frames);
        // Such a block is not rendered, but its events are already queued for input and pending
        // output events still go out.
        if (frames <= 0 || frames > MaxBlockFrames) {
            HandOutEvents(data.outputEvents);
            return;
        }
        // A null array or a negative count is treated as no buses, so the code below can index by
        // these counts.
        int32 numInputs = data.inputs != nullptr ? std::max(data.numInputs, 0) : 0;
        int32 numOutputs = data.outputs != nullptr ? std::max(data.numOutputs, 0) : 0;
        if (numInputs == 0 && numOutputs == 0) {
            HandOutEvents(data.outputEvents);
            return;
        }
        constexpr int32 stride = YAudioPlugin::groupStride;
        int32 perGroup = std::clamp(plugin->channelsPerGroup, 1, SurroundGroup);
        int32 maxGroups = YAudioPlugin::MaxChannels / stride;
        // As the buses were built (before that, asked).
        int32 inGroups = blockInputGroups >= 0 ? blockInputGroups : std::min(plugin->GetInputGroups(), maxGroups);
        int32 outGroups = blockOutputGroups >= 0 ? blockOutputGroups : std::min(plugin->GetOutputGroups(), maxGroups);
        float** in = blockInputs.data();
        float** out = blockOutputs.data();
        // One stereo bus each way on a stereo plug-in, every channel given:
        // the first two slots of each array change, the rest stay null.
        if (perGroup == 2 && inGroups == 1 && outGroups == 1 && numInputs == 1 && numOutputs == 1 &&
            IsWholeStereoBus(data.inputs[0]) && IsWholeStereoBus(data.outputs[0])) {
            // Only the first stereo block after a general one pays for the clearing. stereoSlots
            // then records that everything beyond the first two slots is null, which the general
            // path revokes when it writes other slots.
            if (!stereoSlots) {
                std::fill(blockInputs.begin(), blockInputs.begin() + std::max(blockInputSlots, stride), nullptr);
                std::fill(blockOutputs.begin(), blockOutputs.begin() + std::max(blockOutputSlots, stride), nullptr);
                blockInputSlots = blockOutputSlots = stride;
                stereoSlots = true;
            }
            // Set for every block, as the host may pass different buffers each time.
            in[0] = data.inputs[0].channelBuffers32[0];
            in[1] = data.inputs[0].channelBuffers32[1];
            out[0] = data.outputs[0].channelBuffers32[0];
            out[1] = data.outputs[0].channelBuffers32[1];
            plugin->ProcessAudio(in, out, frames, true);
            HandOutEvents(data.outputEvents);
            return;
        }
        stereoSlots = false;
        // Each group's slots written whole (a bus's channels, the rest null),
        // those the block before used beyond them cleared.
        const auto fill = [](float** slots, int32_t& used, int32_t groups, const AudioBusBuffers* buses,
                             int32 busCount) {
            // A group for which the host sent no bus, or a bus without a channel array, gets only
            // null slots and is given a spare buffer further down.
            for (int32 g = 0; g < groups; ++g) {
                const AudioBusBuffers* bus = g < busCount ? &buses[g] : nullptr;
                const int32 given = bus != nullptr && bus->channelBuffers32 != nullptr
                                        ? std::clamp(bus->numChannels, 0, SurroundGroup)
                                        : 0;
                float** group = slots + g * stride;
                for (int32 c = 0; c < stride; ++c)
                    group[c] = nullptr;
                for (int32 c = 0; c < given; ++c)
                    group[c] = bus->channelBuffers32[c];
            }
            // Clears only what the previous block used beyond this one: going from three groups to
            // one clears the slots of the second and third, and when the count grows the range is
            // empty. Stale pointers into old host buffers would otherwise remain.
            const int32_t now = groups * stride;
            std::fill(slots + std::min(now, used), slots + used, nullptr);
            used = now;
        };
        fill(in, blockInputSlots, inGroups, data.inputs, numInputs);
        fill(out, blockOutputSlots, outGroups, data.outputs, numOutputs);
        // The spare buffers are zeroed at most once per block, and only when some group needs one.
        bool silenceReady = false;
        bool discardReady = false;
        for (int32 g = 0; g < inGroups; ++g) {
            // The first slot decides for the whole group. All its channels then share one silent
            // buffer, so an unconnected sidechain reads as zeros.
            if (in[g * stride] == nullptr) {
                if (!silenceReady)
                    silenceReady = PrepareBuffer(silence, frames);
                for (int32 c = 0; c < perGroup; ++c)
                    in[g * stride + c] = silence.data();
            }
        }
        for (int32 g = 0; g < outGroups; ++g) {
            // Output groups without a first channel write into one shared buffer whose content is
            // never read back for the host, so the plug-in still finds a pointer for each of their
            // channels.
            if (out[g * stride] == nullptr) {
                if (!discardReady)
                    discardReady = PrepareBuffer(discard, frames);
                for (int32 c = 0; c < perGroup; ++c)
                    out[g * stride + c] = discard.data();
            }
        }
        // The loop above fills slot 0 whenever there is an output group, so this fails only when
        // there is none. Without input groups the plug-in receives a null input array instead of
        // an array of nulls.
        if (out[0] != nullptr)
            plugin->ProcessAudio(inGroups > 0 ? in : nullptr, out, frames, true);
        HandOutEvents(data.outputEvents);
    });
    return kResultOk;
}
