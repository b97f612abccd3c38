// The test effect: an effect behind its own entry function with parameters
// of every type, MIDI in and out and a key of its own in the state, built as
// a VST 2.4 library and a VST 3 bundle so that the adapters are proven
// before any product exists.
#pragma once

#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YMIDIProcessor.h"
#include "framework/plugin/YPlugin.h"
#include "framework/plugin/vst3/FUnknown.h"

#include <atomic>
#include <cstdint>

namespace YTestEffect {

// Identity.
constexpr const char* ProductName = "YTestEffect";
constexpr const char* VendorName = "Tarnwell";
constexpr int32_t UniqueId = ('Y' << 24) | ('T' << 16) | ('f' << 8) | 'x';
inline constexpr Steinberg::FUID ClassId{0x59546678, 0x59546678, 0x59546678, 0x59546678};

// Effect descriptor indices (all descriptors, host-visible or not).
enum Descriptor : int32_t {
    Gain = 0,       // real 0..2, default 1: output = input x gain
    Steps,          // integer 0..8, default 4: each step above 4 adds LatencyPerStep frames of latency
    Mode,           // enumeration "Normal", "Invert", "Mute"
    Swap,           // boolean: exchange left and right
    Tone,           // group with an enable switch (stored only)
    Label,          // text, not a host parameter
    Scratch,        // not stored, not a host parameter
    DescriptorCount,
};
constexpr double GainMaximum = 2.0;
constexpr int32_t LatencyPerStep = 16;
// Host parameter indices of the effect's own parameters.
constexpr int32_t GainIndex = 0;
constexpr int32_t StepsIndex = 1;
constexpr int32_t ModeIndex = 2;
constexpr int32_t SwapIndex = 3;
constexpr int32_t ToneIndex = 4;
constexpr int32_t EffectParameterCount = 5;
// MIDI notes come back out an octave higher.
constexpr int32_t EchoTranspose = 12;
// The effect's own key in the state.
constexpr const char* NotesKey = "TestNotesReceived";

// The effect's MIDI processor: counts the notes the effect receives.
class YTestMIDIInput : public YMIDIProcessorBase
{
public:
    void ProcessNote(int32_t offset, double beat, int32_t channel, int32_t note, double velocity, int32_t on) override;
    std::atomic<int32_t> notesReceived{0};
};

class YTestAudioEffect : public YAudioEffectPlugin
{
public:
    YTestAudioEffect();

    int32_t SetFormat(int32_t channels, int32_t sampleRate) override;
    void Update() override;
    void Process(void* timeInfo, float** inputs, float** outputs, int32_t frames) override;
    void ParametersHook(YStoreRecord* record) override;
    int32_t GetTailSize() override { return 0; }
    int32_t GetLatency() override { return latency.load(); }
    // The display refresh while the editor is shown.
    void ProcessUpdate() override { displayRefreshes.fetch_add(1); }

    int32_t Channels() const { return channels; }
    int32_t Rate() const { return rate; }
    int32_t UpdateCount() const { return updates.load(); }
    int32_t DisplayRefreshCount() const { return displayRefreshes.load(); }
    YTestMIDIInput midi;

private:
    static const char* const ModeItems[3];
    YParameterDescriptor descriptors[DescriptorCount];
    uint8_t toneEnabled = 1;
    int32_t channels = 2;
    int32_t rate = 44100;
    float gain = 1.0f;
    bool swap = false;
    std::atomic<int32_t> updates{0};
    std::atomic<int32_t> latency{0};
    std::atomic<int32_t> displayRefreshes{0};
};

// The library's plug-in object: the effect adapter over the test effect,
// echoing incoming notes as MIDI output.
class YTestEffectPlugin : public YAudioEffectPluginToAudioPluginAdapter
{
public:
    YTestEffectPlugin();
    void ProcessNote(int32_t offset, double beat, int32_t channel, int32_t note, double velocity, int32_t on) override;
    bool ProcessMIDIController(int32_t offset, double beat, int32_t channel, int32_t controller,
                               double value) override;
    void ProcessPitchBend(int32_t offset, double beat, int32_t channel, double value) override;
    YTestAudioEffect* Effect() const { return static_cast<YTestAudioEffect*>(GetEffect()); }

    // The notes, controllers and bends the MIDI processor was handed, in
    // order (the first ReceivedCapacity): kind 'n', 'c' or 'b', the offset,
    // the pitch or controller number, the velocity or value.
    struct Received
    {
        char kind;
        int32_t offset;
        int32_t number;
        double value;
    };
    static constexpr int32_t ReceivedCapacity = 64;
    Received received[ReceivedCapacity]{};
    std::atomic<int32_t> receivedCount{0};

private:
    void Receive(char kind, int32_t offset, int32_t number, double value);
};

// The effect's entry function (exported by the library).
intptr_t Entry(YPlugin* object, int32_t operation, YPluginCallRecord* record);
// A new initialised plug-in object; null after a failure.
YAudioPlugin* Create();
// The same with surround pins (eight channels a group).
YAudioPlugin* CreateSurround();

} // namespace YTestEffect
