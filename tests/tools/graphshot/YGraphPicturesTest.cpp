// The graphshot tool's two pictures hold their axis labels whole at every
// scale: what the labels and grid add to a picture lies inside it with a
// pixel to spare on each side.
#include "tools/graphshot/GraphPictures.h"
#include "tools/stylesheet/StyleSheet.h"

#include "framework/core/YColor.h"
#include "framework/styles/YTexturedStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace
{
using GraphPicture = YBitmap (*)(YTexturedStyle&, bool);

struct LabelInk
{
    int32_t pixels = 0;
    YRect box{1 << 30, 1 << 30, -1, -1};
};

// The pixels that differ between the picture with labels and without.
LabelInk InkOfLabels(const YBitmap& with, const YBitmap& without)
{
    LabelInk ink;
    for (int32_t y = 0; y < with.Height(); ++y)
        for (int32_t x = 0; x < with.Width(); ++x)
            if (with.GetPixel(x, y) != without.GetPixel(x, y)) {
                ++ink.pixels;
                ink.box.left = std::min(ink.box.left, x);
                ink.box.top = std::min(ink.box.top, y);
                ink.box.right = std::max(ink.box.right, x);
                ink.box.bottom = std::max(ink.box.bottom, y);
            }
    return ink;
}
} // namespace

TEST(YGraphPictures, LabelsStayWholeInsideThePictureAtEveryScale)
{
    const struct
    {
        const char* name;
        GraphPicture paint;
    } pictures[] = {{"envelope", &GraphEnvelopePicture}, {"analyser", &GraphAnalyserPicture}};
    for (const char* package : {"Default.yrf", "Silver.yrf"})
        for (const char* scale : {"1.0", "1.5", "2.0"}) {
            YTexturedStyle style;
            StyleSheet::LoadPackage(style, (std::string(Y_STYLE_DIR) + "/" + package).c_str(), scale);
            for (const auto& p : pictures) {
                SCOPED_TRACE(std::string(p.name) + " " + package + " at " + scale);
                const YBitmap with = p.paint(style, true);
                const YBitmap without = p.paint(style, false);
                ASSERT_EQ(with.Width(), without.Width());
                ASSERT_EQ(with.Height(), without.Height());
                const LabelInk ink = InkOfLabels(with, without);
                ASSERT_GT(ink.pixels, 0);
                EXPECT_GE(ink.box.left, 1);
                EXPECT_GE(ink.box.top, 1);
                EXPECT_LE(ink.box.right, with.Width() - 2);
                EXPECT_LE(ink.box.bottom, with.Height() - 2);
            }
        }
}

// The envelope's curve is drawn in the accent the graph editors use on the
// style's own well, so in every package a curve's worth of pixels inside
// the graph reads at 3:1 or more against the well (as shown above the
// curve's low right end).
TEST(YGraphPictures, TheCurveReadsOnTheWellInEveryPackage)
{
    for (const char* package : {"Default.yrf", "Silver.yrf", "Silver (standard sliders).yrf"}) {
        SCOPED_TRACE(package);
        YTexturedStyle style;
        StyleSheet::LoadPackage(style, (std::string(Y_STYLE_DIR) + "/" + package).c_str(), "1.0");
        const YBitmap picture = GraphEnvelopePicture(style, false);
        const int32_t w = picture.Width(), h = picture.Height();
        std::map<uint32_t, int32_t> counts;
        for (int32_t y = h / 10; y < h / 5; ++y)
            for (int32_t x = w * 7 / 10; x < w * 9 / 10; ++x)
                ++counts[picture.GetPixel(x, y) | 0xFF000000u];
        const uint32_t well =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        int32_t reading = 0;
        for (int32_t y = h / 10; y < h * 9 / 10; ++y)
            for (int32_t x = w / 5; x < w * 9 / 10; ++x)
                reading += YContrastRatio(picture.GetPixel(x, y) | 0xFF000000u, well) >= 3.0 ? 1 : 0;
        // The curve runs across some 300 pixels of the graph, 2 pixels wide.
        EXPECT_GE(reading, 600);
    }
}
