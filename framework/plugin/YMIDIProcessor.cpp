/*
 * Turns raw MIDI channel messages into typed calls and passes them to child processors chosen by
 * channel mask. ProcessMIDIEvent decodes the bytes and works out the beat; notes then go through
 * ProcessNotePerform, which counts them, and on to ProcessNote, which only forwards. Controllers
 * reach the children unchanged, and a few numbers also act here on volume, pan, pedal or sounding
 * notes. The pedal and all notes off work from the counts, so a note sent straight to ProcessNote
 * is unknown to them.
 */
#include "framework/plugin/YMIDIProcessor.h"

#include "framework/core/YException.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t DataMask = 0x7F;
constexpr double DataScale = 127.0;
constexpr double PitchBendScale = 16383.0;
constexpr int32_t ControllerVolume = 7;
constexpr int32_t ControllerPan = 10;
constexpr int32_t ControllerSustain = 64;
constexpr int32_t ControllerAllNotesOff = 123;
constexpr int32_t ControllerMonoMode = 126;

bool ValidNote(int32_t channel, int32_t note)
{
    return channel >= 0 && channel < 16 && note >= 0 && note < YMIDIProcessor::Notes;
}

} // namespace

void YMIDIProcessorBase::ProcessNote(int32_t, double, int32_t, int32_t, double, int32_t) {}
void YMIDIProcessorBase::ProcessAllNotesOff(int32_t, double) {}
void YMIDIProcessorBase::ProcessMonoMode(int32_t, double, int32_t) {}
void YMIDIProcessorBase::ProcessAftertouch(int32_t, double, int32_t, int32_t, double) {}
void YMIDIProcessorBase::ProcessProgramChange(int32_t, double, int32_t, int32_t) {}
void YMIDIProcessorBase::ProcessVolume(int32_t, double, int32_t, double) {}
void YMIDIProcessorBase::ProcessPan(int32_t, double, int32_t, double) {}
void YMIDIProcessorBase::ProcessPitchBend(int32_t, double, int32_t, double) {}
bool YMIDIProcessorBase::ProcessMIDIController(int32_t, double, int32_t, int32_t, double) { return false; }
bool YMIDIProcessorBase::ProcessMIDIEvent(int32_t, const uint8_t*) { return false; }
void YMIDIProcessorBase::GenerateMIDINote(int32_t, int32_t, int32_t, double, bool) {}
void YMIDIProcessorBase::GenerateMIDIEvent(int32_t, const uint8_t*) {}

YMIDIProcessor::YMIDIProcessor()
{
    // The count tables have no initialisers of their own, and events only step them up or down, so
    // they must start at zero.
    std::memset(heldNoteOffs, 0, sizeof(heldNoteOffs));
    std::memset(soundingNotes, 0, sizeof(soundingNotes));
}

// Drops every entry of the child, so one added twice goes completely, and does nothing when it is
// absent. Must not be called from within a child's callback, because the event loops are iterating
// over this vector.
void YMIDIProcessor::RemoveChild(YMIDIProcessorBase* child)
{
    children.erase(std::remove(children.begin(), children.end(), child), children.end());
}

void YMIDIProcessor::ProcessNote(int32_t offset, double beat, int32_t channel, int32_t note, double velocity, int32_t on)
{
    for (YMIDIProcessorBase* child : children)
        if (HasChannel(child, channel))
            child->ProcessNote(offset, beat, channel, note, velocity, on);
}

void YMIDIProcessor::ProcessAllNotesOff(int32_t offset, double beat)
{
    YEntryGuard("YMIDIProcessor::ProcessAllNotesOff", [&] {
        for (YMIDIProcessorBase* child : children)
            child->ProcessAllNotesOff(offset, beat);
        // One note-off goes out per counted note-on, so a key struck twice gets two. Held
        // note-offs are cleared as well, or the next pedal release would end those notes a second
        // time.
        for (int32_t row = 0; row < Rows; ++row) {
            for (int32_t note = 0; note < Notes; ++note) {
                heldNoteOffs[row][note] = 0;
                while (soundingNotes[row][note] > 0) {
                    --soundingNotes[row][note];
                    ProcessNote(offset, beat, row, note, 0.0, 0);
                }
            }
        }
    });
}

void YMIDIProcessor::ProcessMonoMode(int32_t offset, double beat, int32_t channel)
{
    for (YMIDIProcessorBase* child : children)
        if (HasChannel(child, channel))
            child->ProcessMonoMode(offset, beat, channel);
    // Ends the counted notes of all channels, not just the one that changed mode.
    ProcessAllNotesOff(offset, beat);
}

void YMIDIProcessor::ProcessAftertouch(int32_t offset, double beat, int32_t channel, int32_t note, double pressure)
{
    for (YMIDIProcessorBase* child : children)
        if (HasChannel(child, channel))
            child->ProcessAftertouch(offset, beat, channel, note, pressure);
}

void YMIDIProcessor::ProcessProgramChange(int32_t offset, double beat, int32_t channel, int32_t program)
{
    for (YMIDIProcessorBase* child : children)
        if (HasChannel(child, channel))
            child->ProcessProgramChange(offset, beat, channel, program);
}

void YMIDIProcessor::ProcessVolume(int32_t offset, double beat, int32_t channel, double value)
{
    volume = value;
    for (YMIDIProcessorBase* child : children)
        if (HasChannel(child, channel))
            child->ProcessVolume(offset, beat, channel, value);
}

void YMIDIProcessor::ProcessPan(int32_t offset, double beat, int32_t channel, double value)
{
    pan = value;
    for (YMIDIProcessorBase* child : children)
        if (HasChannel(child, channel))
            child->ProcessPan(offset, beat, channel, value);
}

void YMIDIProcessor::ProcessPitchBend(int32_t offset, double beat, int32_t channel, double value)
{
    pitchBend = value;
    for (YMIDIProcessorBase* child : children)
        if (HasChannel(child, channel))
            child->ProcessPitchBend(offset, beat, channel, value);
}

bool YMIDIProcessor::ProcessMIDIController(int32_t offset, double beat, int32_t channel, int32_t controller, double value)
{
    return YEntryGuard("YMIDIProcessor::ProcessMIDIController", false, [&] {
        // Children see the controller first, whatever its number, and their answers are dropped;
        // the result only tells whether the switch below handled it. For volume a child thus gets
        // two calls.
        for (YMIDIProcessorBase* child : children)
            if (HasChannel(child, channel))
                child->ProcessMIDIController(offset, beat, channel, controller, value);
        switch (controller) {
        case ControllerVolume:
            ProcessVolume(offset, beat, channel, value);
            return true;
        case ControllerPan:
            ProcessPan(offset, beat, channel, 2 * value - 1);
            return true;
        case ControllerSustain: {
            // From a raw message, 64 / 127 = 0.504 counts as down and 63 / 127 = 0.496 as up.
            sustain = value >= 0.5;
            if (!sustain && channel >= 0 && channel < 16) {
                for (int32_t note = 0; note < Notes; ++note) {
                    // Both counts drop together because a held note is still counted as sounding.
                    // The velocity of the original note-off was not kept, so 0 is sent.
                    while (heldNoteOffs[channel][note] > 0) {
                        --heldNoteOffs[channel][note];
                        --soundingNotes[channel][note];
                        ProcessNote(offset, beat, channel, note, 0.0, 0);
                    }
                }
            }
            return true;
        }
        case ControllerAllNotesOff:
            ProcessAllNotesOff(offset, beat);
            return true;
        case ControllerMonoMode:
            ProcessMonoMode(offset, beat, channel);
            return true;
        default:
            return false;
        }
    });
}

void YMIDIProcessor::ProcessNotePerform(int32_t offset, double beat, int32_t channel, int32_t note, double velocity,
                                        int32_t on)
{
    YEntryGuard("YMIDIProcessor::ProcessNotePerform", [&] {
        if (!ValidNote(channel, note))
            return;
        if (on != 0) {
            ++soundingNotes[channel][note];
            ProcessNote(offset, beat, channel, note, velocity, on);
        } else if (sustain) {
            // The note stays in soundingNotes, so all notes off can still end it. Note 60 struck
            // once and let go under the pedal leaves both counts at 1; pedal up brings both to 0
            // with one note-off.
            ++heldNoteOffs[channel][note];
        } else {
            --soundingNotes[channel][note];
            ProcessNote(offset, beat, channel, note, velocity, 0);
        }
    });
}

bool YMIDIProcessor::ProcessMIDIEvent(int32_t offset, const uint8_t* bytes)
{
    if (bytes == nullptr)
        return false;
    return YEntryGuard("YMIDIProcessor::ProcessMIDIEvent", false, [&] {
        if (offset > 0)
            --offset;
        // At 120 beats per minute and 48000 samples per second, an offset of 24001 has become
        // 24000, one quarter note past the block start. Without a sample rate the block start is
        // used, which avoids a division by zero.
        double beat = sampleRate > 0 ? offset * tempo / (double(sampleRate) * 60.0) + musicalPosition
                                     : musicalPosition;
        uint8_t status = bytes[0];
        int32_t channel = status & 0x0F;
        // Both data bytes are read whatever the status, so the buffer must hold three bytes even
        // for two-byte messages such as program change.
        int32_t data1 = bytes[1] & DataMask;
        int32_t data2 = bytes[2] & DataMask;
        switch (status & 0xF0) {
        case 0x80:
        case 0x90: {
            int32_t v = data2 > 0 ? data2 - 1 : 0;
            // By MIDI convention a note-on with velocity byte 0 is a note-off. The raw byte
            // decides this, not v: byte 1 gives velocity 0 and is still a note-on.
            bool on = (status & 0xF0) == 0x90 && data2 != 0;
            ProcessNotePerform(offset, beat, channel, data1, v / DataScale, on ? 1 : 0);
            return true;
        }
        case 0xA0:
            ProcessAftertouch(offset, beat, channel, data1, data2 / DataScale);
            return true;
        case 0xB0:
            return ProcessMIDIController(offset, beat, channel, data1, data2 / DataScale);
        case 0xC0:
            ProcessProgramChange(offset, beat, channel, data1);
            // False here does not mean ignored: the children have already had the program change.
            return false;
        case 0xD0:
            ProcessAftertouch(offset, beat, channel, -1, data1 / DataScale);
            return true;
        case 0xE0: {
            // The low seven bits come first, giving 0 to 16383, which the next line maps to -1..1.
            // The centre 8192 yields about 0.00006, not exactly 0.
            int32_t v = data1 + 128 * data2;
            ProcessPitchBend(offset, beat, channel, v * 2 / PitchBendScale - 1);
            return true;
        }
        default:
            return false;
        }
    });
}

void YMIDIProcessor::GenerateMIDINote(int32_t offset, int32_t channel, int32_t note, double velocity, bool on)
{
    // The buffer lives only for this call, so an override of GenerateMIDIEvent must copy what it
    // keeps. A velocity of 0.5 gives 63.5, cut to 63.
    uint8_t message[4];
    message[0] = static_cast<uint8_t>((on ? 0x90 : 0x80) | (channel & 0x0F));
    message[1] = static_cast<uint8_t>(note & DataMask);
    message[2] = static_cast<uint8_t>(static_cast<int32_t>(velocity * DataScale) & DataMask);
    message[3] = 1;
    GenerateMIDIEvent(offset, message);
}
