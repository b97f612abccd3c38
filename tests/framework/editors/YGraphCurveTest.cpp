// Graph curves are strokes of the curve width and handles discs of the
// handle size, both in style units; curves without a colour of their own
// take the style's accent.
#include "framework/editors/YEnvelopeGraph.h"
#include "framework/editors/YFunctionGraph.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/styles/YBaseStyle.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr uint32_t kCurveGround = 0xFF000000u;

struct Flat
{
    double Value(double) const { return 0.5; }
};

// The ink of a column between two rows: white over black, summed as
// pixels of full coverage.
double ColumnInk(const YBitmap& b, int32_t x, int32_t top, int32_t bottom)
{
    double ink = 0;
    for (int32_t y = top; y <= bottom; ++y)
        ink += (b.GetPixel(x, y) & 0xFF) / 255.0;
    return ink;
}

YGraphArea AreaAt(double scale)
{
    YGraphArea area;
    area.marginScale = scale;
    area.Place(YRect{0, 0, static_cast<int32_t>(246 * scale), static_cast<int32_t>(222 * scale)});
    return area;
}

TEST(YGraphCurve, FunctionCurvesAreTwoStyleUnitsWide)
{
    for (double scale : {1.0, 2.0}) {
        YGraphArea area = AreaAt(scale);
        const YRect& r = area.GraphRect();
        YBitmap bitmap(r.right + 10, r.bottom + 10);
        bitmap.Fill(kCurveGround);
        YFunctionGraphT<Flat> graph;
        graph.style.fill = false;
        graph.Paint(bitmap, area, YColor(0xFFFFFFFFu));
        for (int32_t x : {r.left + 20, (r.left + r.right) / 2, r.right - 20})
            EXPECT_NEAR(ColumnInk(bitmap, x, r.top, r.bottom), YGraphArea::CurveWidth * scale, 0.3)
                << "scale " << scale << " column " << x;
    }
}

TEST(YGraphCurve, EnvelopeCurvesAndPointsFollowTheStyleUnits)
{
    for (double scale : {1.0, 2.0}) {
        YGraphArea area = AreaAt(scale);
        const YRect& r = area.GraphRect();
        // A rising line without points between its ends: its columns hold
        // the width over the cosine of the slope (0.5 here), drawn at the
        // envelope's three quarters of the colour, away from the curvature
        // handle in its middle.
        YEnvelopeGraph line;
        line.flags &= ~YEnvelopeGraph::Fill;
        line.OnViewChanged(area);
        line.GetEnvelope().points = {YEnvelopePoint(0, 0.25), YEnvelopePoint(1, 0.75)};
        YBitmap stroke(r.right + 10, r.bottom + 10);
        stroke.Fill(kCurveGround);
        line.Paint(stroke, area, YColor(0xFFFFFFFFu));
        const double slope = 0.5 * (r.bottom - r.top) / (r.right - r.left);
        for (int32_t x : {r.left + (r.right - r.left) / 4, r.left + 3 * (r.right - r.left) / 4})
            EXPECT_NEAR(ColumnInk(stroke, x, r.top, r.bottom) / (200.0 / 255),
                        YGraphArea::CurveWidth * scale * std::sqrt(1 + slope * slope), 0.35)
                << "scale " << scale << " column " << x;

        // A selected point: a green disc of the handle size.
        YEnvelopeGraph graph;
        graph.OnViewChanged(area);
        graph.GetEnvelope().points = {YEnvelopePoint(0, 0.25), YEnvelopePoint(0.5, 0.75), YEnvelopePoint(1, 0.25)};
        graph.GetEnvelope().points[1].flags |= YEnvelopePoint::SelectedFlag;
        YBitmap bitmap(r.right + 10, r.bottom + 10);
        bitmap.Fill(kCurveGround);
        graph.Paint(bitmap, area, YColor(0xFFFFFFFFu));
        const int32_t row = static_cast<int32_t>(std::floor(r.bottom + (r.top - r.bottom) * 0.75 + 0.5));
        int32_t green = 0;
        for (int32_t column = r.left; column <= r.right; ++column) {
            const uint32_t pixel = bitmap.GetPixel(column, row);
            if (((pixel >> 8) & 0xFF) > 200 && (pixel & 0xFF) < 100)
                ++green;
        }
        EXPECT_NEAR(green, YGraphArea::HandleSize * scale, 1.01 * scale) << "scale " << scale;
    }
}

// The level markers (a compressor's input levels, a limiter's marker) are
// one style unit wide.
TEST(YGraphCurve, VerticalMarkerLinesAreOneStyleUnitWide)
{
    for (double scale : {1.0, 2.0}) {
        YGraphArea area = AreaAt(scale);
        const YRect& r = area.GraphRect();
        YBitmap bitmap(r.right + 10, r.bottom + 10);
        bitmap.Fill(kCurveGround);
        YVerticalLineGraph<2> markers;
        markers.SetValue(0, 0.25);
        markers.SetValue(1, 0.75);
        markers.Paint(bitmap, area, YColor(0xFFFFFFFFu));
        int32_t columns = 0;
        for (int32_t x = r.left; x <= r.right; ++x)
            columns += bitmap.GetPixel(x, (r.top + r.bottom) / 2) != kCurveGround ? 1 : 0;
        EXPECT_EQ(columns, static_cast<int32_t>(2 * scale)) << "scale " << scale;
    }
}

TEST(YGraphCurve, AccentReadsOnTheWellInTheMainColoursHue)
{
    struct Case
    {
        uint32_t main, well;
    };
    // Deep blue and dark olive on the dark well, a light yellow-green on
    // the light one, a grey without hue.
    const Case cases[] = {{0xFF0A09E8u, 0xFF15171Au}, {0xFF9E9910u, 0xFF15171Au}, {0xFF9FE870u, 0xFFC5C9CFu},
                          {0xFF808080u, 0xFF15171Au}};
    for (const Case& c : cases) {
        YTexturedStyle style;
        style.mainColors[1] = YColor(c.main);
        const YColor accent = YTexturedStyle::AccentOnGround(&style, c.well);
        EXPECT_EQ(accent.Alpha(), 255u);
        EXPECT_GE(YContrastRatio(accent.value, c.well), 4.5) << std::hex << c.main;
        uint32_t h0 = 0, s0 = 0, v0 = 0, h1 = 0, s1 = 0, v1 = 0;
        YTexturedStyle::AccentRoleColour(YColor(c.main)).GetHSV(h0, s0, v0);
        accent.GetHSV(h1, s1, v1);
        if (s0 > 0 && s1 > 0) {
            EXPECT_LE(std::min((h0 - h1) & 0xFFu, (h1 - h0) & 0xFFu), 2u) << std::hex << c.main;
        }
    }
    EXPECT_EQ(YTexturedStyle::AccentOnGround(nullptr, 0xFF15171Au).Alpha(), 0u);
}

class GraphAccentTest : public WidgetTest
{
};

// Painted as the window paints it: the curve in the accent, not in the
// style's grey shape colour.
TEST_F(GraphAccentTest, CurvesWithoutTheirOwnColourAreDrawnInTheAccent)
{
    auto* style = dynamic_cast<YBaseStyle*>(windows->Style());
    ASSERT_NE(style, nullptr);
    style->mainColors[1] = YColor(0xFF2060F0u);
    window.SetSizeX(460);
    window.SetSizeY(260);
    auto* editor = new YGraphEditor(&window, "graph");
    YFunctionGraphT<Flat> graph;
    graph.style.fill = false;
    editor->AddGraph(&graph);
    Place(*editor, 10, 10, 446, 222);
    YBitmap target(460, 260);
    target.Fill(kCurveGround);
    YDrawerUsingStyle<YDrawerToYBitmap> base(editor, *style, &target, false);
    YDrawer drawer(&base, editor->GetWindowX(), editor->GetWindowY());
    drawer.SetClipRect(YRect{0, 0, editor->GetCurrentWidth() - 1, editor->GetCurrentHeight() - 1});
    const uint32_t well = drawer.GetStdColor(4) | 0xFF000000u;
    const YColor accent = YTexturedStyle::AccentOnGround(style, well);
    editor->PaintContent(drawer);
    const YRect& g = editor->Area().GraphRect();
    const int32_t x = editor->GetWindowX() + (g.left + g.right) / 2;
    const int32_t row = editor->GetWindowY() + (g.top + g.bottom) / 2;
    uint32_t strongest = 0;
    for (int32_t y = row - 3; y <= row + 3; ++y)
        if (YContrastRatio(target.GetPixel(x, y) | 0xFF000000u, well) >
            YContrastRatio(strongest | 0xFF000000u, well))
            strongest = target.GetPixel(x, y);
    // The line's core is the accent (blending rounds by a step or two).
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(static_cast<int32_t>((strongest >> shift) & 0xFF),
                    static_cast<int32_t>((accent.value >> shift) & 0xFF), 3)
            << std::hex << strongest << " against " << accent.value;
}

} // namespace
