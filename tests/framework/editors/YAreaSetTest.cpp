/*
 * Checks how a set of areas is stored to and loaded from an XML item through one Serialize method,
 * whose flag picks storing (true) or loading (false). Settings at their defaults leave no
 * attribute behind, so loading has to bring the default back where an attribute is absent. Numbers
 * outside the allowed ranges are moved to the nearest limit, and the area is still loaded.
 */
#include "framework/editors/YAreaSet.h"

#include "tests/framework/editors/YEditorsTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(YAreaSet, DefaultSettingsStoreOnlyTheAreasAndRoundTrip)
{
    YAreaSet set;
    set.areas.resize(2);
    set.areas[1].name = "Kick";
    set.areas[1].lowerLogFrequency = 1.5;
    set.areas[1].upperLogFrequency = 2.2;
    set.areas[1].row = 3;
    set.areas[1].height = 2;
    set.areas[1].flags &= ~3;  // unchecked
    YXmlItem item("Areas");
    set.Serialize(item, true);
    EXPECT_EQ(item.GetAttributeCount(), 0);
    ASSERT_EQ(item.GetSubItemCount(), 2);
    EXPECT_EQ(Utf8(item.GetSubItem(0)->GetAttribute("Color")), "FF000064");
    EXPECT_EQ(Utf8(item.GetSubItem(1)->GetAttribute("Enabled")), "0");

    YAreaSet back;
    back.areas.resize(5);  // replaced
    // Differs from the default so that the load is put to the test: the item holds no RowHeight,
    // and 20 must come back instead of 30.
    back.rowHeight = 30;
    back.Serialize(item, false);
    ASSERT_EQ(back.areas.size(), 2u);
    EXPECT_EQ(back.rowHeight, 20);
    EXPECT_EQ(Utf8(back.areas[1].name), "Kick");
    EXPECT_DOUBLE_EQ(back.areas[1].lowerLogFrequency, 1.5);
    EXPECT_DOUBLE_EQ(back.areas[1].upperLogFrequency, 2.2);
    EXPECT_EQ(back.areas[1].row, 3);
    EXPECT_EQ(back.areas[1].height, 2);
    EXPECT_FALSE(back.areas[1].Enabled());
    EXPECT_EQ(back.areas[0].color, YColor(255, 0, 0, 100));

    set.rowHeight = 32;
    set.fromTop = set.maximizeRows = true;
    set.opacity = 0.75;
    YXmlItem changed("Areas");
    set.Serialize(changed, true);
    EXPECT_EQ(Utf8(changed.GetAttribute("RowHeight")), "32");
    EXPECT_TRUE(changed.HasAttribute("FromTop"));
    EXPECT_FALSE(changed.HasAttribute("InvertRows"));
    back.Serialize(changed, false);
    EXPECT_EQ(back.rowHeight, 32);
    EXPECT_TRUE(back.fromTop && back.maximizeRows && !back.invertRows);
    EXPECT_DOUBLE_EQ(back.opacity, 0.75);
}

TEST(YAreaSet, LoadedNumbersAreHeldInsideTheEditorsRanges)
{
    // Row is held in 0 to 16, height in 1 to 16 and the lower frequency in 1.30103 to 4.30103,
    // about log10 of 20 and 20000. Colours are written as RRGGBBAA but held with alpha on top, so
    // 11223344 becomes 0x44112233; six digits get alpha FF.
    struct Case
    {
        const char* item;
        int32_t row, height;
        double lower;
        uint8_t state;
        uint32_t color;
    } cases[] = {
        {R"(<Item Row="40" Height="0"><Min value="9"/></Item>)", 16, 1, 4.30103, 1, 0xFF000000},
        {R"(<Item Row="-3" Height="99999999999" Color="00FF00"><Min value="-1"/></Item>)", 0, 16, 1.30103, 1,
         0xFF00FF00},
        {R"(<Item Enabled="7" Color="11223344"><Min value="x"/></Item>)", 0, 1, 1.30103, 3, 0x44112233},
        {R"(<Item Enabled="0"/>)", 0, 1, 2, 0, 0xFF000000},
    };
    for (const Case& c : cases) {
        // The 1000 and the 5 lie above the limits, so each case also ends with row height 64 and
        // opacity 1.
        auto doc = ParseXml(std::string("<Areas RowHeight=\"1000\" Alpha=\"5\">") + c.item + "</Areas>");
        YAreaSet set;
        set.Serialize(*doc, false);
        ASSERT_EQ(set.areas.size(), 1u) << c.item;
        const YArea& a = set.areas[0];
        EXPECT_EQ(a.row, c.row) << c.item;
        EXPECT_EQ(a.height, c.height) << c.item;
        EXPECT_DOUBLE_EQ(a.lowerLogFrequency, c.lower) << c.item;
        EXPECT_EQ(a.flags & 3, c.state) << c.item;
        EXPECT_EQ(a.color.value, c.color) << c.item;
        EXPECT_EQ(set.rowHeight, 64);
        EXPECT_DOUBLE_EQ(set.opacity, 1.0);
    }
}

} // namespace
