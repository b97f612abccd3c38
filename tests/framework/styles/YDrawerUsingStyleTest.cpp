/*
 * Checks that a drawer built on YDrawerUsingStyle takes icons, fonts, colours, metrics and scales
 * from a style, adjusted for the control it draws. The drawer copies the control's draw state when
 * it is made, and colours and state alpha follow that copy until SetDrawState changes it. The
 * fixture fills the style's tables with distinct values so that a mixed-up lookup shows. The last
 * tests go through YRenderer_YBitmap, which makes style drawers once a style holds it and plain
 * drawers otherwise.
 */
#include "tests/framework/styles/YStyleTestSupport.h"

#include "framework/graphics/YBitmap.h"
#include "framework/controls/YRenderer_YBitmap.h"
#include "framework/styles/YDrawerUsingStyle.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using StyleDrawer = YDrawerUsingStyle<YDrawerToYBitmap>;

// The test style with a renderer it can be given.
class RendererStyle : public YTestTexturedStyle
{
public:
    using YTestTexturedStyle::SetRenderer;
};

// Fills its whole area with the style's standard colour it is told.
class ColourPaintingControl : public YStyledTestControl
{
public:
    explicit ColourPaintingControl(int32_t colourIndex)
        : YStyledTestControl(nullptr, YControlTypePanel, 6, 4), colourIndex(colourIndex)
    {
        // This mode gives the control a back buffer, which the renderer test reads pixels from
        // after painting.
        SetBackBufferMode(BackBufferCleared);
    }
    void Paint(YDrawer& drawer) override
    {
        // Right and bottom belong to the rectangle, hence the - 1: a 6 by 4 control is filled from
        // 0,0 to 5,3.
        drawer.FillRectangle(YRect{0, 0, GetCurrentWidth() - 1, GetCurrentHeight() - 1},
                             drawer.GetStdColor(colourIndex), YColorOp::Copy);
    }
    int32_t colourIndex;
};

class DrawerUsingStyleTest : public ::testing::Test
{
protected:
    DrawerUsingStyleTest()
    {
        // Alpha 0xC8 is 200, so the factors 0.5 and 0.25 below give whole results, 100 (0x64) and
        // 50 (0x32).
        style.colors[YStdColorRed] = YColor(0xC8FF0000u);
        style.colors[YStdColorText] = YColor(0xFF102030u);
        style.metrics[YMetricAlphaEnabled] = 230;
        style.metrics[YMetricAlphaDisabled] = 90;
        style.metrics[YMetricDefaultTreeItemHeight] = 17;
        style.stateFactors[YBaseStyle::DisabledFactor] = 0.5f;
        style.stateFactors[YBaseStyle::HighlightedFactor] = 0.25f;
        style.scaleX = 1.5;
        style.scaleY = 0.5;
        style.typeBytes[YControlTypeButton].textShadowAlpha = 77;
    }

    RendererStyle style;
    YStyledTestControl button{nullptr, YControlTypeButton};
};

TEST_F(DrawerUsingStyleTest, ResourcesComeFromTheStyleTables)
{
    StyleDrawer drawer(&button, style);
    EXPECT_EQ(drawer.Control(), &button);
    // A drawer made without a bitmap has no target but still answers every resource question here,
    // which is enough for measuring.
    EXPECT_EQ(drawer.Target(), nullptr);
    EXPECT_EQ(drawer.GetStdIcon(52), &style.icons[52]);
    EXPECT_EQ(drawer.GetStdBitmap(4), &style.bitmaps[4]);
    EXPECT_EQ(drawer.GetStdFont(YStdFontLarge2), &style.fonts[YStdFontLarge2]);
    EXPECT_EQ(drawer.GetMetric(YMetricDefaultTreeItemHeight), 17);
    EXPECT_EQ(drawer.ScaleX(10), 15);
    // 7 * 0.5 = 3.5 is cut to 3, as the style's own scaling does.
    EXPECT_EQ(drawer.ScaleY(7), 3);
}

TEST_F(DrawerUsingStyleTest, OwnFontIndexIsTheControlsFont)
{
    // The style's table has no entry -1: the drawer must resolve it first.
    StyleDrawer withControl(&button, style);
    // The button has not chosen a font yet, so its own font is the normal one. The font is looked
    // up at each call: after SetFont the same drawer answers bold.
    EXPECT_EQ(withControl.GetStdFont(-1), &style.fonts[YStdFontNormal]);
    button.SetFont(YStdFontBold);
    EXPECT_EQ(withControl.GetStdFont(-1), &style.fonts[YStdFontBold]);
    EXPECT_EQ(withControl.GetStdFont(YStdFontItalic), &style.fonts[YStdFontItalic]);
    StyleDrawer withoutControl(nullptr, style);
    EXPECT_EQ(withoutControl.GetStdFont(-1), &style.fonts[YStdFontNormal]);
}

TEST_F(DrawerUsingStyleTest, IndexesOutsideTheTablesAnswerNothing)
{
    StyleDrawer drawer(&button, style);
    EXPECT_EQ(drawer.GetStdIcon(YStdIconCount), nullptr);
    EXPECT_EQ(drawer.GetStdIcon(-1), nullptr);
    EXPECT_EQ(drawer.GetStdBitmap(YStdBitmapCount), nullptr);
    EXPECT_EQ(drawer.GetStdFont(YStdFontCount), nullptr);
    // -1 stands for the control's own font, so -2 is the first negative index that lies outside.
    EXPECT_EQ(drawer.GetStdFont(-2), nullptr);
    // Colours and metrics have no null to return; a bad index gives 0.
    EXPECT_EQ(drawer.GetStdColor(YStdColorCount), 0u);
    EXPECT_EQ(drawer.GetStdColor(-1), 0u);
    EXPECT_EQ(drawer.GetMetric(YStdMetricCount), 0);
    EXPECT_EQ(drawer.GetMetric(-1), 0);
}

TEST_F(DrawerUsingStyleTest, ColoursFollowTheDrawStateTakenFromTheControl)
{
    button.drawState = 0; // disabled: alpha 0xC8 * 0.5
    StyleDrawer drawer(&button, style);
    EXPECT_EQ(drawer.GetDrawState(), 0u);
    EXPECT_EQ(drawer.GetStdColor(YStdColorRed), 0x64FF0000u);

    // A later change of the control does not reach a drawer already made.
    button.drawState = YDrawStateEnabled;
    EXPECT_EQ(drawer.GetStdColor(YStdColorRed), 0x64FF0000u);

    // The enabled bit takes away the disabled factor, leaving only the highlighted one: 200 * 0.25
    // = 50, or 0x32.
    drawer.SetDrawState(YDrawStateEnabled | YDrawStateHighlighted); // 0xC8 * 0.25
    EXPECT_EQ(drawer.GetDrawState(), uint32_t{YDrawStateEnabled | YDrawStateHighlighted});
    EXPECT_EQ(drawer.GetStdColor(YStdColorRed), 0x32FF0000u);
    drawer.SetDrawState(YDrawStateEnabled);
    EXPECT_EQ(drawer.GetStdColor(YStdColorRed), 0xC8FF0000u);

    // Without a control the style gives its colour unadjusted.
    StyleDrawer measuring(nullptr, style);
    // State 0 would mean disabled for a control and halve the alpha; with no control it stays
    // 0xC8.
    EXPECT_EQ(measuring.GetDrawState(), 0u);
    EXPECT_EQ(measuring.GetStdColor(YStdColorRed), 0xC8FF0000u);
}

TEST_F(DrawerUsingStyleTest, StateAlphaFollowsTheEnabledBitOnly)
{
    StyleDrawer drawer(&button, style);
    // Runs through every combination of the four lowest state bits, so another bit that influenced
    // the alpha would show.
    for (uint32_t state = 0; state < 16; ++state)
    {
        drawer.SetDrawState(state);
        EXPECT_EQ(drawer.GetStateAlpha(), (state & YDrawStateEnabled) != 0 ? 230 : 90) << "draw state " << state;
    }

    // The same rule holds for a state taken from the control: focused and clicked without enabled
    // still gives the disabled alpha.
    button.drawState = YDrawStateFocused | YDrawStateClicked;
    EXPECT_EQ(StyleDrawer(&button, style).GetStateAlpha(), 90);
}

TEST_F(DrawerUsingStyleTest, TextShadowOnlyForControlsWithTheFlag)
{
    struct Case
    {
        int32_t type;
        bool flag;
        uint8_t expected;
    };
    // The flag decides first and the type's alpha second. The fixture set 77 for buttons only, so
    // a static control gets 0 even with the flag, and a type without a row gets 255.
    const Case cases[] = {
        {YControlTypeButton, true, 77},
        {YControlTypeButton, false, 0},
        {YControlTypeStatic, true, 0},  // the type's alpha is 0
        {YControlTypeCount, true, 255}, // no row: the style interface's default
    };
    for (const Case& c : cases)
    {
        YStyledTestControl control(nullptr, c.type);
        control.SetFlag(YControl::FlagTextShadow, c.flag);
        EXPECT_EQ(StyleDrawer(&control, style).TextShadowOpacity(), c.expected)
            << "type " << c.type << " flag " << c.flag;
    }
    // Without a control there is no flag to ask, so the answer is 0 and not the default 255.
    EXPECT_EQ(StyleDrawer(nullptr, style).TextShadowOpacity(), 0);
}

TEST_F(DrawerUsingStyleTest, TheStylesRendererMeasuresAndPaintsWithStyleDrawers)
{
    auto* renderer = new YRenderer_YBitmap();
    // Giving the renderer to the style is what makes it produce StyleDrawers; the factory test
    // below shows that a renderer on its own does not.
    style.SetRenderer(renderer);
    ASSERT_EQ(style.GetRenderer(&button), renderer);

    // No bitmap is involved here, so the drawer has no target. It must go back through
    // DestroyDrawer of the same renderer.
    YDrawer* measuring = renderer->CreateDrawer(button);
    auto* styled = dynamic_cast<StyleDrawer*>(measuring);
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->Control(), &button);
    EXPECT_EQ(&styled->Style(), &style);
    EXPECT_EQ(styled->Target(), nullptr);
    EXPECT_EQ(measuring->GetStdColor(YStdColorText), 0xFF102030u);
    renderer->DestroyDrawer(button, measuring);

    ColourPaintingControl painted(YStdColorText);
    renderer->PaintControl(painted, YRect{0, 0, 5, 3});
    const YBitmap* back = YRenderer_YBitmap::GetBackBuffer(painted);
    ASSERT_NE(back, nullptr);
    // Opposite corners are read to show that the fill reached the last column and row.
    EXPECT_EQ(back->GetPixel(0, 0), 0xFF102030u);
    EXPECT_EQ(back->GetPixel(5, 3), 0xFF102030u);
}

TEST(YRendererDrawerFactoryTest, WithoutAFactoryTheDrawersArePlain)
{
    YRenderer_YBitmap renderer;
    YStyledTestControl control(nullptr, YControlTypeButton);
    YDrawer* drawer = renderer.CreateDrawer(control);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(dynamic_cast<StyleDrawer*>(drawer), nullptr);
    renderer.DestroyDrawer(control, drawer);

    // A factory that makes nothing falls back to the plain drawer too.
    renderer.SetDrawerFactory([](YControl&, YBitmap*, bool) { return std::unique_ptr<YDrawerToYBitmap>(); });
    drawer = renderer.CreateDrawer(control);
    ASSERT_NE(drawer, nullptr);
    renderer.DestroyDrawer(control, drawer);
}
}
