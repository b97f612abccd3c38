/*
 * Checks panels, containers, spacers and colour boxes: the state their constructors leave, how a
 * spacer behaves in a row, and the pixels a colour box paints. A geometry that derives sizes from
 * the control type stands in for a style, and a bitmap drawer supplies fixed colours and a state
 * alpha. For painting, the box draws into one bitmap and a plain drawer fills a second one with
 * the expected colour, and the two are compared.
 */
#include "framework/controls/YColorBox.h"
#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YPanel.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "tests/framework/controls/YControlTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Default sizes by control type, as a style gives them.
class TypeSizes : public YControlGeometry
{
public:
    // The size depends on the type, so a wrong control type also shows up as a wrong size: type 3
    // gives 13 x 23, type 0 gives 10 x 20.
    YPoint DefaultSize(const YControl& control) const override
    {
        return YPoint{10 + control.GetControlType(), 20 + control.GetControlType()};
    }
};

// A drawer that answers the style's colour and state-alpha queries.
class StyleDrawer : public YDrawerToYBitmap
{
public:
    explicit StyleDrawer(YBitmap* target) : YDrawerToYBitmap(target) {}
    // Index 1 is the colour the tests expect. Any other index gives a different, translucent one,
    // so a query for the wrong index shows up in the painted pixels.
    uint32_t GetStdColor(int32_t index) override { return index == 1 ? 0xFF4080C0u : 0xC0102030u; }
    int32_t GetStateAlpha() override { return stateAlpha; }
    int32_t stateAlpha = 255;
};

// Channels within one step (the anti-aliased round fill rounds down).
bool Near(uint32_t pixel, uint32_t colour)
{
    for (int shift = 0; shift < 32; shift += 8) {
        // The channels are compared as signed ints because an unsigned difference would wrap
        // around when the second value is larger.
        const int a = static_cast<int>((pixel >> shift) & 0xFFu), b = static_cast<int>((colour >> shift) & 0xFFu);
        if (a - b > 1 || b - a > 1)
            return false;
    }
    return true;
}

// Expected state of one control right after construction; the name is used in the failure trace.
struct PanelCase
{
    const char* name;
    int32_t type;
    bool tabStop;
    bool passive;
    YPoint size;
};

TEST(YPanel, ConstructorsSetTypeFlagsAndSizes)
{
    YTestWindow window;
    TypeSizes sizes;
    // The geometry is set before any control is built, so that it is there to supply their default
    // sizes.
    window.SetGeometry(&sizes);
    YPanel framed(&window, "framed");
    YPanel plain(&window, "plain", false);
    YContainer container(&window);
    YSpacer spacer(&window, "gap", YPoint{20, 10});
    YColorBox box(&window);
    struct Row
    {
        YControl* control;
        PanelCase expected;
    } rows[] = {
        {&framed, {"framed", 3, false, true, {13, 23}}},
        {&plain, {"plain", 0, false, true, {10, 20}}},
        {&container, {"container", 0, false, true, {10, 20}}},
        {&spacer, {"spacer", 0, true, false, {0, 0}}},
        {&box, {"colour box", 1, false, true, {11, 21}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected.name);
        EXPECT_EQ(row.control->GetControlType(), row.expected.type);
        EXPECT_EQ(row.control->GetFlag(YControl::FlagTabStop), row.expected.tabStop);
        EXPECT_EQ(row.control->GetFlag(YControl::FlagPassive), row.expected.passive);
        EXPECT_EQ(row.control->GetSizeX(), row.expected.size.x);
        EXPECT_EQ(row.control->GetSizeY(), row.expected.size.y);
        EXPECT_EQ(row.control->GetMinimalWidth(), 0);
    }
    EXPECT_EQ(spacer.GetMinimalClientWidth(), 20);
    EXPECT_EQ(spacer.GetMinimalClientHeight(), 10);
    EXPECT_EQ(spacer.GetLayoutRatioX(), 0);
    EXPECT_EQ(spacer.GetLayoutRatioY(), 0);
    EXPECT_EQ(Text(plain.GetID()), "plain");
    int32_t w = 0, h = 0;
    box.GetContentSize(w, h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
}

// The size given to the spacer shows in its minimal width and height only after PlaceTree; right
// after construction the minimal width is still 0.
TEST(YSpacer, KeepsItsMinimalSizeAndNeverStretchesInARow)
{
    YTestWindow window;
    auto* row = new YLayoutHorizontal(&window);
    auto* spacer = new YSpacer(&window, "gap", YPoint{20, 10});
    auto* filler = new YTestControl(&window, 30, 15);
    row->AddControl(spacer);
    row->AddControl(filler);
    window.PlaceTree();
    EXPECT_EQ(spacer->GetMinimalWidth(), 20);
    EXPECT_EQ(spacer->GetMinimalHeight(), 10);
    window.ResizeTo(300, 120);
    EXPECT_EQ(spacer->GetCurrentWidth(), 20);
    EXPECT_EQ(spacer->GetCurrentHeight(), 10);
    // The spacer keeps 20 of the 300 pixels. The bound is loose so that the check does not depend
    // on the spacing and borders of the row.
    EXPECT_GT(filler->GetCurrentWidth(), 200);
}

// One combination of colour and alpha sources. An explicitColor of 0 selects the style colour,
// whose alpha is scaled by opacity; a non-zero one is used as it is and ignores opacity, as the
// rows with opacity 0 show. The drawer's state alpha scales either: 255 * 128 / 255 = 128, then
// 128 * 128 / 255 = 64, which is 0x40 in the last row.
struct BoxCase
{
    const char* name;
    uint8_t opacity;
    uint32_t explicitColor;
    int32_t stateAlpha;
    // The colour the fill blends with, before the blender.
    uint32_t fill;
};

TEST(YColorBox, FillsTheInsetActiveRectangleWithTheScaledColour)
{
    const BoxCase cases[] = {
        {"style colour", 255, 0, 255, 0xFF4080C0u},
        {"style colour at half opacity", 128, 0, 255, 0x804080C0u},
        {"explicit colour exactly", 0, 0xFF123456u, 255, 0xFF123456u},
        {"explicit colour, drawer at 127", 0, 0xFF123456u, 127, 0x7F123456u},
        {"both scalings", 128, 0, 128, 0x404080C0u},
    };
    for (const BoxCase& k : cases) {
        SCOPED_TRACE(k.name);
        YTestWindow window;
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
        window.SetSizeX(40);
        window.SetSizeY(30);
        auto* box = new YColorBox(&window);
        box->SetPosition(5, 5);
        box->SetSizeX(20);
        box->SetSizeY(12);
        box->styleColorOpacity = k.opacity;
        box->explicitColor = k.explicitColor;
        box->inset = 2;
        box->SetFlag(YControl::FlagInvertColorsSecond, true);
        window.PlaceTree();

        YBitmap painted(20, 12), expected(20, 12);
        painted.Fill(0xFF000000u);
        expected.Fill(0xFF000000u);
        StyleDrawer drawer(&painted);
        drawer.stateAlpha = k.stateAlpha;
        // The box paints in its own coordinates: its position of 5, 5 in the window does not shift
        // the pixels in the bitmap.
        box->PaintContent(drawer);
        YDrawerToYBitmap reference(&expected);
        // An inset of 2 on 20 x 12 leaves 2 to 17 by 2 to 9. Blending through the same base drawer
        // gives the same rounding, so translucent fills can be compared exactly.
        reference.FillRectangle(YRect{2, 2, 17, 9}, k.fill, YColorOp::Alphablend);
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < 20; ++x)
                ASSERT_EQ(painted.GetPixel(x, y), expected.GetPixel(x, y)) << x << "," << y;
        // Two bitmaps in which nothing was drawn would also match, so this makes sure the fill
        // happened, and the next line that it stayed inside the inset.
        EXPECT_NE(painted.GetPixel(2, 2), 0xFF000000u);
        EXPECT_EQ(painted.GetPixel(1, 1), 0xFF000000u);
        EXPECT_FALSE(box->GetFlag(YControl::FlagInvertColorsSecond));
    }
}

// The centre of pixel 0, 0 is about 10.6 pixels from the arc centre at 8, 8, outside the radius of
// 8, so the corner keeps the background. The middles of the top and left edges lie beyond the
// rounded part and are filled.
TEST(YColorBox, ACornerRadiusRoundsTheFill)
{
    YTestWindow window;
    window.SetFlag(YControl::FlagAutoMinimalSize, false);
    window.SetSizeX(40);
    window.SetSizeY(40);
    auto* box = new YColorBox(&window);
    box->SetSizeX(30);
    box->SetSizeY(30);
    box->cornerRadius = 8;
    window.PlaceTree();
    YBitmap painted(30, 30);
    painted.Fill(0xFF000000u);
    StyleDrawer drawer(&painted);
    box->PaintContent(drawer);
    EXPECT_EQ(painted.GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(painted.GetPixel(29, 29), 0xFF000000u);
    EXPECT_TRUE(Near(painted.GetPixel(15, 15), 0xFF4080C0u));
    EXPECT_TRUE(Near(painted.GetPixel(15, 0), 0xFF4080C0u));
    EXPECT_TRUE(Near(painted.GetPixel(0, 15), 0xFF4080C0u));
}
} // namespace
