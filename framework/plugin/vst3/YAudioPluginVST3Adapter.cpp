// The VST 3 adapter's life: one reference count for every interface,
// initialisation, and the plug-in's calls out to the host.
#include "framework/plugin/vst3/YAudioPluginVST3Adapter.h"

#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"
#include "framework/plugin/YHostTransport.h"
#include "framework/plugin/YPluginInstances.h"
#include "framework/plugin/vst3/IHostApplication.h"
#include "framework/plugin/vst3/YAudioPluginVST3Editor.h"

#include <algorithm>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

const char* const HostType = "VST3";
constexpr double InitialSampleRate = 44100.0;
// Maps the 7-bit MIDI velocity to the event's 0 to 1 range: 127 gives 1.0 and 64 about 0.504.
constexpr float VelocityScale = 1.0f / 127.0f;
constexpr uint8_t NoteOnStatus = 0x90;
constexpr uint8_t NoteOffStatus = 0x80;
// Splits a status byte into kind and channel: 0x93 gives 0x90 with this mask and channel 3 with
// the next.
constexpr uint8_t StatusMask = 0xF0;
constexpr uint8_t ChannelMask = 0x0F;
constexpr uint8_t DataMask = 0x7F;

} // namespace

YAudioPluginVST3Adapter::YAudioPluginVST3Adapter(YAudioPlugin* plugin) : plugin(plugin)
{
    // Paired with the Release at the end of the destructor, so the shared module lasts at least as
    // long as this adapter.
    YPluginInstances::Acquire();
}

YAudioPluginVST3Adapter::~YAudioPluginVST3Adapter()
{
    // The plug-in loses its pointer to this adapter before it is deleted, so its own destructor
    // finds no half-destroyed adapter to call. The guard keeps an exception from leaving the
    // destructor, and the module is released only after the plug-in is gone.
    YEntryGuard("YAudioPluginVST3Adapter::~YAudioPluginVST3Adapter", [&] {
        if (plugin != nullptr)
            plugin->SetHostAdapter(nullptr);
        delete plugin;
    });
    plugin = nullptr;
    YPluginInstances::Release();
}

tresult Y_VST3_API YAudioPluginVST3Adapter::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    // The controller and MIDI mapping ids are answered here, and the rest go to AudioEffect. The
    // cast matters: each interface is a different base subobject, so handing out a plain this
    // would give the host the wrong vtable.
    if (iidEqual(iid, IEditController::iid.data())) {
        *obj = static_cast<IEditController*>(this);
        addRef();
        return kResultOk;
    }
    if (iidEqual(iid, IMidiMapping::iid.data())) {
        *obj = static_cast<IMidiMapping*>(this);
        addRef();
        return kResultOk;
    }
    return AudioEffect::queryInterface(iid, obj);
}

uint32 Y_VST3_API YAudioPluginVST3Adapter::addRef()
{
    // Overrides the counting of all bases with the one count in AudioEffect, so a reference taken
    // through any interface keeps the whole object alive.
    return AudioEffect::addRef();
}

uint32 Y_VST3_API YAudioPluginVST3Adapter::release()
{
    return AudioEffect::release();
}

tresult Y_VST3_API YAudioPluginVST3Adapter::initialize(FUnknown* context)
{
    // Component and controller are one object, so a host may initialise it once for each role.
    // While a host context is held, a repeated call succeeds without building the buses and
    // parameters again.
    if (AudioEffect::getHostContext() != nullptr)
        return kResultOk;
    return YEntryGuard("YAudioPluginVST3Adapter::initialize", kInternalError, [&]() -> tresult {
        if (plugin == nullptr)
            return kNotInitialized;
        tresult result = AudioEffect::initialize(context);
        if (result != kResultOk)
            return result;
        EditControllerEx1::initialize(context);
        if (context != nullptr) {
            IHostApplication* application = nullptr;
            // A successful query hands over a reference, which the release below gives back once
            // the name is read.
            if (context->queryInterface(IHostApplication::iid.data(), reinterpret_cast<void**>(&application)) ==
                    kResultOk &&
                application != nullptr) {
                String128 name{};
                if (application->getName(name) == kResultOk) {
                    // Ends the text even if the host filled all 128 units, as the conversion below
                    // reads up to a terminator.
                    name[127] = 0;
                    hostName = YString::YStringWide(name);
                }
                application->release();
            }
        }
        plugin->hostType = YString(HostType);
        lastMusicalPosition = 0.0;
        resizing = false;
        plugin->SetHostAdapter(this);
        inputArrangement = SpeakerArr::kStereo;
        outputArrangement = SpeakerArr::kStereo;
        YHostTransport::SetActiveChannels(*plugin, 2, 2);
        BuildAudioBuses();
        if (plugin->midiInput)
            addEventInput(u"Midi In", 1);
        if (plugin->midiOutput)
            addEventOutput(u"Midi Out", 1);
        BuildParameters();
        YHostTransport::SetSampleRate(*plugin, InitialSampleRate);
        return kResultOk;
    });
}

tresult Y_VST3_API YAudioPluginVST3Adapter::terminate()
{
    // The controller half is shut down first; the host gets the component half's result.
    EditControllerEx1::terminate();
    return AudioEffect::terminate();
}

tresult Y_VST3_API YAudioPluginVST3Adapter::connect(IConnectionPoint* other)
{
    return AudioEffect::connect(other);
}

tresult Y_VST3_API YAudioPluginVST3Adapter::disconnect(IConnectionPoint* other)
{
    return AudioEffect::disconnect(other);
}

tresult Y_VST3_API YAudioPluginVST3Adapter::notify(IMessage* message)
{
    return AudioEffect::notify(message);
}

bool YAudioPluginVST3Adapter::IsEcho(ParamID id) const
{
    return echo.IsEcho(id);
}

void YAudioPluginVST3Adapter::SendAutomation(int32_t index, double value)
{
    YEntryGuard("YAudioPluginVSTAdapter::SendAutomation", [&] {
        // The handler is null until the host sets one, so automation sent before that is dropped,
        // as is an index outside the parameter list.
        if (plugin == nullptr || index < 0 || index >= plugin->GetNumberOfParameters() ||
            getComponentHandler() == nullptr)
            return;
        // Marks this index as being sent for as long as performEdit runs. If the host answers by
        // calling setParamNormalized on the same thread, ApplyParameter sees the mark through
        // IsEcho and leaves the plug-in's value alone.
        YAutomationEcho::Scope sending(echo, index);
        performEdit(static_cast<ParamID>(index), value);
    });
}

void YAudioPluginVST3Adapter::SendBypassAutomation(bool bypass)
{
    YEntryGuard("YAudioPluginVSTAdapter::SendBypassAutomation", [&] {
        if (getComponentHandler() == nullptr)
            return;
        YAutomationEcho::Scope sending(echo, BypassId);
        performEdit(BypassId, bypass ? 1.0 : 0.0);
    });
}

void YAudioPluginVST3Adapter::ReportMovedLatency()
{
    if (plugin != nullptr)
        plugin->ReportPendingLatency();
}

void YAudioPluginVST3Adapter::LatencyMoved()
{
    YEntryGuard("YAudioPluginVST3Adapter::LatencyMoved", [&] {
        IComponentHandler* handler = getComponentHandler();
        // A negative latency counts as 0, and a value the host already knows causes no restart:
        // with 0 reported, -5 is ignored and 64 is passed on.
        if (plugin == nullptr || handler == nullptr || std::max(plugin->latency, 0) == reportedLatency)
            return;
        // The host asks getLatencySamples, which records what it read.
        handler->restartComponent(Steinberg::Vst::kLatencyChanged);
    });
}

// Note on for 0x9n with a velocity, note off for 0x8n and 0x9n with velocity
// 0; other messages have no event in this interface and are dropped.
void YAudioPluginVST3Adapter::GenerateMIDIEvent(int32_t offset, const uint8_t* message)
{
    YEntryGuard("YAudioPluginVSTAdapter::GenerateMIDIEvent", [&] {
        if (plugin == nullptr || message == nullptr)
            return;
        // For the bytes 0x93 0x3C 0x40 this yields a note on for channel 3, pitch 60 and velocity
        // 64/127, about 0.504.
        uint8_t kind = message[0] & StatusMask;
        if (kind != NoteOnStatus && kind != NoteOffStatus)
            return;
        auto channel = static_cast<int16>(message[0] & ChannelMask);
        auto pitch = static_cast<int16>(message[1] & DataMask);
        uint8_t velocity = message[2] & DataMask;
        Event event{};
        // An event cannot lie before the block, so a negative offset moves to its first frame.
        event.sampleOffset = std::max(offset, 0);
        if (kind == NoteOnStatus && velocity > 0) {
            event.type = Event::kNoteOnEvent;
            // The closing -1 is the note id, meaning that none is assigned; the host matches notes
            // by channel and pitch.
            event.noteOn = NoteOnEvent{channel, pitch, 0.0f, velocity * VelocityScale, 0, -1};
        } else {
            event.type = Event::kNoteOffEvent;
            event.noteOff = NoteOffEvent{channel, pitch, velocity * VelocityScale, -1, 0.0f};
        }
        // The lock keeps two senders from taking the same slot. The event is written before the
        // count is raised with release order, because the count is also read without the lock.
        // Once 1024 events wait, further ones are dropped.
        YScopedLock hold(&plugin->GetProcessingLock());
        const int32_t queued = midiQueued.load(std::memory_order_relaxed);
        if (queued < MidiQueueCapacity) {
            midiQueue[static_cast<size_t>(queued)] = event;
            midiQueued.store(queued + 1, std::memory_order_release);
        }
    });
}

bool YAudioPluginVST3Adapter::ChangeEditorSize(const YEditorSize& size)
{
    return YEntryGuard("YAudioPluginVSTAdapter::ChangeEditorSize", false, [&] {
        // A request that arrives while resizeView is still running is answered as done, so the
        // host is not asked again from inside its own call.
        if (resizing)
            return true;
        if (plugin == nullptr || plugin->GetEditorWindow() == nullptr || plugFrame == nullptr ||
            currentView == nullptr)
            return false;
        resizing = true;
        ViewRect rect{0, 0, size.width, size.height};
        tresult result = kResultFalse;
        // The flag must be cleared on a throw too, or every later request would return true above
        // without reaching the host. The rethrow lets the entry guard answer false.
        try {
            result = plugFrame->resizeView(currentView, &rect);
        } catch (...) {
            resizing = false;
            throw;
        }
        resizing = false;
        // A host that refuses keeps its window: the editor keeps its size.
        return result == kResultTrue;
    });
}

void YAudioPluginVST3Adapter::ForgetView(YEditor* view)
{
    // A host may create a new view before the old one is destroyed; the old one must then not
    // clear the newer view or its frame.
    if (currentView == view) {
        currentView = nullptr;
        plugFrame = nullptr;
    }
}

FUnknown* YCreateVST3Plugin(YAudioPlugin* (*create)())
{
    return YEntryGuard("VST3 Plugin main", static_cast<FUnknown*>(nullptr), [&]() -> FUnknown* {
        if (create == nullptr)
            return nullptr;
        // Held while the plug-in is made, so the module exists throughout.
        YPluginInstances::Acquire();
        YAudioPluginVST3Adapter* adapter = nullptr;
        try {
            YAudioPlugin* plugin = create();
            if (plugin != nullptr) {
                try {
                    // Ownership passes to the adapter only once its constructor has finished. If
                    // that throws, the plug-in is deleted here, since no adapter destructor will
                    // run.
                    adapter = new YAudioPluginVST3Adapter(plugin);
                } catch (...) {
                    delete plugin;
                    throw;
                }
            }
        } catch (...) {
            YPluginInstances::Release();
            throw;
        }
        // A finished adapter holds its own acquisition from its constructor, so the module stays.
        // Without an adapter, this gives back the temporary one.
        YPluginInstances::Release();
        // The adapter inherits FUnknown along several paths, so the cast has to name one. A create
        // that returned null ends here as null.
        return adapter != nullptr ? static_cast<IAudioProcessor*>(adapter) : nullptr;
    });
}
