// The built oscillator library driven by our command-line host through both
// of its interfaces: its editor opens and closes, and a MIDI note played to
// it sounds at the note's frequency and the default level.
#include "tools/yhost/YHostRun.h"
#include "tools/yhost/YHostWav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{

struct Format
{
    const char* name;
    const char* path;
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

class TessariHost : public ::testing::TestWithParam<Format>
{
protected:
    std::string Host(std::vector<std::string> extra) const
    {
        std::vector<std::string> args = {GetParam().path, "--format", GetParam().name};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        EXPECT_EQ(YHostRun(args, out, err), kYHostOk) << err.str();
        return out.str();
    }
    std::string File(const std::string& name) const
    {
        return std::string(Y_TESSARI_SCRATCH) + "/" + GetParam().name + "-" + name;
    }
};

TEST_P(TessariHost, OpensAndClosesTheEditor)
{
    std::map<std::string, std::string> steps;
    // The click goes to the left margin: a click on a control that opens a
    // menu would wait for the menu under a real window system.
    std::istringstream lines(Host({"--editor", "--click", "3,60"}));
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("editor\t", 0) == 0)
        {
            const size_t tab = line.find('\t', 7);
            steps[line.substr(7, tab - 7)] = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        }
    EXPECT_FALSE(steps["open"].empty());
    EXPECT_EQ(steps["closed"], "children\t0");
}

// Positive-going zero crossings over the second half give the frequency;
// the peak the level (the default sine at "Wet" -6.02 dB).
TEST_P(TessariHost, AMIDINoteSoundsAtItsFrequency)
{
    const struct
    {
        int note;
        double hertz;
    } cases[] = {{57, 220.0}, {69, 440.0}, {81, 880.0}};
    for (const auto& c : cases)
    {
        const std::string out = File("note-" + std::to_string(c.note) + ".wav");
        Host({"--signal", "silence", "--rate", "48000", "--seconds", "1", "--note", "0:on:" + std::to_string(c.note),
              "--out", out});
        YHostAudio audio;
        std::string error;
        ASSERT_TRUE(YReadWav(out, audio, error)) << error;
        ASSERT_EQ(audio.sampleRate, 48000);
        const std::vector<float>& x = audio.channels.at(0);
        const size_t from = x.size() / 2;
        size_t first = 0, last = 0, crossings = 0;
        float peak = 0;
        for (size_t i = from + 1; i < x.size(); ++i)
        {
            peak = std::max(peak, std::fabs(x[i]));
            if (x[i - 1] < 0 && x[i] >= 0)
            {
                if (crossings == 0)
                    first = i;
                last = i;
                ++crossings;
            }
        }
        ASSERT_GT(crossings, 10u);
        const double measured = (crossings - 1) * 48000.0 / static_cast<double>(last - first);
        EXPECT_NEAR(measured, c.hertz, c.hertz * 0.005) << c.note;
        EXPECT_NEAR(peak, std::pow(10.0, -6.02 / 20), 0.01) << c.note;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TessariHost,
                         ::testing::Values(Format{"vst2", Y_TESSARI_VST2}, Format{"vst3", Y_TESSARI_VST3}));

} // namespace
