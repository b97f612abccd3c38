// Rich captions drawn through their content, and the double click on a
// caption panel.
#include "framework/controls/YPanel.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YContentCaption.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/styles/YStyleDocumentSupport.h"
#include "tests/framework/widgets/YContentTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
// The content test drawer that also records the standard fonts asked for.
class FontDrawer : public YContentTestDrawer
{
public:
    YFont* GetStdFont(int32_t index) override
    {
        fonts.push_back(index);
        return YContentTestDrawer::GetStdFont(index);
    }
    const Call* Find(const std::string& what) const
    {
        for (const Call& call : calls)
            if (call.what == what)
                return &call;
        return nullptr;
    }
    std::vector<int32_t> fonts;
};

TEST(YContentCaption, ACopyTakesTheCaptionFontColourAndAlignmentAndTheHeldContentStays)
{
    // A text beside a standard icon (16 x 12), content borders 2 and 1,
    // spacing 4, five pixels a character.
    const YContent content = YContent::WithIcon(YString("Bands"), 7, YContentData::ImageLeft);
    const auto caption = YContentCaption::Of(content);
    FontDrawer drawer;
    EXPECT_EQ(caption->GetWidth(drawer, YStdFontBold), 2 * 2 + 16 + 4 + 5 * 5);
    drawer.fonts.clear();
    caption->Draw(drawer, YRect{10, 0, 209, 29}, YStdFontBold, 0x80FFEEDDu);
    const auto* text = drawer.Find("text:Bands");
    const auto* icon = drawer.Find("image");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(icon, nullptr);
    // Left-aligned: the icon at the left border; vertically centred: the
    // 14-pixel content in the middle of 30.
    EXPECT_EQ(icon->rect.left, 12);
    EXPECT_EQ(text->rect.left, 12 + 16 + 4);
    EXPECT_EQ(text->rect.top, 9);
    EXPECT_EQ(text->value, 0x80FFEEDDu);
    EXPECT_EQ(drawer.fonts, std::vector<int32_t>(drawer.fonts.size(), YStdFontBold));
    EXPECT_FALSE(drawer.fonts.empty());
    // The control's content itself is never changed.
    EXPECT_EQ(content->fontIndex, -1);
    EXPECT_EQ(content->textColourIndex, 0);
    EXPECT_EQ(content->alignment, YContentData::AlignFill);
    EXPECT_EQ(content.ReferenceCount(), 2);

    // Rich text: unstyled runs in the caption font.
    YContent rich;
    rich.Private().SetSTMLText(YString("Bands <i>of</i> six"));
    FontDrawer richDrawer;
    EXPECT_EQ(YContentCaption::Of(rich)->GetWidth(richDrawer, YStdFontLarge1), 2 * 2 + 5 * 12);
    EXPECT_NE(std::find(richDrawer.fonts.begin(), richDrawer.fonts.end(), YStdFontLarge1), richDrawer.fonts.end());
    EXPECT_NE(std::find(richDrawer.fonts.begin(), richDrawer.fonts.end(), YStdFontItalic), richDrawer.fonts.end());
}

// The textured style counting the controls it prepared and has not
// released since.
class CountingStyle : public YTexturedStyle
{
public:
    void PrepareControl(YControl& control) override
    {
        live[&control] = YAsciiOf(control.GetID());
        YTexturedStyle::PrepareControl(control);
    }
    void ReleaseControl(YControl& control) override
    {
        live.erase(&control);
        YTexturedStyle::ReleaseControl(control);
    }
    static std::string YAsciiOf(const YString& text) { return Text(text); }
    // The identifiers of the live controls, sorted.
    std::vector<std::string> Live() const
    {
        std::vector<std::string> names;
        for (const auto& entry : live)
            names.push_back(entry.second);
        std::sort(names.begin(), names.end());
        return names;
    }

    std::map<const YControl*, std::string> live;
};

// A window whose style draws window and panel captions 20 pixels high.
class CaptionPanelTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        YStyleDocumentBuilder document;
        for (const char* name : {"window", "panel"})
            document.Element(name).FindSubItem("normalcaption")->SetAttributeInt("captionheight", 20);
        document.Load(style);
        YSetWidgetStyle(window, &style);
    }
    void TearDown() override
    {
        YSetWidgetStyle(window, nullptr);
        WidgetTest::TearDown();
    }
    // A double click (and its release) at a window point, then delivery.
    void DoubleClick(int32_t x, int32_t y, bool release = true)
    {
        window.DispatchEvent(WidgetMouse(YSystemEvent::LeftDoubleClick, x, y));
        if (release)
            window.DispatchEvent(WidgetMouse(YSystemEvent::LeftButtonUp, x, y));
        windows->ProcessEvents();
    }
    // Left in the control's caption panel, away from its buttons.
    void DoubleClickCaption(YControl& control)
    {
        const YTexturedStyle::ControlCaptionInstance* instance = YTexturedStyle::GetCaptionInstance(control);
        ASSERT_NE(instance, nullptr);
        DoubleClick(instance->panel->GetWindowX() + 2, instance->panel->GetWindowY() + 2);
    }

    CountingStyle style;
};

TEST_F(CaptionPanelTest, ADoubleClickOnACaptionCollapsesTheGroupOrMaximisesTheWindow)
{
    window.SetFlag(YControl::FlagResizableX, true);
    window.SetFlag(YControl::FlagResizableY, true);
    window.SetCaption(YString("Editor"), YCaptionNormal);
    auto* group = new YPanel(&window, "group");
    group->SetCaption(YString("Bands"), YCaptionNormal);
    group->SetFlag(YControl::FlagCollapsable, true);
    Place(*group, 10, 40, 200, 100);
    if (!ShowNativeWindow(window))
        GTEST_SKIP() << "no display to create windows on";
    windows->WindowSystem()->ProcessMessages(nullptr);

    DoubleClickCaption(*group);
    EXPECT_TRUE(group->IsCollapsed());
    EXPECT_FALSE(window.IsMaximized());
    DoubleClickCaption(*group);
    EXPECT_FALSE(group->IsCollapsed());

    // On the group's collapse button (slot 4) the panel does nothing.
    const YTexturedStyle::ControlCaptionInstance* instance = YTexturedStyle::GetCaptionInstance(*group);
    const YControl* collapse = instance->buttons[4];
    ASSERT_NE(collapse, nullptr);
    ASSERT_TRUE(collapse->IsVisible());
    // (Its release would be the button's own click.)
    DoubleClick(collapse->GetWindowX() + 1, collapse->GetWindowY() + 1, false);
    EXPECT_FALSE(group->IsCollapsed());

    // The window is not collapsable: its caption maximises and restores it.
    DoubleClickCaption(window);
    EXPECT_TRUE(window.IsMaximized());
    DoubleClickCaption(window);
    EXPECT_FALSE(window.IsMaximized());
    // Without the caption option it stays.
    window.SetCaptionOptions(1);
    window.PlaceTree();
    DoubleClickCaption(window);
    EXPECT_FALSE(window.IsMaximized());
}

TEST_F(CaptionPanelTest, ARichCaptionReplacesTheTextUntilTheNextCaptionText)
{
    auto* group = new YPanel(&window, "group");
    group->SetCaption(YString("Bands"), YCaptionNormal);
    Place(*group, 10, 40, 200, 100);
    YContent rich;
    rich.Private().SetSTMLText(YString("<b>Bands</b> of six"));
    const auto caption = YContentCaption::Of(rich);
    group->SetCaptionContent(caption);
    EXPECT_EQ(group->GetCaptionContent(), caption);
    // The rich caption is what a copy shows.
    EXPECT_EQ(static_cast<const YContentCaption&>(*group->GetCaptionContent()).Content()->richText.get(),
              rich->richText.get());
    group->SetCaption(YString("Bands"), YCaptionNormal);
    EXPECT_EQ(group->GetCaptionContent(), nullptr);
}
TEST_F(CaptionPanelTest, TheStyleReleasesEveryControlItPreparedWhenTheControlGoesOrTheStyleChanges)
{
    window.SetCaption(YString("Editor"), YCaptionNormal);
    auto* group = new YPanel(&window, "group");
    group->SetCaption(YString("Bands"), YCaptionNormal);
    group->SetFlag(YControl::FlagCollapsable, true);
    auto* inner = new YPanel(group, "inner");
    inner->SetPosition(5, 25);
    inner->SetSizeX(50);
    inner->SetSizeY(30);
    auto* other = new YPanel(&window, "other");
    other->SetPosition(10, 150);
    other->SetSizeX(50);
    other->SetSizeY(30);
    Place(*group, 10, 40, 200, 100);
    ASSERT_NE(YTexturedStyle::GetCaptionInstance(*group), nullptr);
    const std::vector<std::string> before = style.Live();
    ASSERT_NE(std::find(before.begin(), before.end(), "inner"), before.end());
    ASSERT_NE(std::find(before.begin(), before.end(), "Collapse"), before.end());

    // Deleting the group releases it, its child, its caption panel and the
    // panel's buttons; the rest stays prepared.
    delete group;
    std::vector<std::string> after = style.Live();
    for (const char* gone : {"group", "inner", "Collapse"})
        EXPECT_EQ(std::count(after.begin(), after.end(), gone), 0) << gone;
    EXPECT_EQ(std::count(after.begin(), after.end(), "other"), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), "CaptionPanel"), 1);

    // Another style: the first one drops all it made, the window's caption
    // panel with it.
    YTexturedStyle plain;
    YSetWidgetStyle(window, &plain);
    EXPECT_TRUE(style.Live().empty());
    EXPECT_EQ(YTexturedStyle::GetCaptionInstance(window), nullptr);
    YSetWidgetStyle(window, &style);
    window.PlaceTree();
    EXPECT_FALSE(style.Live().empty());
    YSetWidgetStyle(window, nullptr);
    EXPECT_TRUE(style.Live().empty());

    // A window destroyed while styled releases its whole tree.
    {
        YWindow closing;
        closing.SetCaption(YString("Closing"), YCaptionNormal);
        YSetWidgetStyle(closing, &style);
        auto* child = new YPanel(&closing, "child");
        child->SetCaption(YString("Child"), YCaptionNormal);
        closing.PlaceTree();
        EXPECT_FALSE(style.Live().empty());
    }
    EXPECT_TRUE(style.Live().empty());
}
} // namespace
