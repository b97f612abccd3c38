/*
 * Exercises a vertical frequency line that reads and writes a caller's double holding log10 of
 * hertz. One test covers the mapping between exponent and normalised position, others read painted
 * columns from a bitmap filled with one ground colour, and the drag test sends press, move and
 * release events. An area has to be placed before a marker paints or takes the mouse, because its
 * graph rectangle turns the normalised position into a column.
 */
#include "framework/editors/YGraphArea.h"
#include "framework/editors/YLineGraphVerticalLogFrequency.h"
#include "framework/graphics/YBitmap.h"
#include "tests/framework/controls/YControlTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Opaque black, so the low byte of a painted pixel equals the alpha that white was blended with.
constexpr uint32_t kGround = 0xFF000000u;
constexpr YColor kWhite{0xFFFFFFFFu};
using Marker = YLineGraphVerticalLogFrequency;

// A graph rectangle 41 ... 241 x 5 ... 205: 200 pixels for three decades.
YGraphArea Area()
{
    YGraphArea area;
    area.Place(YRect{0, 0, 246, 222});
    return area;
}

YGraphMouse Mouse(YGraphMouse::Type type, int32_t x, int32_t y = 100)
{
    YGraphMouse m;
    m.type = type;
    m.x = x;
    m.y = y;
    return m;
}

// The painted columns of the middle row.
std::string Columns(const YBitmap& b, const YRect& r)
{
    // A space follows each number, so the expected strings end in one too, and an unpainted row
    // gives an empty string.
    std::string columns;
    for (int32_t x = r.left; x <= r.right; ++x)
        if (b.GetPixel(x, (r.top + r.bottom) / 2) != kGround)
            columns += std::to_string(x) + " ";
    return columns;
}

TEST(YLineGraphVerticalLogFrequency, MapsThreeDecadesOntoTheGraphAndClampsOutside)
{
    Marker marker;
    struct Case
    {
        double hertz;
        // Each decade takes a third of the width: (log10 200 - log10 20) / 3 = 1 / 3.
        double normalised;
    } cases[] = {
        {20, 0}, {200, 1.0 / 3}, {2000, 2.0 / 3}, {20000, 1}, {5, 0}, {96000, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hertz);
        EXPECT_NEAR(marker.ValueToNormalised(std::log10(c.hertz)), c.normalised, 1e-12);
    }
    // Unclamped, -0.5 would give 1.301 - 1.5 = -0.199, far below the 20 Hz end.
    EXPECT_DOUBLE_EQ(marker.NormalisedToValue(-0.5), Marker::LowestExponent);
    EXPECT_DOUBLE_EQ(marker.NormalisedToValue(1.5), Marker::HighestExponent);
    EXPECT_NEAR(marker.NormalisedToValue(0.5), std::log10(20) + 1.5, 1e-12);
}

TEST(YLineGraphVerticalLogFrequency, PaintsOneFadedColumnOrThreeWhenThick)
{
    YGraphArea area = Area();
    const YRect& r = area.GraphRect();
    double value = std::log10(200.0);  // a third of the way: column 41 + 66.67 -> 108
    struct Case
    {
        const char* name;
        // Points at the local variable, so the exponent stored at the start of each round is the
        // one the marker paints. Null stands for a marker without a value.
        double* value;
        bool thick;
        double hertz;
        const char* columns;
        int32_t level;  // of the middle column over black
    } cases[] = {
        {"no value", nullptr, false, 200, "", 0},
        // (255 + 1) x 120 / 256 = 120 of alpha.
        {"thin", &value, false, 200, "108 ", 120},
        // Half of that, in three columns.
        {"thick", &value, true, 200, "107 108 109 ", 60},
        {"below the range", &value, false, 5, "41 ", 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = std::log10(c.hertz);
        Marker marker(c.value);
        if (c.thick)
            marker.flags |= Marker::Thick;
        YBitmap b(247, 223);
        b.Fill(kGround);
        marker.Paint(b, area, kWhite);
        EXPECT_EQ(Columns(b, r), c.columns);
        // Without a value there is no line, so its column is not asked for.
        if (c.value != nullptr) {
            const int32_t x = marker.LineColumn(area);
            EXPECT_NEAR(static_cast<int32_t>(b.GetPixel(x, r.top + 30) & 0xFF), c.level, 3);
            // From the top to the bottom row, nothing beyond.
            EXPECT_NE(b.GetPixel(x, r.top), kGround);
            EXPECT_NE(b.GetPixel(x, r.bottom), kGround);
            EXPECT_EQ(b.GetPixel(x, r.bottom + 2), kGround);
        }
        // Painting outside a drag must leave the hint empty; the drag test covers the other case.
        EXPECT_TRUE(area.hint.IsEmpty());
    }
}

TEST(YLineGraphVerticalLogFrequency, DragsFromTheLineWithinTheRangeAndReportsEachStep)
{
    YGraphArea area = Area();
    const YRect& r = area.GraphRect();
    // The hint gets its text from this function, which is why the expected text below is built
    // with the same one.
    area.valueToTextX = [](double v) { return YGraphLogFrequencyText(v); };
    double value = std::log10(200.0);
    Marker marker(&value);
    int32_t changes = 0;
    marker.onChange = [&](Marker& changed) {
        EXPECT_EQ(&changed, &marker);
        ++changes;
    };
    const int32_t line = marker.LineColumn(area);
    // Presses 4 or more pixels away are not the line's.
    EXPECT_FALSE(marker.OnMouse(area, Mouse(YGraphMouse::LeftPress, line + 4)));
    // The refused press started no drag, so this move must not touch the value or the counter.
    EXPECT_FALSE(marker.OnMouse(area, Mouse(YGraphMouse::Move, line + 20)));
    EXPECT_EQ(marker.GetCursor(line + 4, 100, 0), -1);
    EXPECT_EQ(marker.GetCursor(line - 3, 100, 0), static_cast<int32_t>(YGraphCursor::ArrowLeftRight));
    EXPECT_FALSE(marker.OnMouse(area, Mouse(YGraphMouse::LeftRelease, line)));
    EXPECT_EQ(changes, 0);

    // Three pixels beside the line still catch it. The press itself reports nothing: the three
    // moves below account for all three changes.
    EXPECT_TRUE(marker.OnMouse(area, Mouse(YGraphMouse::LeftPress, line + 3)));
    EXPECT_TRUE(marker.IsDragging());
    struct Step
    {
        // The value follows the pointer itself and drops the 3 pixels between press and line: 100
        // of 200 pixels is 0.5, so 20 x 10^1.5, about 632 Hz.
        int32_t x;
        double hertz;
    } steps[] = {
        {r.left + 100, 20 * std::pow(10.0, 1.5)},  // the middle
        {r.right + 50, 20000},                      // stops at 20 kHz
        {r.left - 50, 20},                          // and at 20 Hz
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        EXPECT_TRUE(marker.OnMouse(area, Mouse(YGraphMouse::Move, s.x)));
        EXPECT_NEAR(std::pow(10.0, value), s.hertz, 1e-6 * s.hertz);
    }
    EXPECT_EQ(changes, 3);
    // The value shows beside the pointer while dragging.
    YBitmap b(247, 223);
    b.Fill(kGround);
    marker.Paint(b, area, kWhite);
    EXPECT_EQ(Text(area.hint), Text(YGraphLogFrequencyText(value)));
    // The last move left the line at the left edge, so an arrow at the right edge shows that the
    // reach does not limit the cursor during a drag.
    EXPECT_EQ(marker.GetCursor(r.right, 100, 0), static_cast<int32_t>(YGraphCursor::ArrowLeftRight));
    EXPECT_TRUE(marker.OnMouse(area, Mouse(YGraphMouse::LeftRelease, r.left)));
    EXPECT_FALSE(marker.IsDragging());
    // After the release, the move that worked as the first step is refused.
    EXPECT_FALSE(marker.OnMouse(area, Mouse(YGraphMouse::Move, r.left + 100)));
    EXPECT_EQ(changes, 3);
}

} // namespace

// At twice the size factor the line is twice as wide and caught twice as
// far away; the level of its columns stays.
TEST(YLineGraphVerticalLogFrequency, WidthAndReachFollowTheSizeFactor)
{
    // Distances below 4 pixels times the size factor catch the line, so 3 and 7 are the last that
    // do. Thickness widens the painted line but not the reach.
    struct Case
    {
        double scale;
        bool thick;
        int32_t columns;
        int32_t reach;  // the farthest press that takes the line
    } cases[] = {
        {1, false, 1, 3}, {1, true, 3, 3}, {2, false, 2, 7}, {2, true, 6, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scale) + (c.thick ? " thick" : " thin"));
        YGraphArea area;
        area.marginScale = c.scale;
        area.Place(YRect{0, 0, static_cast<int32_t>(246 * c.scale), static_cast<int32_t>(222 * c.scale)});
        const YRect& r = area.GraphRect();
        double value = std::log10(200.0);
        Marker marker(&value);
        if (c.thick)
            marker.flags |= Marker::Thick;
        // The graph rectangle grows with the size factor, so the bitmap is sized from it and not
        // from fixed numbers.
        YBitmap b(r.right + 10, r.bottom + 10);
        b.Fill(kGround);
        marker.Paint(b, area, kWhite);
        int32_t painted = 0;
        for (int32_t x = r.left; x <= r.right; ++x)
            if (b.GetPixel(x, (r.top + r.bottom) / 2) != kGround) {
                ++painted;
                EXPECT_NEAR(static_cast<int32_t>(b.GetPixel(x, r.top + 30) & 0xFF), c.thick ? 60 : 120, 3);
            }
        EXPECT_EQ(painted, c.columns);
        // GetCursor receives no area, so it is asked after calls that did.
        const int32_t line = marker.LineColumn(area);
        EXPECT_EQ(marker.GetCursor(line - c.reach, 100, 0), static_cast<int32_t>(YGraphCursor::ArrowLeftRight));
        EXPECT_EQ(marker.GetCursor(line + c.reach + 1, 100, 0), -1);
        // The refused press comes before the accepted one, so that no drag is running when it is
        // judged.
        EXPECT_FALSE(marker.OnMouse(area, Mouse(YGraphMouse::LeftPress, line + c.reach + 1)));
        EXPECT_TRUE(marker.OnMouse(area, Mouse(YGraphMouse::LeftPress, line + c.reach)));
    }
}
