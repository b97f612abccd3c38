#include "framework/editors/YBarMeter.h"

#include "framework/editors/YPeakMeter.h"

#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/widgets/YButton.h"
#include "tests/framework/styles/YStyleTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <set>

#include <cmath>

namespace {

constexpr uint32_t kGreen = 0xFF00FF00u, kRed = 0xFFFF0000u;

// Style colours: 1 "shape" green, 5 "red" red.
class RecordingDrawer : public YCallDrawer
{
public:
    uint32_t GetStdColor(int32_t index) override { return index == 5 ? kRed : kGreen; }
};

class PixelDrawer : public YDrawerToYBitmap
{
public:
    using YDrawerToYBitmap::YDrawerToYBitmap;
    uint32_t GetStdColor(int32_t index) override { return index == 5 ? kRed : kGreen; }
};

class BarMeterTest : public WidgetTest
{
protected:
    YBarMeter& Make(int32_t w, int32_t h)
    {
        meter = new YBarMeter(&window, "meter");
        Place(*meter, 0, 0, w, h);
        return *meter;
    }
    YBarMeter* meter = nullptr;
};

TEST_F(BarMeterTest, SpansBecomeSegmentsOfTheMeter)
{
    YBarMeter& m = Make(10, 101);
    const YRect r = m.GetClientRect();
    ASSERT_EQ(r.bottom - r.top, 100);  // 50 segments of 2 pixels
    struct Case
    {
        double a, b;
        int32_t first, last;  // segment indices; first > last: nothing drawn
    } cases[] = {
        {0, 1, 0, 50},   {0, 0.5, 0, 25}, {0.5, 2, 25, 50}, {0.31, 0.5, 16, 25},  // 15.5 rounds up
        {0.3, 0.2, 1, 0},                                                      // reversed
        {1.5, 2, 1, 0},                                                        // above the scale
        {-1, 0, 1, 0},                                                         // ends at the bottom
        {0, NAN, 1, 0},                                                        // not a number
    };
    for (const Case& c : cases) {
        RecordingDrawer drawer;
        m.DrawRange(drawer, c.a, c.b, kGreen);
        const int32_t expected = c.first > c.last ? 0 : c.last - c.first + 1;
        ASSERT_EQ(static_cast<int32_t>(drawer.calls.size()), expected) << c.a << " " << c.b;
        if (expected == 0)
            continue;
        // Rows from the top end down, one pixel high, across the meter.
        EXPECT_EQ(drawer.calls.front().rect, (YRect{r.left, r.bottom - 2 * c.last, r.right, r.bottom - 2 * c.last}));
        EXPECT_EQ(drawer.calls.back().rect, (YRect{r.left, r.bottom - 2 * c.first, r.right, r.bottom - 2 * c.first}));
        EXPECT_EQ(drawer.calls.front().mode, YColorOp::Alphablend);
    }
}

TEST_F(BarMeterTest, WideMetersDrawColumnsAndOtherPitchesBlocks)
{
    YBarMeter& m = Make(101, 10);
    const YRect r = m.GetClientRect();
    RecordingDrawer columns;
    m.DrawRange(columns, 0, 1, kGreen);
    ASSERT_EQ(columns.calls.size(), 51u);
    EXPECT_EQ(columns.calls[3].rect, (YRect{r.left + 6, r.top, r.left + 6, r.bottom}));

    m.pitch = 5;  // 20 blocks of 4 pixels with a gradient, left to right
    RecordingDrawer blocks;
    m.DrawRange(blocks, 0, 0.5, kGreen);
    ASSERT_EQ(blocks.Count("gradient"), 11);
    EXPECT_EQ(blocks.calls[1].rect, (YRect{r.left + 5, r.top, r.left + 8, r.bottom}));

    // Pitch 4 on a vertical meter: three rows per segment, the outer two in
    // the shifted colour.
    YBarMeter& v = Make(10, 41);
    v.pitch = 4;
    const YRect rv = v.GetClientRect();
    RecordingDrawer rows;
    v.DrawRange(rows, 0, 0.1, kGreen);
    ASSERT_EQ(rows.calls.size(), 6u);  // segments 0 and 1
    EXPECT_EQ(rows.calls[0].rect.top, rv.bottom - 4 - 2);
    EXPECT_EQ(rows.calls[0].value, YBarMeter::ShiftedColour(kGreen));
    EXPECT_EQ(rows.calls[1].value, kGreen);
}

// A peak meter draws level zones whatever the style: green, amber in the
// top 6 dB, the warning red above the split (not the style's red, which a
// style may give to emphasis).
TEST_F(BarMeterTest, APeakMeterShowsGreenAmberAndWarningRedZones)
{
    YPeakMeter::MeterSet set;
    set.SetChannelCount(1);
    YPeakMeter::PeakMeter* in = YPeakMeter::CreatePeakMeter(set, &window, YPeakMeter::InputSlot, "In");
    Place(*in, 0, 0, 80, 200);
    YBarMeter& bar = *in->Channel(0);
    in->FeedPeak(0, 1.0, 100);
    in->UpdateDisplay();
    ASSERT_GT(bar.GetCurrentWidth(), 0);
    ASSERT_GT(bar.GetCurrentHeight(), 20);
    YBitmap picture(bar.GetCurrentWidth(), bar.GetCurrentHeight());
    picture.Fill(0xFF000000u);
    PixelDrawer drawer(&picture);
    bar.PaintContent(drawer);
    const YRect r = bar.GetClientRect();
    ASSERT_LT(r.bottom, picture.Height());
    const int32_t x = (r.left + r.right) / 2;
    // The colours met between two scale positions.
    const auto coloursIn = [&](double low, double high) {
        std::set<uint32_t> seen;
        const double span = r.bottom - r.top;
        for (int32_t y = static_cast<int32_t>(r.bottom - high * span) + 1; y < r.bottom - low * span; ++y)
            if (picture.GetPixel(x, y) != 0xFF000000u)
                seen.insert(picture.GetPixel(x, y));
        return seen;
    };
    using Zones = YBarMeter::Range2Colors;
    // -6 dB lies at 0.71 of the square-root scale.
    EXPECT_NEAR(YPeakMeter::PeakMeter::AmberStart(), 0.708, 0.001);
    const struct
    {
        double low, high;
        uint32_t colour;
    } zones[] = {{0.05, 0.68, Zones::GoodColour}, {0.73, 0.88, Zones::AmberColour}, {0.92, 1.0, Zones::WarningColour}};
    for (const auto& zone : zones) {
        const std::set<uint32_t> seen = coloursIn(zone.low, zone.high);
        EXPECT_EQ(seen.count(zone.colour), 1u) << zone.low;
        for (const auto& other : zones)
            if (other.colour != zone.colour)
                EXPECT_EQ(seen.count(other.colour), 0u) << zone.low << " shows " << std::hex << other.colour;
    }
    EXPECT_EQ(YPeakMeter::PeakMeter::PeakWarningColour, 0xFFE5484Du);
}

TEST(YBarMeterColours, ShiftedColoursMoveTheBrightestComponentToTheMiddle)
{
    struct Case
    {
        uint32_t in, out;
    } cases[] = {
        {0xFF00FF00u, 0xFF00BF00u},  // bright: 255 -> 191
        {0x80102030u, 0x80254A70u},  // dark: 48 -> 112, the others in proportion
        {0xFF000000u, 0xFF404040u},  // black: all 64
    };
    for (const Case& c : cases)
        EXPECT_EQ(YBarMeter::ShiftedColour(c.in), c.out) << std::hex << c.in;
}

TEST_F(BarMeterTest, RangesPaintOverTheFaintScaleWithTheTopAboveTheSplitInRed)
{
    YBarMeter& m = Make(10, 101);
    YBarMeter::Range2Colors level;
    level.split = 0.9;
    level.ownTo.store(1.0);
    YBarMeter::RangeColor hold;
    hold.colour = YColor(0xFF0000FFu);  // a fixed colour wins over the style's
    hold.ownFrom.store(0.5);
    hold.ownTo.store(0.5);
    m.AddRange(&level);
    m.AddRange(&hold);

    YBitmap picture(10, 101);
    picture.Fill(0xFF000000u);
    PixelDrawer drawer(&picture);
    m.PaintContent(drawer);
    const YRect r = m.GetClientRect();
    const auto at = [&](int32_t k) { return picture.GetPixel(5, r.bottom - 2 * k); };
    EXPECT_EQ(at(10), kGreen);          // 0.2 of the scale
    EXPECT_EQ(at(44), kGreen);          // just under the split
    EXPECT_EQ(at(48), kRed);            // above it
    EXPECT_EQ(at(25), 0xFF0000FFu);     // the hold segment
    EXPECT_EQ(picture.GetPixel(5, r.bottom - 1), 0xFF000000u);  // between segments
    EXPECT_EQ(level.to, 1.0);           // refreshed from its source

    // Without ranges only the scale shows, at alpha (255 + 1) >> 3 = 32.
    YBarMeter& empty = Make(10, 101);
    picture.Fill(0xFF000000u);
    PixelDrawer faint(&picture);
    empty.PaintContent(faint);
    const uint32_t p = picture.GetPixel(5, empty.GetClientRect().bottom);
    EXPECT_NEAR(static_cast<int32_t>((p >> 8) & 0xFF), 32, 1);
    EXPECT_EQ((p >> 16) & 0xFF, 0u);
}

TEST_F(BarMeterTest, TheValueButtonRaisesTheMetersNotifyEvent)
{
    auto* m = new YBarMeter(&window, "withbox", true, false);
    m->ComputeMinimalSizes();
    Place(*m, 0, 0, 40, 120);
    ASSERT_NE(m->ValueButton(), nullptr);
    EXPECT_EQ(Text(m->ValueButton()->GetID()), "text");
    // Under the bar; the bar's rectangle ends above it.
    EXPECT_GT(m->ValueButton()->GetPosY(), 60);
    EXPECT_LT(m->GetClientRect().bottom, m->ValueButton()->GetPosY());
    Notified();
    m->ValueButton()->OnClick(5, m->ValueButton()->GetWindowY() + 2);
    windows->ProcessEvents();
    EXPECT_EQ(Notified(), 1);
    int32_t w = 0, h = 0;
    m->GetContentSize(w, h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 10);
}

} // namespace
