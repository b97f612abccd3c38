// The VST 2.4 plug-in base and its editor base. `AudioEffect` owns the effect
// record the host holds and turns the host's calls (dispatcher opcodes, process
// and parameter calls) into virtual calls. It is the one bridge between host
// and plug-in: it checks indices, pointers and sizes before a virtual sees them
// and turns an escaping exception into the call's neutral answer.
#pragma once

#include "framework/plugin/vst2/AEffect.h"
#include "framework/plugin/vst2/VstEvents.h"

#include <atomic>
#include <climits>

namespace Vst2 {

class AudioEffect;

// The editor of a plug-in; installed with AudioEffect::setEditor, owned and
// deleted by the plug-in. All calls come on the host's user-interface thread.
class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) : effect(effect) {}
    virtual ~AEffEditor() = default;

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual AudioEffect* getEffect() { return effect; }

    // Stores the address of the editor's rectangle in *rect; the record stays
    // valid until the next call. The host passes a non-null rect.
    virtual bool getRect(ERect** rect)
    {
        *rect = nullptr;
        return false;
    }
    // parent: the host's window handle. Answers whether the editor opened.
    virtual bool open(void* parent)
    {
        systemWindow = parent;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode& keyCode) { return false; }
    virtual bool onKeyUp(VstKeyCode& keyCode) { return false; }
    virtual bool onWheel(float distance) { return false; }
    virtual bool setKnobMode(VstInt32 mode) { return false; }

protected:
    AudioEffect* effect = nullptr;
    void* systemWindow = nullptr;  // the parent window given to the last open
};

class AudioEffect {
public:
    // audioMaster may be null (the record then reports no pins).
    AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
        : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams)
    {
        cEffect.magic = kEffectMagic;
        cEffect.dispatcher = &dispatchEffectClass;
        cEffect.process = &processClass;
        cEffect.setParameter = &setParameterClass;
        cEffect.getParameter = &getParameterClass;
        cEffect.processReplacing = &processReplacingClass;
        cEffect.numPrograms = numPrograms;
        cEffect.numParams = numParams;
        cEffect.ioRatio = 1.0f;
        cEffect.object = this;
        cEffect.version = 1;
    }
    // Deletes the editor.
    virtual ~AudioEffect() { delete editor; }

    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    AEffect* getAeffect() { return &cEffect; }
    audioMasterCallback getAudioMaster() const { return audioMaster; }

    // Every host call to the record's dispatcher, arguments already checked
    // by the static entry below. Answers the opcode's value, 0 when unknown.
    virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

    // UI thread, right after creation (effOpen) and before deletion (effClose).
    virtual void open() {}
    virtual void close() {}
    // UI thread, with processing stopped (effMainsChanged 0 and 1).
    virtual void suspend() {}
    virtual void resume() {}
    // UI thread, with processing suspended.
    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(VstInt32 frames) { blockSize = frames; }

    // Audio thread. frames > 0 varies per call up to the block size; inputs
    // and outputs may be the same buffers. processReplacing writes the
    // outputs, process adds to them.
    virtual void processReplacing(float** inputs, float** outputs, VstInt32 frames) = 0;
    virtual void process(float** inputs, float** outputs, VstInt32 frames) {}

    // Either thread; index is below the parameter count.
    virtual void setParameter(VstInt32 index, float value) {}
    virtual float getParameter(VstInt32 index) { return 0.0f; }
    // Sets the parameter, then reports the change to the host.
    virtual void setParameterAutomated(VstInt32 index, float value)
    {
        setParameter(index, value);
        if (audioMaster != nullptr)
            audioMaster(&cEffect, audioMasterAutomate, index, 0, nullptr, value);
    }
    virtual VstInt32 getProgram() { return curProgram; }
    virtual void setProgram(VstInt32 program) { curProgram = program; }

    // UI thread; text has room for kVstMaxParamStrLen bytes and arrives empty.
    virtual void getParameterLabel(VstInt32 index, char* text) {}
    virtual void getParameterDisplay(VstInt32 index, char* text) {}
    virtual void getParameterName(VstInt32 index, char* text) {}

    // UI thread. getChunk stores a pointer the plug-in keeps alive until the
    // next call and answers the size; setChunk answers 1 when it took the data.
    virtual VstInt32 getChunk(void** data, bool isPreset = false) { return 0; }
    virtual VstInt32 setChunk(void* data, VstInt32 byteSize, bool isPreset = false) { return 0; }

    // Takes ownership of the editor (replacing and deleting the previous one)
    // and sets or clears the editor flag.
    virtual void setEditor(AEffEditor* newEditor)
    {
        if (newEditor != editor)
            delete editor;
        editor = newEditor;
        setFlag(effFlagsHasEditor, editor != nullptr);
    }
    AEffEditor* getEditor() const { return editor; }

    void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
    void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
    void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }
    // Both threads may report a latency (a block that moved it, a prepare).
    void setInitialDelay(VstInt32 frames)
    {
        std::atomic_ref<VstInt32>(cEffect.initialDelay).store(frames, std::memory_order_relaxed);
    }
    void canProcessReplacing(bool state = true) { setFlag(effFlagsCanReplacing, state); }
    void programsAreChunks(bool state = true) { setFlag(effFlagsProgramChunks, state); }
    float getSampleRate() const { return sampleRate; }
    VstInt32 getBlockSize() const { return blockSize; }

    // The host's interface version; a host that answers 0 counts as 1.
    virtual VstInt32 getMasterVersion()
    {
        VstInt32 version = 1;
        if (audioMaster != nullptr) {
            version = static_cast<VstInt32>(audioMaster(&cEffect, audioMasterVersion, 0, 0, nullptr, 0.0f));
            if (version == 0)
                version = 1;
        }
        return version;
    }

protected:
    void setFlag(VstInt32 flag, bool state)
    {
        if (state)
            cEffect.flags |= flag;
        else
            cEffect.flags &= ~flag;
    }
    bool isParameterIndex(VstInt32 index) const { return index >= 0 && index < numParams; }

    audioMasterCallback audioMaster = nullptr;
    AEffEditor* editor = nullptr;
    float sampleRate = 44100.0f;
    VstInt32 blockSize = 1024;
    VstInt32 numPrograms = 0;
    VstInt32 numParams = 0;
    VstInt32 curProgram = 0;
    AEffect cEffect{};

private:
    static AudioEffect* self(AEffect* e)
    {
        return e != nullptr && e->magic == kEffectMagic ? static_cast<AudioEffect*>(e->object) : nullptr;
    }

    // The record's entries, called by the host. An exception never leaves
    // them: the host then sees the call's neutral answer.
    static VstIntPtr Y_VST2_CALL dispatchEffectClass(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                                     void* ptr, float opt)
    {
        AudioEffect* effect = self(e);
        if (effect == nullptr)
            return 0;
        try {
            if (opcode == effClose) {
                effect->dispatcher(opcode, index, value, ptr, opt);
                delete effect;
                return 1;
            }
            return effect->dispatcher(opcode, index, value, ptr, opt);
        } catch (...) {
            return 0;
        }
    }
    static void Y_VST2_CALL processClass(AEffect* e, float** inputs, float** outputs, VstInt32 frames)
    {
        AudioEffect* effect = self(e);
        if (effect == nullptr || frames <= 0 || outputs == nullptr)
            return;
        try {
            effect->process(inputs, outputs, frames);
        } catch (...) {
        }
    }
    static void Y_VST2_CALL processReplacingClass(AEffect* e, float** inputs, float** outputs, VstInt32 frames)
    {
        AudioEffect* effect = self(e);
        if (effect == nullptr || frames <= 0 || outputs == nullptr)
            return;
        try {
            effect->processReplacing(inputs, outputs, frames);
        } catch (...) {
        }
    }
    static void Y_VST2_CALL setParameterClass(AEffect* e, VstInt32 index, float value)
    {
        AudioEffect* effect = self(e);
        if (effect == nullptr || !effect->isParameterIndex(index))
            return;
        try {
            effect->setParameter(index, value);
        } catch (...) {
        }
    }
    static float Y_VST2_CALL getParameterClass(AEffect* e, VstInt32 index)
    {
        AudioEffect* effect = self(e);
        if (effect == nullptr || !effect->isParameterIndex(index))
            return 0.0f;
        try {
            return effect->getParameter(index);
        } catch (...) {
            return 0.0f;
        }
    }
};

inline VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    switch (opcode) {
    case effOpen:
        open();
        return 0;
    case effClose:
        close();
        return 1;
    case effSetProgram:
        if (value >= 0 && value < numPrograms)
            setProgram(static_cast<VstInt32>(value));
        return 0;
    case effGetProgram:
        return getProgram();
    case effGetParamLabel:
    case effGetParamDisplay:
    case effGetParamName: {
        if (ptr == nullptr)
            return 0;
        char* text = static_cast<char*>(ptr);
        text[0] = '\0';
        if (!isParameterIndex(index))
            return 0;
        if (opcode == effGetParamLabel)
            getParameterLabel(index, text);
        else if (opcode == effGetParamDisplay)
            getParameterDisplay(index, text);
        else
            getParameterName(index, text);
        return 0;
    }
    case effSetSampleRate:
        setSampleRate(opt);
        return 0;
    case effSetBlockSize:
        if (value > 0 && value <= INT32_MAX)
            setBlockSize(static_cast<VstInt32>(value));
        return 0;
    case effMainsChanged:
        if (value != 0)
            resume();
        else
            suspend();
        return 0;
    case effEditGetRect:
        if (editor == nullptr || ptr == nullptr)
            return 0;
        *static_cast<ERect**>(ptr) = nullptr;
        return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
    case effEditOpen:
        return editor != nullptr && editor->open(ptr) ? 1 : 0;
    case effEditClose:
        if (editor != nullptr)
            editor->close();
        return 0;
    case effEditIdle:
        if (editor != nullptr)
            editor->idle();
        return 0;
    case effGetChunk:
        if (ptr == nullptr)
            return 0;
        *static_cast<void**>(ptr) = nullptr;
        return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
        if (value < 0 || value > INT32_MAX || (ptr == nullptr && value != 0))
            return 0;
        return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
        return 0;
    }
}

}  // namespace Vst2
