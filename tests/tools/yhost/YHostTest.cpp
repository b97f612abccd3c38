// The command-line host driving the interface-test plug-in through both of
// its entries: loading, parameters, processing, MIDI placement, state round
// trips and the errors a user sees.
#include "tools/yhost/YHostRun.h"
#include "tools/yhost/YHostWav.h"
#include "tests/tools/yhost/YHostTestSignal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

using ::testing::HasSubstr;

struct Result {
    int code;
    std::string out, err;
};

// Runs the host inside the test process with string streams for its two outputs, so a test can
// check the exit code and the texts together.
Result RunHost(std::vector<std::string> args)
{
    std::ostringstream out, err;
    int code = YHostRun(args, out, err);
    return {code, out.str(), err.str()};
}

std::string Scratch(const std::string& name) { return std::string(Y_HOST_TEST_SCRATCH) + "/host-" + name; }

struct Format {
    const char* name;
    const char* path;
};

// GoogleTest finds this by argument-dependent lookup and prints the format's name for a parameter
// instead of the bytes of the struct.
void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

class YHostTest : public ::testing::TestWithParam<Format> {
protected:
    std::vector<std::string> Base() const { return {GetParam().path, "--format", GetParam().name}; }
    // Unique per test and format: ctest runs the cases in parallel.
    std::string File(const std::string& name) const
    {
        // A parameterised test's name holds a slash, as in "GeneratesSignals/vst2", which would
        // read as a directory in a path. It becomes "GeneratesSignals-vst2".
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        return Scratch(test + "-" + name);
    }
    // Puts the plug-in and its format ahead of the test's own arguments, so the same test body
    // drives either entry.
    Result Host(std::vector<std::string> extra) const
    {
        std::vector<std::string> args = Base();
        args.insert(args.end(), extra.begin(), extra.end());
        return RunHost(args);
    }

    // A stereo test input: a sine left and a different ramp right, length
    // not a multiple of the block sizes used.
    std::string MakeInput(long long frames = 5003) const
    {
        std::string path = File("in.wav");
        // Keeps the samples as well as writing them: ExpectScaled compares against this copy, so a
        // test must call MakeInput before it.
        input = YWriteTestSignal(path, frames, 0.01, 200);
        return path;
    }
    YHostAudio Read(const std::string& path) const { return YReadTestWav(path); }
    // Every sample of out is factor times the input, exactly (the factors used
    // are exact in single precision).
    void ExpectScaled(const YHostAudio& out, float factor) const
    {
        // Channels and frames are checked first because the loops index both signals by them. A
        // failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ(out.Channels(), 2);
        ASSERT_EQ(out.Frames(), input.Frames());
        for (int c = 0; c < 2; ++c)
            for (long long i = 0; i < out.Frames(); ++i)
                ASSERT_EQ(out.channels[c][i], input.channels[c][i] * factor) << "channel " << c << " frame " << i;
    }

    // Filled by MakeInput, which is const, hence mutable. It stays empty in tests that make no
    // input.
    mutable YHostAudio input;
};

TEST_P(YHostTest, ListsTheParameterAtItsDefault)
{
    Result r = Host({"--list"});
    EXPECT_EQ(r.code, kYHostOk) << r.err;
    // The default of 0.5 is unity gain: the plug-in multiplies by twice the parameter, as the
    // factors in the tests below show.
    EXPECT_THAT(r.out, HasSubstr("param\t0\t0\t0.5\tGain\t"));
}

TEST_P(YHostTest, ProcessesAFileWithTheGainSetByNameOrIndex)
{
    std::string in = MakeInput(), out = File("out.wav");
    // The name is given in lower case although the plug-in lists it as "Gain". 5003 frames in
    // blocks of 100 leave a last block of 3, so a short final block is covered too.
    Result r = Host({"--in", in, "--out", out, "--param", "gain=0.25", "--block", "100"});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    ExpectScaled(Read(out), 0.5f);

    // Index 0 now selects the parameter, and 0.75 gives a factor of 1.5. The same output path is
    // used again, so the second run must replace the first file.
    r = Host({"--in", in, "--out", out, "--param", "0=0.75", "--block", "4096", "--list"});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    EXPECT_THAT(r.out, HasSubstr("param\t0\t0\t0.75\tGain"));
    ExpectScaled(Read(out), 1.5f);
}

TEST_P(YHostTest, TheSameBufferForInputAndOutputGivesTheSameResult)
{
    std::string in = MakeInput(), out = File("in-place.wav");
    // 5003 frames are 78 blocks of 64 and a rest of 11. In place, a sample written too early would
    // spoil input that is still to be read.
    Result r = Host({"--in", in, "--out", out, "--param", "Gain=0.25", "--block", "64", "--in-place"});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    ExpectScaled(Read(out), 0.5f);
}

TEST_P(YHostTest, GeneratesSignals)
{
    std::string out = File("sine.wav");
    Result r = Host({"--signal", "sine:441:0.5", "--rate", "44100", "--frames", "1000", "--out", out});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    YHostAudio sine = Read(out);
    ASSERT_EQ(sine.Frames(), 1000);
    EXPECT_EQ(sine.sampleRate, 44100);
    // At 44100 Hz a 441 Hz sine has a period of 100 frames: frame 25 is its peak of 0.5 and frame
    // 50 its zero crossing. The gain is left at its default of unity, so the levels arrive
    // unchanged.
    EXPECT_NEAR(sine.channels[1][25], 0.5f, 1e-6f);  // a quarter period of 441 Hz
    EXPECT_NEAR(sine.channels[0][50], 0.0f, 1e-6f);

    r = Host({"--signal", "noise:0.25", "--seconds", "0.01", "--rate", "48000", "--out", out});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    YHostAudio noise = Read(out);
    // 0.01 seconds at 48000 Hz are 480 frames.
    ASSERT_EQ(noise.Frames(), 480);
    float peak = 0.0f;
    for (float v : noise.channels[0])
        peak = std::max(peak, std::fabs(v));
    // The lower bound rules out silence, the upper one holds the noise to the amplitude asked for.
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 0.25f);

    r = Host({"--signal", "silence", "--frames", "10", "--out", out});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    YHostAudio silence = Read(out);
    ASSERT_EQ(silence.Frames(), 10);
    for (float v : silence.channels[0])
        EXPECT_EQ(v, 0.0f);
}

TEST_P(YHostTest, NotesMuteFromTheirFrameAndComeBackOut)
{
    std::string in = MakeInput(), out = File("notes.wav");
    // The note-off is given before the note-on, so the result must not depend on the order of the
    // options. Both fall inside a block of 256: frame 1000 is offset 232 of its block, frame 3000
    // offset 184.
    Result r = Host({"--in", in, "--out", out, "--block", "256", "--note", "3000:off:60", "--note", "1000:on:60:100",
                     "--print-midi"});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    YHostAudio audio = Read(out);
    ASSERT_EQ(audio.Frames(), input.Frames());
    for (int c = 0; c < 2; ++c)
        for (long long i = 0; i < audio.Frames(); ++i) {
            // The note-on's own frame is already mute and the note-off's own frame sounds again,
            // so frames 1000 to 2999 are zero. An event moved to a block's start would fail here.
            float want = i >= 1000 && i < 3000 ? 0.0f : input.channels[c][i];
            ASSERT_EQ(audio.channels[c][i], want) << "channel " << c << " frame " << i;
        }
    // The frame is decimal, the MIDI bytes are hexadecimal: note 60 is 3C and velocity 100 is 64.
    // The note-off, given without a velocity, is printed with 64 as well.
    EXPECT_THAT(r.out, HasSubstr("midi\t1000\t90\t3C\t64\n"));
    EXPECT_THAT(r.out, HasSubstr("midi\t3000\t80\t3C\t64\n"));
}

TEST_P(YHostTest, StateRoundTripsThroughAFile)
{
    std::string state = File("state.bin"), in = MakeInput(), out = File("state.wav");
    // Saving needs no audio. The second run starts afresh without --param, so 0.125 and its factor
    // of 0.25 can come only from the file.
    Result r = Host({"--param", "Gain=0.125", "--save-state", state});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    r = Host({"--load-state", state, "--list", "--in", in, "--out", out});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    EXPECT_THAT(r.out, HasSubstr("param\t0\t0\t0.125\tGain"));
    ExpectScaled(Read(out), 0.25f);
}

TEST_P(YHostTest, AStateThePluginRefusesIsAnError)
{
    // The host's own wrapper is intact; the chunk inside is not the plug-in's.
    std::string state = File("bad-state.bin"), error;
    std::vector<unsigned char> bytes;
    // Each wrapper is a four-character tag, the chunk's size of 8 and the chunk from byte 8 on;
    // the VST 3 one ends in four more zero bytes. The chunk's float is 1.0, so its tag is what
    // gets refused.
    if (std::string(GetParam().name) == "vst2")
        bytes = {'Y', 'H', 'C', '2', 8, 0, 0, 0, 'Y', 'A', 'G', '9', 0, 0, 0x80, 0x3F};
    else
        bytes = {'Y', 'H', 'S', '3', 8, 0, 0, 0, 'Y', 'A', 'G', '9', 0, 0, 0x80, 0x3F, 0, 0, 0, 0};
    ASSERT_TRUE(YWriteFileBytes(state, bytes, error)) << error;
    Result r = Host({"--load-state", state, "--list"});
    EXPECT_EQ(r.code, kYHostPluginFailed);
    EXPECT_THAT(r.err, HasSubstr("refused"));

    // An oversized but well-formed value is refused too (gain above 1).
    bytes[8 + 3] = '1';
    // The last byte of the little-endian float is its highest: 0x3F800000 (1.0) becomes
    // 0x40800000. The tag was changed just before, so that the value alone is left to refuse.
    bytes[8 + 7] = 0x40;  // 4.0f
    ASSERT_TRUE(YWriteFileBytes(state, bytes, error)) << error;
    r = Host({"--load-state", state});
    EXPECT_EQ(r.code, kYHostPluginFailed);

    // Garbage that is no state file of this host at all.
    ASSERT_TRUE(YWriteFileBytes(state, {'n', 'o', 'p', 'e', 0, 0, 0, 0, 1, 2, 3, 4}, error)) << error;
    r = Host({"--load-state", state});
    EXPECT_EQ(r.code, kYHostPluginFailed);
    EXPECT_THAT(r.err, HasSubstr("not a VST"));
}

TEST_P(YHostTest, UnknownParametersAndBadValuesAreUsageErrors)
{
    // In turn: a name the plug-in lacks, an index past its parameter, a value above 1, and a note
    // that is neither on nor off.
    EXPECT_EQ(Host({"--param", "Volume=0.5"}).code, kYHostUsage);
    EXPECT_EQ(Host({"--param", "1=0.5"}).code, kYHostUsage);
    EXPECT_EQ(Host({"--param", "Gain=1.5"}).code, kYHostUsage);
    EXPECT_EQ(Host({"--note", "10:up:60"}).code, kYHostUsage);
    // A click needs exactly two non-negative numbers: one is missing, empty, negative, one too
    // many, or no number.
    for (const char* click : {"5", "5,", "-1,3", "4,5,6", "x,y"})
        EXPECT_EQ(Host({"--editor", "--click", click}).code, kYHostUsage) << click;
    EXPECT_EQ(Host({"--block", "0", "--signal", "silence"}).code, kYHostUsage);
    // An output file without --in or --signal has nothing to be made from.
    EXPECT_EQ(Host({"--out", File("x.wav")}).code, kYHostUsage);
}

// The last argument names the cases by format, giving test names that end in "/vst2" and "/vst3"
// instead of a number.
INSTANTIATE_TEST_SUITE_P(Formats, YHostTest,
                         ::testing::Values(Format{"vst2", Y_ABI_GAIN_VST2}, Format{"vst3", Y_ABI_GAIN_VST3}),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

TEST(YHostLoadTest, FindsTheFormatFromTheEntryPoints)
{
    // A library with both entries loads as VST 2.4 unless told otherwise.
    Result r = RunHost({Y_ABI_GAIN_VST2, "--list"});
    EXPECT_EQ(r.code, kYHostOk) << r.err;
    EXPECT_THAT(r.out, HasSubstr("\tGain\t1.000 x"));  // the VST 2.4 display and label
}

TEST(YHostLoadTest, LoadFailuresAreReportedAsErrors)
{
    Result r = RunHost({Scratch("missing-plugin.so"), "--list"});
    EXPECT_EQ(r.code, kYHostLoadFailed);
    EXPECT_THAT(r.err, HasSubstr("cannot load"));

    // This file exists, unlike the one above, but holds plain text, so the failure comes from
    // loading it and not from finding it.
    std::string fake = Scratch("not-a-library.so"), error;
    ASSERT_TRUE(YWriteFileBytes(fake, {'h', 'e', 'l', 'l', 'o'}, error));
    r = RunHost({fake, "--list"});
    EXPECT_EQ(r.code, kYHostLoadFailed);
    EXPECT_THAT(r.err, HasSubstr("cannot load"));

    // Here the library itself is good and only the class is absent; the message must name the
    // class asked for.
    r = RunHost({Y_ABI_GAIN_VST3, "--format", "vst3", "--class", "NoSuchClass", "--list"});
    EXPECT_EQ(r.code, kYHostLoadFailed);
    EXPECT_THAT(r.err, HasSubstr("NoSuchClass"));
}

TEST(YHostLoadTest, UsageErrorsNameTheProblem)
{
    Result r = RunHost({});
    EXPECT_EQ(r.code, kYHostUsage);
    EXPECT_THAT(r.err, HasSubstr("no plug-in given"));
    r = RunHost({Y_ABI_GAIN_VST2, "--frobnicate"});
    EXPECT_EQ(r.code, kYHostUsage);
    EXPECT_THAT(r.err, HasSubstr("--frobnicate"));
    r = RunHost({Y_ABI_GAIN_VST2, "--editor-picture", Scratch("no-editor.ppm")});
    EXPECT_EQ(r.code, kYHostUsage);
    EXPECT_THAT(r.err, HasSubstr("--editor-picture needs --editor"));
    // --editor is present this time, so the complaint must be about the absent drag.
    r = RunHost({Y_ABI_GAIN_VST2, "--editor", "--editor-drag-picture", Scratch("no-drag.ppm")});
    EXPECT_EQ(r.code, kYHostUsage);
    EXPECT_THAT(r.err, HasSubstr("--editor-drag-picture needs --editor-drag"));
    // Help succeeds without a plug-in, whereas the empty command line above is an error.
    r = RunHost({"--help"});
    EXPECT_EQ(r.code, kYHostOk);
    EXPECT_THAT(r.out, HasSubstr("usage: yhost"));

    std::string bad = Scratch("bad-input.wav"), error;
    // A RIFF/WAVE header with no chunks after it. Unreadable input counts as a usage error, even
    // though the plug-in's path is valid.
    ASSERT_TRUE(YWriteFileBytes(bad, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, error));
    r = RunHost({Y_ABI_GAIN_VST2, "--in", bad});
    EXPECT_EQ(r.code, kYHostUsage);
    EXPECT_THAT(r.err, HasSubstr("WAV"));
}

}  // namespace
