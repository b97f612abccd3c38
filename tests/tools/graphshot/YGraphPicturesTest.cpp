// The graphshot tool's two pictures hold their axis labels whole at every
// scale: what the labels and grid add to a picture lies inside it with a
// pixel to spare on each side.
#include "tools/graphshot/GraphPictures.h"
#include "tools/stylesheet/StyleSheet.h"

#include "framework/styles/YTexturedStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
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
