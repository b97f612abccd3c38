// The VST 2.4 records passed beside the effect record: events, time
// information, pin properties, speaker arrangements, the editor rectangle and
// key codes. Byte layouts are the published ones, checked below.
#pragma once

#include "framework/plugin/vst2/AEffect.h"

namespace Vst2 {

#pragma pack(push, 8)

// Any event: type, size of the whole record, frame offset in the block.
struct VstEvent {
    // Read this first: it decides whether the record may be treated as a VstMidiEvent, which
    // begins with the same four fields.
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};

enum VstEventTypes : VstInt32 {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

enum VstMidiEventFlags : VstInt32 {
    kVstMidiEventIsRealtime = 1 << 0,
};

// Has the size and leading fields of VstEvent, so its address can be stored in VstEvents::events
// after a cast. The fields from noteLength on lie over VstEvent's data: 4 + 4 + 4 + 4 = 16 bytes.
struct VstMidiEvent {
    VstInt32 type;  // kVstMidiType
    VstInt32 byteSize;  // sizeof(VstMidiEvent)
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    // Plain char may be signed, so a status byte of 0x90 can read as -112; convert to unsigned
    // char before comparing or shifting.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// A run of event pointers; hosts and plug-ins allocate it with as many
// entries as numEvents says (the declared two are the minimum).
struct VstEvents {
    VstInt32 numEvents;
    // Pointer-sized, so on 64-bit builds four bytes of padding precede it and events starts at 16
    // instead of 8.
    VstIntPtr reserved;
    // A run of n events needs offsetof(VstEvents, events) plus n pointers: five events on a 64-bit
    // build take 16 + 5 * 8 = 56 bytes.
    VstEvent* events[2];
};

struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    // Combination of VstTimeInfoFlags; for example, tempo is meaningful only when kVstTempoValid
    // is set.
    VstInt32 flags;
};

// The same bits serve as the filter given to getTimeInfo and as the answer in VstTimeInfo::flags.
// Asking for tempo and time signature is 1024 + 8192 = 9216; the host may still leave either bit
// unset.
enum VstTimeInfoFlags : VstInt32 {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

// The dispatcher clears the whole record before a plug-in fills it, so fields left alone read as
// zero or empty text.
struct VstPinProperties {
    char label[kVstMaxLabelLen];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

enum VstPinPropertiesFlags : VstInt32 {
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    VstInt32 type;
    char future[28];
};

struct VstSpeakerArrangement {
    VstInt32 type;
    VstInt32 numChannels;
    // Room for eight speakers, 8 + 8 * 112 = 904 bytes with the header; an index must stay below
    // both numChannels and eight.
    VstSpeakerProperties speakers[8];
};

enum VstSpeakerArrangementType : VstInt32 {
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo = 1,
    kSpeakerArr80Music = 25,
};

// The order is top, left, bottom, right, so the width is the fourth field minus the second.
struct ERect {
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

// The fields fill six bytes; the alignment of character pads the record to eight.
struct VstKeyCode {
    VstInt32 character;
    unsigned char virt;  // VstVirtualKey
    unsigned char modifier;
};

#pragma pack(pop)

// These sizes hold for both pointer widths because the records contain no pointers. VstEvents
// does, so it is checked separately for each width.
static_assert(sizeof(VstEvent) == 32);
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, deltaFrames) == 8);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(offsetof(VstMidiEvent, detune) == 28);
static_assert(offsetof(VstMidiEvent, reserved2) == 31);
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(offsetof(VstTimeInfo, ppqPos) == 24);
static_assert(offsetof(VstTimeInfo, tempo) == 32);
static_assert(offsetof(VstTimeInfo, barStartPos) == 40);
static_assert(offsetof(VstTimeInfo, cycleEndPos) == 56);
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64);
static_assert(offsetof(VstTimeInfo, flags) == 84);
static_assert(sizeof(VstPinProperties) == 128);
static_assert(offsetof(VstPinProperties, flags) == 64);
static_assert(offsetof(VstPinProperties, arrangementType) == 68);
static_assert(offsetof(VstPinProperties, shortLabel) == 72);
static_assert(sizeof(VstSpeakerProperties) == 112);
static_assert(sizeof(VstSpeakerArrangement) == 904);
static_assert(offsetof(VstSpeakerArrangement, numChannels) == 4);
static_assert(sizeof(ERect) == 8);
static_assert(offsetof(ERect, right) == 6);
static_assert(sizeof(VstKeyCode) == 8);
static_assert(offsetof(VstKeyCode, virt) == 4);
static_assert(offsetof(VstKeyCode, modifier) == 5);
#if INTPTR_MAX == INT32_MAX
static_assert(sizeof(VstEvents) == 16);
static_assert(offsetof(VstEvents, events) == 8);
#else
static_assert(sizeof(VstEvents) == 32);
static_assert(offsetof(VstEvents, events) == 16);
#endif

}  // namespace Vst2
