/*
 * Checks the sizes and rectangles the textured style computes for a control, without drawing
 * anything. A fixture fills the style's tables by hand with small, mostly different numbers, so an
 * expected result shows which entries went into it. The tests then ask for caption heights,
 * borders, frame and content sizes, and for the shift of clicked buttons, including types that
 * have no table row. Rectangles include their last pixel throughout.
 */
#include "tests/framework/styles/YStyleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace
{
// A small hand-filled style: panel borders 4 x 3 with content offset 1, 2,
// window border metrics 1 x 2, caption variants per element.
class YTexturedStyleGeometryTest : public ::testing::Test
{
protected:
    YTexturedStyleGeometryTest()
    {
        style.metrics[YMetricWindowBorderSizeX] = 1;
        style.metrics[YMetricWindowBorderSizeY] = 2;
        // The four numbers are the border width, the border height and the content offset in x and
        // y.
        style.contentBorders[YControlTypePanel] = {4, 3, 1, 2};
        style.contentBorders[YControlTypeButton] = {2, 2, 0, 0};
        style.contentBorders[YControlTypeRotator] = {5, 5, 1, 1};
        SetCaption(style.panel, YCaptionSmall, 10, 3);
        SetCaption(style.panel, YCaptionNormal, 14, 4);
        SetCaption(style.panel, YCaptionLarge, 20, 5);
        SetCaption(style.window, YCaptionNormal, 16, 6);
        SetCaption(style.control, YCaptionNormal, 11, 1);
        SetCaption(style.edit, YCaptionNormal, 12, 2);
        SetCaption(style.menu, YCaptionNormal, 9, 1);
        style.defaultSizes[YControlTypePanel] = {100, 50};
        // The minimal height of 70 exceeds the default height of 50 on purpose: the default size
        // is held to the minimum, so a panel reports 100 x 70.
        style.minimalSizes[YControlTypePanel] = {60, 70};
    }

    // Caption types count from 1 and the array from 0, so small, normal and large fill entries 0,
    // 1 and 2. A type below 1 would index in front of the array.
    static void SetCaption(YTexturedStyle::PanelDefinition& element, int32_t captionType, int32_t height,
                           int32_t topBorder)
    {
        element.captions[captionType - 1].height = height;
        element.captions[captionType - 1].topBorder = topBorder;
    }

    YTestTexturedStyle style;
};

TEST_F(YTexturedStyleGeometryTest, CaptionHeightByTypeAndCaptionType)
{
    struct Case
    {
        int32_t type, captionType;
        bool frameless;
        int32_t expected;
    };
    // The expected height is the caption's height plus its top border: 16 + 6 = 22 for a window. A
    // frameless control drops the top border, so the normal panel caption gives 14 instead of 18.
    // Caption type 4, an unknown control type and -1 answer 0.
    const Case cases[] = {
        {YControlTypeWindow, YCaptionNormal, false, 22},  {YControlTypePanel, YCaptionSmall, false, 13},
        {YControlTypePanel, YCaptionNormal, true, 14},    {YControlTypePanel, YCaptionLarge, false, 25},
        {YControlTypeControl, YCaptionNormal, false, 12}, {YControlTypeListBox, YCaptionNormal, false, 12},
        {YControlTypeTreeControl, YCaptionNormal, false, 12}, {YControlTypeEdit, YCaptionNormal, false, 14},
        // A switcher takes the edit element's captions.
        {YControlTypeSwitcher, YCaptionNormal, false, 14}, {YControlTypeMenu, YCaptionNormal, false, 10},
        {YControlTypeStatic, YCaptionNormal, false, 0},   {YControlTypeButton, YCaptionNormal, false, 0},
        {YControlTypePanel, YCaptionNone, false, 0},      {YControlTypePanel, 4, false, 0},
        {YControlTypeCount, YCaptionNormal, false, 0},    {-1, YCaptionNormal, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(style.GetCaptionHeight(c.type, c.captionType, c.frameless), c.expected)
            << "type " << c.type << " caption " << c.captionType << " frameless " << c.frameless;
    EXPECT_EQ(style.CaptionElement(YControlTypeSwitcher, YCaptionNormal), &style.edit.captions[1]);
    EXPECT_EQ(style.CaptionElement(YControlTypeTreeControl, YCaptionLarge), &style.control.captions[2]);
    // A type without captions answers null, so callers have to test the pointer before using it.
    EXPECT_EQ(style.CaptionElement(YControlTypeTabSet, YCaptionSmall), nullptr);
}

TEST_F(YTexturedStyleGeometryTest, BordersComeFromTheContentBorderTable)
{
    // Starts at -1, so the zeros expected for a type outside the table must really have been
    // written.
    int32_t x = -1, y = -1;
    style.GetBorders(YControlTypePanel, 0, x, y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 3);
    // The second argument makes no difference here: 0 and 1 give the same borders.
    style.GetBorders(YControlTypePanel, 1, x, y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 3);
    style.GetBorders(YControlTypeCount + 3, 0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
}

// Every geometry operation of one control, for captioned, plain, frameless
// and out-of-table controls.
TEST_F(YTexturedStyleGeometryTest, ControlGeometryTable)
{
    struct Case
    {
        const char* name;
        int32_t type, captionType;
        bool frameless;
        int32_t addH, addV, removeH, removeV; // of 100
        int32_t captionTop;                   // of a rectangle whose top is 7
        // Holds -1 when the control has no caption row at all; then only row 0 is tested, and it
        // must be outside.
        int32_t lastCaptionRow;               // IsInCaption true up to this y, false after it
        int32_t frameW, frameH;               // around 30 x 40
        int32_t collapsedH;
        int32_t minimalW, minimalH, defaultW, defaultH;
    };
    // Framed panels use the 4 x 3 borders, frameless ones the 1 x 2 window metrics: 100 + 2 * 4 =
    // 108 against 100 + 2 * 1 = 102. A caption replaces the top border, so the captioned frame is
    // 40 + 18 + 3 = 61 high. Minimal content is the minimal size less the borders: 60 - 8 = 52.
    // The caption top is assigned, not added, so the captioned type without a row ends at 0, not
    // 7.
    const Case cases[] = {
        {"plain panel", YControlTypePanel, YCaptionNone, false, 108, 106, 92, 94, 7, 2, 38, 46, 6, 52, 64, 100,
         70},
        {"captioned panel", YControlTypePanel, YCaptionNormal, false, 108, 106, 92, 94, 18, 17, 38, 61, 17, 52, 64,
         100, 70},
        {"frameless captioned panel", YControlTypePanel, YCaptionNormal, true, 102, 104, 98, 96, 14, 17, 32, 56, 17,
         58, 66, 100, 70},
        {"frameless plain panel", YControlTypePanel, YCaptionNone, true, 102, 104, 98, 96, 7, 2, 32, 44, 6, 58, 66,
         100, 70},
        {"type without a row", YControlTypeCount, YCaptionNone, false, 100, 100, 100, 100, 7, -1, 30, 40, 0, 0, 0,
         0, 0},
        {"type without a row, captioned", YControlTypeCount + 1, YCaptionNormal, false, 100, 100, 100, 100, 0, -1,
         30, 40, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        YStyledTestControl control(nullptr, c.type);
        control.SetCaptionType(c.captionType);
        control.SetFlag(YControl::FlagFrameless, c.frameless);

        EXPECT_EQ(style.AddBorders(control, false, 100), c.addH);
        EXPECT_EQ(style.AddBorders(control, true, 100), c.addV);
        EXPECT_EQ(style.RemoveBorders(control, false, 100), c.removeH);
        EXPECT_EQ(style.RemoveBorders(control, true, 100), c.removeV);

        YRect rect{3, 7, 50, 60};
        style.SetCaptionTop(control, rect);
        EXPECT_EQ(rect, (YRect{3, c.captionTop, 50, 60}));

        if (c.lastCaptionRow >= 0)
        {
            // The x of 1000 lies far outside the control: only the row decides whether a point is
            // in the caption.
            EXPECT_TRUE(style.IsInCaption(control, 1000, c.lastCaptionRow));
        }
        EXPECT_FALSE(style.IsInCaption(control, 0, c.lastCaptionRow + 1));

        int32_t w = -1, h = -1;
        style.GetFrameSize(control, 30, 40, w, h, 0);
        EXPECT_EQ(w, c.frameW);
        EXPECT_EQ(h, c.frameH);
        style.GetCollapsedSize(control, w, h);
        // The width is 0 for every case, captioned or not; the style fixes only a collapsed
        // height.
        EXPECT_EQ(w, 0);
        EXPECT_EQ(h, c.collapsedH);
        style.GetMinimalContentSize(control, w, h);
        EXPECT_EQ(w, c.minimalW);
        EXPECT_EQ(h, c.minimalH);
        style.GetDefaultSize(control, w, h);
        EXPECT_EQ(w, c.defaultW);
        EXPECT_EQ(h, c.defaultH);
    }
}

TEST_F(YTexturedStyleGeometryTest, ContentRectanglesAreMovedByTheContentOffset)
{
    YStyledTestControl panel(nullptr, YControlTypePanel, 40, 30);
    panel.SetCaptionType(YCaptionNormal);
    YRect outer, inner;
    style.GetContentRects(panel, outer, inner);
    // Left is border 4 plus offset 1, top is caption height 18 plus offset 2. Right is 39 - 4 + 1
    // = 36 and bottom 29 - 3 + 2 = 28, so the offset moves the rectangle without resizing it.
    EXPECT_EQ(outer, (YRect{5, 20, 36, 28}));
    EXPECT_EQ(inner, outer);

    panel.SetCaptionType(YCaptionNone);
    panel.SetFlag(YControl::FlagFrameless, true);
    style.GetContentRects(panel, outer, inner);
    // Frameless borders are 1 x 2, so the corners are 1 + 1, 2 + 2, 39 - 1 + 1 and 29 - 2 + 2.
    EXPECT_EQ(outer, (YRect{2, 4, 39, 29}));
    EXPECT_EQ(inner, outer);

    // A collapsed control measures with its collapsed size.
    panel.SetCollapsedSize(40, 10);
    panel.SetCollapsed(true);
    style.GetContentRects(panel, outer, inner);
    EXPECT_EQ(outer, (YRect{2, 4, 39, 9}));

    // A rotator's content is the whole control, borders ignored.
    YStyledTestControl knob(nullptr, YControlTypeRotator, 40, 30);
    style.GetContentRects(knob, outer, inner);
    // The 5 x 5 borders set for rotators have no effect, but the offset of 1, 1 still applies, so
    // the rectangle reaches one pixel past the control.
    EXPECT_EQ(outer, (YRect{1, 1, 40, 30}));
    EXPECT_EQ(inner, outer);
}

TEST_F(YTexturedStyleGeometryTest, ClickedButtonsMoveTheirContent)
{
    style.button.contentMoveX = 2;
    style.button.contentMoveY = 1;
    style.captionButton.contentMoveX = -1;
    style.captionButton.contentMoveY = 3;
    struct Case
    {
        int32_t type, drawState;
        YRect expected;
    };
    const YRect base{10, 20, 30, 40};
    // Only the clicked flag matters, even without the enabled flag, and each button kind uses its
    // own move. The caption button goes by (-1, 3), so 10, 20 becomes 9, 23. Panels and check
    // boxes stay where they are.
    const Case cases[] = {
        {YControlTypeButton, YDrawStateEnabled | YDrawStateClicked, {12, 21, 32, 41}},
        {YControlTypeButton, YDrawStateClicked, {12, 21, 32, 41}},
        {YControlTypeButton, YDrawStateEnabled | YDrawStateHighlighted | YDrawStateFocused, base},
        {YControlTypeCaptionButton, YDrawStateEnabled | YDrawStateClicked | YDrawStateHighlighted,
         {9, 23, 29, 43}},
        {YControlTypePanel, YDrawStateEnabled | YDrawStateClicked, base},
        {YControlTypeCheckBox, YDrawStateEnabled | YDrawStateClicked, base},
    };
    for (const Case& c : cases)
    {
        YStyledTestControl control(nullptr, c.type);
        control.drawState = c.drawState;
        // The style edits the rectangle in place, so each case starts from a fresh copy.
        YRect rect = base;
        style.OffsetContent(control, rect);
        EXPECT_EQ(rect, c.expected) << "type " << c.type << " state " << c.drawState;
    }
}

TEST_F(YTexturedStyleGeometryTest, ElementSizeRegistryGrowsBothTables)
{
    // Width and height grow separately and never shrink: 100 x 50 becomes 120 x 50, then 120 x 90.
    // The minimal size goes from 60 x 70 to the same 120 x 90.
    style.RegisterElementSize(120, 20, YControlTypePanel);
    style.RegisterElementSize(10, 90, YControlTypePanel);
    EXPECT_EQ(style.defaultSizes[YControlTypePanel].width, 120);
    EXPECT_EQ(style.defaultSizes[YControlTypePanel].height, 90);
    EXPECT_EQ(style.minimalSizes[YControlTypePanel].width, 120);
    EXPECT_EQ(style.minimalSizes[YControlTypePanel].height, 90);
    // Other rows and types without a row are untouched.
    style.RegisterElementSize(5, 5, YControlTypeCount);
    EXPECT_EQ(style.minimalSizes[YControlTypeButton].width, 0);

    YStyledTestControl panel(nullptr, YControlTypePanel);
    int32_t w = 0, h = 0;
    style.GetMinimalContentSize(panel, w, h);
    // The registered size includes the borders, so the content gets 120 - 8 = 112 by 90 - 6 = 84.
    EXPECT_EQ(w, 112);
    EXPECT_EQ(h, 84);
    style.GetDefaultSize(panel, w, h);
    EXPECT_EQ(w, 120);
    EXPECT_EQ(h, 90);
}

TEST_F(YTexturedStyleGeometryTest, DescriptionNamesTheStyle)
{
    YStyleDescription description;
    style.GetDescription(description);
    EXPECT_EQ(description.first, 0);
    EXPECT_EQ(description.second, 1);
    EXPECT_EQ(YAscii(description.name), "YTexturedStyle");
    EXPECT_EQ(YAscii(description.description), "Universal textured style using XML definition");
    EXPECT_EQ(YAscii(style.defaultStyleName), "Default");
    // The style's own name stays empty until something sets it; the default name is a separate
    // field.
    EXPECT_TRUE(style.styleName.IsEmpty());
}
} // namespace
