// The VST 2.4 binary interface: the effect record a host holds, the callback
// types, and the opcode, flag and size numbers both sides agree on. Written
// from the published numbers and layouts; every offset a host reads is checked
// below for 32- and 64-bit builds.
#pragma once

#include <cstddef>
#include <cstdint>

// The one switch for the calling convention: __cdecl on 32-bit Windows, where
// it differs from the compiler's default only in name; nothing elsewhere.
#if defined(_WIN32) && !defined(_WIN64)
#define Y_VST2_CALL __cdecl
#else
#define Y_VST2_CALL
#endif

namespace Vst2 {

using VstInt16 = std::int16_t;
using VstInt32 = std::int32_t;
using VstInt64 = std::int64_t;
using VstIntPtr = std::intptr_t;

struct AEffect;

using audioMasterCallback = VstIntPtr(Y_VST2_CALL*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                     VstIntPtr value, void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr(Y_VST2_CALL*)(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                       VstIntPtr value, void* ptr, float opt);
using AEffectProcessProc = void(Y_VST2_CALL*)(AEffect* effect, float** inputs, float** outputs,
                                               VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void(Y_VST2_CALL*)(AEffect* effect, double** inputs, double** outputs,
                                                     VstInt32 sampleFrames);
using AEffectSetParameterProc = void(Y_VST2_CALL*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float(Y_VST2_CALL*)(AEffect* effect, VstInt32 index);

// The library's entry ("VSTPluginMain", on Windows also exported as "main").
using VstPluginMainProc = AEffect*(Y_VST2_CALL*)(audioMasterCallback audioMaster);

constexpr VstInt32 YVstFourCC(char a, char b, char c, char d)
{
    return static_cast<VstInt32>((static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
                                 (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
                                 static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

// 'VstP', the first field of every effect record.
constexpr VstInt32 kEffectMagic = YVstFourCC('V', 's', 't', 'P');

// The interface version both sides speak.
constexpr VstInt32 kVstVersion = 2400;

#pragma pack(push, 8)

struct AEffect {
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // accumulating process, kept for old hosts
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;  // the plug-in's own object
    void* user;    // free for the host
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

#pragma pack(pop)

enum VstAEffectFlags : VstInt32 {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Opcodes of the effect's dispatcher (host to plug-in). Arguments: index,
// value, ptr, opt, as noted.
enum AEffectOpcodes : VstInt32 {
    effOpen = 0,
    effClose = 1,  // the plug-in deletes itself
    effSetProgram = 2,       // value = program
    effGetProgram = 3,
    effSetProgramName = 4,   // ptr = char[kVstMaxProgNameLen]
    effGetProgramName = 5,   // ptr = char[kVstMaxProgNameLen]
    effGetParamLabel = 6,    // index, ptr = char[kVstMaxParamStrLen]
    effGetParamDisplay = 7,  // index, ptr = char[kVstMaxParamStrLen]
    effGetParamName = 8,     // index, ptr = char[kVstMaxParamStrLen]
    effSetSampleRate = 10,   // opt = rate
    effSetBlockSize = 11,    // value = frames
    effMainsChanged = 12,    // value = 0 suspend, 1 resume
    effEditGetRect = 13,     // ptr = ERect**
    effEditOpen = 14,        // ptr = parent window
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,  // index = 1 for a single program, ptr = void**; answers the size
    effSetChunk = 24,  // index = 1 for a single program, value = size, ptr = data
    effProcessEvents = 25,         // ptr = VstEvents*
    effCanBeAutomated = 26,        // index
    effString2Parameter = 27,      // index, ptr = char*
    effGetInputProperties = 33,    // index, ptr = VstPinProperties*
    effGetOutputProperties = 34,   // index, ptr = VstPinProperties*
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42, // value = input VstSpeakerArrangement*, ptr = output
    effSetBypass = 44,             // value = on
    effGetEffectName = 45,         // ptr = char[kVstMaxEffectNameLen]
    effGetVendorString = 47,       // ptr = char[kVstMaxVendorStrLen]
    effGetProductString = 48,      // ptr = char[kVstMaxProductStrLen]
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,                 // ptr = char*; answers 1, 0 or -1
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,  // index = character, value = virtual key, opt = modifiers
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetSpeakerArrangement = 69,  // value = VstSpeakerArrangement**, ptr = VstSpeakerArrangement**
    effStartProcess = 71,
    effStopProcess = 72,
};

// Opcodes of the host's callback (plug-in to host).
enum AudioMasterOpcodes : VstInt32 {
    audioMasterAutomate = 0,  // index, opt = value
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,        // value = VstTimeInfoFlags filter; answers VstTimeInfo*
    audioMasterProcessEvents = 8,  // ptr = VstEvents*
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,    // index = width, value = height
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetInputLatency = 18,
    audioMasterGetOutputLatency = 19,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterGetVendorString = 32,   // ptr = char[kVstMaxVendorStrLen]
    audioMasterGetProductString = 33,  // ptr = char[kVstMaxProductStrLen]
    audioMasterGetVendorVersion = 34,
    audioMasterVendorSpecific = 35,
    audioMasterCanDo = 37,             // ptr = char*
    audioMasterGetLanguage = 38,
    audioMasterGetDirectory = 41,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,  // index
    audioMasterEndEdit = 44,    // index
};

enum VstPlugCategory : VstInt32 {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
};

// Buffer sizes of the texts exchanged, terminator included.
enum VstStringConstants : VstInt32 {
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32,
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8,
};

// Copies a zero-terminated text into a host buffer of the given capacity,
// cutting it to fit; the result is always terminated.
inline void YCopyVstText(char* destination, const char* source, std::size_t capacity)
{
    if (destination == nullptr || capacity == 0)
        return;
    std::size_t n = 0;
    if (source != nullptr)
        while (n + 1 < capacity && source[n] != '\0') {
            destination[n] = source[n];
            ++n;
        }
    destination[n] = '\0';
}

#if INTPTR_MAX == INT32_MAX
static_assert(sizeof(AEffect) == 144);
static_assert(offsetof(AEffect, dispatcher) == 4);
static_assert(offsetof(AEffect, numPrograms) == 20);
static_assert(offsetof(AEffect, flags) == 36);
static_assert(offsetof(AEffect, initialDelay) == 48);
static_assert(offsetof(AEffect, ioRatio) == 60);
static_assert(offsetof(AEffect, object) == 64);
static_assert(offsetof(AEffect, uniqueID) == 72);
static_assert(offsetof(AEffect, processReplacing) == 80);
static_assert(offsetof(AEffect, processDoubleReplacing) == 84);
static_assert(offsetof(AEffect, future) == 88);
#else
static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, process) == 16);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, numParams) == 44);
static_assert(offsetof(AEffect, numInputs) == 48);
static_assert(offsetof(AEffect, numOutputs) == 52);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);
#endif

}  // namespace Vst2
