// The compressor's dB scale below its graph, as the host shows it at 100 %
// to 200 %: every tick of the scale stands on a line of the graph's grid
// (a major line or the graph's edge) in the picture.
#include "framework/controls/YControl.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/graphics/YBitmap.h"
#include "plugins/kelvora/KelvoraAudioEffectPlugin.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/tools/frameshot/YFrameshotTestSupport.h"
#include "tools/frameshot/FrameshotHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

class ScaleOnGrid : public YFrameshotTest::HostTest, public ::testing::WithParamInterface<double>
{
};

// The commonest colour of a row's pixels between two columns.
uint32_t ScaleGridRowGround(const YBitmap& picture, int32_t y, int32_t left, int32_t right)
{
    std::map<uint32_t, int32_t> counts;
    for (int32_t x = left; x <= right; ++x)
        ++counts[picture.GetPixel(x, y) & 0xFFFFFFu];
    return std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

int32_t ScaleGridDistance(uint32_t a, uint32_t b)
{
    int32_t d = 0;
    for (int32_t shift : {0, 8, 16})
        d += std::abs(static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF));
    return d;
}

TEST_P(ScaleOnGrid, TheCompressorsScaleTicksStandOnTheGraphsGridLines)
{
    const FrameshotProduct* product = FindFrameshotProduct("Kelvora");
    ASSERT_NE(product, nullptr);
    FrameshotInstallStyle(*product, Y_STYLE_DIR "/Default.yrf", GetParam());
    FrameshotHost host(*product);
    host.OpenEditor();
    auto* plugin = dynamic_cast<KelvoraAudioEffectPlugin*>(host.Plugin().GetEffect());
    ASSERT_NE(plugin, nullptr);
    YGraphEditor* editor = plugin->GetGraphEditor();
    ASSERT_NE(editor, nullptr);
    YControl* root = editor;
    while (root->GetParent() != nullptr)
        root = root->GetParent();
    YControl* scale = FindControl(*root, "dBaxis");
    ASSERT_NE(scale, nullptr);
    const YBitmap picture = host.Capture();

    // The scale's ticks: the columns of its bottom row that differ from
    // that row's ground.
    const YRect client = scale->GetClientRect();
    const int32_t tickRow = scale->GetWindowY() + client.bottom;
    const int32_t scaleLeft = scale->GetWindowX() + client.left, scaleRight = scale->GetWindowX() + client.right;
    const uint32_t scaleGround = ScaleGridRowGround(picture, tickRow, scaleLeft, scaleRight);
    std::vector<int32_t> ticks;
    for (int32_t x = scaleLeft; x <= scaleRight; ++x)
        if (ScaleGridDistance(picture.GetPixel(x, tickRow) & 0xFFFFFFu, scaleGround) > 12)
            ticks.push_back(x);
    ASSERT_GE(ticks.size(), 4u);

    // The graph's lines, three rows below its top where the curve does not
    // reach: the columns clearly brighter than the well, and its edges.
    const YRect& g = editor->Area().GraphRect();
    const int32_t row = editor->GetWindowY() + g.top + 3;
    const int32_t left = editor->GetWindowX() + g.left, right = editor->GetWindowX() + g.right;
    const uint32_t well = ScaleGridRowGround(picture, row, left, right);
    int32_t strongest = 0;
    for (int32_t x = left + 2; x <= right - 2; ++x)
        strongest = std::max(strongest, ScaleGridDistance(picture.GetPixel(x, row) & 0xFFFFFFu, well));
    ASSERT_GT(strongest, 12);
    const auto onLine = [&](int32_t x) {
        if (x <= left + 1 || x >= right - 1)
            return true;
        for (int32_t dx = -1; dx <= 1; ++dx)
            if (ScaleGridDistance(picture.GetPixel(x + dx, row) & 0xFFFFFFu, well) * 2 > strongest)
                return true;
        return false;
    };
    for (int32_t t : ticks)
        EXPECT_TRUE(onLine(t)) << "tick at column " << t << ", graph " << left << " ... " << right;
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleOnGrid, ::testing::Values(1.0, 1.25, 1.5, 1.75, 2.0),
                         [](const auto& info) { return "At" + std::to_string(static_cast<int>(info.param * 100)); });

}  // namespace
