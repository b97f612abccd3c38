// The command-line host driving the test effect through both entries of its
// library: parameters of every type, processing (also with the same buffers
// in and out), MIDI in and out, state round trips through files, and states
// the plug-in must refuse.
#include "tools/yhost/YHostPlugin.h"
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
using ::testing::Not;

// Runs the host inside the test process with command-line arguments and checks its exit code, its
// printed report and the WAV files it writes, once for each plug-in format. Result carries the
// exit code and both captured streams. A processing test calls MakeInput, then Host, then
// ExpectProcessed on the file read back; that order matters, because the comparison uses the
// samples MakeInput stored last. The test of the main buses goes round the command line and drives
// a YHostPlugin directly.
struct Result {
    int code;
    std::string out, err;
};

struct Format {
    const char* name;
    const char* path;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of Format; without it
// a parameter is printed as raw bytes.
void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

class YTestEffectHostTest : public ::testing::TestWithParam<Format> {
protected:
    // Puts the library and the format before the test's own arguments. The exit code is returned
    // unchecked, so tests of refusals can use this as well.
    Result Host(std::vector<std::string> extra) const
    {
        std::vector<std::string> args = {GetParam().path, "--format", GetParam().name};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        int code = YHostRun(args, out, err);
        return {code, out.str(), err.str()};
    }
    // The name of a parameterised test ends in "/vst2" or "/vst3". That keeps the files of the two
    // formats apart, and the slash is replaced because it would name a sub-folder.
    std::string File(const std::string& name) const
    {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        return std::string(Y_TEST_EFFECT_SCRATCH) + "/effect-" + test + "-" + name;
    }
    // The default of 4801 frames leaves a last block shorter than the rest: blocks of 100 or of 64
    // both end with a single frame.
    std::string MakeInput(long long frames = 4801) const
    {
        std::string path = File("in.wav");
        input = YWriteTestSignal(path, frames, 0.013, 300);
        return path;
    }
    YHostAudio Read(const std::string& path) const { return YReadTestWav(path); }
    // out = input x gain, channels exchanged when swapped; exact.
    void ExpectProcessed(const YHostAudio& out, float gain, bool swapped = false) const
    {
        // These checks guard the indexing below. A failed ASSERT leaves only this helper, not the
        // test that called it.
        ASSERT_EQ(out.Channels(), 2);
        ASSERT_EQ(out.Frames(), input.Frames());
        for (int c = 0; c < 2; ++c)
            for (long long i = 0; i < out.Frames(); ++i)
                ASSERT_EQ(out.channels[c][i], input.channels[swapped ? 1 - c : c][i] * gain)
                    << "channel " << c << " frame " << i;
    }

    // Mutable because MakeInput is const and still has to keep the samples here.
    mutable YHostAudio input;
};

TEST_P(YTestEffectHostTest, ListsParametersOfEveryType)
{
    Result r = Host({"--list", "--param", "Mode=1", "--param", "Swap=1", "--param", "Steps=0.25"});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    // The normalised value 0.5 is shown as a gain of 1.000. The other tests rely on the same
    // scale: the gain is twice the normalised value.
    EXPECT_THAT(r.out, HasSubstr("param\t0\t0\t0.5\tGain\t1.000\n"));
    EXPECT_THAT(r.out, HasSubstr("\tSteps\t2\n"));
    EXPECT_THAT(r.out, HasSubstr("\tMute\n"));
    EXPECT_THAT(r.out, HasSubstr("param\t3\t3\t1\tSwap\tOn\n"));
    EXPECT_THAT(r.out, HasSubstr("param\t4\t4\t1\tTone"));
    // Text and unstored descriptors are no host parameters.
    EXPECT_THAT(r.out, Not(HasSubstr("Label")));
    EXPECT_THAT(r.out, Not(HasSubstr("Scratch")));
}

TEST_P(YTestEffectHostTest, ProcessesByNameAndIndexInBlocksOfAnySize)
{
    std::string in = MakeInput(), out = File("out.wav");
    // The 4801 frames are processed one at a time, then as 48 blocks of 100 and one frame, then as
    // 4096 and 705. The lower-case "gain" also has to match the parameter listed as "Gain".
    for (const char* block : {"1", "100", "4096"}) {
        Result r = Host({"--in", in, "--out", out, "--param", "gain=0.25", "--block", block});
        ASSERT_EQ(r.code, kYHostOk) << r.err;
        ExpectProcessed(Read(out), 0.5f);
    }
    // Parameters 0 and 3 are Gain and Swap in the listing; 0.75 gives a gain of 1.5.
    Result r = Host({"--in", in, "--out", out, "--param", "0=0.75", "--param", "3=1"});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    ExpectProcessed(Read(out), 1.5f, true);
}

TEST_P(YTestEffectHostTest, TheSameBuffersInAndOutGiveTheSameResult)
{
    std::string in = MakeInput(), out = File("in-place.wav");
    // Swap is the hard case for shared buffers: an effect that writes the left output before it
    // has read both inputs loses the left channel.
    Result r = Host({"--in", in, "--out", out, "--param", "Gain=0.25", "--param", "Swap=1", "--block", "64",
                     "--in-place"});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    ExpectProcessed(Read(out), 0.5f, true);
}

TEST_P(YTestEffectHostTest, NotesComeBackAnOctaveHigher)
{
    // With blocks of 256, frame 300 is offset 44 of the second block and frame 1500 is offset 220
    // of the sixth, so neither note falls on a block's start.
    Result r = Host({"--signal", "silence", "--frames", "2000", "--block", "256", "--note", "300:on:60:127",
                     "--note", "1500:off:60", "--print-midi"});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    // Note 60 plus 12 is 72, hexadecimal 48; 90 and 80 are the note-on and note-off status bytes
    // of the first MIDI channel.
    EXPECT_THAT(r.out, HasSubstr("\t90\t48\t"));
    EXPECT_THAT(r.out, HasSubstr("\t80\t48\t"));
}

TEST_P(YTestEffectHostTest, StateRoundTripsThroughAFile)
{
    std::string state = File("state.bin"), in = MakeInput(), out = File("state.wav");
    Result r = Host({"--param", "Gain=0.125", "--param", "Swap=1", "--param", "Mode=0.5", "--note", "10:on:64",
                     "--signal", "silence", "--frames", "100", "--save-state", state});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    // No parameter is given in this run, so the values can only come from the state file.
    r = Host({"--load-state", state, "--list", "--in", in, "--out", out});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    EXPECT_THAT(r.out, HasSubstr("param\t0\t0\t0.125\tGain"));
    EXPECT_THAT(r.out, HasSubstr("\tInvert\n"));
    // Gain 0.125 stands for 0.25, Mode 0.5 is Invert and turns the sign, and Swap exchanges the
    // channels.
    ExpectProcessed(Read(out), -0.25f, true);
    // Saved again, the state loads to the same result.
    std::string again = File("again.bin");
    r = Host({"--load-state", state, "--save-state", again});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    r = Host({"--load-state", again, "--in", in, "--out", out});
    ASSERT_EQ(r.code, kYHostOk) << r.err;
    ExpectProcessed(Read(out), -0.25f, true);
}

// The host's wrapper is intact; the document inside is not a state.
TEST_P(YTestEffectHostTest, ABrokenStateIsRefused)
{
    std::string state = File("bad.bin"), error;
    std::vector<unsigned char> document = {0x78, 0x9C, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    std::vector<unsigned char> bytes;
    // Low byte first: the document's length of 8 becomes 08 00 00 00.
    auto put32 = [&bytes](std::size_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    // Each format has its own wrapper: a four-letter tag, the document's length and the document.
    // For VST 3 a second 32-bit field follows, here zero.
    if (std::string(GetParam().name) == "vst2") {
        bytes = {'Y', 'H', 'C', '2'};
        put32(document.size());
        bytes.insert(bytes.end(), document.begin(), document.end());
    } else {
        bytes = {'Y', 'H', 'S', '3'};
        put32(document.size());
        bytes.insert(bytes.end(), document.begin(), document.end());
        put32(0);
    }
    ASSERT_TRUE(YWriteFileBytes(state, bytes, error)) << error;
    Result r = Host({"--load-state", state, "--list"});
    EXPECT_EQ(r.code, kYHostPluginFailed);
    EXPECT_THAT(r.err, HasSubstr("refused"));
}

// A stereo effect takes one channel or two and refuses eight; one channel
// is processed alone.
TEST_P(YTestEffectHostTest, TheMainBusesTakeTheChannelsAsked)
{
    const std::string format = GetParam().name;
    // Loads the library afresh and moves it into the plug-in. A null result means failure, with
    // the reason in error. For VST 3 the bundle's path is first resolved to the library to load.
    const auto open = [&](std::string& error) -> std::unique_ptr<YHostPlugin> {
        const std::string path =
            format == "vst3" ? YHostLibrary::ResolveVst3Bundle(GetParam().path) : std::string(GetParam().path);
        auto library = YHostLibrary::Open(path, error);
        if (library == nullptr)
            return nullptr;
        return format == "vst3" ? YOpenVst3Plugin(std::move(library), {}, error)
                                : YOpenVst2Plugin(std::move(library), error);
    };
    // Every channel count gets a new plug-in, so a refusal or an earlier run cannot affect the
    // next one.
    for (int channels : {1, 2, 8}) {
        std::string error;
        auto plugin = open(error);
        ASSERT_NE(plugin, nullptr) << error;
        const bool taken = plugin->SetChannels(channels, error);
        if (channels == 8) {
            EXPECT_FALSE(taken);
            EXPECT_THAT(error, HasSubstr("refused 8 channels"));
            continue;
        }
        ASSERT_TRUE(taken) << channels << ": " << error;
        // The calls go in this order: channels, Prepare, Start, Process, Stop. The bus sizes are
        // read back after Prepare.
        ASSERT_TRUE(plugin->Prepare(48000, 64, error)) << error;
        EXPECT_EQ(plugin->InputChannels(), channels);
        EXPECT_EQ(plugin->OutputChannels(), channels);
        ASSERT_TRUE(plugin->Start(error)) << error;
        std::vector<std::vector<float>> in(static_cast<size_t>(channels), std::vector<float>(64, 0.25f));
        // The outputs start at 7, a value an input of 0.25 at the default gain of 1 cannot
        // produce, so a 7 left in the last frame shows a channel the plug-in did not write.
        std::vector<std::vector<float>> out(static_cast<size_t>(channels), std::vector<float>(64, 7.0f));
        // These point into in and out, which must not be resized while the pointers are in use.
        std::vector<float*> ins, outs;
        for (int c = 0; c < channels; ++c) {
            ins.push_back(in[static_cast<size_t>(c)].data());
            outs.push_back(out[static_cast<size_t>(c)].data());
        }
        std::vector<YHostMidiEvent> midiOut;
        ASSERT_TRUE(plugin->Process(ins.data(), outs.data(), 64, {}, midiOut, error)) << error;
        for (int c = 0; c < channels; ++c)
            EXPECT_NE(out[static_cast<size_t>(c)][63], 7.0f) << "channel " << c << " was not written";
        plugin->Stop();
    }
}

// Runs each test above once per format. The generated names become the test name's ending, which
// File uses to separate the scratch files.
INSTANTIATE_TEST_SUITE_P(Formats, YTestEffectHostTest,
                         ::testing::Values(Format{"vst2", Y_TEST_EFFECT_VST2}, Format{"vst3", Y_TEST_EFFECT_VST3}),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

} // namespace
