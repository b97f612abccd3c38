// VST 3 events (notes and raw MIDI data) and the list that carries them.
#pragma once

#include "framework/plugin/vst3/Vst3Types.h"

namespace Steinberg::Vst {

struct NoteOnEvent {
    int16 channel;
    int16 pitch;
    float tuning;
    float velocity;  // 0 to 1
    int32 length;
    int32 noteId;  // -1 when none
};

struct NoteOffEvent {
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};

struct DataEvent {
    enum DataTypes : uint32 {
        kMidiSysEx = 0,
    };
    uint32 size;
    uint32 type;
    const uint8* bytes;
};

struct PolyPressureEvent {
    int16 channel;
    int16 pitch;
    float pressure;
    int32 noteId;
};

struct NoteExpressionValueEvent {
    uint32 typeId;
    int32 noteId;
    double value;
};

// The event record in the layout current hosts write: the double inside the
// union puts it at offset 24 on every target, and the record is 48 bytes, so
// a host's getEvent never writes past it (the oldest layout was 40 bytes on
// 32-bit with the union at 20).
struct Event {
    enum EventFlags : uint16 {
        kIsLive = 1 << 0,
    };
    enum EventTypes : uint16 {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
        kNoteExpressionValueEvent = 4,
    };

    int32 busIndex;
    int32 sampleOffset;
    TQuarterNotes ppqPosition;
    uint16 flags;
    uint16 type;
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionValueEvent noteExpressionValue;
    };
};

class IEventList : public FUnknown {
public:
    virtual int32 Y_VST3_API getEventCount() = 0;
    // Copies event index into e; kResultOk when it exists.
    virtual tresult Y_VST3_API getEvent(int32 index, Event& e) = 0;
    virtual tresult Y_VST3_API addEvent(Event& e) = 0;

    static constexpr FUID iid{0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44};
};

static_assert(sizeof(NoteOnEvent) == 20);
static_assert(sizeof(NoteOffEvent) == 16);
static_assert(sizeof(Event) == 48);
static_assert(offsetof(Event, ppqPosition) == 8);
static_assert(offsetof(Event, flags) == 16);
static_assert(offsetof(Event, type) == 18);
static_assert(offsetof(Event, noteOn) == 24);
static_assert(offsetof(Event, noteOn) + offsetof(NoteOnEvent, velocity) == 32);
static_assert(offsetof(Event, noteOn) + offsetof(NoteOnEvent, noteId) == 40);

}  // namespace Steinberg::Vst
