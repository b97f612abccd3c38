#include "framework/editors/YGraphArea.h"

#include "framework/core/YColor.h"
#include "framework/editors/YAxisRenderer.h"
#include "framework/graphics/YBitmap.h"
#include "tests/framework/editors/YEditorsTestSupport.h"
#ifndef _WIN32
#include "framework/styles/YStyleTypes.h"
#include "tests/framework/styles/YPackageStyleTestSupport.h"
#endif

#include <gtest/gtest.h>

#include <tuple>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

using FixedFont = YFixedTestFont;

struct Quarters : YAxisRenderer
{
    Quarters()
    {
        for (int i = 0; i <= 4; ++i)
            AddLabel("x", i / 4.0);
    }
};

YGraphArea Placed()
{
    YGraphArea area;
    area.Place(YRect{0, 0, 445, 221});
    return area;
}

// An area with both label axes at a style's size factor, placed over a
// width by height picture.
YGraphArea ScaledArea(double factor, int32_t width, int32_t height)
{
    YGraphArea area;
    area.marginScale = factor;
    area.flags = YGraphArea::BottomAxis | YGraphArea::LeftAxis;
    area.Place(YRect{0, 0, width - 1, height - 1});
    return area;
}

TEST(YGraphArea, PlacesTheGraphInsideItsMarginsAndMapsPixels)
{
    YGraphArea area = Placed();
    EXPECT_EQ(area.GraphRect(), (YRect{41, 5, 440, 204}));
    EXPECT_EQ(area.FrameRect(), (YRect{40, 4, 441, 205}));
    EXPECT_EQ(area.OverlayRect(), (YRect{39, 0, 445, 206}));
    EXPECT_DOUBLE_EQ(area.PixelToX(41), 0);
    EXPECT_DOUBLE_EQ(area.PixelToX(440), 1);
    EXPECT_DOUBLE_EQ(area.PixelToY(204), 0);
    EXPECT_DOUBLE_EQ(area.PixelToY(5), 1);
    area.flags = YGraphArea::RightAxis;  // no left or bottom labels
    area.Place(YRect{0, 0, 445, 221});
    EXPECT_EQ(area.GraphRect(), (YRect{5, 5, 404, 216}));
}

TEST(YGraphArea, SnapsToTheGridOfTheLastPaint)
{
    YGraphArea area = Placed();
    EXPECT_DOUBLE_EQ(area.SnapX(0.49), 0.49);  // nothing painted yet
    Quarters renderer;
    area.horizontal = &renderer;
    area.xSubdivisions = 1;
    YBitmap bitmap(446, 222);
    FixedFont font;
    area.PaintAxes(bitmap, YColor(0xFFE6E8EBu), font);
    EXPECT_EQ(area.GridX(), (std::vector<double>{0.25, 0.5, 0.75}));
    const struct
    {
        double in, out;
    } cases[] = {{0.49, 0.5}, {0.375, 0.5}, {0.1, 0}, {0.95, 1}, {-3, 0}, {7, 1}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(area.SnapX(c.in), c.out) << c.in;
    EXPECT_DOUBLE_EQ(area.SnapY(0.3), 0.3);  // the linear y grid adds no values

    // Zoomed to less than a tenth: linear labels, and no grid values.
    area.view.xStart = 0.4;
    area.view.xEnd = 0.45;
    area.PaintAxes(bitmap, YColor(0xFFE6E8EBu), font);
    EXPECT_TRUE(area.GridX().empty());
    EXPECT_DOUBLE_EQ(area.SnapX(0.49), 0.49);
}

TEST(YGraphArea, PaintsFrameAndGridInTheStyleColours)
{
    YGraphArea area = Placed();
    YBitmap bitmap(446, 222);
    bitmap.Fill(0xFF000000u);
    FixedFont font;
    area.PaintAxes(bitmap, YColor(0xFF000000u), font);  // black: the grid is its inverse, white
    // Frame line at the left edge: black at (255 + 1) x 150 / 256 = 150 alpha over black.
    EXPECT_EQ(bitmap.GetPixel(41, 100) & 0xFFFFFF, 0u);
    // Percentages with labels at least 60 px apart over 400: a step of a
    // quarter (25 %), 4 subdivisions of 6.25 %, placed as the graphs map
    // values (399 px wide).
    const int32_t majorColumn = static_cast<int32_t>(std::floor(41 + 0.25 * 399 + 0.5));
    const int32_t minorColumn = static_cast<int32_t>(std::floor(41 + 0.0625 * 399 + 0.5));
    const uint32_t major = bitmap.GetPixel(majorColumn, 100) & 0xFF;
    const uint32_t minor = bitmap.GetPixel(minorColumn, 100) & 0xFF;
    EXPECT_NEAR(major, 80, 2);   // (255 + 1) x 5 / 16 = 80
    EXPECT_NEAR(minor, 25, 2);   // (255 + 1) x 25 / 256 = 25
    EXPECT_EQ(bitmap.GetPixel(minorColumn + 1, 100), 0xFF000000u);
}

TEST(YGraphArea, ZoomGesturesKeepThePointerInPlace)
{
    YGraphArea area = Placed();
    const double x = area.PixelToX(141), y = area.PixelToY(104);
    area.ZoomInAt(141, 104);
    EXPECT_NEAR(area.view.xEnd - area.view.xStart, 0.5, 1e-12);
    EXPECT_NEAR(area.PixelToX(141), x, 1e-12);
    EXPECT_NEAR(area.PixelToY(104), y, 1e-12);
    area.ZoomOutAt(141, 104);
    EXPECT_NEAR(area.view.xStart, 0, 1e-12);
    EXPECT_NEAR(area.view.xEnd, 1, 1e-12);

    area.Wheel(-60, 141, 104);  // -60 / 120 truncates to 0: zooms in
    EXPECT_NEAR(area.view.xEnd - area.view.xStart, 0.5, 1e-12);
    area.Wheel(-120, 141, 104);
    EXPECT_NEAR(area.view.xEnd - area.view.xStart, 1, 1e-12);

    area.flags &= ~YGraphArea::ZoomY;
    EXPECT_TRUE(area.ZoomDigit(u'0'));
    EXPECT_NEAR(area.view.xEnd - area.view.xStart, 0.0750847, 1e-6);  // 0.75^9
    EXPECT_DOUBLE_EQ(area.view.yEnd - area.view.yStart, 1);  // y zoom off
    EXPECT_TRUE(area.ZoomDigit(u'1'));
    EXPECT_DOUBLE_EQ(area.view.xStart, 0);
    EXPECT_DOUBLE_EQ(area.view.xEnd, 1);
    EXPECT_FALSE(area.ZoomDigit(u'a'));
}

TEST(YGraphArea, HintBoxStaysInsideTheGraph)
{
    YGraphArea area = Placed();  // graph 41..440 x 5..204
    struct Case
    {
        int32_t x, y, w, h;
        YRect box;
    } cases[] = {
        {100, 100, 40, 24, YRect{120, 88, 159, 111}},   // right of the pointer
        {420, 100, 40, 24, YRect{359, 88, 400, 111}},   // would reach the right edge: to the left
        {100, 200, 40, 24, YRect{120, 178, 159, 203}},  // near the bottom: pushed up
        {100, 6, 40, 24, YRect{120, 6, 159, 29}},       // at the top
    };
    for (const Case& c : cases) {
        const YRect box = area.HintBox(c.x, c.y, c.w, c.h);
        EXPECT_EQ(box, c.box) << c.x << "," << c.y;
    }
    EXPECT_EQ(Utf8(YGraphPercentText(0.5)), "50.0%");
    EXPECT_EQ(Utf8(YGraphPercentText(0.005)), "0.50%");
}

} // namespace

#ifndef _WIN32
namespace {

// The runs of columns (or rows) of the band that hold text pixels, joined
// across gaps narrower than joinGap: one run per label.
std::vector<std::pair<int32_t, int32_t>> TextRuns(const YBitmap& bitmap, const YRect& band, bool columns,
                                                  int32_t joinGap)
{
    std::vector<std::pair<int32_t, int32_t>> runs;
    const int32_t first = columns ? band.left : band.top, last = columns ? band.right : band.bottom;
    for (int32_t i = first; i <= last; ++i) {
        bool inked = false;
        for (int32_t j = columns ? band.top : band.left; j <= (columns ? band.bottom : band.right) && !inked; ++j)
            inked = (bitmap.GetPixel(columns ? i : j, columns ? j : i) & 0xFFFFFF) != 0;
        if (!inked)
            continue;
        if (!runs.empty() && i - runs.back().second <= joinGap)
            runs.back().second = i;
        else
            runs.push_back({i, i});
    }
    return runs;
}

// The hint's distance from the pointer and its padding, and the gaps of
// a renderer's labels, are style units: at 200 % twice as many pixels.
TEST(YGraphArea, HintAndRendererGapsFollowTheStylesScale)
{
    constexpr int32_t kGapTestHeights[] = {110, 130, 150, 170, 190, 210, 230, 250};
    size_t labelsAt100[std::size(kGapTestHeights)] = {};
    for (const char* scale : {"1.0", "2.0"}) {
        SCOPED_TRACE(scale);
        std::unique_ptr<YTexturedStyle> style = YDefaultPackageStyle(scale);
        const int32_t factor = static_cast<int32_t>(std::atof(scale));
        YFont& font = *style->GetFont(YStdFontNormal, nullptr, 0);
        YGraphArea area;
        area.marginScale = factor;
        area.flags = YGraphArea::BottomAxis | YGraphArea::LeftAxis;
        const int32_t width = 446 * factor, height = 222 * factor;
        area.Place(YRect{0, 0, width - 1, height - 1});
        const YRect& g = area.GraphRect();
        const int32_t mouseX = g.left + 60 * factor, mouseY = (g.top + g.bottom) / 2;
        EXPECT_EQ(area.HintBox(mouseX, mouseY, 40, 24).left - mouseX, 20 * factor);

        // The hint as drawn: its box, where it differs from the black well,
        // is the text's size and the padding.
        YBitmap hint(width, height);
        hint.Fill(0xFF000000u);
        area.DrawHint(hint, font, YString("1.00k"), YColor(0xFF000000u), YColor(0xFF000000u), mouseX, mouseY);
        int32_t textWidth = 0, textHeight = 0;
        YMeasureText(font, YString("1.00k"), textWidth, textHeight);
        const auto columns = TextRuns(hint, YRect{0, 0, width - 1, height - 1}, true, 1);
        ASSERT_EQ(columns.size(), 1u);
        EXPECT_EQ(columns[0].second - columns[0].first + 1, textWidth + 4 * factor);

        // Decibels on the left over graphs of several heights: neighbouring
        // labels keep the gap, and the same labels show at both sizes.
        YAxisRendererVolumedBValues decibels(-24, 24, 6, false);
        for (size_t k = 0; k < std::size(kGapTestHeights); ++k) {
            YGraphArea tall = area;
            tall.Place(YRect{0, 0, width - 1, kGapTestHeights[k] * factor - 1});
            tall.vertical = &decibels;
            YBitmap picture(width, kGapTestHeights[k] * factor);
            picture.Fill(0xFF000000u);
            tall.PaintAxes(picture, YColor(0xFFFFFFFFu), font);
            const auto rows = TextRuns(picture, YRect{0, 0, tall.GraphRect().left - 3, picture.Height() - 1}, false, 1);
            ASSERT_GE(rows.size(), 2u);
            for (size_t i = 1; i < rows.size(); ++i)
                EXPECT_GE(rows[i].first - rows[i - 1].second - 1, 10 * factor) << rows[i].first;
            if (factor == 1)
                labelsAt100[k] = rows.size();
            else
                EXPECT_EQ(rows.size(), labelsAt100[k]) << "height " << kGapTestHeights[k];
        }
        area.vertical = &decibels;
        YBitmap bitmap(width, height);
        bitmap.Fill(0xFF000000u);
        area.PaintAxes(bitmap, YColor(0xFFFFFFFFu), font);
        // And stand clear of the graph by the axis gap.
        const auto labelColumns = TextRuns(bitmap, YRect{0, g.top, g.left - 1, g.bottom}, true, 3 * factor);
        ASSERT_FALSE(labelColumns.empty());
        EXPECT_LE(labelColumns.back().second, g.left - 4 * factor);
    }
}

// Linear labels keep apart at every size factor: at 200 % (font and
// margins doubled) no two labels run into each other on either axis.
TEST(YGraphArea, LinearLabelsKeepApartAtTheStylesScale)
{
    for (const char* scale : {"1.0", "2.0"}) {
        SCOPED_TRACE(scale);
        std::unique_ptr<YTexturedStyle> style = YDefaultPackageStyle(scale);
        const double factor = std::atof(scale);
        YFont& font = *style->GetFont(YStdFontNormal, nullptr, 0);
        const int32_t width = static_cast<int32_t>(560 * factor), height = static_cast<int32_t>(420 * factor);
        YGraphArea area = ScaledArea(factor, width, height);
        YBitmap bitmap(width, height);
        bitmap.Fill(0xFF000000u);
        area.PaintAxes(bitmap, YColor(0xFFFFFFFFu), font);
        const YRect graph = area.GraphRect();
        const int32_t widest = font.GetTextWidth(YString("100.00%"));
        const int32_t joinGap = static_cast<int32_t>(3 * factor);

        // Bottom labels: below the frame; none wider than one label.
        const auto bottom = TextRuns(bitmap, YRect{0, graph.bottom + 3, width - 1, height - 1}, true, joinGap);
        ASSERT_GE(bottom.size(), 4u);
        for (const auto& run : bottom)
            EXPECT_LE(run.second - run.first + 1, widest) << run.first;
        // Left labels: left of the frame; none taller than one line.
        const auto left = TextRuns(bitmap, YRect{0, 0, graph.left - 3, height - 1}, false, joinGap);
        ASSERT_GE(left.size(), 4u);
        for (const auto& run : left)
            EXPECT_LE(run.second - run.first + 1, font.LineHeight()) << run.first;
    }
}

// An axis step's inputs and the step expected.
struct AxisStepCase
{
    double span;
    int32_t pixels, spacing;
    double step;
};

TEST(YGraphArea, RoundAxisStepsFollowTheOneTwoFiveSeries)
{
    const AxisStepCase cases[] = {
        {1.0, 400, 60, 0.2},     // percent: 20 %, not 1 / 7
        {1.0, 400, 30, 0.1},     // 10 %
        {1.0, 1000, 30, 0.05},   // 5 %
        {60.0, 200, 30, 10},     // dB: 9 would be least, 10 is round
        {48.0, 400, 30, 5},      // 3.6 -> 5
        {1000.0, 500, 60, 200},  // ms
        {0.002, 500, 60, 0.0005},
        {0.0, 400, 60, 0},       // nothing to label
        {1.0, 0, 60, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(YRoundAxisStep(c.span, c.pixels, c.spacing), c.step, c.step * 1e-9)
            << c.span << " over " << c.pixels;
}

TEST(YGraphArea, PercentAxesStepByQuartersWhereTheyFit)
{
    const AxisStepCase cases[] = {
        {1.0, 400, 60, 0.25},    // 0, 25, 50, 75, 100 %
        {1.0, 400, 30, 0.25},    // room for 10 % steps: quarters still
        {1.0, 3000, 30, 0.25},   // room for 2.5 %: forty steps are too many
        {1.0, 150, 60, 0.5},     // no room for quarters: 50 %
        {1.0, 120, 100, 1.0},    // the ends only
        {0.5, 400, 60, 0.1},     // a view of 50 %: two quarters are too few, 10 %
        {0.3, 400, 30, 0.05},    // 5 %
        {0.1, 400, 60, 0.025},   // a view of 10 %: 2.5 %
        {2.0, 400, 60, 0.5},     // 0 ... 200 %: 50 %
        {100.0, 400, 60, 25},    // values in percent
        {0.0, 400, 60, 0},
        {1.0, 0, 60, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(YRoundPercentStep(c.span, c.pixels, c.spacing), c.step, c.step * 1e-9)
            << c.span << " over " << c.pixels << " at " << c.spacing;
}

// A graph in percentages over its whole range labels 0, 25, 50, 75 and
// 100 %, at 100 % and 200 %, on both axes and at a few sizes.
TEST(YGraphArea, AWholePercentRangeIsLabelledInQuarters)
{
    for (const char* scale : {"1.0", "2.0"}) {
        SCOPED_TRACE(scale);
        std::unique_ptr<YTexturedStyle> style = YDefaultPackageStyle(scale);
        const double factor = std::atof(scale);
        YFont& font = *style->GetFont(YStdFontNormal, nullptr, 0);
        for (const YPoint size : {YPoint{446, 222}, YPoint{300, 160}, YPoint{700, 400}}) {
            SCOPED_TRACE(size.x);
            const int32_t width = static_cast<int32_t>(size.x * factor), height = static_cast<int32_t>(size.y * factor);
            YGraphArea area = ScaledArea(factor, width, height);
            std::vector<double> asked[2];
            area.valueToTextX = [&](double value) {
                asked[0].push_back(value);
                return YGraphPercentText(value);
            };
            area.valueToTextY = [&](double value) {
                asked[1].push_back(value);
                return YGraphPercentText(value);
            };
            YBitmap bitmap(width, height);
            bitmap.Fill(0xFF000000u);
            area.PaintAxes(bitmap, YColor(0xFFFFFFFFu), font);
            for (int32_t axis = 0; axis < 2; ++axis) {
                std::vector<double> inner;
                for (double value : asked[axis])
                    if (value > 1e-9 && value < 1 - 1e-9 && std::fabs(value - 0.5) > 1e-9)
                        inner.push_back(value);
                EXPECT_TRUE(std::find_if(inner.begin(), inner.end(), [](double v) {
                                return std::fabs(v * 4 - std::round(v * 4)) > 1e-9;
                            }) == inner.end())
                    << (axis == 0 ? "across" : "up") << ": a label off the quarters";
                for (double quarter : {0.25, 0.75})
                    EXPECT_TRUE(std::find_if(inner.begin(), inner.end(), [&](double v) {
                                    return std::fabs(v - quarter) < 1e-9;
                                }) != inner.end())
                        << (axis == 0 ? "across" : "up") << ": no label at " << quarter;
            }
        }
    }
}

// The inner linear labels stand on round values, and no two labels meet
// at any view, at 100 % and 200 %.
TEST(YGraphArea, LinearLabelsStandOnRoundValuesAndNeverMeet)
{
    for (const char* scale : {"1.0", "2.0"}) {
        SCOPED_TRACE(scale);
        std::unique_ptr<YTexturedStyle> style = YDefaultPackageStyle(scale);
        const double factor = std::atof(scale);
        YFont& font = *style->GetFont(YStdFontNormal, nullptr, 0);
        const int32_t widest = font.GetTextWidth(YString("100.00%"));
        const struct
        {
            double xStart, xEnd;
        } views[] = {{0, 1}, {0.13, 0.71}, {0.5, 0.5004}, {0.9, 1}};
        for (const auto& v : views) {
            const int32_t width = static_cast<int32_t>(446 * factor), height = static_cast<int32_t>(222 * factor);
            YGraphArea area = ScaledArea(factor, width, height);
            area.view.xStart = v.xStart;
            area.view.xEnd = v.xEnd;
            std::vector<double> asked;
            area.valueToTextX = [&](double value) {
                asked.push_back(value);
                return YGraphPercentText(value);
            };
            YBitmap bitmap(width, height);
            bitmap.Fill(0xFF000000u);
            area.PaintAxes(bitmap, YColor(0xFFFFFFFFu), font);
            const YRect& g = area.GraphRect();
            // Percentages: quarters where they fit.
            const double step = YRoundPercentStep(v.xEnd - v.xStart, g.right - g.left + 1,
                                                  std::max(static_cast<int32_t>(60 * factor), 1));
            ASSERT_GT(step, 0);
            // Every text asked for is an end, the middle probe of the
            // spacing, or a multiple of the step.
            int32_t inner = 0;
            for (double value : asked) {
                if (std::fabs(value - v.xStart) < 1e-12 || std::fabs(value - v.xEnd) < 1e-12 ||
                    std::fabs(value - (v.xStart + v.xEnd) / 2) < 1e-12)
                    continue;
                ++inner;
                EXPECT_NEAR(value / step, std::round(value / step), 1e-6) << value << " in view " << v.xStart;
            }
            EXPECT_GT(inner, 0) << "view " << v.xStart;
            // Runs of ink under the graph: one per label, so none wider
            // than the widest label.
            const auto runs = TextRuns(bitmap, YRect{0, g.bottom + 3, width - 1, height - 1}, true,
                                       static_cast<int32_t>(3 * factor));
            ASSERT_GE(runs.size(), 3u) << "view " << v.xStart;
            for (const auto& run : runs)
                EXPECT_LE(run.second - run.first + 1, widest) << "view " << v.xStart << " at " << run.first;
        }
    }
}

} // namespace

namespace {

// A hint box's text against its fill, inside the columns left ... right and
// 30 rows either side of y: the box is what differs from the picture under
// it, its fill the commonest colour there; answers the strongest contrast
// of any of its colours against that fill (0 with fewer than three colours).
double HintTextContrast(const YBitmap& picture, int32_t left, int32_t right, int32_t y, uint32_t under)
{
    std::map<uint32_t, int32_t> counts;
    for (int32_t row = y - 30; row <= y + 30; ++row)
        for (int32_t x = left; x <= right; ++x) {
            const uint32_t p = picture.GetPixel(x, row) | 0xFF000000u;
            if (p != under)
                ++counts[p];
        }
    if (counts.size() < 3)
        return 0;
    const uint32_t fill =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
    double strongest = 1.0;
    for (const auto& [colour, count] : counts)
        strongest = std::max(strongest, YContrastRatio(colour, fill));
    return strongest;
}

// A hint in the style's default colour (a graph's marker) reads at 4.5:1
// against what its translucent box shows, over dark and light wells, in the
// dim colours of both grounds.
TEST(YGraphArea, HintTextReadsOnItsBoxOverAnyWell)
{
    std::unique_ptr<YTexturedStyle> style = YDefaultPackageStyle("1.0");
    YFont& font = *style->GetFont(YStdFontNormal, nullptr, 0);
    YGraphArea area;
    area.flags = YGraphArea::BottomAxis | YGraphArea::LeftAxis;
    area.Place(YRect{0, 0, 459, 299});
    for (const uint32_t well : {0xFF15171Au, 0xFFC5C9CFu})
        for (const uint32_t styleColour : {0xFF9AA1ABu, 0xFF5A616Bu}) {
            SCOPED_TRACE(testing::Message() << std::hex << well << " " << styleColour);
            YBitmap picture(460, 300);
            picture.Fill(well);
            const int32_t mouseX = 150, mouseY = 120;
            area.DrawHint(picture, font, YString("1.00k"), YColor(), YColor(styleColour), mouseX, mouseY);
            EXPECT_GE(HintTextContrast(picture, mouseX, mouseX + 150, mouseY, well), 4.5);
        }
}

// Over a picture that is dark on one side and light on the other (a
// spectrum's fill under half of the box), the hint's text reads at 4.5:1 on
// both sides of its box.
TEST(YGraphArea, HintTextReadsOverAPartlyLightPicture)
{
    std::unique_ptr<YTexturedStyle> style = YDefaultPackageStyle("1.0");
    YFont& font = *style->GetFont(YStdFontNormal, nullptr, 0);
    YGraphArea area;
    area.flags = YGraphArea::BottomAxis | YGraphArea::LeftAxis;
    area.Place(YRect{0, 0, 459, 299});
    const uint32_t well = 0xFF15171Au, light = 0xFF8FB8FFu;
    const int32_t mouseX = 150, mouseY = 120, split = mouseX + 40;
    for (const uint32_t styleColour : {0xFFE6E8EBu, 0xFF9AA1ABu}) {
        SCOPED_TRACE(testing::Message() << std::hex << styleColour);
        YBitmap picture(460, 300);
        picture.Fill(well);
        picture.FillRectPlain(split, 0, 459, 299, light);
        area.DrawHint(picture, font, YString("1000 Hz -12.0 dB"), YColor(), YColor(styleColour), mouseX, mouseY);
        for (const auto& [left, right, under] : {std::tuple{mouseX, split - 1, well}, std::tuple{split, 459, light}})
            EXPECT_GE(HintTextContrast(picture, left, right, mouseY, under), 4.5) << left;
    }
}

} // namespace
#endif
