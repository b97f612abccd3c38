#pragma once

#include "framework/core/YByteData.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YAutomationEcho.h"
#include "framework/plugin/vst2/AudioEffectX.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Vst2 {

// One plug-in object made available to a VST 2.4 host. The AudioEffect base
// is the bridge that checks the host's indices, pointers and sizes before a
// virtual here sees them; every override runs inside the entry guard.
//
// Threads: process, processReplacing and processEvents come on the host's
// audio thread; the editor, state and most queries on its user-interface
// thread; setParameter from either.
class YAudioPluginVSTAdapter : public AudioEffectX, public YAudioPluginAdapter
{
public:
    // Outgoing MIDI events held per block; more are dropped, so the audio
    // thread never allocates.
    static constexpr int32_t MidiQueueCapacity = 1024;
    // Host interface versions with the pin rules of older hosts.
    static constexpr VstInt32 VersionWithGroups = 2300;
    static constexpr VstInt32 VersionWithPins = 100;
    static constexpr VstInt32 ProcessTimeFilter = 0x3EC7;
    static constexpr VstInt32 EventTimeFilter = 0x2E00;

    class YEditor;

    // Takes the plug-in (deleted with the adapter); uniqueID is the product's
    // four-character code.
    YAudioPluginVSTAdapter(audioMasterCallback audioMaster, YAudioPlugin* plugin, VstInt32 uniqueID);
    ~YAudioPluginVSTAdapter() override;

    // AudioEffect / AudioEffectX
    void resume() override;
    void setSampleRate(float rate) override;
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override;
    void process(float** inputs, float** outputs, VstInt32 frames) override;
    void setParameter(VstInt32 index, float value) override;
    float getParameter(VstInt32 index) override;
    void getParameterLabel(VstInt32 index, char* text) override;
    void getParameterDisplay(VstInt32 index, char* text) override;
    void getParameterName(VstInt32 index, char* text) override;
    VstInt32 getChunk(void** data, bool isPreset) override;
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override;
    bool getInputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override;
    bool setSpeakerArrangement(VstSpeakerArrangement* pluginInput, VstSpeakerArrangement* pluginOutput) override;
    VstInt32 processEvents(VstEvents* events) override;
    bool getEffectName(char* name) override;
    bool getVendorString(char* text) override;
    bool getProductString(char* text) override;
    VstInt32 getVendorVersion() override { return 1; }
    VstInt32 canDo(char* text) override;

    // YAudioPluginAdapter
    void SendAutomation(int32_t index, double value) override;
    void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override;
    void LatencyChanged() override;
    void LatencyMoved() override;
    // Asks the host to size its window (audioMasterSizeWindow); a host that
    // does not is resized directly where the platform allows it.
    bool ChangeEditorSize(const YEditorSize& size) override;

    YAudioPlugin* GetPlugin() const { return plugin; }
    // The last error of setChunk, for diagnostics.
    const YString& GetLastStateError() const { return lastStateError; }

    // The host's pinCount pointers (a VST 2.4 array holds exactly that many)
    // laid out in groups of groupStride slots, perGroup pins a group: a
    // whole group's slots past its pins repeat its last one, a group the
    // pins end in has nulls after its last pin. Slots from the groups' end
    // up to used (the slots the block before wrote) are cleared; used
    // becomes the slots written.
    static void FillGroupSlots(float** slots, int32_t& used, float* const* pins, int32_t pinCount, int32_t perGroup,
                               int32_t groups);
    // FillGroupSlots of two pins in one group of two over slots that used
    // one group before.
    static void FillStereoGroup(float** slots, float* const* pins);

private:
    void PerformProcessing(float** inputs, float** outputs, VstInt32 frames, bool replacing);
    void PrepareProcessing();
    void TakeTime(const VstTimeInfo& time);
    void FlushMidi();
    // After a block, outside the processing lock: a latency the block moved
    // goes into the initial delay and the host is asked to read it again.
    void ReportMovedLatency();
    bool PinProperties(VstInt32 index, bool input, VstPinProperties* properties);

    YAudioPlugin* plugin;
    YByteData chunk;  // the last state handed out, alive until the next getChunk
    double lastSongPosition = 0.0;
    // The initial delay the host last read (after opening or resuming, or
    // after being told of a change).
    std::atomic<int32_t> hostLatency{0};
    YString lastStateError;
    YAutomationEcho echo;

    // The host's channel pointers in groups of the plug-in's stride, kept
    // between blocks so that a block writes only the slots it uses (and
    // clears those the one before used beyond them): every other slot stays
    // null. Audio thread only.
    std::array<float*, YAudioPlugin::MaxChannels> blockInputs{};
    std::array<float*, YAudioPlugin::MaxChannels> blockOutputs{};
    int32_t blockInputSlots = 0;
    int32_t blockOutputSlots = 0;
    // The group counts of the last block's pin counts and group size,
    // worked out again only when one of those changes.
    struct BlockLayout
    {
        int32_t inPins = -1;
        int32_t outPins = -1;
        int32_t perGroup = 0;
        int32_t inGroups = 0;
        int32_t outGroups = 0;
    };
    BlockLayout blockLayout;

    // Outgoing MIDI, guarded by the plug-in's processing lock (held anyway
    // while the effect produces events); the count is also read without it
    // to skip the lock after a block that made none.
    std::array<VstMidiEvent, MidiQueueCapacity> midiQueue{};
    std::atomic<int32_t> midiQueued{0};
    struct OutgoingEvents
    {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[MidiQueueCapacity];
    };
    static_assert(offsetof(OutgoingEvents, events) == offsetof(VstEvents, events), "the host reads a VstEvents record");
    std::array<VstMidiEvent, MidiQueueCapacity> midiSending{};
    OutgoingEvents outgoing{};
};

// The body of a product's VST 2.4 entry: null unless the host answers the
// version query; otherwise the module is set up, the plug-in made by create
// and the adapter's record returned. Failures are reported and give null.
AEffect* YCreateVSTPlugin(audioMasterCallback audioMaster, YAudioPlugin* (*create)(), VstInt32 uniqueID);

} // namespace Vst2
