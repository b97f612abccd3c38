/*
 * Checks the style base class through YTestTexturedStyle, whose tables the tests fill directly and
 * read back through the accessors. Colours and inversion depend on a control as well: its type
 * selects a row of typeBytes, and its flags and draw state change the result. The resource tests
 * pass packages through memory streams, and the configuration tests then move main colours and
 * scales between an XML item and the index of the loaded package. The last test covers the free
 * function that turns a selector position into an index.
 */
#include "tests/framework/styles/YStyleTestSupport.h"

#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/module/YResourcePackage.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"

#include <gtest/gtest.h>

namespace
{
TEST(YBaseStyleTest, ResourceAccessorsAnswerTheirTables)
{
    YTestTexturedStyle style;
    style.metrics[YMetricCheckBoxIconSize] = 13;
    EXPECT_EQ(style.GetIcon(52, nullptr, 0), &style.icons[52]);
    EXPECT_EQ(style.GetBitmap(4, nullptr, 0), &style.bitmaps[4]);
    // The fonts end here: YStdFontLarge4 is entry 7, and index 8 below already answers null.
    EXPECT_EQ(style.GetFont(YStdFontLarge4, nullptr, 0), &style.fonts[7]);
    EXPECT_EQ(style.GetCursor(YStdCursorHollow), &style.cursors[13]);
    EXPECT_EQ(style.GetMetric(YMetricCheckBoxIconSize), 13);
    // Indexes outside a table answer nothing instead of reading past it.
    EXPECT_EQ(style.GetIcon(53, nullptr, 0), nullptr);
    EXPECT_EQ(style.GetBitmap(-1, nullptr, 0), nullptr);
    EXPECT_EQ(style.GetFont(8, nullptr, 0), nullptr);
    EXPECT_EQ(style.GetCursor(14), nullptr);
    // Metrics are plain numbers, so an index outside the table gives 0 where the pointer tables
    // give null.
    EXPECT_EQ(style.GetMetric(27), 0);
}

TEST(YBaseStyleTest, BaseBodiesAndScales)
{
    YTestTexturedStyle style;
    YStyledTestControl control(nullptr, YControlTypeButton);
    EXPECT_EQ(style.ScaleX(13), 13);
    EXPECT_FALSE(style.ShowConfigurationWindow(&control));
    EXPECT_EQ(style.GetRenderer(&control), nullptr);
    EXPECT_EQ(style.GetWindowManager(), nullptr);

    struct Case
    {
        double scale;
        int32_t length, expected;
    };
    // Products are cut towards zero, not rounded: 1.25 * 10 = 12.5 gives 12, 1.5 * -3 = -4.5 gives
    // -4, and 0.5 * 7 = 3.5 gives 3. Products beyond int32_t stop at its limits instead of
    // overflowing, which the two 1e12 cases check for both signs.
    const Case cases[] = {{1.25, 10, 12}, {1.5, -3, -4}, {0.5, 7, 3}, {1e12, 5, 2147483647}, {1e12, -5, -2147483647 - 1}};
    for (const Case& c : cases)
    {
        style.scaleX = c.scale;
        style.scaleY = c.scale;
        EXPECT_EQ(style.ScaleX(c.length), c.expected) << c.scale << " x " << c.length;
        EXPECT_EQ(style.ScaleY(c.length), c.expected) << c.scale << " x " << c.length;
    }

    style.typeBytes[YControlTypeButton].textShadowAlpha = 77;
    EXPECT_EQ(style.GetTextShadowAlpha(control), 77);
    // YControlTypeCount is one past the last type and has no row in typeBytes, so the answer is
    // the default 255 and not the 77 set above.
    control.SetControlType(YControlTypeCount);
    EXPECT_EQ(style.GetTextShadowAlpha(control), 255);
}

TEST(YBaseStyleTest, StylesFolderFieldWins)
{
    YTestTexturedStyle style;
    style.SetStylesFolder("/no/such/folder");
    EXPECT_EQ(YAscii(style.GetStylesFolder()), "/no/such/folder");
}

TEST(YBaseStyleTest, ColourFollowsDrawStateAndInversion)
{
    YTestTexturedStyle style;
    style.colors[YStdColorShape] = YColor(0x10, 0x20, 0x30, 200);
    style.colors[YStdColorDark] = YColor(0x40, 0x40, 0x40, 255);
    style.colors[YStdColorRed] = YColor(0x40, 0x00, 0x00, 255);
    style.stateFactors[YBaseStyle::DisabledFactor] = 0.5f;
    style.stateFactors[YBaseStyle::FocusedFactor] = 1.5f;
    YStyledTestControl control(nullptr, YControlTypeButton);

    YColor colour;
    // With a null control the draw state is ignored: state 0 lacks the enabled bit, yet alpha
    // stays 200.
    EXPECT_EQ(style.GetColor(colour, YStdColorShape, nullptr, 0), YColor(0x10, 0x20, 0x30, 200));
    // The result is written into the caller's colour and the same object is returned. State 0
    // counts as disabled, so alpha is 200 * 0.5 = 100.
    EXPECT_EQ(&style.GetColor(colour, YStdColorShape, &control, 0), &colour);
    EXPECT_EQ(colour, YColor(0x10, 0x20, 0x30, 100));
    // 255 * 1.5 would exceed the byte, so alpha stops at 255.
    EXPECT_EQ(style.GetColor(colour, YStdColorDark, &control, YDrawStateEnabled | YDrawStateFocused).Alpha(), 255u);
    // Factors multiply: focused but not enabled gives 200 * 0.5 * 1.5 = 150.
    EXPECT_EQ(style.GetColor(colour, YStdColorShape, &control, YDrawStateFocused).Alpha(), 150u);

    // Exactly one inversion bit mirrors the HSV value; both cancel.
    control.SetFlag(YBaseStyle::StyleInversionFlag, true);
    // For a grey the value is the channel itself: 0xFF - 0x40 = 0xBF.
    EXPECT_EQ(style.GetColor(colour, YStdColorDark, &control, YDrawStateEnabled), YColor(0xBF, 0xBF, 0xBF, 255));
    // The same single bit leaves this red as it was, so the mirroring does not reach every colour;
    // a mirrored value would have made it 0xBF, 0, 0.
    EXPECT_EQ(style.GetColor(colour, YStdColorRed, &control, YDrawStateEnabled), YColor(0x40, 0x00, 0x00, 255));
    control.SetFlag(YBaseStyle::OwnInversionFlag, true);
    EXPECT_EQ(style.GetColor(colour, YStdColorDark, &control, YDrawStateEnabled), YColor(0x40, 0x40, 0x40, 255));
    control.SetFlag(YBaseStyle::StyleInversionFlag, false);
    EXPECT_EQ(style.GetColor(colour, YStdColorDark, &control, YDrawStateEnabled), YColor(0xBF, 0xBF, 0xBF, 255));
    // Without a control nothing is inverted.
    EXPECT_EQ(style.GetColor(colour, YStdColorDark, nullptr, YDrawStateEnabled), YColor(0x40, 0x40, 0x40, 255));
    // An index past the colour table gives a default YColor, even with an inversion bit set.
    EXPECT_EQ(style.GetColor(colour, YStdColorCount, &control, YDrawStateEnabled), YColor());
}

// The inversion flag over a parent chain: mode 0 clears, 1 sets, any other
// value asks the parent; the end of the chain clears.
TEST(YBaseStyleTest, InversionFlagFollowsTheParentChain)
{
    struct Case
    {
        const char* name;
        uint8_t windowMode, panelMode, buttonMode;
        bool expected;
    };
    const Case cases[] = {
        {"own mode 1", 0, 0, 1, true},
        {"own mode 0", 1, 1, 0, false},
        {"inherits from panel", 0, 1, 2, true},
        {"panel mode 0 stops the walk", 1, 0, 2, false},
        {"inherits from window", 1, 7, 2, true},
        {"window mode 0", 0, 2, 2, false},
        {"end of chain", 3, 2, 2, false},
    };
    for (const Case& c : cases)
    {
        YTestTexturedStyle style;
        // Modes belong to a control type, not to a single control, so the three levels use three
        // different types to get separate modes. In "inherits from window" the button's 2 asks the
        // panel, the panel's 7 asks the window, and the window's 1 sets the flag.
        style.typeBytes[YControlTypeWindow].inversionMode = c.windowMode;
        style.typeBytes[YControlTypePanel].inversionMode = c.panelMode;
        style.typeBytes[YControlTypeButton].inversionMode = c.buttonMode;
        YStyledTestControl window(nullptr, YControlTypeWindow);
        auto* panel = new YStyledTestControl(&window, YControlTypePanel);
        auto* button = new YStyledTestControl(panel, YControlTypeButton);
        // Start from the opposite of the expected value, so a PrepareControl that left the flag
        // alone would fail every case.
        button->SetFlag(YBaseStyle::StyleInversionFlag, !c.expected);
        style.PrepareControl(*button);
        EXPECT_EQ(button->GetFlag(YBaseStyle::StyleInversionFlag), c.expected) << c.name;
        // The walk writes the style's flag and leaves the control's own inversion bit clear;
        // GetColor combines the two.
        EXPECT_FALSE(button->GetFlag(YBaseStyle::OwnInversionFlag)) << c.name;
    }
}

TEST(YBaseStyleTest, ResourcesMustBeLoadedAndSurviveABadRead)
{
    YTestTexturedStyle style;
    EXPECT_FALSE(style.HasResources());
    try
    {
        style.GetResources();
        ADD_FAILURE() << "no exception";
    }
    catch (const YException& error)
    {
        EXPECT_EQ(YAscii(error.Message()), "Style resources have not been loaded.");
    }
    YMemoryStream empty;
    // Saving needs loaded resources just as GetResources does.
    EXPECT_THROW(style.SaveResources(empty), YException);

    YMemoryStream good;
    {
        YResourcePackage package;
        package.index.name = "ystyle";
        package.index.SetAttribute("maincolor0", "FF0000FF");
        package.Write(good);
    }
    // Writing left the position at the end of the stream; loading reads from the current position,
    // so go back first.
    good.Seek(0, YStream::FromStart);
    style.LoadResources(good);
    ASSERT_TRUE(style.HasResources());
    // Keep the address: after the failed load below, the same address and attribute show that the
    // old package was neither replaced nor changed.
    YResourcePackage* loaded = &style.GetResources();
    EXPECT_EQ(YAscii(loaded->index.GetAttribute("maincolor0")), "FF0000FF");

    YMemoryStream bad;
    const char garbage[] = "not a package at all";
    bad.Write(garbage, sizeof(garbage));
    bad.Seek(0, YStream::FromStart);
    EXPECT_THROW(style.LoadResources(bad), YException);
    EXPECT_EQ(&style.GetResources(), loaded);
    EXPECT_EQ(YAscii(style.GetResources().index.GetAttribute("maincolor0")), "FF0000FF");

    YMemoryStream saved;
    style.SaveResources(saved);
    EXPECT_GT(saved.GetSize(), 0);
}

// Loads a package whose index root holds the four main colours.
void LoadPackage(YBaseStyle& style, bool withAllColours)
{
    YMemoryStream bytes;
    {
        YResourcePackage package;
        package.index.name = "ystyle";
        // Without all colours only maincolor0 and maincolor1 are written, which makes maincolor2
        // the first one missing.
        for (int32_t i = 0; i < (withAllColours ? 4 : 2); ++i)
            package.index.SetAttribute(YString("maincolor") + YString::FromInt64(i), "10203040");
        package.Write(bytes);
    }
    bytes.Seek(0, YStream::FromStart);
    style.LoadResources(bytes);
}

TEST(YBaseStyleTest, ConfigurationNeedsResources)
{
    YTestTexturedStyle style;
    // Not the machine's styles folder, which an installation may have filled.
    style.SetStylesFolder("/no/such/folder");
    YXmlItem configuration("configuration");
    // Both directions work on the index of the loaded package, so without one they throw instead
    // of doing nothing.
    EXPECT_THROW(style.ApplyConfiguration(configuration), YException);
    EXPECT_THROW(style.GetConfiguration(configuration), YException);
}

TEST(YBaseStyleTest, ConfigurationGoesIntoThePackageIndex)
{
    YTestTexturedStyle style;
    LoadPackage(style, true);
    YXmlItem configuration("configuration");
    configuration.SetAttribute("maincolor2", "AABBCCDD");
    configuration.SetAttribute("ResizeY", "1.5");
    // The qualified name runs the base body itself, not an override in a derived style. Attributes
    // given in the configuration replace those in the index; maincolor0 is not given and keeps its
    // value.
    style.YBaseStyle::ApplyConfiguration(configuration);
    YXmlItem& root = style.GetResources().index;
    EXPECT_EQ(YAscii(root.GetAttribute("maincolor0")), "10203040");
    EXPECT_EQ(YAscii(root.GetAttribute("maincolor2")), "AABBCCDD");
    // Neither the package nor the configuration named ResizeX, yet the index now holds a scale of
    // 1.
    EXPECT_DOUBLE_EQ(YString::ToDouble(root.GetAttribute("ResizeX")), 1.0);
    EXPECT_DOUBLE_EQ(YString::ToDouble(root.GetAttribute("ResizeY")), 1.5);
    // The scales in use change only with the next definition load.
    EXPECT_EQ(style.scaleY, 1.0);

    style.scaleX = 1.25;
    YXmlItem written("configuration");
    // Colours are read from the index, but the scales come from scaleX and scaleY in use. So
    // ResizeX is the 1.25 set just above, and ResizeY is 1.0 although the index holds 1.5.
    style.GetConfiguration(written);
    EXPECT_EQ(YAscii(written.GetAttribute("maincolor2")), "AABBCCDD");
    EXPECT_EQ(YAscii(written.GetAttribute("maincolor3")), "10203040");
    EXPECT_DOUBLE_EQ(YString::ToDouble(written.GetAttribute("ResizeX")), 1.25);
    EXPECT_DOUBLE_EQ(YString::ToDouble(written.GetAttribute("ResizeY")), 1.0);
}

TEST(YBaseStyleTest, ConfigurationWithoutAMainColourFails)
{
    YTestTexturedStyle style;
    LoadPackage(style, false);
    YXmlItem written("configuration");
    try
    {
        style.GetConfiguration(written);
        ADD_FAILURE() << "no exception";
    }
    catch (const YException& error)
    {
        EXPECT_EQ(YAscii(error.Message()), "Could not find required attribute (maincolor2).");
    }
    // The colours before the missing one were written.
    EXPECT_EQ(YAscii(written.GetAttribute("maincolor1")), "10203040");
    // The scales are written after the colours, so the exception at maincolor2 leaves them out. A
    // caller that catches it holds a partly filled item.
    EXPECT_FALSE(written.HasAttribute("ResizeX"));
}

TEST(YBaseStyleTest, PreviewEventNeverConsumes)
{
    // The overrides can stay empty because the test looks only at the answer of PreviewEvent.
    struct Event : YEventBase
    {
        void ProcessNext() override {}
        void CancelPending() override {}
        void Disconnect(YEventTarget*) override {}
        void ForgetProcessor(YEventProcessor*) override {}
    };
    YTestTexturedStyle style;
    YStyledTestControl control(nullptr, YControlTypeButton);
    Event event;
    EXPECT_FALSE(style.PreviewEvent(control, event));
}

TEST(YSelectorIndexTest, RoundsHalvesUp)
{
    struct Case
    {
        int32_t count;
        double position;
        int32_t expected;
    };
    // The index is position * (count - 1), rounded with halves going up: for 5 values 0.375 * 4 =
    // 1.5 gives 2, while 0.37 * 4 = 1.48 gives 1. Positions outside 0 to 1 are held at the ends,
    // so 1.7 gives 4 and -0.2 gives 0. Counts of 1, 0 or below give 0.
    const Case cases[] = {
        {5, 0.375, 2}, {5, 0.37, 1}, {5, 0.0, 0},  {5, 1.0, 4},  {2, 0.5, 1},   {2, 0.49, 0}, {3, 0.25, 1},
        {1, 0.9, 0},   {0, 0.5, 0},  {-3, 0.5, 0}, {5, 1.7, 4},  {5, -0.2, 0},  {11, 0.05, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YSelectorIndex(c.count, c.position), c.expected) << c.count << " values at " << c.position;
}
} // namespace
