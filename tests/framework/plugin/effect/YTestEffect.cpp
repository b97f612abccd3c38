/*
 * Implements a test effect in two layers: an audio effect that applies gain, mode and channel
 * swap, and a plug-in object around it that records incoming MIDI and echoes notes and
 * controllers. Parameter values live in descriptors; Update condenses them into a few plain
 * members, and Process reads those for each block. Make builds the outer object and passes it
 * Entry, through which the audio effect is created. The number of notes received is saved and
 * restored along with the parameters.
 */
#include "tests/framework/plugin/effect/YTestEffect.h"

#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>

namespace YTestEffect {

namespace {

// The low four bits are left clear for the channel.
constexpr uint8_t ControlChange = 0xB0;

} // namespace

// The position is the stored value, and Update switches on it: 1 inverts and 2 mutes. A new or
// moved item needs the same change there and in the count set by the constructor.
const char* const YTestAudioEffect::ModeItems[3] = {"Normal", "Invert", "Mute"};

void YTestMIDIInput::ProcessNote(int32_t, double, int32_t, int32_t, double, int32_t on)
{
    // Note offs are not counted. The counter is atomic because ParametersHook also reads and
    // replaces it.
    if (on != 0)
        notesReceived.fetch_add(1);
}

// Describes the parameters and then publishes them through info. The descriptors, the group switch
// and the MIDI object are handed over by address, so they have to live as long as info is in use.
YTestAudioEffect::YTestAudioEffect()
{
    YParameterDescriptor& gainD = descriptors[Gain];
    gainD.Assign("Gain", "Gain", "", 0.0, GainMaximum, 1.0, "{0.3}");

    YParameterDescriptor& steps = descriptors[Steps];
    steps.type = YParameterType::Integer;
    steps.name = "Steps";
    steps.identifier = "Steps";
    steps.integer = {0, 8, 4, 4, 4};

    YParameterDescriptor& mode = descriptors[Mode];
    mode.type = YParameterType::Enumeration;
    mode.name = "Mode";
    mode.identifier = "Mode";
    mode.enumeration.items = ModeItems;
    mode.enumeration.count = 3;

    YParameterDescriptor& swapD = descriptors[Swap];
    swapD.type = YParameterType::Boolean;
    swapD.name = "Swap";
    swapD.identifier = "Swap";

    YParameterDescriptor& tone = descriptors[Tone];
    tone.type = YParameterType::Group;
    tone.name = "Tone";
    tone.identifier = "Tone";
    tone.flags |= YParameterFlag::NewSection;
    // The group's switch is kept in this member and reached through the pointer.
    tone.group.enable = &toneEnabled;
    tone.group.defaultValue = 1;

    YParameterDescriptor& label = descriptors[Label];
    label.type = YParameterType::Text;
    label.name = "Label";
    label.identifier = "Label";

    YParameterDescriptor& scratch = descriptors[Scratch];
    scratch.type = YParameterType::NotStored;
    scratch.name = "Scratch";
    scratch.identifier = "Scratch";

    info.parameters = descriptors;
    info.parameterCount = DescriptorCount;
    info.attachedObject = &midi;
    info.SetFlags(YPluginInfoFlag::AdapterFlag40);  // uses the host's time information
}

int32_t YTestAudioEffect::SetFormat(int32_t newChannels, int32_t sampleRate)
{
    // The channel count decides which buffers Process touches, so it must match the arrays passed
    // there.
    channels = newChannels;
    rate = sampleRate;
    return 0;
}

void YTestAudioEffect::Update()
{
    updates.fetch_add(1);
    // The parameter objects write the descriptors on any thread.
    YParameterDescriptor& gainD = descriptors[Gain];
    // While the Holding flag is set, the ramp value is the one in effect and replaces the plain
    // value.
    double g = (YLoadRelaxed(gainD.flags) & YParameterFlag::Holding) != 0 ? YLoadRelaxed(gainD.real.rampValue)
                                                                          : YLoadRelaxed(gainD.real.value);
    // Mode is folded into the gain, so Process needs no case for it: a gain of 0.8 becomes -0.8
    // for Invert and 0 for Mute. Other values leave it alone.
    switch (YLoadRelaxed(descriptors[Mode].enumeration.value)) {
    case 1:
        g = -g;
        break;
    case 2:
        g = 0.0;
        break;
    default:
        break;
    }
    gain = static_cast<float>(g);
    swap = YLoadRelaxed(descriptors[Swap].boolean.value) != 0;
    // Steps up to 4 give no latency and each one above adds LatencyPerStep: 6 gives 2 *
    // LatencyPerStep, while 3 gives max(0, -1) = 0.
    latency.store(std::max(0, YLoadRelaxed(descriptors[Steps].integer.value) - 4) * LatencyPerStep);
}

// In place safe: each frame reads both inputs before writing.
void YTestAudioEffect::Process(void*, float** inputs, float** outputs, int32_t frames)
{
    if (outputs == nullptr)
        return;
    float* outL = outputs[0];
    float* outR = channels > 1 ? outputs[1] : nullptr;
    const float* inL = inputs != nullptr ? inputs[0] : nullptr;
    // In mono the right side reads the left input, so a swap changes nothing.
    const float* inR = inputs != nullptr && channels > 1 ? inputs[1] : inL;
    for (int32_t i = 0; i < frames; ++i) {
        float l = inL != nullptr ? inL[i] : 0.0f;
        // A missing right input takes the left sample; with no input at all both are silent.
        float r = inR != nullptr ? inR[i] : l;
        if (swap)
            std::swap(l, r);
        if (outL != nullptr)
            outL[i] = l * gain;
        // If both outputs share one buffer, the left result is kept instead of being overwritten.
        if (outR != nullptr && outR != outL)
            outR[i] = r * gain;
    }
    // Further channels (surround) take the gain alone.
    for (int32_t c = 2; c < channels; ++c) {
        const float* in = inputs != nullptr ? inputs[c] : nullptr;
        float* out = outputs[c];
        if (out != nullptr)
            for (int32_t i = 0; i < frames; ++i)
                out[i] = (in != nullptr ? in[i] : 0.0f) * gain;
    }
}

void YTestAudioEffect::ParametersHook(YStoreRecord* record)
{
    if (record == nullptr || record->item == nullptr)
        return;
    // The same hook serves saving and loading, told apart by record->store, so both use one key.
    YString key(NotesKey);
    if (record->store) {
        record->item->SetAttributeInt(key, midi.notesReceived.load());
    } else {
        int64_t n = YString::ToInt64(record->item->GetAttribute(key, YString("0")));
        // Clamped before narrowing to 32 bits: -5 loads as 0 and 3000000000 as 2147483647.
        midi.notesReceived.store(static_cast<int32_t>(std::clamp<int64_t>(n, 0, INT32_MAX)));
    }
}

YTestEffectPlugin::YTestEffectPlugin()
{
    // Set on construction, and so before Make calls Initialize.
    midiInput = true;
    midiOutput = true;
}

void YTestEffectPlugin::ProcessNote(int32_t offset, double beat, int32_t channel, int32_t note, double velocity,
                                    int32_t on)
{
    // The base handles the note first, then it is recorded and echoed.
    YAudioEffectPluginToAudioPluginAdapter::ProcessNote(offset, beat, channel, note, velocity, on);
    Receive('n', offset, note, velocity);
    int32_t echo = note + EchoTranspose;
    // A note that would pass 127 once transposed is recorded but not echoed. Note offs are shifted
    // by the same amount, so they match their echoed note ons.
    if (echo <= 127)
        GenerateMIDINote(offset, channel, echo, velocity, on != 0);
}

bool YTestEffectPlugin::ProcessMIDIController(int32_t offset, double beat, int32_t channel, int32_t controller,
                                              double value)
{
    bool taken = YAudioEffectPluginToAudioPluginAdapter::ProcessMIDIController(offset, beat, channel, controller,
                                                                              value);
    Receive('c', offset, controller, value);
    // Controllers are echoed too; an interface without controller events
    // must drop them rather than turn them into notes.
    const uint8_t message[4] = {static_cast<uint8_t>(ControlChange | (channel & 0x0F)),
                                static_cast<uint8_t>(controller & 0x7F),
                                static_cast<uint8_t>(std::clamp(value, 0.0, 1.0) * 127.0), 1};
    // For controller 7 on channel 2 at 0.5 the message starts 0xB2 0x07 0x3F: 63.5 is cut to 63.
    // The return value remains the base's answer, whatever the echo does.
    GenerateMIDIEvent(offset, message);
    return taken;
}

void YTestEffectPlugin::ProcessPitchBend(int32_t offset, double beat, int32_t channel, double value)
{
    YAudioEffectPluginToAudioPluginAdapter::ProcessPitchBend(offset, beat, channel, value);
    // Pitch bend has no number of its own, so 0 is recorded. Unlike notes and controllers it is
    // not echoed here.
    Receive('b', offset, 0, value);
}

void YTestEffectPlugin::Receive(char kind, int32_t offset, int32_t number, double value)
{
    // A relaxed load is enough as long as one thread at a time records. Once the array is full,
    // later events are dropped and the earlier ones stay.
    const int32_t n = receivedCount.load(std::memory_order_relaxed);
    if (n >= ReceivedCapacity)
        return;
    received[n] = Received{kind, offset, number, value};
    // The entry is written before the count is raised with release order, so a reader that loads
    // the count with acquire order sees complete entries below it.
    receivedCount.store(n + 1, std::memory_order_release);
}

intptr_t Entry(YPlugin* object, int32_t operation, YPluginCallRecord* record)
{
    // The guard gets 0 as the result to fall back on. The inner function supplies a new audio
    // effect when YPluginEntry asks for one.
    return YEntryGuard("YTestEffectAudioEffectPluginInterface", static_cast<intptr_t>(0), [&] {
        return YPluginEntry(object, operation, record, []() -> YPlugin* { return new YTestAudioEffect; });
    });
}

namespace {

YAudioPlugin* Make(bool surround)
{
    return YEntryGuard("YTestEffect::Create", static_cast<YAudioPlugin*>(nullptr), [surround]() -> YAudioPlugin* {
        auto* plugin = new YTestEffectPlugin;
        try {
            plugin->Initialize(&Entry, YString(ProductName), YString(VendorName), surround);
        } catch (...) {
            // A failed Initialize would otherwise leak the new object. The exception goes on to
            // the guard, whose fallback here is null.
            delete plugin;
            throw;
        }
        return plugin;
    });
}

} // namespace

YAudioPlugin* Create()
{
    return Make(false);
}

YAudioPlugin* CreateSurround()
{
    // Differs from Create just in the surround flag passed to Initialize.
    return Make(true);
}

} // namespace YTestEffect
