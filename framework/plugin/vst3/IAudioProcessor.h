// The VST 3 audio processor and the records of one processing call.
#pragma once

#include "framework/plugin/vst3/IEventList.h"
#include "framework/plugin/vst3/IParameterChanges.h"

namespace Steinberg::Vst {

// Lays out the records a host fills for an audio call and declares the interface that receives
// them. A ProcessSetup goes to setupProcessing ahead of processing; process then gets a
// ProcessData whose pointers lead to the block's bus buffers, parameter changes, events and
// transport context. Host and plug-in are built separately and share these bytes directly, so
// field order, widths and padding are part of the interface. The assertions at the end stop the
// build when the checked sizes or offsets shift.
struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

// The union keeps both pointer types at offset 16; symbolicSampleSize in ProcessData tells which
// one to read. The record is 24 bytes on 32-bit too, where four bytes of tail padding follow the
// 4-byte pointer.
struct AudioBusBuffers {
    int32 numChannels;
    uint64 silenceFlags;
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

struct Chord {
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

struct FrameRate {
    uint32 framesPerSecond;
    uint32 flags;
};

struct ProcessContext {
    // kPlaying, kCycleActive and kRecording are transport states; the Valid bits say which fields
    // below hold data. With state 0x602 (kPlaying, kProjectTimeMusicValid, kTempoValid) tempo may
    // be read but barPositionMusic may not.
    enum StatesAndFlags : uint32 {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };

    uint32 state;
    double sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};

struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;   // audio input buses in inputs
    int32 numOutputs;  // audio output buses in outputs
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

// Calls go by position in the virtual table: FUnknown's three slots first, then these in declared
// order. Reordering them, inserting one or adding a virtual destructor would make a host call the
// wrong method.
class IAudioProcessor : public FUnknown {
public:
    // UI thread, with the component inactive.
    virtual tresult Y_VST3_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                  SpeakerArrangement* outputs, int32 numOuts) = 0;
    virtual tresult Y_VST3_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
    virtual tresult Y_VST3_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 Y_VST3_API getLatencySamples() = 0;
    virtual tresult Y_VST3_API setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult Y_VST3_API setProcessing(TBool state) = 0;
    // Audio thread. numSamples may be 0 (parameter flush) and input and output
    // buffers may be the same.
    virtual tresult Y_VST3_API process(ProcessData& data) = 0;
    virtual uint32 Y_VST3_API getTailSamples() = 0;

    static constexpr FUID iid{0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D};
};

static_assert(sizeof(ProcessSetup) == 24);
static_assert(offsetof(ProcessSetup, sampleRate) == 16);
static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8);
static_assert(offsetof(AudioBusBuffers, channelBuffers32) == 16);
static_assert(sizeof(ProcessContext) == 112);
static_assert(offsetof(ProcessContext, sampleRate) == 8);
static_assert(offsetof(ProcessContext, projectTimeMusic) == 40);
static_assert(offsetof(ProcessContext, barPositionMusic) == 48);
static_assert(offsetof(ProcessContext, cycleStartMusic) == 56);
static_assert(offsetof(ProcessContext, tempo) == 72);
static_assert(offsetof(ProcessContext, timeSigNumerator) == 80);
static_assert(offsetof(ProcessContext, chord) == 88);
static_assert(offsetof(ProcessContext, frameRate) == 96);
static_assert(offsetof(ProcessContext, samplesToNextClock) == 104);
#if INTPTR_MAX == INT32_MAX
// Five int32 fields take 20 bytes and seven 4-byte pointers 28, with no padding between them.
static_assert(sizeof(ProcessData) == 48);
static_assert(offsetof(ProcessData, inputs) == 20);
static_assert(offsetof(ProcessData, processContext) == 44);
#else
// Four bytes of padding move inputs from 20 to 24, and seven 8-byte pointers then give 24 + 56 =
// 80.
static_assert(sizeof(ProcessData) == 80);
static_assert(offsetof(ProcessData, inputs) == 24);
static_assert(offsetof(ProcessData, inputParameterChanges) == 40);
static_assert(offsetof(ProcessData, processContext) == 72);
#endif

}  // namespace Steinberg::Vst
