/*
 * Checks how raw MIDI bytes become calls on child processors, how generated notes become bytes for
 * the host adapter, and how controller settings match and are stored. SendMIDIEvent feeds three
 * data bytes into a YMIDIProcessor, which decodes them, updates its own state such as volume, pan
 * and note counts, and passes the event to its children; a Recorder added as a child keeps what
 * arrives. The tests then compare the recorded events, the processor's state and the return value.
 */
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YMIDIController.h"
#include "framework/plugin/YMIDIProcessor.h"
#include "tests/framework/plugin/YPluginTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Records the events the processor passes on.
class Recorder : public YMIDIProcessorBase
{
public:
    struct Note
    {
        int32_t offset;
        int32_t channel;
        int32_t note;
        double velocity;
        int32_t on;
    };
    void ProcessNote(int32_t offset, double beat, int32_t channel, int32_t note, double velocity, int32_t on) override
    {
        notes.push_back({offset, channel, note, velocity, on});
        lastBeat = beat;
    }
    void ProcessAftertouch(int32_t, double, int32_t channel, int32_t note, double pressure) override
    {
        aftertouch.push_back({channel, note, pressure});
    }
    void ProcessProgramChange(int32_t, double, int32_t, int32_t program) override { programs.push_back(program); }
    void ProcessPitchBend(int32_t, double, int32_t, double value) override { bends.push_back(value); }
    // Returning false leaves the event unclaimed, so a true result from the processor for a
    // controller message is the processor's own answer.
    bool ProcessMIDIController(int32_t, double, int32_t, int32_t controller, double) override
    {
        controllers.push_back(controller);
        return false;
    }
    struct Touch
    {
        int32_t channel;
        int32_t note;
        double pressure;
    };
    std::vector<Note> notes;
    std::vector<Touch> aftertouch;
    std::vector<int32_t> programs;
    std::vector<double> bends;
    std::vector<int32_t> controllers;
    double lastBeat = 0;
};

// Builds the four-byte event ProcessMIDIEvent takes, with the last byte zero. The low half of
// status is the zero-based channel, so 0x91 is channel 1.
bool SendMIDIEvent(YMIDIProcessor& p, int32_t offset, uint8_t status, uint8_t data1, uint8_t data2)
{
    uint8_t bytes[4] = {status, data1, data2, 0};
    return p.ProcessMIDIEvent(offset, bytes);
}

} // namespace

TEST(YMIDIProcessorTest, DecodesChannelMessages)
{
    YMIDIProcessor p;
    Recorder r;
    p.AddChild(&r);

    EXPECT_TRUE(SendMIDIEvent(p, 0, 0x90, 0x3C, 0x00));  // velocity 0: a note-off
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0].on, 0);
    EXPECT_TRUE(SendMIDIEvent(p, 10, 0x91, 0x3C, 0x01));  // velocity 1: a note-on at 0
    ASSERT_EQ(r.notes.size(), 2u);
    EXPECT_EQ(r.notes[1].on, 1);
    EXPECT_EQ(r.notes[1].velocity, 0.0);
    // Offsets arrive one lower than sent, 10 becoming 9, but do not go below 0, as the note-off at
    // offset 0 shows further down.
    EXPECT_EQ(r.notes[1].offset, 9);
    EXPECT_EQ(r.notes[1].channel, 1);
    EXPECT_TRUE(SendMIDIEvent(p, 0, 0x80, 0x3C, 0x7F));
    // Velocity is (byte - 1) / 127: byte 1 gives 0 and byte 127 gives 126/127, so a note does not
    // reach 1.0.
    EXPECT_DOUBLE_EQ(r.notes.back().velocity, 126.0 / 127.0);
    EXPECT_EQ(r.notes.back().offset, 0);

    // Pitch bend: low seven bits first.
    struct Bend
    {
        // The 14-bit value is high * 128 + low, scaled by 2 / 16383 - 1. The centre 0x40, 0x00 is
        // 8192, which gives about 0.00006 and not exactly 0, hence the check for a value above
        // zero below.
        uint8_t low, high;
        double value;
    } bends[] = {{0x00, 0x00, -1.0}, {0x00, 0x40, 8192.0 * 2 / 16383 - 1}, {0x7F, 0x7F, 1.0}};
    for (const Bend& b : bends) {
        EXPECT_TRUE(SendMIDIEvent(p, 0, 0xE0, b.low, b.high));
        EXPECT_DOUBLE_EQ(r.bends.back(), b.value);
        EXPECT_DOUBLE_EQ(p.pitchBend, b.value);
    }
    EXPECT_GT(r.bends[1], 0.0);

    EXPECT_FALSE(SendMIDIEvent(p, 0, 0xC0, 5, 0));  // program change: false, yet passed on
    EXPECT_EQ(r.programs, std::vector<int32_t>({5}));
    EXPECT_TRUE(SendMIDIEvent(p, 0, 0xD0, 0x40, 0));
    // Channel pressure names no note, so children get -1; the polyphonic message 0xA0 carries the
    // real note number.
    EXPECT_EQ(r.aftertouch.back().note, -1);
    EXPECT_TRUE(SendMIDIEvent(p, 0, 0xA0, 0x40, 0x7F));
    EXPECT_EQ(r.aftertouch.back().note, 0x40);
    EXPECT_FALSE(SendMIDIEvent(p, 0, 0xF8, 0, 0));   // system message
    EXPECT_FALSE(SendMIDIEvent(p, 0, 0x40, 0, 0));   // running-status data byte

    // Data bytes are masked: a controller byte 0x81 is controller 1.
    SendMIDIEvent(p, 0, 0xB0, 0x81, 0x00);
    EXPECT_EQ(r.controllers.back(), 1);
    EXPECT_TRUE(SendMIDIEvent(p, 0, 0xB0, 7, 127));
    EXPECT_DOUBLE_EQ(p.volume, 1.0);
    // Pan maps 0..1 onto -1..1, so data byte 0 is -1. Controller 20 below is handled by neither
    // the processor nor the recorder and returns false.
    EXPECT_TRUE(SendMIDIEvent(p, 0, 0xB0, 10, 0));
    EXPECT_DOUBLE_EQ(p.pan, -1.0);
    EXPECT_FALSE(SendMIDIEvent(p, 0, 0xB0, 20, 0));
}

TEST(YMIDIProcessorTest, BeatPositionUsesTempoAndRate)
{
    YMIDIProcessor p;
    Recorder r;
    p.AddChild(&r);
    p.tempo = 120;
    p.sampleRate = 48000;
    p.musicalPosition = 4.0;
    // Offset 24001 becomes 24000, half a second at 48000 Hz. At 120 beats a minute that is one
    // beat, so the note lands on beat 5.0.
    SendMIDIEvent(p, 24001, 0x90, 60, 100);
    EXPECT_DOUBLE_EQ(r.lastBeat, 4.0 + 24000 * 120.0 / (48000.0 * 60));
}

TEST(YMIDIProcessorTest, SustainHoldsNoteOffsAndAllNotesOffBalances)
{
    YMIDIProcessor p;
    Recorder r;
    p.AddChild(&r);
    SendMIDIEvent(p, 0, 0x90, 60, 100);
    SendMIDIEvent(p, 0, 0xB0, 64, 127);   // pedal down
    SendMIDIEvent(p, 0, 0x80, 60, 0);     // held
    EXPECT_EQ(r.notes.size(), 1u);
    // The note-off is counted rather than passed on, which is why the recorder still holds just
    // the note-on.
    EXPECT_EQ(p.heldNoteOffs[0][60], 1);
    SendMIDIEvent(p, 0, 0xB0, 64, 63);    // 63/127 < 0.5: released
    ASSERT_EQ(r.notes.size(), 2u);
    EXPECT_EQ(r.notes[1].on, 0);
    EXPECT_EQ(p.soundingNotes[0][60], 0);

    r.notes.clear();
    SendMIDIEvent(p, 0, 0x90, 60, 100);
    // The same note is started twice, so its count is 2 and it needs two note-offs; with note 61
    // on channel 5 that makes the 3 expected below, although the message comes in on channel 3.
    SendMIDIEvent(p, 0, 0x90, 60, 100);
    SendMIDIEvent(p, 0, 0x95, 61, 100);
    SendMIDIEvent(p, 0, 0xB3, 123, 0);    // all notes off, on any channel
    int32_t offs = 0;
    for (const Recorder::Note& n : r.notes)
        offs += n.on == 0;
    EXPECT_EQ(offs, 3);
    EXPECT_EQ(p.soundingNotes[0][60], 0);
    EXPECT_EQ(p.soundingNotes[5][61], 0);

    // A stray note-off goes negative and gets nothing from all notes off.
    r.notes.clear();
    // The single event counted afterwards is this note-off itself, which is passed on although
    // nothing was sounding.
    SendMIDIEvent(p, 0, 0x80, 62, 0);
    SendMIDIEvent(p, 0, 0xB0, 123, 0);
    EXPECT_EQ(r.notes.size(), 1u);
}

TEST(YMIDIProcessorTest, ChildrenGetOnlyTheirChannels)
{
    YMIDIProcessor p;
    Recorder a;
    Recorder b;
    // One bit per zero-based channel: bit 2 lets 0x92 through and stops 0x93. The other recorder
    // keeps its default mask and gets both.
    a.channelMask = 1 << 2;
    p.AddChild(&a);
    p.AddChild(&b);
    SendMIDIEvent(p, 0, 0x92, 60, 100);
    SendMIDIEvent(p, 0, 0x93, 60, 100);
    EXPECT_EQ(a.notes.size(), 1u);
    EXPECT_EQ(b.notes.size(), 2u);
}

TEST(YMIDIProcessorTest, GeneratedNotesReachTheHostAdapter)
{
    YTestAudioPlugin plugin;
    plugin.GenerateMIDINote(3, 2, 64, 0.5, true);  // no adapter: dropped
    YTestHostAdapter host;
    plugin.SetHostAdapter(&host);
    plugin.GenerateMIDINote(3, 2, 64, 0.5, true);
    plugin.GenerateMIDINote(4, 2, 64, 1.0, false);
    ASSERT_EQ(host.midi.size(), 2u);
    EXPECT_EQ(host.midi[0].offset, 3);
    EXPECT_EQ(host.midi[0].bytes[0], 0x92);
    EXPECT_EQ(host.midi[0].bytes[1], 64);
    // Velocity is scaled by 127 and cut off: 0.5 * 127 = 63.5 gives 63. This differs from the
    // (byte - 1) / 127 used for incoming notes, so a value does not survive a round trip
    // unchanged.
    EXPECT_EQ(host.midi[0].bytes[2], 63);
    EXPECT_EQ(host.midi[0].bytes[3], 1);
    EXPECT_EQ(host.midi[1].bytes[0], 0x82);
    EXPECT_EQ(host.midi[1].bytes[2], 127);
}

TEST(YMIDIControllerTest, NoteValueAndMatching)
{
    // Note 60 counts as 523.25 Hz here. The logarithmic value is its position in the three decades
    // from 20 to 20000 Hz; the linear one is (523.25 - 20) / 19980 = 0.025188.
    EXPECT_NEAR(YNoteToParameterValue(60, 0, true), (std::log10(523.2511306) - std::log10(20.0)) / 3, 1e-9);
    EXPECT_NEAR(YNoteToParameterValue(60, 0, true), 0.472560, 1e-6);
    EXPECT_NEAR(YNoteToParameterValue(60, 0, false), 0.025188, 1e-6);
    YMIDIController c;
    c.enabled = true;
    // The stored channel is one-based with 0 for any channel, while Matches takes a zero-based
    // one, so 3 matches 2.
    c.channel = 3;
    c.controller = 7;
    EXPECT_TRUE(c.Matches(2, 7));
    EXPECT_FALSE(c.Matches(3, 7));
    EXPECT_FALSE(c.Matches(2, 8));
    c.channel = 0;
    EXPECT_TRUE(c.Matches(15, 7));
}

TEST(YMIDIControllerTest, StorageOmitsDefaultsAndChecksLoadedNumbers)
{
    YMIDIController c;
    YXmlItem item("Controller0");
    // The flag picks the direction: true writes the fields into the item, false reads them back.
    c.Store(item, true);
    // Only the name, the range mode and (as 1 differs from its stored
    // default 0) the maximum are written.
    EXPECT_TRUE(item.HasAttribute("ParameterName"));
    EXPECT_EQ(Text(item.GetAttribute("FullRange")), "2");
    EXPECT_TRUE(item.HasAttribute("MaxValue"));
    EXPECT_FALSE(item.HasAttribute("Enabled"));
    EXPECT_FALSE(item.HasAttribute("Controller"));
    EXPECT_FALSE(item.HasAttribute("Range"));

    YXmlItem loaded("Controller0");
    loaded.SetAttribute("Enabled", "1");
    loaded.SetAttribute("Controller", "200");
    loaded.SetAttribute("Channel", "-3");
    loaded.SetAttribute("FullRange", "9");
    loaded.SetAttribute("Value", "0.25");
    YMIDIController d;
    d.Store(loaded, false);
    EXPECT_TRUE(d.enabled);
    // Out-of-range numbers are replaced rather than kept: controller 200 becomes 1, channel -3
    // becomes 0 and range mode 9 becomes UpOnly.
    EXPECT_EQ(d.controller, 1);
    EXPECT_EQ(d.channel, 0);
    EXPECT_EQ(d.rangeMode, YRangeMode::UpOnly);
    EXPECT_DOUBLE_EQ(d.value, 0.25);
    EXPECT_DOUBLE_EQ(d.maximum, 0.0);  // a missing attribute loads the stored default

    YNoteController n;
    // False has to be written out as "0" here, so that loading can tell it from a missing
    // attribute.
    n.logarithmic = false;
    YXmlItem note("NoteController0");
    n.Store(note, true);
    EXPECT_EQ(Text(note.GetAttribute("Logarithmic")), "0");
    YNoteController m;
    m.Store(note, false);
    EXPECT_FALSE(m.logarithmic);
}
