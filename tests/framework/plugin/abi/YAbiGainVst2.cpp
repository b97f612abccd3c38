// The test plug-in through the VST 2.4 bases.
#include "framework/plugin/YPluginExport.h"
#include "framework/plugin/vst2/AudioEffectX.h"
#include "tests/framework/plugin/abi/YAbiGain.h"

#include <cstdio>
#include <new>

namespace {

using namespace Vst2;

// Hosts use this four-character code to tell the plug-in from others and to find it again for a
// saved song, so it has to stay the same.
constexpr VstInt32 kUniqueId = YVstFourCC('Y', 'A', 'b', 'g');

// Wraps one YAbiGain for VST 2. processEvents queues the notes of the coming block,
// processReplacing echoes and consumes them, and the parameter and chunk calls read or write the
// gain.
class YAbiGainVst2 : public AudioEffectX {
public:
    // The 0 and 1 given to the base are the numbers of programs and parameters. programsAreChunks
    // makes the host save state through getChunk and setChunk instead of as plain parameter
    // values.
    explicit YAbiGainVst2(audioMasterCallback audioMaster) : AudioEffectX(audioMaster, 0, 1)
    {
        setNumInputs(YAbiTest::kChannels);
        setNumOutputs(YAbiTest::kChannels);
        setUniqueID(kUniqueId);
        canProcessReplacing();
        programsAreChunks();
    }

    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override
    {
        // The echo has to be built before gain.Process runs, because that call sorts the queue and
        // then empties it. Events therefore go out in the order they arrived.
        for (int i = 0; i < gain.GetNoteCount(); ++i) {
            const YAbiTest::YAbiNote& note = gain.GetNote(i);
            if (outCount < YAbiTest::kMaxBlockNotes) {
                VstMidiEvent& event = outEvents[outCount];
                event = VstMidiEvent{};
                event.type = kVstMidiType;
                event.byteSize = sizeof(VstMidiEvent);
                event.deltaFrames = note.frame;
                // processEvents masked the channel to four bits, so it fits below the status: a
                // note on for channel 3 gives 0x93, its note off 0x83.
                event.midiData[0] = static_cast<char>((note.on ? 0x90 : 0x80) | note.channel);
                event.midiData[1] = static_cast<char>(note.pitch);
                event.midiData[2] = static_cast<char>(note.velocity);
                // VstMidiEvent begins with the same fields as VstEvent, so the host can read the
                // type through this pointer and cast back.
                outList.events[outCount] = reinterpret_cast<VstEvent*>(&event);
                ++outCount;
            }
        }
        gain.Process(inputs, outputs, frames);
        if (outCount > 0) {
            outList.numEvents = outCount;
            // The pointers in outList lead to the member array outEvents, so they hold throughout
            // this call. The count then returns to 0 for the next block.
            sendVstEventsToHost(reinterpret_cast<VstEvents*>(&outList));
            outCount = 0;
        }
    }

    VstInt32 processEvents(VstEvents* events) override
    {
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            const VstEvent* event = events->events[i];
            if (event == nullptr || event->type != kVstMidiType)
                continue;
            const VstMidiEvent* midi = reinterpret_cast<const VstMidiEvent*>(event);
            unsigned status = static_cast<unsigned char>(midi->midiData[0]);
            unsigned kind = status & 0xF0;
            if (kind != 0x90 && kind != 0x80)
                continue;
            unsigned velocity = static_cast<unsigned char>(midi->midiData[2]);
            // By MIDI convention a note on with velocity 0 is a note off: the bytes 0x90 0x3C 0x00
            // give on = false and are echoed with status 0x80.
            bool on = kind == 0x90 && velocity > 0;
            gain.AddNote({midi->deltaFrames, on, static_cast<std::uint8_t>(status & 0x0F),
                          static_cast<std::uint8_t>(midi->midiData[1] & 0x7F), static_cast<std::uint8_t>(velocity)});
        }
        return 1;
    }

    // The index is ignored because there is a single parameter. SetGain clamps the value to 0..1.
    void setParameter(VstInt32 index, float value) override { gain.SetGain(value); }
    float getParameter(VstInt32 index) override { return gain.GetGain(); }
    void getParameterName(VstInt32 index, char* text) override
    {
        YCopyVstText(text, YAbiTest::kParameterName, kVstMaxParamStrLen);
    }
    void getParameterLabel(VstInt32 index, char* text) override { YCopyVstText(text, "x", kVstMaxParamStrLen); }
    void getParameterDisplay(VstInt32 index, char* text) override
    {
        char display[32];
        // Shows the output factor rather than the normalized value, so the default 0.5 reads
        // "1.000".
        std::snprintf(display, sizeof(display), "%.3f", YAbiTest::kGainRange * gain.GetGain());
        YCopyVstText(text, display, kVstMaxParamStrLen);
    }

    VstInt32 getChunk(void** data, bool isPreset) override
    {
        // The host receives a pointer to this member, so the bytes outlive the call and last until
        // the next getChunk overwrites them.
        gain.EncodeChunk(chunk);
        *data = chunk;
        return static_cast<VstInt32>(YAbiTest::kChunkSize);
    }
    VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset) override
    {
        // A negative byteSize becomes a huge size_t and fails the exact size test in DecodeChunk,
        // which leaves the gain as it was.
        return gain.DecodeChunk(data, static_cast<std::size_t>(byteSize)) ? 1 : 0;
    }

    bool getInputProperties(VstInt32 index, VstPinProperties* properties) override
    {
        return pin(index, "In", properties);
    }
    bool getOutputProperties(VstInt32 index, VstPinProperties* properties) override
    {
        return pin(index, "Out", properties);
    }
    VstPlugCategory getPlugCategory() override { return kPlugCategEffect; }
    bool getEffectName(char* name) override
    {
        YCopyVstText(name, YAbiTest::kProductName, kVstMaxEffectNameLen);
        return true;
    }
    bool getProductString(char* text) override
    {
        YCopyVstText(text, YAbiTest::kProductName, kVstMaxProductStrLen);
        return true;
    }
    bool getVendorString(char* text) override
    {
        YCopyVstText(text, YAbiTest::kVendorName, kVstMaxVendorStrLen);
        return true;
    }
    VstInt32 getVendorVersion() override { return 1; }
    VstInt32 canDo(char* text) override
    {
        static const char* const kCan[] = {"receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents",
                                           "sendVstMidiEvent"};
        for (const char* can : kCan)
            if (std::strcmp(text, can) == 0)
                return 1;
        return 0;
    }
    // Asks for events each time the host switches the plug-in on.
    void resume() override { wantEvents(); }

private:
    static bool pin(VstInt32 index, const char* prefix, VstPinProperties* properties)
    {
        if (index >= YAbiTest::kChannels)
            return false;
        char label[kVstMaxLabelLen];
        // Labels count from 1: index 0 of the inputs becomes "In 1".
        std::snprintf(label, sizeof(label), "%s %d", prefix, static_cast<int>(index + 1));
        YCopyVstText(properties->label, label, kVstMaxLabelLen);
        properties->flags = kVstPinIsActive | kVstPinIsStereo;
        properties->arrangementType = kSpeakerArrStereo;
        return true;
    }

    // A VstEvents record with room for a block's worth of pointers.
    struct OutEvents {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[YAbiTest::kMaxBlockNotes];
    };
    // processReplacing casts OutEvents to VstEvents, which works only while the pointer array
    // starts at the same offset in both.
    static_assert(offsetof(OutEvents, events) == offsetof(VstEvents, events));

    YAbiTest::YAbiGain gain;
    std::uint8_t chunk[YAbiTest::kChunkSize]{};
    VstMidiEvent outEvents[YAbiTest::kMaxBlockNotes]{};
    OutEvents outList{};
    int outCount = 0;
};

}  // namespace

extern "C" Y_PLUGIN_EXPORT Vst2::AEffect* Y_VST2_CALL VSTPluginMain(Vst2::audioMasterCallback audioMaster)
{
    // A host that reports version 0 is refused before anything is allocated.
    if (audioMaster == nullptr || audioMaster(nullptr, Vst2::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
        return nullptr;
    // With nothrow, failed memory yields a null result instead of an exception crossing the C
    // interface.
    YAbiGainVst2* effect = new (std::nothrow) YAbiGainVst2(audioMaster);
    return effect != nullptr ? effect->getAeffect() : nullptr;
}
