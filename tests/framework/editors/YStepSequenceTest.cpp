/*
 * Checks the store behind the step editor: a bound count and 32 values, their preset form, and the
 * mapping between bars and pixels. A sequence writes straight into the caller's variables, so the
 * tests read the fixture's fields after each call. Counts are held inside 2 to 32 and values
 * inside -1 to 1. Backup has to come before Restore, which brings back the whole array.
 */
#include "framework/editors/YStepSequence.h"

#include "tests/framework/editors/YEditorsTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct Sequence
{
    int32_t count = 8;
    float values[32];
    YStepSequence sequence{&count, values};

    Sequence()
    {
        for (int i = 0; i < 32; ++i)
            values[i] = (i % 2) ? -0.5f : 0.5f;
    }
};

TEST(YStepSequence, PresetHoldsCountAndAll32Values)
{
    Sequence a;
    a.count = 5;
    a.values[31] = 0.125f;
    YXmlItem item("preset");
    a.sequence.StorePreset(item);
    // One attribute for the count and one for each of the 32 values, also when only 5 steps are in
    // use.
    EXPECT_EQ(item.GetAttributeCount(), 33);
    EXPECT_TRUE(item.HasAttribute("Item31"));

    Sequence b;
    b.sequence.LoadPreset(item);
    EXPECT_EQ(b.count, 5);
    for (int i = 0; i < 32; ++i)
        EXPECT_FLOAT_EQ(b.values[i], a.values[i]) << i;
}

TEST(YStepSequence, LoadedCountsAndValuesStayInsideTheArrayAndRange)
{
    struct Case
    {
        const char* xml;
        int32_t count;
        float item0;
    } cases[] = {
        {R"(<p Count="33" Item0="0.5"/>)", 32, 0.5f},
        {R"(<p Count="100000" Item0="7"/>)", 32, 1.0f},
        {R"(<p Count="-4" Item0="-7"/>)", 2, -1.0f},
        {R"(<p Count="1"/>)", 2, 0.0f},
        {R"(<p Count="x" Item0="nan"/>)", 2, 0.0f},
        {R"(<p Item0="0.25"/>)", 8, 0.25f},  // no "Count": the count stays
        {R"(<p Count="12"><Item0 value="-0.75"/></p>)", 12, -0.75f},
    };
    for (const Case& c : cases) {
        Sequence s;
        s.sequence.LoadPreset(*ParseXml(c.xml));
        EXPECT_EQ(s.count, c.count) << c.xml;
        EXPECT_FLOAT_EQ(s.values[0], c.item0) << c.xml;
        EXPECT_FLOAT_EQ(s.values[31], 0.0f) << c.xml;  // absent values read as 0
    }
}

TEST(YStepSequence, ARefusedPresetChangesNothingAndCancelRestoresEverything)
{
    Sequence s;
    s.sequence.Backup();
    // The Item3 child has no value and makes the load throw, although Count and Item0 before it
    // are readable. Neither may have been written by then.
    EXPECT_THROW(s.sequence.LoadPreset(*ParseXml(R"(<p Count="4" Item0="1"><Item3/></p>)")), YException);
    EXPECT_EQ(s.count, 8);
    EXPECT_FLOAT_EQ(s.values[0], 0.5f);

    s.sequence.SetCount(40);
    EXPECT_EQ(s.count, 32);
    s.values[20] = 1;
    s.sequence.Restore();
    EXPECT_EQ(s.count, 8);
    EXPECT_FLOAT_EQ(s.values[20], 0.5f);  // beyond the count as well
}

TEST(YStepBarGeometry, BarsAndPointerFollowTheView)
{
    YStepBarGeometry g;
    g.left = 10;
    g.top = 20;
    g.right = 409;  // 400 pixels wide
    g.bottom = 219; // 200 pixels high
    int32_t first = 0, last = 0;
    g.BarColumns(0, 8, first, last);
    EXPECT_EQ(first, 10);
    // 400 pixels over 8 bars are 50 columns each, and the last column is included: 10 to 59.
    EXPECT_EQ(last, 59);
    g.BarColumns(7, 8, first, last);
    EXPECT_EQ(first, 360);
    EXPECT_EQ(last, 409);
    EXPECT_EQ(g.ValueRow(1), 19);   // the top edge
    // One unit of value is half the height, 100 rows, so 0 lies at 19 + 100.
    EXPECT_EQ(g.ValueRow(0), 119);  // the base row
    EXPECT_EQ(g.StepAt(10, 8), 0);
    EXPECT_EQ(g.StepAt(409, 8), 7);
    EXPECT_EQ(g.StepAt(410, 8), 8);  // past the bars: the caller ignores it
    EXPECT_DOUBLE_EQ(g.ValueAt(0), 1);    // above the graph
    EXPECT_DOUBLE_EQ(g.ValueAt(500), -1); // below it
    EXPECT_DOUBLE_EQ(g.ValueAt(120), 0);
    EXPECT_TRUE(g.Usable(32));
    // 400 / 101 is just under 4 pixels a bar.
    EXPECT_FALSE(g.Usable(101));  // narrower than 4 pixels
    EXPECT_FALSE(g.Usable(0));
}

} // namespace
