// The extended VST 2.4 plug-in base: events, pins, speaker arrangements,
// names, capabilities, and the host calls for time, MIDI and window size.
#pragma once

#include "framework/plugin/vst2/AudioEffect.h"

namespace Vst2 {

// Answers the opcodes for events, pins, speakers, texts and keys, and hands every other opcode to
// AudioEffect::dispatcher. A host call enters through the base's static entry and reaches the
// dispatcher override, which checks pointers and indices, calls one virtual and turns its answer
// into the number the host sees. The default virtuals mostly decline, so a plug-in overrides what
// it supports. Calls in the other direction go through audioMaster with this object's cEffect, and
// answer false or null when there is no callback.
class AudioEffectX : public AudioEffect {
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
        : AudioEffect(audioMaster, numPrograms, numParams)
    {
    }

    // A further override must pass on the opcodes it does not handle; otherwise open, close, chunk
    // and editor calls stop there and never reach the base.
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

    // Audio thread, before the process call of the block the events belong
    // to. events holds numEvents >= 0 pointers. Answers 1 when handled.
    virtual VstInt32 processEvents(VstEvents* events) { return 0; }

    virtual bool canParameterBeAutomated(VstInt32 index) { return true; }
    virtual bool string2parameter(VstInt32 index, char* text) { return false; }
    // UI thread; properties arrive zeroed. Answer false for an unknown pin.
    virtual bool getInputProperties(VstInt32 index, VstPinProperties* properties) { return false; }
    virtual bool getOutputProperties(VstInt32 index, VstPinProperties* properties) { return false; }
    // Derived from the flag that isSynth sets: with bit 8 on, flags & 256 is nonzero and the
    // answer is kPlugCategSynth. Without it the answer is unknown, so an effect overrides this to
    // report kPlugCategEffect.
    virtual VstPlugCategory getPlugCategory()
    {
        return (cEffect.flags & effFlagsIsSynth) != 0 ? kPlugCategSynth : kPlugCategUnknown;
    }
    // UI thread, processing suspended. Either arrangement may be null.
    virtual bool setSpeakerArrangement(VstSpeakerArrangement* pluginInput, VstSpeakerArrangement* pluginOutput)
    {
        return false;
    }
    virtual bool setBypass(bool onOff) { return false; }
    // text has room for kVstMaxEffectNameLen, kVstMaxVendorStrLen and
    // kVstMaxProductStrLen bytes and arrives empty.
    virtual bool getEffectName(char* name) { return false; }
    virtual bool getVendorString(char* text) { return false; }
    virtual bool getProductString(char* text) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    // 1 can, -1 cannot, 0 unknown.
    virtual VstInt32 canDo(char* text) { return 0; }
    virtual VstInt32 getGetTailSize() { return 0; }
    virtual VstInt32 getVstVersion() { return kVstVersion; }

    void isSynth(bool state = true) { setFlag(effFlagsIsSynth, state); }

    // Host calls.
    virtual bool wantEvents(VstInt32 filter = 1)
    {
        return audioMaster != nullptr && audioMaster(&cEffect, audioMasterWantMidi, 0, filter, nullptr, 0.0f) != 0;
    }
    // Null when the host gives no time information.
    virtual VstTimeInfo* getTimeInfo(VstInt32 filter)
    {
        if (audioMaster == nullptr)
            return nullptr;
        // The callback answers an integer as wide as a pointer, which carries the record's
        // address; an answer of 0 becomes null. Callers check for null, then test the record's
        // flags before using a field.
        return reinterpret_cast<VstTimeInfo*>(audioMaster(&cEffect, audioMasterGetTime, 0, filter, nullptr, 0.0f));
    }
    virtual bool sendVstEventsToHost(VstEvents* events)
    {
        // Only an answer of exactly 1 counts as success here, while the other yes-or-no host calls
        // accept any nonzero value.
        return audioMaster != nullptr && audioMaster(&cEffect, audioMasterProcessEvents, 0, 0, events, 0.0f) == 1;
    }
    // Asks the host to read pins and initial delay again.
    virtual bool ioChanged()
    {
        return audioMaster != nullptr && audioMaster(&cEffect, audioMasterIOChanged, 0, 0, nullptr, 0.0f) != 0;
    }
    virtual bool sizeWindow(VstInt32 width, VstInt32 height)
    {
        return audioMaster != nullptr && audioMaster(&cEffect, audioMasterSizeWindow, width, height, nullptr, 0.0f) != 0;
    }
};

inline VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode) {
    case effProcessEvents: {
        VstEvents* events = static_cast<VstEvents*>(ptr);
        // A count of zero passes, so processEvents must cope with an empty run.
        if (events == nullptr || events->numEvents < 0)
            return 0;
        return processEvents(events);
    }
    case effCanBeAutomated:
        // The index test comes first, so the virtual never sees an index out of range: with 4
        // parameters, index 4 answers 0 without a call.
        return isParameterIndex(index) && canParameterBeAutomated(index) ? 1 : 0;
    case effString2Parameter:
        return isParameterIndex(index) && ptr != nullptr && string2parameter(index, static_cast<char*>(ptr)) ? 1 : 0;
    case effGetInputProperties:
    case effGetOutputProperties: {
        // Only negative indices stop here. An index past the last pin reaches the virtual, which
        // has to answer false for it.
        if (ptr == nullptr || index < 0)
            return 0;
        VstPinProperties* properties = static_cast<VstPinProperties*>(ptr);
        *properties = VstPinProperties{};
        bool known = opcode == effGetInputProperties ? getInputProperties(index, properties)
                                                     : getOutputProperties(index, properties);
        return known ? 1 : 0;
    }
    case effGetPlugCategory:
        return getPlugCategory();
    case effSetSpeakerArrangement: {
        // The input arrangement's address travels in value, which VstIntPtr makes wide enough on
        // both 32- and 64-bit builds.
        VstSpeakerArrangement* input = reinterpret_cast<VstSpeakerArrangement*>(value);
        VstSpeakerArrangement* output = static_cast<VstSpeakerArrangement*>(ptr);
        if ((input != nullptr && input->numChannels < 0) || (output != nullptr && output->numChannels < 0))
            return 0;
        return setSpeakerArrangement(input, output) ? 1 : 0;
    }
    case effSetBypass:
        return setBypass(value != 0) ? 1 : 0;
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString: {
        if (ptr == nullptr)
            return 0;
        char* text = static_cast<char*>(ptr);
        // Emptied before the virtual runs, so an override that declines without writing leaves an
        // empty text instead of whatever the buffer held.
        text[0] = '\0';
        bool known = opcode == effGetEffectName    ? getEffectName(text)
                     : opcode == effGetVendorString ? getVendorString(text)
                                                    : getProductString(text);
        return known ? 1 : 0;
    }
    case effGetVendorVersion:
        return getVendorVersion();
    case effCanDo:
        // A missing text answers 0, the same as a capability the plug-in does not know.
        return ptr != nullptr ? canDo(static_cast<char*>(ptr)) : 0;
    case effGetTailSize:
        return getGetTailSize();
    case effGetVstVersion:
        return getVstVersion();
    case effEditKeyDown:
    case effEditKeyUp: {
        if (editor == nullptr)
            return 0;
        // The key arrives spread over three arguments and is gathered into one record for the
        // editor. The conversion of value keeps its low byte, so 0x101 becomes 1; opt loses its
        // fraction, so 2.0 becomes 2.
        VstKeyCode key{};
        key.character = index;
        key.virt = static_cast<unsigned char>(value);
        key.modifier = static_cast<unsigned char>(opt);
        bool taken = opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key);
        return taken ? 1 : 0;
    }
    case effSetEditKnobMode:
        return editor != nullptr && editor->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
    default:
        // For effClose the base calls close(), and the static entry deletes this object after the
        // dispatcher returns, so an override must not delete it itself.
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

}  // namespace Vst2
