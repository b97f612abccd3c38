#pragma once

#include "framework/core/YString.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YAutomationEcho.h"
#include "framework/plugin/vst3/AudioEffect.h"
#include "framework/plugin/vst3/EditController.h"
#include "framework/plugin/vst3/IEditController.h"
#include "framework/plugin/vst3/IPlugView.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// One plug-in object connected to a VST 3 host: a single reference-counted
// object that is the component, the audio processor, the edit controller
// and the MIDI mapping at once. Every host call checks the host's indices,
// pointers and sizes before the plug-in sees them and runs inside the entry
// guard. The roles live in separate sources: YAudioPluginVST3Adapter.cpp
// (life and host calls out), YAudioPluginVST3Processor.cpp (buses, setup,
// process), YAudioPluginVST3Controller.cpp (parameters, MIDI mapping) and
// YAudioPluginVST3State.cpp (state).
//
// Threads: process on the host's audio thread; everything else on its
// user-interface thread. Parameter changes reach the plug-in from both.
class YAudioPluginVST3Adapter : public Steinberg::Vst::AudioEffect,
                                public Steinberg::Vst::EditControllerEx1,
                                public Steinberg::Vst::IMidiMapping,
                                public YAudioPluginAdapter
{
public:
    using tresult = Steinberg::tresult;
    using uint32 = Steinberg::uint32;
    using int32 = Steinberg::int32;
    using ParamID = Steinberg::Vst::ParamID;
    using ParamValue = Steinberg::Vst::ParamValue;

    static constexpr ParamID BypassId = 0x7FFF;
    static constexpr ParamID ControllerFirstId = 10000;
    static constexpr int32 ControllerCount = 130;  // 0-127, aftertouch 128, pitch bend 129
    static constexpr ParamID PitchBendId = ControllerFirstId + 129;
    // Outgoing MIDI events held between two process calls; more are dropped.
    static constexpr int32 MidiQueueCapacity = 1024;
    // Block lengths the silence and discard buffers grow to at most.
    static constexpr int32 MaxBlockFrames = 1 << 20;

    // The plug-in view ("editor").
    class YEditor;

    // Takes the plug-in; starts with one reference.
    explicit YAudioPluginVST3Adapter(YAudioPlugin* plugin);

    // FUnknown, once for every interface.
    tresult Y_VST3_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    uint32 Y_VST3_API addRef() override;
    uint32 Y_VST3_API release() override;

    // IPluginBase
    tresult Y_VST3_API initialize(Steinberg::FUnknown* context) override;
    tresult Y_VST3_API terminate() override;

    // IConnectionPoint (one for both roles)
    tresult Y_VST3_API connect(Steinberg::Vst::IConnectionPoint* other) override;
    tresult Y_VST3_API disconnect(Steinberg::Vst::IConnectionPoint* other) override;
    tresult Y_VST3_API notify(Steinberg::Vst::IMessage* message) override;

    // IComponent and IEditController: one state document for both.
    tresult Y_VST3_API setActive(Steinberg::TBool state) override;
    tresult Y_VST3_API setState(Steinberg::IBStream* state) override;
    tresult Y_VST3_API getState(Steinberg::IBStream* state) override;
    tresult Y_VST3_API setComponentState(Steinberg::IBStream* state) override;

    // IAudioProcessor
    tresult Y_VST3_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs, int32 numIns,
                                          Steinberg::Vst::SpeakerArrangement* outputs, int32 numOuts) override;
    uint32 Y_VST3_API getLatencySamples() override;
    tresult Y_VST3_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    tresult Y_VST3_API setProcessing(Steinberg::TBool state) override;
    tresult Y_VST3_API process(Steinberg::Vst::ProcessData& data) override;
    uint32 Y_VST3_API getTailSamples() override;

    // IEditController
    tresult Y_VST3_API getParamStringByValue(ParamID id, ParamValue value, Steinberg::Vst::String128 string) override;
    tresult Y_VST3_API getParamValueByString(ParamID id, Steinberg::TChar* string, ParamValue& value) override;
    ParamValue Y_VST3_API getParamNormalized(ParamID id) override;
    tresult Y_VST3_API setParamNormalized(ParamID id, ParamValue value) override;
    tresult Y_VST3_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
    Steinberg::IPlugView* Y_VST3_API createView(Steinberg::FIDString name) override;

    // IMidiMapping
    tresult Y_VST3_API getMidiControllerAssignment(int32 busIndex, Steinberg::int16 channel,
                                                   Steinberg::Vst::CtrlNumber number, ParamID& id) override;

    // YAudioPluginAdapter
    void SendAutomation(int32_t index, double value) override;
    void SendBypassAutomation(bool bypass) override;
    void LatencyMoved() override;
    void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override;
    bool ChangeEditorSize(const YEditorSize& size) override;

    YAudioPlugin* GetPlugin() const { return plugin; }
    // The host's frame of the current view (no reference held), set by the
    // view; the view last created; a view going away is forgotten.
    void SetPlugFrame(Steinberg::IPlugFrame* frame) { plugFrame = frame; }
    Steinberg::IPlugFrame* GetPlugFrame() const { return plugFrame; }
    YEditor* GetCurrentView() const { return currentView; }
    void ForgetView(YEditor* view);
    const YString& GetHostName() const { return hostName; }
    const YString& GetLastStateError() const { return lastStateError; }

private:
    ~YAudioPluginVST3Adapter() override;

    void BuildAudioBuses();
    void BuildParameters();
    // From setParamNormalized (user-interface thread) or from process.
    bool ApplyParameter(ParamID id, ParamValue value, bool fromProcess);
    void TakeParameterChanges(Steinberg::Vst::IParameterChanges* changes);
    // The count queues of changes (at least one), after TakeParameterChanges
    // found them.
    void TakeParameterQueues(Steinberg::Vst::IParameterChanges& changes, int32 count);
    void TakeProcessContext(const Steinberg::Vst::ProcessContext& context);
    // Queues the events with the controller and pitch-bend points the
    // parameter changes brought, each point before the first event after it.
    void TakeEvents(Steinberg::Vst::IEventList* events, int32 frames);
    // TakeEvents with count events (or points) to queue.
    void QueueEventsAndPoints(Steinberg::Vst::IEventList* events, int32 count, int32 frames);
    void HandOutEvents(Steinberg::Vst::IEventList* events);
    // Grows a buffer to frames (zeroed); false when frames is out of range.
    static bool PrepareBuffer(std::vector<float>& buffer, int32 frames);
    // User-interface thread, in the host's calls there: a latency a block
    // moved (with or without an editor) is applied and the host asked to
    // read it again (restartComponent, never under the plug-in's locks).
    void ReportMovedLatency();
    // Whether this thread is inside SendAutomation of this id.
    bool IsEcho(ParamID id) const;

    YAudioPlugin* plugin;
    YString hostName;
    int32 processMode = -1;
    Steinberg::Vst::SpeakerArrangement inputArrangement = Steinberg::Vst::SpeakerArr::kStereo;
    Steinberg::Vst::SpeakerArrangement outputArrangement = Steinberg::Vst::SpeakerArr::kStereo;
    double lastMusicalPosition = 0.0;
    int32 reportedLatency = 0;
    int32 reportedTail = 0;
    bool resizing = false;
    Steinberg::IPlugFrame* plugFrame = nullptr;
    YEditor* currentView = nullptr;
    YString lastStateError;
    YAutomationEcho echo;

    // The buses' channel pointers in groups of the plug-in's stride, kept
    // between blocks so that a block writes only the slots of its groups
    // (and clears those the one before used beyond them): every other slot
    // stays null. Audio thread only.
    std::array<float*, YAudioPlugin::MaxChannels> blockInputs{};
    std::array<float*, YAudioPlugin::MaxChannels> blockOutputs{};
    int32_t blockInputSlots = 0;
    int32_t blockOutputSlots = 0;
    // The plug-in's input and output group counts (at most MaxChannels /
    // groupStride) from when the buses were built; -1 before.
    int32_t blockInputGroups = -1;
    int32_t blockOutputGroups = -1;
    // The last block took one stereo bus each way: slots past the first two
    // of each array are null.
    bool stereoSlots = false;
    static bool IsWholeStereoBus(const Steinberg::Vst::AudioBusBuffers& bus);

    // Outgoing MIDI, guarded by the plug-in's processing lock; the count is
    // also read without it to skip the lock after a block that made none.
    std::array<Steinberg::Vst::Event, MidiQueueCapacity> midiQueue{};
    std::atomic<int32_t> midiQueued{0};

    // The controller and pitch-bend points of one process call in the order
    // of their offsets (then of their arrival), until TakeEvents queues them
    // among the events; more are dropped. Audio thread only.
    struct ControlPoint
    {
        int32 offset;
        int32 order;
        ParamID id;
        ParamValue value;
    };
    static constexpr int32 ControlPointCapacity = 1024;
    std::array<ControlPoint, ControlPointCapacity> controlPoints{};
    int32 controlPointCount = 0;
    std::vector<float> silence;
    std::vector<float> discard;
};

// The factory's create function for a product: sets up the module, makes
// the plug-in with create and answers the adapter's IAudioProcessor (one
// reference), or null after a failure.
Steinberg::FUnknown* YCreateVST3Plugin(YAudioPlugin* (*create)());
