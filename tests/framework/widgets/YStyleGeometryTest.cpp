// Windows take their sizes, borders and caption bands from the window
// manager's style (the rendered "Default" package) at both size factors:
// no window sets a geometry of its own. The package is rendered natively.
#ifndef _WIN32
#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "framework/io/YValueEnum.h"
#include "framework/styles/YStyleGeometry.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCaptionButtonRelay.h"
#include "framework/widgets/YColorEditorField.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/styles/YPackageStyleTestSupport.h"
#include "tests/framework/styles/YStyleTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
// Lays out windows with the rendered package style and checks that sizes, caption band, cursors
// and caption text follow what that style reports. The parameterised fixture builds one style and
// one window manager per size factor, while the later tests build their own, some to change or
// replace the style midway. Expected values come mostly from asking the style again, so the same
// checks hold at either factor. PlaceTree has to run before positions are read. The manager takes
// over the style, and the global pointer is cleared before the manager is deleted.
YPoint DefaultOf(YStyle& style, YControl& control)
{
    // The style writes through references, so a dimension it leaves alone stays 0 here.
    YPoint size{0, 0};
    style.GetDefaultSize(control, size.x, size.y);
    return size;
}

// The window manager owns the package style; the windows name no geometry.
class StyleGeometryTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        // Ownership passes on to the manager, and the raw pointer is kept only to ask the style
        // for expected values. It must not be used once the manager is deleted.
        style = YDefaultPackageStyle(GetParam()).release();
        windows = YWindows::Create(nullptr, style, nullptr);
        ASSERT_NE(windows, nullptr);
    }
    void TearDown() override
    {
        // The global pointer goes first, so nothing can reach a destroyed manager through it. This
        // also runs when SetUp fails its assertion, where deleting a null manager does nothing.
        YSetGlobalWindows(nullptr);
        delete windows;
    }

    // Borrowed: valid from SetUp until the manager is deleted.
    YTexturedStyle* style = nullptr;
    YWindows* windows = nullptr;
};

TEST_P(StyleGeometryTest, ControlsTakeTheStylesSizesAndTheCaptionBandIsReserved)
{
    YWindow window("window");
    window.SetCaptionType(YCaptionNormal);
    window.SetCaptionOptions(1);
    // One row each.
    int32_t number = 0;
    auto* tracker = new YTracker(&window, "tracker", IntValue(number).release(), true);
    auto* edit = new YEdit(&window, "edit", YString("text"));
    auto* panel = new YPanel(&window, "grid");
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (YControl* control : {static_cast<YControl*>(tracker), static_cast<YControl*>(edit), static_cast<YControl*>(panel)})
        (new YLayoutTop(&window))->AddControl(control);
    auto* grid = new YLayoutGrid(panel, 1);
    auto* gridTracker = new YTracker(panel, "gridTracker", IntValue(number).release(), true);
    grid->AppendControl(gridTracker);
    window.PlaceTree();

    // Addresses are compared, not values: the window must use the style's own geometry object, not
    // an equal copy.
    EXPECT_EQ(&window.GetGeometry(), &style->Geometry());
    const int32_t band = style->GetCaptionHeight(YControlTypeWindow, YCaptionNormal, false);
    // With a band of 0 the position checks below would hold even if no room were reserved.
    ASSERT_GT(band, 0);
    YRect outer, inner;
    style->GetContentRects(window, outer, inner);
    // Rows 0 to band - 1 belong to the caption, so the content starts exactly at row band.
    EXPECT_EQ(inner.top, band);
    EXPECT_GE(tracker->GetPosY(), band);
    // The skin's heights, not the font's or nothing.
    EXPECT_EQ(tracker->GetSizeY(), DefaultOf(*style, *tracker).y);
    EXPECT_EQ(edit->GetSizeY(), DefaultOf(*style, *edit).y);
    int32_t minimalWidth = 0, minimalHeight = 0;
    // This height is the bare content. AddBorders turns it into an outer height, which is what
    // GetSizeY is compared with.
    style->GetMinimalContentSize(*gridTracker, minimalWidth, minimalHeight);
    EXPECT_GE(gridTracker->GetSizeY(), style->AddBorders(*gridTracker, true, minimalHeight));
    EXPECT_GT(gridTracker->GetSizeY(), 0);
    // The panel holds its grid row inside its own frame.
    EXPECT_GE(panel->GetMinimalHeight(), style->AddBorders(*panel, true, gridTracker->GetSizeY()));
    // The window's minimal height holds the band and every row.
    EXPECT_GE(window.GetMinimalHeight(), band + tracker->GetSizeY() + edit->GetSizeY() + panel->GetMinimalHeight());

    // Placing prepared the caption panel with its close button.
    YTexturedStyle::ControlCaptionInstance* caption = YTexturedStyle::GetCaptionInstance(window);
    // The instance, its panel and its first button are asserted because the checks after each one
    // dereference it.
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(caption->panel, nullptr);
    EXPECT_TRUE(caption->panel->IsVisible());
    EXPECT_GT(caption->panel->GetSizeX(), 0);
    ASSERT_NE(caption->buttons[0], nullptr);
    EXPECT_TRUE(caption->buttons[0]->IsVisible());
    EXPECT_TRUE(window.GetFlag(YControl::FlagStylePartsExist));
}

// A client size given as 100 x 30 must come out as 100 x 30 pixels at "1.0" and 200 x 60 at "2.0".
// The exact comparison also shows that this empty control gets no borders added.
TEST_P(StyleGeometryTest, MinimalClientSizesAreInStyleUnits)
{
    YWindow window("window");
    auto* top = new YLayoutTop(&window);
    auto* spacer = new YControl(&window, "spacer");
    spacer->SetControlType(YControlTypeEmpty);
    spacer->SetMinimalClientSize(100, 30);
    top->AddControl(spacer);
    window.PlaceTree();
    EXPECT_EQ(spacer->GetMinimalWidth(), style->ScaleX(100));
    EXPECT_EQ(spacer->GetMinimalHeight(), style->ScaleY(30));
    // The checks above use ScaleX on the expected side and would pass if it ignored the factor.
    // This one pins the number: 200 at "2.0", and anything else at "1.0".
    EXPECT_EQ(std::string(GetParam()) == "2.0", spacer->GetMinimalWidth() == 200);
}

TEST_P(StyleGeometryTest, TrackersAreNeverNarrowerThanTheirValueTexts)
{
    // A long text at one end, a short one at the other; the value now short.
    const char* const names[] = {"0 %", "50 %", "100.00% wet, 0.00% dry"};
    YWindow window("window");
    // Label and tracker share one row of two columns, so their minimal widths add up in the
    // window's minimal width.
    auto* grid = new YLayoutGrid(&window, 2);
    int32_t index = 0;
    auto* label = new YPanel(&window, "label");
    label->SetMinimalClientSize(200, 10);
    // Index 0 selects "0 %". A tracker sized for its current text alone would be too narrow for
    // the third one.
    auto* tracker = new YTracker(&window, "tracker", new YValueList(YValueRef<int32_t>::At(&index), names, 3), true);
    grid->AppendControl(label);
    grid->AppendControl(tracker);
    window.PlaceTree();
    YFont* font = style->GetFont(YStdFontNormal, nullptr, 0);
    ASSERT_NE(font, nullptr);
    const int32_t text = font->GetTextWidth(YString(names[2]));
    EXPECT_GE(tracker->GetMinimalWidth(), text);
    EXPECT_GE(tracker->GetCurrentWidth(), text);
    // The label's 200 is in style units and has to be scaled, while the text was measured with the
    // style's font and is already in pixels.
    EXPECT_GE(window.GetMinimalWidth(), style->ScaleX(200) + text);

    // However wide the tracker, a value box too narrow for its texts is
    // widened to them (the text never goes over the bar); short texts get
    // the style's box.
    const char* const shortNames[] = {"1", "2", "3"};
    int32_t shortIndex = 0;
    // This tracker supplies the reference: its texts are short, so its value box shows the width
    // the style gives by itself.
    auto* shortTracker =
        new YTracker(&window, "short", new YValueList(YValueRef<int32_t>::At(&shortIndex), shortNames, 3), true);
    (new YLayoutTop(&window))->AddControl(shortTracker);
    window.SetSizeX(style->ScaleX(1200));
    // The first placement already fixed sizes. They are dropped so that the next one takes in the
    // added row and the new window width.
    window.InvalidateSizes();
    window.PlaceTree();
    EXPECT_TRUE(shortTracker->ShowsValueButton());
    const YRect box = shortTracker->GetValueBox();
    ASSERT_FALSE(box.IsEmpty());
    // Wide enough for the style's box, which the long text does not fit.
    ASSERT_GE(tracker->GetCurrentWidth(), 2 * (box.right - box.left + 1));
    ASSERT_GT(text, box.right - box.left + 1);
    const YRect wide = tracker->GetValueBox();
    ASSERT_FALSE(wide.IsEmpty());
    EXPECT_GE(wide.right - wide.left + 1, text);
    // The box grows to the left: its right edge stays on the tracker's last pixel, for example 299
    // in a tracker 300 wide.
    EXPECT_EQ(wide.right, tracker->GetCurrentWidth() - 1);
    // The style and the control must agree on the rectangle, or the text would be drawn outside
    // the box the control reports.
    EXPECT_EQ(style->GetValueTextRect(*tracker), wide);
}

TEST_P(StyleGeometryTest, ColourFieldScalesWithTheStyleAndItsClicksFollow)
{
    YWindow window("window");
    auto* field = new YColorEditorField(&window, "field");
    (new YLayoutTop(&window))->AddControl(field);
    window.PlaceTree();
    const int32_t planeWidth = style->ScaleX(256), planeHeight = style->ScaleY(256);
    EXPECT_GE(field->GetCurrentWidth(), style->ScaleX(312));
    EXPECT_GE(field->GetCurrentHeight(), planeHeight);
    // The components keep their 256 steps whatever the scale.
    EXPECT_EQ(field->Plane().Width(), 256);
    // A click position in unscaled steps and the three components expected after it.
    struct Case
    {
        const char* name;
        int32_t mode;
        int32_t x, y; // in the plane's 256 steps
        int32_t hue, saturation, value;
    };
    // The cases build on each other. The plane sets saturation 100 and value 255 - 55 = 200 and
    // leaves hue at 0. The strip, at x 280 beyond the plane's 256 steps, sets hue 255 - 55 = 200
    // and keeps the other two. The corner then sets both to 255 and keeps hue 200.
    for (const Case& c : {Case{"plane", 0, 100, 55, 0, 100, 200}, Case{"strip", 0, 280, 55, 200, 100, 200},
                          Case{"plane corner", 0, 255, 0, 200, 255, 255}})
    {
        SCOPED_TRACE(c.name);
        field->SetSliderMode(c.mode);
        // Steps become pixels, aimed at the middle of a step. At "2.0" the plane is 512 wide, so
        // step 100 gives 200 + 1 = 201, the second of its two pixels; at "1.0" the added part is
        // 0. Multiplying before dividing avoids losing the fraction.
        const int32_t x = field->GetWindowX() + c.x * planeWidth / 256 + planeWidth / 512;
        const int32_t y = field->GetWindowY() + c.y * planeHeight / 256 + planeHeight / 512;
        window.DispatchEvent(WidgetMouse(YSystemEvent::LeftButtonDown, x, y));
        // The release ends the press, so the next case starts a new click.
        window.DispatchEvent(WidgetMouse(YSystemEvent::LeftButtonUp, x, y));
        EXPECT_EQ(field->GetHue(), c.hue);
        EXPECT_EQ(field->GetSaturation(), c.saturation);
        EXPECT_EQ(field->GetValue(), c.value);
    }
}

// Each parameterised test above runs once per factor, with a fresh style and manager.
INSTANTIATE_TEST_SUITE_P(SizeFactors, StyleGeometryTest, ::testing::Values("1.0", "2.0"));

TEST(StyleGeometry, RestyledWindowsTakeTheNewSizesAndKeepTheBuildersSizes)
{
    YTexturedStyle* style = YDefaultPackageStyle("2.0").release();
    YWindows* windows = YWindows::Create(nullptr, style, nullptr);
    ASSERT_NE(windows, nullptr);
    {
        // The inner block destroys the window while its manager still exists.
        YWindow window("window");
        auto* styled = new YButton(&window, "styled", YString("OK"));
        auto* built = new YButton(&window, "built", YString("Cancel"));
        // Sizes set by the builder are plain pixels: 60 stays 60 at both factors, while the other
        // button follows the style.
        built->SetSizeX(150);
        built->SetSizeY(60);
        (new YLayoutTop(&window))->AddControl(styled);
        (new YLayoutTop(&window))->AddControl(built);
        window.PlaceTree();
        const YPoint large = DefaultOf(*style, *styled);
        EXPECT_EQ(styled->GetSizeY(), large.y);
        EXPECT_EQ(built->GetSizeY(), 60);

        // The style object is reconfigured in place, so the manager's pointer to it stays valid.
        // Only the sizes already worked out are stale and need invalidating.
        YConfigureTestStyle(*style, "1.0");
        window.InvalidateSizes();
        const YPoint normal = DefaultOf(*style, *styled);
        // If both factors gave the same height, the next check could not tell a new size from an
        // old one.
        ASSERT_LT(normal.y, large.y);
        // No second PlaceTree comes before this: the size getter itself has to give the new
        // height.
        EXPECT_EQ(styled->GetSizeY(), normal.y);
        EXPECT_EQ(built->GetSizeY(), 60);
    }
    YSetGlobalWindows(nullptr);
    delete windows;
}

TEST(StyleGeometry, TreesUseTheirWindowsStyleElseTheManagersElseThePlainGeometry)
{
    // Built before any manager exists, this window starts on the plain geometry, where 10 units
    // are 10 pixels.
    YWindow window("window");
    EXPECT_EQ(dynamic_cast<const YStyleGeometry*>(&window.GetGeometry()), nullptr);
    EXPECT_EQ(window.ScaleX(10), 10);

    // The test keeps ownership, as the window is only handed a raw pointer. Declared after the
    // window, this style is destroyed first, so the window has to let go of it before the test
    // ends.
    std::unique_ptr<YTexturedStyle> own = YDefaultPackageStyle("2.0");
    YTexturedStyle* managed = YDefaultPackageStyle("1.0").release();
    YWindows* windows = YWindows::Create(nullptr, managed, nullptr);
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(&window.GetGeometry(), &managed->Geometry());
    // A manager's style also replaces the default geometry, not just that of its windows.
    EXPECT_EQ(&YControlGeometry::Default(), &managed->Geometry());

    YSetWidgetStyle(window, own.get());
    EXPECT_EQ(&window.GetGeometry(), &own->Geometry());
    EXPECT_EQ(window.ScaleX(10), 20);
    YSetWidgetStyle(window, nullptr);
    EXPECT_EQ(&window.GetGeometry(), &managed->Geometry());

    // A geometry the window names itself stays when its style is removed.
    YControlGeometry named(3);
    window.SetGeometry(&named);
    YSetWidgetStyle(window, nullptr);
    EXPECT_EQ(&window.GetGeometry(), &named);
    // The window holds the address of a local that is destroyed before it, so the pointer is taken
    // back here. It also clears the way for the fallback check at the end.
    window.SetGeometry(nullptr);

    YSetGlobalWindows(nullptr);
    delete windows;
    // The window outlives the manager here and must return to the plain geometry instead of
    // keeping the deleted style's.
    EXPECT_EQ(dynamic_cast<const YStyleGeometry*>(&window.GetGeometry()), nullptr);
}

// The cursor a control asks for is the style's cursor of that number, from
// the package; the window system is asked for it as the pointer moves.
TEST(StyleGeometry, ControlsShowTheStylesCursors)
{
    using Headless = YWindowSystemHeadless;
    YTexturedStyle* style = YDefaultPackageStyle("1.0").release();
    auto* system = new Headless();
    YWindows* windows = YWindows::Create(nullptr, style, system);
    ASSERT_NE(windows, nullptr);
    {
        YWindow window("window");
        auto* button = new YButton(&window, "button", YString("OK"));
        auto* edit = new YEdit(&window, "edit", YString("text"));
        auto* spacer = new YControl(&window, "spacer");
        spacer->SetControlType(YControlTypeEmpty);
        spacer->SetMinimalClientSize(100, 40);
        for (YControl* control : {static_cast<YControl*>(button), static_cast<YControl*>(edit), spacer})
            (new YLayoutTop(&window))->AddControl(control);
        window.PlaceTree();
        window.ShowWindow();
        YWindowClient* native = window.GetNativeWindow();
        ASSERT_NE(native, nullptr);
        system->InjectFocus(native);
        // Handles messages until none is left. The limit of ten rounds keeps a message that posts
        // another from hanging the test.
        const auto pump = [&] {
            for (int i = 0; i < 10 && system->ProcessMessages(nullptr) > 0; ++i) {
            }
        };
        pump();
        // Window coordinates of a control's middle: one at x 20 and 100 wide gives 70.
        const auto centre = [](const YControl& control) {
            return YPoint{control.GetWindowX() + control.GetCurrentWidth() / 2,
                          control.GetWindowY() + control.GetCurrentHeight() / 2};
        };
        struct Case
        {
            const char* name;
            YControl* over;
            int32_t forced;
            int32_t cursor;
        };
        // A forced value of -1 leaves the choice to the control. The last case repeats the edit
        // with a forced cursor, which must win over the I-beam.
        for (const Case& c : {Case{"button", button, -1, YStdCursorLink}, Case{"edit", edit, -1, YStdCursorIBeam},
                              Case{"passive space", spacer, -1, YStdCursorArrow},
                              Case{"forced over the edit", edit, YStdCursorWait, YStdCursorWait}})
        {
            SCOPED_TRACE(c.name);
            // Set before the move, because the cursor is chosen while the move is handled.
            windows->cursorOverride = c.forced;
            const YPoint at = centre(*c.over);
            system->InjectMouse(native, Headless::MsgMouseMove, at.x, at.y);
            pump();
            ASSERT_NE(system->CurrentCursor(), nullptr);
            // The very object the style holds under that number is expected, not a similar cursor.
            EXPECT_EQ(system->CurrentCursor(), style->GetCursor(c.cursor));
            EXPECT_GT(system->CurrentCursor()->bitmap.Width(), 0);
        }
        windows->cursorOverride = -1;
    }
    YSetGlobalWindows(nullptr);
    delete windows;
}

// A caption ends before the caption buttons: whole when it fits, else cut
// after its last whole word with an ellipsis (the real skin's fonts measure).
TEST(StyleGeometry, CaptionTextEndsBeforeTheButtonsWithAnEllipsis)
{
    YInstallCaptionButtonRelay();
    YTexturedStyle* style = YDefaultPackageStyle("1.0").release();
    YWindows* windows = YWindows::Create(nullptr, style, nullptr);
    ASSERT_NE(windows, nullptr);
    const std::string caption = "Oscillator (5.05)";
    struct Case
    {
        int32_t width;
        bool whole; // else whole or cut, whichever the room gives
    };
    // Widths from a cut inside the first word, through cuts inside the
    // version, to the whole caption.
    std::vector<Case> cases{{600, true}};
    // Fifteen widths, 250 to 390, join the one of 600. Fixed cut positions would depend on the
    // fonts, so these cases accept either outcome.
    for (int32_t width = 250; width < 400; width += 10)
        cases.push_back({width, false});
    bool cutAfterName = false;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        YWindow window("window");
        window.SetCaption(YString(caption.c_str()), YCaptionNormal);
        window.SetCaptionOptions(1);
        for (const char* name : {"Random", "Presets", "Bypass"})
            window.AddCaptionButton(new YCaptionButton(name, YString(name), -1, false));
        // The cases need exactly the widths they name, so this goes off before the sizes are set.
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
        window.SetSizeX(c.width);
        window.SetSizeY(120);
        window.PlaceTree();
        YTexturedStyle::ControlCaptionInstance* instance = YTexturedStyle::GetCaptionInstance(window);
        ASSERT_NE(instance, nullptr);
        // Starts at the window's width and shrinks to the leftmost visible button. Button
        // positions are relative to the panel: a panel at 180 with a button at 4 gives 184. The
        // assertion after the loop fails if no visible button was found.
        int32_t firstButton = c.width;
        for (const YControl* button : instance->panel->Children())
            if (button->IsVisible())
                firstButton = std::min(firstButton, instance->panel->GetPosX() + button->GetPosX());
        ASSERT_LT(firstButton, c.width);

        YCallDrawer drawer;
        style->PaintControl(window, drawer);
        // Points into the drawer's recorded calls, so nothing may be drawn while it is in use. The
        // last text call wins.
        const YCallDrawer::Call* text = nullptr;
        for (const YCallDrawer::Call& call : drawer.calls)
            if (call.what.rfind("text:", 0) == 0)
                text = &call;
        ASSERT_NE(text, nullptr);
        EXPECT_LT(text->rect.right, firstButton);
        const std::string shown = text->what.substr(5);
        if (c.whole || shown == caption) {
            EXPECT_EQ(shown, caption);
        } else {
            // A prefix of the caption, then the ellipsis (not ASCII: '?').
            ASSERT_GE(shown.size(), 2u);
            EXPECT_EQ(shown.back(), '?');
            // "Oscillator?" keeps "Oscillator", which a space follows in the caption, so it
            // passes. "Osc?" passes because it holds no space. "Oscillator (5?" would fail: a word
            // break came earlier, and the next character is a point.
            const std::string kept = shown.substr(0, shown.size() - 1);
            EXPECT_EQ(caption.rfind(kept, 0), 0u);
            // Whole words when a word break comes before the cut: only a
            // first word too long for the room is cut inside.
            EXPECT_TRUE(kept.size() < caption.size() && (caption[kept.size()] == ' ' || kept.find(' ') == std::string::npos)) << kept;
            EXPECT_NE(kept.back(), ' ');
            cutAfterName = cutAfterName || kept == "Oscillator";
            // The kept text is measured in the caption's own font and must fit the drawn
            // rectangle, whose edges are inclusive.
            const auto* definition = style->CaptionElement(YControlTypeWindow, YCaptionNormal);
            ASSERT_NE(definition, nullptr);
            EXPECT_LE(style->GetFont(definition->font, nullptr, 0)->GetTextWidth(
                          YString::YStringCopy8Bit(shown.substr(0, shown.size() - 1).c_str())),
                      text->rect.right - text->rect.left + 1);
        }
    }
    // Without this, the loop could pass with no width ever cutting at the word break.
    EXPECT_TRUE(cutAfterName) << "no width cut the caption inside its version";
    YSetGlobalWindows(nullptr);
    delete windows;
}
} // namespace
#endif
