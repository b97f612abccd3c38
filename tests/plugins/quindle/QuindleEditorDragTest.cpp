// The built equalizer library in our command-line host under a real window
// system: its editor opens in the host's window, band 4's point is dragged
// with posted mouse input, the host records band 4's frequency and gain and
// nothing else, and the audio rendered afterwards carries the boost that
// those values design.
#include "tests/plugins/quindle/QuindleTestSupport.h"

#include "tools/yhost/YHostRun.h"
#include "tools/yhost/YHostWav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace QuindleTest;

// The name is passed to the host as its format option and also becomes part of the scratch file
// names.
struct Format
{
    const char* name;
    const char* path;
};

// GoogleTest finds this by argument lookup and prints the format's name in its messages in place
// of the raw bytes of the struct.
void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

class QuindleEditorDrag : public ::testing::TestWithParam<Format>
{
};

// A binary PPM as the host writes it: width, height and 0xRRGGBB pixels.
struct Picture
{
    int width = 0, height = 0;
    // Pixels lie row by row from the top, so pixel (x, y) is at y * width + x.
    std::vector<uint32_t> rgb;
    // The largest channel difference to another picture within a box.
    int Difference(const Picture& other, int cx, int cy, int half) const
    {
        // The box is cut off at the picture's edges; a half size of 4 covers 9 by 9 pixels. Both
        // pictures must have the same size, as this one's width indexes the other too. Between
        // 0xFF8000 and 0xFF5000 the result is 48, from the green channel.
        int largest = 0;
        for (int y = std::max(cy - half, 0); y <= std::min(cy + half, height - 1); ++y)
            for (int x = std::max(cx - half, 0); x <= std::min(cx + half, width - 1); ++x) {
                const uint32_t a = rgb[size_t(y) * width + x], b = other.rgb[size_t(y) * width + x];
                for (int shift : {0, 8, 16})
                    largest = std::max(largest, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
            }
        return largest;
    }
};

// Accepts just the P6 form with a maximum of 255, one byte per channel, and returns false on any
// other header or when the pixel data ends early.
bool ReadPicture(const std::string& path, Picture& picture)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    if (!(in >> magic >> picture.width >> picture.height >> maximum) || magic != "P6" || maximum != 255)
        return false;
    // Exactly one whitespace byte parts the header from the pixels, and the formatted reads leave
    // it in the stream. Without this step each colour would be shifted by one byte.
    in.get();
    std::vector<unsigned char> bytes(size_t(picture.width) * picture.height * 3);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size())))
        return false;
    picture.rgb.resize(bytes.size() / 3);
    for (size_t i = 0; i < picture.rgb.size(); ++i)
        picture.rgb[i] = (uint32_t(bytes[3 * i]) << 16) | (uint32_t(bytes[3 * i + 1]) << 8) | bytes[3 * i + 2];
    return true;
}

TEST_P(QuindleEditorDrag, ABandDraggedInTheEditorChangesTheRenderedSound)
{
    constexpr int32_t kRate = 48000, kPeriods = 3;  // two to settle, one measured
    MultiSine probe(kRate, 2, 1);
    YHostAudio input;
    input.sampleRate = kRate;
    std::vector<float> signal;
    // The periods are joined without a gap, so the probe runs on as a steady signal and the
    // filters have settled when the last period begins.
    for (int32_t p = 0; p < kPeriods; ++p)
        signal.insert(signal.end(), probe.signal.begin(), probe.signal.end());
    input.channels = {signal, signal};
    // The format's name keeps the files of the two runs apart.
    const std::string base = std::string(Y_QUINDLE_SCRATCH) + "/drag-" + GetParam().name;
    std::string error;
    ASSERT_TRUE(YWriteWav(base + "-in.wav", input, YHostSampleFormat::Float32, error)) << error;

    const BandDrag& d = kBandDrag;
    std::ostringstream out, err;
    // A single run does both the mouse input and the rendering, so the output file is made with
    // the values the drag left behind.
    ASSERT_EQ(YHostRun({GetParam().path, "--format", GetParam().name, "--editor", "--click",
                        std::to_string(d.clickX) + "," + std::to_string(d.clickY), "--editor-drag",
                        std::to_string(d.fromX) + "," + std::to_string(d.fromY) + "," + std::to_string(d.toX) + "," +
                            std::to_string(d.toY),
                        "--editor-picture", base + "-before.ppm", "--editor-drag-picture", base + "-after.ppm",
                        "--in", base + "-in.wav", "--out", base + "-out.wav"},
                       out, err),
              kYHostOk)
        << err.str();
    // Later lines overwrite earlier ones, so after the loop the map holds the final value of each
    // parameter that was automated at all.
    std::map<int32_t, double> automation;
    bool dragged = false;
    std::istringstream lines(out.str());
    std::string line;
    while (std::getline(lines, line)) {
        int32_t index = 0;
        double value = 0;
        if (std::sscanf(line.c_str(), "editor\tautomation\t%d\t%lf", &index, &value) == 2)
            automation[index] = value;
        // Stays false both when the host reports the drag as unavailable and when it prints no
        // drag line.
        if (line.rfind("editor\tdrag\t", 0) == 0)
            dragged = line.find("unavailable") == std::string::npos;
        if (line.rfind("editor\topen\t", 0) == 0) {
            EXPECT_EQ(line, "editor\topen\t" + std::to_string(d.width) + "\t" + std::to_string(d.height));
        }
    }
    ASSERT_TRUE(dragged) << out.str();
    // The window shows the point where it was dropped and no longer where
    // it was picked up.
    Picture before, after;
    ASSERT_TRUE(ReadPicture(base + "-before.ppm", before));
    ASSERT_TRUE(ReadPicture(base + "-after.ppm", after));
    ASSERT_EQ(before.width, d.width);
    ASSERT_EQ(after.width, d.width);
    // Difference needs pictures of equal size, so this is asserted before the boxes are compared.
    ASSERT_EQ(after.height, before.height);
    EXPECT_GT(after.Difference(before, d.fromX, d.fromY, 4), 40) << "the picked-up point still shows";
    EXPECT_GT(after.Difference(before, d.toX, d.toY, 4), 40) << "the dropped point does not show";
    // Two entries, one for each index checked below, also prove that no other parameter was sent.
    ASSERT_EQ(automation.size(), 2u) << out.str();
    ASSERT_EQ(automation.count(d.frequencyIndex), 1u) << out.str();
    ASSERT_EQ(automation.count(d.gainIndex), 1u) << out.str();

    // Band 4 as the plug-in starts, moved where the host was told.
    Effect reference(kRate);
    Band band = reference.object->GetEngine().bands[3];
    // Undoes the host's 0 to 1 scale: 20 Hz to 20 kHz spans three decades, so 4000 Hz is sent as
    // about 0.767. The gain runs from -24 to 24 dB, so 12 dB is sent as 0.75.
    band.frequency = std::log10(20.0) + 3.0 * automation[d.frequencyIndex];
    band.gain = 48.0 * automation[d.gainIndex] - 24.0;
    EXPECT_NEAR(std::pow(10.0, band.frequency), 4000.0, 4000.0 * 0.02);
    EXPECT_NEAR(band.gain, 12.0, 0.3);

    YHostAudio rendered;
    ASSERT_TRUE(YReadWav(base + "-out.wav", rendered, error)) << error;
    // The output must be as long as the input, or the offset to the last period would point to the
    // wrong place.
    ASSERT_EQ(rendered.Frames(), int64_t(kPeriods) * probe.period);
    // The expected response comes from the values the host was told, not from the drag's target,
    // so pixel rounding does not widen the tolerance.
    const std::vector<Section> design = DesignOf(Case{"dragged", {band}}, kRate);
    for (int ch = 0; ch < 2; ++ch) {
        const std::vector<double> measured =
            probe.Analyse(rendered.channels[ch].data() + int64_t(kPeriods - 1) * probe.period);
        for (size_t t = 0; t < probe.Tones(); ++t)
            EXPECT_NEAR(measured[t], ResponseDb(design, kRate, probe.Frequency(t)), ToleranceDb)
                << probe.Frequency(t) << " Hz, channel " << ch;
    }
}

// The paths are macros set by the build, so both libraries have to be built before this test can
// run.
INSTANTIATE_TEST_SUITE_P(Formats, QuindleEditorDrag,
                         ::testing::Values(Format{"vst2", Y_QUINDLE_VST2}, Format{"vst3", Y_QUINDLE_VST3}));

}  // namespace
