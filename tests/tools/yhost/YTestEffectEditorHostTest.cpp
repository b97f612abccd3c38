// The host's editor mode over the test effect through both entries: the
// editor opens in the host's own window, paints (the host writes a picture
// of it), takes a click, is resized by the host (VST 3) and by its own size
// grip (the plug-in asks the host), and leaves the host window empty when
// closed. Natively the host window has no display, so only the steps
// without input and read-back run.
#include "framework/plugin/YPluginEditorWindow.h"
#include "tools/yhost/YHostRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Format {
    const char* name;
    const char* path;
    bool hostResizes;  // the interface lets the host size the editor
};

void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

// The "editor" report lines by step (the last line of a step wins), each
// as its values.
std::map<std::string, std::vector<std::string>> Steps(const std::string& out)
{
    std::map<std::string, std::vector<std::string>> steps;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t'))
            fields.push_back(field);
        if (fields.size() >= 2 && fields[0] == "editor")
            steps[fields[1]] = std::vector<std::string>(fields.begin() + 2, fields.end());
    }
    return steps;
}

std::vector<std::string> Size(int width, int height) { return {std::to_string(width), std::to_string(height)}; }

int Channel(unsigned long rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// Within a few steps of the colour in every channel (the rasteriser's blend
// of an opaque colour is not exact).
bool Near(const std::string& hex, uint32_t argb)
{
    unsigned long rgb = std::strtoul(hex.c_str(), nullptr, 16);
    for (int shift : {0, 8, 16})
        if (std::abs(Channel(rgb, shift) - Channel(argb, shift)) > 3)
            return false;
    return true;
}

// The picture the host wrote of the editor's first paint, before the click:
// the face's background with its frame line, and no click mark anywhere.
void ExpectFirstPaint(const std::string& path, int w, int h)
{
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    file >> magic >> width >> height >> depth;
    file.get();
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(width, w);
    ASSERT_EQ(height, h);
    ASSERT_EQ(depth, 255);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 3);
    ASSERT_TRUE(file.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(pixels.size())));
    auto hexAt = [&](std::size_t i) {
        char hex[8];
        std::snprintf(hex, sizeof(hex), "%02X%02X%02X", pixels[i], pixels[i + 1], pixels[i + 2]);
        return std::string(hex);
    };
    std::size_t background = 0, marks = 0, frame = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 3) {
        background += Near(hexAt(i), YPluginEditorWindow::BackgroundColour) ? 1 : 0;
        marks += Near(hexAt(i), YPluginEditorWindow::ClickColour) ? 1 : 0;
        frame += Near(hexAt(i), YPluginEditorWindow::FrameColour) ? 1 : 0;
    }
    const std::size_t count = pixels.size() / 3;
    EXPECT_GT(background, count * 9 / 10);
    EXPECT_GT(frame, static_cast<std::size_t>(w + h));
    EXPECT_EQ(marks, 0u);
    EXPECT_TRUE(Near(hexAt((static_cast<std::size_t>(h / 2) * w + w / 2) * 3), YPluginEditorWindow::BackgroundColour));
}

class YTestEffectEditorHostTest : public ::testing::TestWithParam<Format> {};

TEST_P(YTestEffectEditorHostTest, OpensPaintsTakesAClickResizesAndCloses)
{
    const std::string picture = std::string(Y_TEST_EFFECT_SCRATCH) + "/editor-picture-" + GetParam().name + ".ppm";
    std::filesystem::remove(picture);
    std::ostringstream out, err;
    int code = YHostRun({GetParam().path, "--format", GetParam().name, "--editor", "--editor-picture", picture}, out, err);
    ASSERT_EQ(code, 0) << err.str();
    auto steps = Steps(out.str());
    const int w = YPluginEditorWindow::DefaultWidth, h = YPluginEditorWindow::DefaultHeight;
    EXPECT_EQ(steps["open"], Size(w, h));

    const bool display = steps["click"] != std::vector<std::string>{"unavailable"};
    if (display) {
        EXPECT_EQ(steps["picture"], Size(w, h));
        ExpectFirstPaint(picture, w, h);
    } else {
        EXPECT_EQ(steps["picture"], std::vector<std::string>{"unavailable"});
        EXPECT_FALSE(std::filesystem::exists(picture));
    }
    if (display) {
        ASSERT_EQ(steps["pixel"].size(), 3u);
        EXPECT_TRUE(Near(steps["pixel"][2], YPluginEditorWindow::BackgroundColour)) << steps["pixel"][2];
        ASSERT_EQ(steps["click"].size(), 3u);
        EXPECT_TRUE(Near(steps["click"][2], YPluginEditorWindow::ClickColour)) << steps["click"][2];
    }

    int width = w, height = h;
    if (GetParam().hostResizes) {
        width += 40;
        height += 30;
        EXPECT_EQ(steps["host-resize"], Size(width, height));
    } else {
        EXPECT_EQ(steps["host-resize"], std::vector<std::string>{"unavailable"});
    }

    if (display) {
        // The grip moved the corner by (-60, -50); the host took the request.
        std::vector<std::string> expected = Size(width - 60, height - 50);
        expected.insert(expected.end(), {"requests", "1"});
        EXPECT_EQ(steps["grip-resize"], expected);
        EXPECT_EQ(steps["rect"], Size(width - 60, height - 50));
    }
    EXPECT_EQ(steps["closed"], (std::vector<std::string>{"children", "0"}));
}

// The click marks its point; the drag's press then marks its start
// instead, as the picture after the drag shows.
TEST_P(YTestEffectEditorHostTest, ClicksAndDragsWhereAsked)
{
    const std::string first = std::string(Y_TEST_EFFECT_SCRATCH) + "/drag-first-" + GetParam().name + ".ppm";
    const std::string dragged = std::string(Y_TEST_EFFECT_SCRATCH) + "/drag-after-" + GetParam().name + ".ppm";
    std::ostringstream out, err;
    int code = YHostRun({GetParam().path, "--format", GetParam().name, "--editor", "--click", "20,24",
                         "--editor-picture", first, "--editor-drag", "100,80,140,100", "--editor-drag-picture",
                         dragged},
                        out, err);
    ASSERT_EQ(code, 0) << err.str();
    auto steps = Steps(out.str());
    if (steps["click"] == std::vector<std::string>{"unavailable"})
        GTEST_SKIP() << "no display";
    ASSERT_EQ(steps["click"].size(), 3u);
    EXPECT_EQ(steps["click"][0], "20");
    EXPECT_EQ(steps["click"][1], "24");
    EXPECT_TRUE(Near(steps["click"][2], YPluginEditorWindow::ClickColour)) << steps["click"][2];

    const int w = YPluginEditorWindow::DefaultWidth, h = YPluginEditorWindow::DefaultHeight;
    ASSERT_EQ(steps["drag-picture"], Size(w, h));
    auto at = [](const std::string& path, int width, int x, int y) {
        std::ifstream file(path, std::ios::binary);
        std::string magic;
        int pw = 0, ph = 0, depth = 0;
        file >> magic >> pw >> ph >> depth;
        file.get();
        file.seekg((static_cast<std::streamoff>(y) * width + x) * 3, std::ios::cur);
        unsigned char rgb[3] = {};
        file.read(reinterpret_cast<char*>(rgb), 3);
        char hex[8];
        std::snprintf(hex, sizeof(hex), "%02X%02X%02X", rgb[0], rgb[1], rgb[2]);
        return std::string(hex);
    };
    EXPECT_TRUE(Near(at(first, w, 100, 80), YPluginEditorWindow::BackgroundColour));
    EXPECT_TRUE(Near(at(dragged, w, 100, 80), YPluginEditorWindow::ClickColour));
    EXPECT_TRUE(Near(at(dragged, w, 20, 24), YPluginEditorWindow::BackgroundColour));
}

INSTANTIATE_TEST_SUITE_P(BothEntries, YTestEffectEditorHostTest,
                         ::testing::Values(Format{"vst2", Y_TEST_EFFECT_VST2, false},
                                           Format{"vst3", Y_TEST_EFFECT_VST3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
