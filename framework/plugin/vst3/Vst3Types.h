// The value types of the VST 3 audio interfaces: ids, values, texts, media
// and bus kinds, speaker arrangements and sample sizes.
#pragma once

#include "framework/plugin/vst3/FUnknown.h"

namespace Steinberg::Vst {

using String128 = TChar[128];
using CString = const char8*;
using ParamID = uint32;
using ParamValue = double;
using UnitID = int32;
using ProgramListID = int32;
using CtrlNumber = int16;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using TSamples = int64;
using TQuarterNotes = double;
using SampleRate = double;
using Sample32 = float;
using Sample64 = double;
using SpeakerArrangement = uint64;
using Speaker = uint64;

enum MediaTypes : MediaType {
    kAudio = 0,
    kEvent = 1,
};

enum BusDirections : BusDirection {
    kInput = 0,
    kOutput = 1,
};

enum BusTypes : BusType {
    kMain = 0,
    kAux = 1,
};

enum SymbolicSampleSizes : int32 {
    kSample32 = 0,
    kSample64 = 1,
};

enum ProcessModes : int32 {
    kRealtime = 0,
    kPrefetch = 1,
    kOffline = 2,
};

inline constexpr UnitID kRootUnitId = 0;
// A value below zero cannot collide with the root unit's 0; this relies on UnitID being signed.
inline constexpr UnitID kNoParentUnitId = -1;
inline constexpr ProgramListID kNoProgramListId = -1;
inline constexpr uint32 kNoTail = 0;

namespace SpeakerArr {
// Each speaker is one distinct bit, so an arrangement is the OR of its speakers. The shifts are
// computed as int before widening to 64 bits, so a speaker at bit 31 or above needs a 64-bit left
// operand.
inline constexpr Speaker kSpeakerL = 1 << 0;
inline constexpr Speaker kSpeakerR = 1 << 1;
inline constexpr Speaker kSpeakerC = 1 << 2;
inline constexpr Speaker kSpeakerLfe = 1 << 3;
inline constexpr Speaker kSpeakerLs = 1 << 4;
inline constexpr Speaker kSpeakerRs = 1 << 5;
inline constexpr Speaker kSpeakerCs = 1 << 8;
inline constexpr Speaker kSpeakerSl = 1 << 9;
inline constexpr Speaker kSpeakerSr = 1 << 10;
inline constexpr Speaker kSpeakerM = 1 << 19;

inline constexpr SpeakerArrangement kEmpty = 0;
// Mono has its own bit 19, so it never compares equal to a lone left or centre speaker.
inline constexpr SpeakerArrangement kMono = kSpeakerM;
inline constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
// L, R, C, Ls, Rs, Cs, Sl, Sr.
inline constexpr SpeakerArrangement k80Music =
    kSpeakerL | kSpeakerR | kSpeakerC | kSpeakerLs | kSpeakerRs | kSpeakerCs | kSpeakerSl | kSpeakerSr;
// 0x037 holds L, R, C, Ls and Rs, and 0x700 holds Cs, Sl and Sr; the LFE bit 0x008 is absent.
static_assert(k80Music == 0x737);

inline int32 getChannelCount(SpeakerArrangement arrangement)
{
    int32 count = 0;
    // Each round clears the lowest set bit, so the loop runs once per speaker: stereo goes 3, 2, 0
    // and gives 2, while kEmpty gives 0.
    for (; arrangement != 0; arrangement &= arrangement - 1)
        ++count;
    return count;
}
}  // namespace SpeakerArr

}  // namespace Steinberg::Vst
