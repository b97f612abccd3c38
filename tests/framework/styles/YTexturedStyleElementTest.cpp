/*
 * Checks the parts of the textured style that pick an image, an opacity, an angle or a colour from
 * a few inputs. Image sets are tried with each of the 16 draw states, and copies of them must not
 * share layers. The rotator tests turn points into values and values into directions, then run one
 * against the other. Check icons are drawn into a recording drawer to read back the chosen bitmap
 * and its opacity, and the last test compares hue and contrast of a derived second colour.
 */
#include "tests/framework/styles/YStyleTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
using Style = YTexturedStyle;
using ImageSet = YTexturedStyle::ImageSet;

// Marks only the listed states as present and leaves their layers empty, which is enough for
// selection. An empty list gives a default set. The numbers index the states array directly, so
// they must be valid state indices.
ImageSet SetWithPresent(std::initializer_list<int32_t> present)
{
    ImageSet set;
    for (int32_t index : present)
        set.states[index].present = true;
    return set;
}

// Expected state for each of the 16 draw states, indexed by the state.
struct DecisionTable
{
    const char* name;
    ImageSet set;
    // In the first table the even draw states take the disabled image. States 1, 3, 5 and 7 take
    // normal, focused, highlighted and both; from 9 on, clicked outranks focus, so 9 and 11 give
    // clicked, 13 and 15 clicked with highlight.
    int32_t expected[16];
};

TEST(YTexturedStyleStateTest, StateImageForEveryDrawState)
{
    const int32_t n = Style::StateNormal, f = Style::StateFocused, h = Style::StateHl, fh = Style::StateFocusedHl,
                  c = Style::StateClicked, ch = Style::StateClickedHl, d = Style::StateDisabled;
    // The sparse tables pin the fallbacks. With only the focusedhl and hl images, state 13 is
    // clicked and highlighted, finds neither clicked image and ends at hl; state 3 is focused
    // alone, finds no focused image and ends at normal.
    const DecisionTable tables[] = {
        {"all present", SetWithPresent({n, f, h, fh, c, ch, d}),
         {d, n, d, f, d, h, d, fh, d, c, d, c, d, ch, d, ch}},
        {"none present", SetWithPresent({}), {n, n, n, n, n, n, n, n, n, n, n, n, n, n, n, n}},
        // Without "clickedhl" a clicked, highlighted control takes "clicked";
        // without "focusedhl" a focused, highlighted one takes "focused".
        {"clicked and focused only", SetWithPresent({c, f}),
         {n, n, n, f, n, n, n, f, n, c, n, c, n, c, n, c}},
        // With neither clicked state the choice falls to the focus and hl rules.
        {"focusedhl and hl only", SetWithPresent({fh, h}),
         {n, n, n, n, n, h, n, fh, n, n, n, n, n, h, n, fh}},
        {"disabled only", SetWithPresent({d}), {d, n, d, n, d, n, d, n, d, n, d, n, d, n, d, n}},
    };
    for (const DecisionTable& table : tables)
        for (uint32_t state = 0; state < 16; ++state)
        {
            EXPECT_EQ(table.set.SelectStateIndex(state), table.expected[state])
                << table.name << ", draw state " << state;
            // Compares addresses, so the returned state has to be the element inside this set and
            // not a copy.
            EXPECT_EQ(&table.set.SelectState(state), &table.set.states[table.expected[state]]);
        }
}

TEST(YTexturedStyleStateTest, StateAlphaIgnoresPresence)
{
    // These are alpha indices, one per draw state: even states use 6, and 11 shares index 4 with 9
    // because focus makes no difference once clicked.
    const int32_t expected[16] = {6, 0, 6, 1, 6, 2, 6, 3, 6, 4, 6, 4, 6, 5, 6, 5};
    for (const ImageSet& set : {SetWithPresent({}), SetWithPresent({0, 1, 2, 3, 4, 5, 6})})
    {
        ImageSet withAlphas = set;
        // Gives each index its own alpha, so the result reveals which slot was read: draw state 13
        // uses index 5 and must answer 15.
        for (int32_t i = 0; i < Style::StateCount; ++i)
            withAlphas.stateAlphas[i] = static_cast<uint8_t>(10 + i);
        for (uint32_t state = 0; state < 16; ++state)
        {
            EXPECT_EQ(ImageSet::StateAlphaIndex(state), expected[state]) << "draw state " << state;
            EXPECT_EQ(withAlphas.StateAlpha(state), 10 + expected[state]) << "draw state " << state;
        }
    }
    // A disabled control without a "disabled" image draws "normal" with the
    // disabled alpha.
    ImageSet plain = SetWithPresent({Style::StateNormal});
    plain.stateAlphas[Style::StateDisabled] = 99;
    EXPECT_EQ(plain.SelectStateIndex(0), Style::StateNormal);
    EXPECT_EQ(plain.StateAlpha(0), 99);
    // A default set is fully opaque in the enabled state, so a style that sets no alpha still
    // draws.
    EXPECT_EQ(ImageSet().StateAlpha(YDrawStateEnabled), 255);
}

TEST(YTexturedStyleStateTest, CopiedStatesOwnTheirLayers)
{
    Style::ImageState state;
    state.present = true;
    state.shape.cornerSize = 3;
    state.layers.push_back(std::make_unique<Style::ImageLayer>());
    state.layers[0]->fill.minWidth = 40;
    state.layers[0]->bitmap.CreateSystemBitmap(3, 2, false);

    ImageSet set;
    // The first of two copies: from the loose state into a set, then from set to set. Layers are
    // held by unique_ptr, so each copy has to create new layer objects.
    set.states[2] = state;
    ImageSet copy = set;
    ASSERT_EQ(copy.states[2].layers.size(), 1u);
    EXPECT_NE(copy.states[2].layers[0].get(), set.states[2].layers[0].get());
    EXPECT_NE(set.states[2].layers[0].get(), state.layers[0].get());
    EXPECT_EQ(copy.states[2].layers[0]->bitmap.Width(), 3);
    EXPECT_EQ(copy.states[2].layers[0]->bitmap.Height(), 2);
    EXPECT_EQ(copy.states[2].layers[0]->fill.minWidth, 40);
    EXPECT_TRUE(copy.states[2].present);
    EXPECT_EQ(copy.states[2].shape.cornerSize, 3);
    // Writing through one copy and reading the other shows that they share no layer, beyond the
    // pointers being different.
    copy.states[2].layers[0]->fill.minWidth = 7;
    EXPECT_EQ(set.states[2].layers[0]->fill.minWidth, 40);
}

TEST(YTexturedStyleStateTest, ElementImageParameterDefaults)
{
    Style::ElementDefaults defaults;
    Style::ElementDefaults copy = defaults;
    // The same expectations run on the original and on its copy, so copying has to carry the
    // defaults over as well.
    for (const Style::ElementDefaults* item : {&defaults, &copy})
    {
        EXPECT_EQ(item->fill.minWidth, 0);
        EXPECT_EQ(item->fill.cornerHeight, 0);
        EXPECT_EQ(item->fill.centreFill, static_cast<uint8_t>(YBitmapFill::Stretch));
        EXPECT_EQ(item->fill.tintToMainColor[3], 0);
        EXPECT_EQ(item->fill.colorizeWithSaturation, 1);
        EXPECT_EQ(item->shape.sizeByCorners, 0);
        EXPECT_EQ(item->shape.operation, static_cast<int32_t>(YColorOp::Alphablend));
        EXPECT_EQ(item->shape.opacity, 255);
        EXPECT_EQ(item->shape.fillColor, YColor());
        EXPECT_EQ(item->shape.insetY, 0);
        EXPECT_EQ(item->shape.gradient, 16);
    }
}

TEST(YTexturedStyleStateTest, SpecialCaptionButtonTagDeletesItsObject)
{
    // Reports its own destruction through a reference, since the object can't be inspected once it
    // is gone.
    struct Owned : YObject
    {
        explicit Owned(bool& flag) : deleted(flag) {}
        ~Owned() override { deleted = true; }
        bool& deleted;
    };
    // Declared outside the block because the destructor writes to it when the button goes out of
    // scope at the closing brace.
    bool deleted = false;
    {
        YControl button(nullptr);
        auto* owned = new Owned(deleted);
        // The property list takes ownership of the tag, and the tag owns the object. Destroying
        // the button therefore removes both, and the test deletes nothing itself.
        ASSERT_TRUE(button.Properties().SetOwned(YPropertyTag("CBSC"), new Style::SpecialCaptionButtonTag(owned)));
        auto* tag = dynamic_cast<Style::SpecialCaptionButtonTag*>(button.Properties().GetObject(YPropertyTag("CBSC")));
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->Object(), owned);
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);
}

// GoogleTest builds a new fixture for every test, so a base angle or button height changed in one
// test does not reach the next.
class YTexturedStyleRotatorTest : public ::testing::Test
{
protected:
    // A 100 x 100 rotator whose value button is 20 high: centre (50, 40).
    YTexturedStyleRotatorTest() : knob(nullptr, YControlTypeRotator, 100, 100)
    {
        // The height is read from the normal state's shape. It is taken off before halving: (100 -
        // 20) / 2 gives the centre row 40.
        style.rotator.valueButton.states[YTexturedStyle::StateNormal].shape.height = 20;
    }

    double ValueAt(int32_t x, int32_t y) { return style.RotatorPositionToValue(knob, x, y); }

    YTestTexturedStyle style;
    YStyledTestControl knob;
};

TEST_F(YTexturedStyleRotatorTest, CentreSitsAboveTheValueButton)
{
    int32_t x = 0, y = 0;
    style.GetRotatorCenter(knob, x, y);
    EXPECT_EQ(x, 50);
    EXPECT_EQ(y, 40);
}

TEST_F(YTexturedStyleRotatorTest, ValueFromPointAtEndsAndMidpoints)
{
    EXPECT_DOUBLE_EQ(style.rotator.baseAngle, std::numbers::pi / 4);
    struct Case
    {
        double baseAngle;
        int32_t x, y;
        double expected;
    };
    // The base angle is half of the dead zone, measured from straight down, and values grow
    // clockwise over the remaining turn. With a quarter of pi the live range is 3/2 pi; left lies
    // at pi/2, so it gives (pi/2 - pi/4) / (3/2 pi) = 1/6. Points in the dead zone take the nearer
    // end.
    const double quarter = std::numbers::pi / 4;
    const Case cases[] = {
        {quarter, 50, 0, 0.5},          // straight above
        {quarter, 0, 40, 1.0 / 6.0},    // left
        {quarter, 100, 40, 5.0 / 6.0},  // right
        {quarter, 50, 90, 0.0},         // straight below: start of the dead zone
        {quarter, 45, 90, 0.0},         // dead zone, start side
        {quarter, 55, 90, 1.0},         // dead zone, end side
        {quarter, 0, 90, 0.0},          // the start angle itself
        {quarter, 100, 90, 1.0},        // the end angle itself
        {0.0, 50, 90, 0.0},
        {0.0, 0, 40, 0.25},
        {0.0, 50, 0, 0.5},
        {0.0, 100, 40, 0.75},
        // No live range left: every point answers 0.
        {std::numbers::pi, 50, 0, 0.0},
    };
    for (const Case& c : cases)
    {
        style.rotator.baseAngle = c.baseAngle;
        EXPECT_NEAR(ValueAt(c.x, c.y), c.expected, 1e-12)
            << "base " << c.baseAngle << " point " << c.x << ", " << c.y;
    }
}

TEST_F(YTexturedStyleRotatorTest, DirectionFromValue)
{
    struct Case
    {
        double baseAngle, value, dx, dy;
    };
    // Directions are unit vectors with y growing downwards. At the quarter-pi base, value 0 points
    // down to the left, which is (-r, r), and 0.5 points straight up, which is (0, -1).
    const double r = std::sqrt(0.5);
    const Case cases[] = {
        {std::numbers::pi / 4, 0.0, -r, r}, {std::numbers::pi / 4, 1.0, r, r}, {std::numbers::pi / 4, 0.5, 0.0, -1.0},
        {0.0, 0.0, 0.0, 1.0},               {0.0, 0.25, -1.0, 0.0},            {0.0, 0.75, 1.0, 0.0},
    };
    for (const Case& c : cases)
    {
        style.rotator.baseAngle = c.baseAngle;
        // Starts outside the range of a unit vector, so an output that is left unwritten fails the
        // check.
        double dx = 9, dy = 9;
        style.RotatorValueToDirection(knob, c.value, dx, dy);
        EXPECT_NEAR(dx, c.dx, 1e-12) << "base " << c.baseAngle << " value " << c.value;
        EXPECT_NEAR(dy, c.dy, 1e-12) << "base " << c.baseAngle << " value " << c.value;
    }
}

TEST_F(YTexturedStyleRotatorTest, DirectionAndValueAreInverse)
{
    // The large size keeps pixel rounding small. At a radius of 9000, an error of half a pixel on
    // both axes turns the angle by less than 0.0001 radian, far inside the tolerance of 0.001.
    YStyledTestControl large(nullptr, YControlTypeRotator, 20000, 20000);
    // Without a value button the centre is the middle of the control, (10000, 10000), which the
    // points below are built around.
    style.rotator.valueButton.states[YTexturedStyle::StateNormal].shape.height = 0;
    for (double base : {0.0, 0.5, std::numbers::pi / 4})
    {
        style.rotator.baseAngle = base;
        for (int step = 0; step <= 20; ++step)
        {
            // Without a dead zone the two ends point the same way.
            if (base == 0.0 && step == 20)
                continue;
            const double value = step / 20.0;
            double dx = 0, dy = 0;
            style.RotatorValueToDirection(large, value, dx, dy);
            const auto x = static_cast<int32_t>(std::lround(10000 + 9000 * dx));
            const auto y = static_cast<int32_t>(std::lround(10000 + 9000 * dy));
            EXPECT_NEAR(style.RotatorPositionToValue(large, x, y), value, 1e-3) << "base " << base;
        }
    }
}

TEST(YTexturedStyleIndicatorTest, IconByCheckStateWithStateAlpha)
{
    YTestTexturedStyle style;
    // The three icons differ in size, so the source rectangle also shows whether the right bitmap
    // was measured.
    style.checkIcons.on.CreateSystemBitmap(4, 3, false);
    style.checkIcons.off.CreateSystemBitmap(2, 2, false);
    style.checkIcons.grayed.CreateSystemBitmap(5, 6, false);
    style.checkIcons.alpha = 255;
    style.stateFactors[YBaseStyle::DisabledFactor] = 0.5f;
    style.stateFactors[YBaseStyle::FocusedFactor] = 1.3f;
    style.stateFactors[YBaseStyle::HighlightedFactor] = 0.5f;

    // An odd check state gives the on icon, whatever else is set. Of the even ones, 2 and 6 give
    // grayed, 0 and 4 give off; adding 4 changes nothing.
    const YBitmap* expected[8] = {&style.checkIcons.off,    &style.checkIcons.on, &style.checkIcons.grayed,
                                  &style.checkIcons.on,     &style.checkIcons.off, &style.checkIcons.on,
                                  &style.checkIcons.grayed, &style.checkIcons.on};
    const YRect target{10, 10, 29, 29};
    for (int32_t check = 0; check < 8; ++check)
    {
        YRecordingDrawer drawer;
        // The control may be null here: the draw state that sets the opacity comes from the
        // drawer.
        style.DrawCheckIcon(nullptr, drawer, check, target);
        ASSERT_EQ(drawer.blits.size(), 1u) << "check state " << check;
        const auto& blit = drawer.blits[0];
        EXPECT_EQ(blit.source, expected[check]) << "check state " << check;
        EXPECT_EQ(blit.destination, target);
        // Rectangles include their last pixel, so the 4 x 3 icon is read from (0, 0) to (3, 2).
        EXPECT_EQ(blit.sourceRect, (YRect{0, 0, blit.source->Width() - 1, blit.source->Height() - 1}));
        EXPECT_EQ(blit.opacity, 255u);
        EXPECT_EQ(blit.mode, YColorOp::Alphablend);
    }

    struct Case
    {
        uint32_t drawState, alpha;
    };
    // The factors multiply, and a missing enabled flag brings in the disabled one. The result is
    // cut to a whole number, not rounded: 127.5 gives 127 and 82.875 gives 82.
    const Case cases[] = {
        {0, 127},                                                   // disabled: 255 * 0.5
        {YDrawStateEnabled | YDrawStateFocused, 255},               // 255 * 1.3 held to 255
        {YDrawStateEnabled | YDrawStateHighlighted, 127},
        {YDrawStateFocused | YDrawStateHighlighted, 82},            // 255 * 0.5 * 1.3 * 0.5 = 82.875
        {YDrawStateEnabled | YDrawStateClicked, 255},
    };
    for (const Case& c : cases)
    {
        YRecordingDrawer drawer;
        drawer.drawState = c.drawState;
        style.DrawCheckIcon(nullptr, drawer, 1, target);
        ASSERT_EQ(drawer.blits.size(), 1u);
        EXPECT_EQ(drawer.blits[0].opacity, c.alpha) << "draw state " << c.drawState;
    }
}

TEST(YTexturedStyleIndicatorTest, EmptyIconDrawsNothing)
{
    YTestTexturedStyle style;
    // Only the on icon exists. Check states 0 and 2 must then draw nothing at all, and not fall
    // back to the one bitmap there is.
    style.checkIcons.on.CreateSystemBitmap(4, 3, false);
    YRecordingDrawer drawer;
    style.DrawCheckIcon(nullptr, drawer, 0, YRect{0, 0, 9, 9});
    style.DrawCheckIcon(nullptr, drawer, 2, YRect{0, 0, 9, 9});
    EXPECT_TRUE(drawer.blits.empty());
    style.DrawCheckIcon(nullptr, drawer, 1, YRect{0, 0, 9, 9});
    EXPECT_EQ(drawer.blits.size(), 1u);
}
} // namespace

// A second curve beside the accent: amber, or green beside an accent near
// amber's hue; opaque and readable on dark and light wells alike.
TEST(YTexturedStyleSecondCurveTest, APaletteColourOfAnotherHueThatReadsOnTheWell)
{
    const auto hueOf = [](YColor c) {
        uint32_t h = 0, s = 0, v = 0;
        c.GetHSV(h, s, v);
        return h;
    };
    // Hue is a circle of 256 steps, so the shorter way round counts. For 250 and 5 the unsigned
    // differences masked to eight bits are 245 and 11, and the distance is 11.
    const auto apart = [](uint32_t a, uint32_t b) { return std::min((a - b) & 0xFF, (b - a) & 0xFF); };
    const uint32_t amber = hueOf(YColor(YTexturedStyle::AmberColour));
    const uint32_t green = hueOf(YColor(YTexturedStyle::GoodColour));
    struct Case
    {
        uint32_t accent;
        uint32_t hue;
    };
    const Case cases[] = {
        {0xFF6EC7FDu, amber},  // light blue
        {0xFF2C5268u, amber},  // dark blue
        {0xFFE8A33Du, green},  // the amber itself
        {0xFFFFD24Au, green},  // gold
        {0xFFFF8A3Du, green},  // orange
        {0u, amber},           // no accent
    };
    for (const Case& c : cases)
        for (uint32_t well : {0xFF15171Au, 0xFFC5C9CFu}) {
            const YColor second = YTexturedStyle::SecondCurveOnGround(YColor(c.accent), well);
            EXPECT_EQ(second.Alpha(), 255u);
            // The result may sit up to 3 of 256 hue steps, about 4 degrees, from the palette
            // colour, which leaves room for a small shift when its brightness differs.
            EXPECT_LE(apart(hueOf(second), c.hue), 3u) << std::hex << c.accent << " on " << well;
            // A zero accent has no hue to keep away from. For the others, 43 steps are just over
            // 60 degrees of the colour circle.
            if (c.accent != 0)
                EXPECT_GE(apart(hueOf(second), hueOf(YColor(c.accent))), 43u) << std::hex << c.accent;
            EXPECT_GE(YContrastRatio(second.value, well), YTexturedStyle::AccentContrast) << std::hex << c.accent;
        }
}
