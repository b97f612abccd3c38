#pragma once

#include "framework/core/YObject.h"

#include <cstdint>
#include <vector>

// Time and channel state shared by every MIDI processor. The host adapters
// keep the time fields up to date from the host's time information.
class YMIDIState : public YObject
{
public:
    int32_t channelMask = -1;       // bit c: this processor takes channel c
    double tempo = 120.0;           // beats per minute: the host's last valid tempo
    bool tempoGiven = false;        // the host gave a valid tempo with this block
    double musicalPosition = 0.0;   // block start in quarter notes
    double barStartPosition = 0.0;
    int32_t timeSignatureNumerator = 4;
    int32_t timeSignatureDenominator = 4;
    int32_t sampleRate = 44100;
    double cycleStart = -1.0;       // the host's loop, -1 when none
    double cycleEnd = -1.0;
};

// The twelve MIDI operations, in slot order. The base versions do nothing
// (ProcessMIDIController and ProcessMIDIEvent answer false). Audio thread.
class YMIDIProcessorBase : public YMIDIState
{
public:
    virtual void ProcessNote(int32_t offset, double beat, int32_t channel, int32_t note, double velocity, int32_t on);
    virtual void ProcessAllNotesOff(int32_t offset, double beat);
    virtual void ProcessMonoMode(int32_t offset, double beat, int32_t channel);
    // note -1 for channel pressure.
    virtual void ProcessAftertouch(int32_t offset, double beat, int32_t channel, int32_t note, double pressure);
    virtual void ProcessProgramChange(int32_t offset, double beat, int32_t channel, int32_t program);
    virtual void ProcessVolume(int32_t offset, double beat, int32_t channel, double value);
    virtual void ProcessPan(int32_t offset, double beat, int32_t channel, double value);
    virtual void ProcessPitchBend(int32_t offset, double beat, int32_t channel, double value);
    virtual bool ProcessMIDIController(int32_t offset, double beat, int32_t channel, int32_t controller, double value);
    virtual bool ProcessMIDIEvent(int32_t offset, const uint8_t* bytes);
    virtual void GenerateMIDINote(int32_t offset, int32_t channel, int32_t note, double velocity, bool on);
    // message: status, data 1, data 2, and a byte that is 1.
    virtual void GenerateMIDIEvent(int32_t offset, const uint8_t* message);
};

// Decodes raw channel messages, keeps the note and pedal state and forwards
// every event to the child processors whose channel mask has its channel.
// Takes no lock and allocates nothing on its event paths.
class YMIDIProcessor : public YMIDIProcessorBase
{
public:
    static constexpr int32_t Rows = 17;    // channels 0-15 and one row never counted into
    static constexpr int32_t Notes = 128;

    YMIDIProcessor();

    void ProcessNote(int32_t offset, double beat, int32_t channel, int32_t note, double velocity, int32_t on) override;
    void ProcessAllNotesOff(int32_t offset, double beat) override;
    void ProcessMonoMode(int32_t offset, double beat, int32_t channel) override;
    void ProcessAftertouch(int32_t offset, double beat, int32_t channel, int32_t note, double pressure) override;
    void ProcessProgramChange(int32_t offset, double beat, int32_t channel, int32_t program) override;
    void ProcessVolume(int32_t offset, double beat, int32_t channel, double value) override;
    void ProcessPan(int32_t offset, double beat, int32_t channel, double value) override;
    void ProcessPitchBend(int32_t offset, double beat, int32_t channel, double value) override;
    bool ProcessMIDIController(int32_t offset, double beat, int32_t channel, int32_t controller, double value) override;
    // Decodes one channel message (data bytes masked to 7 bits); offsets
    // above 0 are reduced by 1. Answers false for system messages.
    bool ProcessMIDIEvent(int32_t offset, const uint8_t* bytes) override;
    // Builds the four-byte message (velocity * 127 truncated) and passes it
    // to GenerateMIDIEvent.
    void GenerateMIDINote(int32_t offset, int32_t channel, int32_t note, double velocity, bool on) override;

    // Entry for decoded notes: counts them, holds note-offs while the pedal
    // is down. Channel 0-15, note 0-127; other values are ignored.
    void ProcessNotePerform(int32_t offset, double beat, int32_t channel, int32_t note, double velocity, int32_t on);

    // Children are not owned. Register them before processing starts.
    void AddChild(YMIDIProcessorBase* child) { children.push_back(child); }
    void RemoveChild(YMIDIProcessorBase* child);
    int32_t ChildCount() const { return static_cast<int32_t>(children.size()); }

    double volume = 0.5;
    double pan = 0.0;
    double pitchBend = 0.0;
    bool sustain = false;
    int32_t heldNoteOffs[Rows][Notes];
    int32_t soundingNotes[Rows][Notes];

protected:
    bool HasChannel(const YMIDIProcessorBase* child, int32_t channel) const
    {
        return channel >= 0 && channel < 32 && (child->channelMask & (int32_t(1) << channel)) != 0;
    }

    std::vector<YMIDIProcessorBase*> children;
};
