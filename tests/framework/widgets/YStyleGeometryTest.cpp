// Windows take their sizes, borders and caption bands from the window
// manager's style (the rendered "Default" package) at both size factors:
// no window sets a geometry of its own. The package is rendered natively.
#ifndef _WIN32
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YStyleGeometry.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/styles/YPackageStyleTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
YPoint DefaultOf(YStyle& style, YControl& control)
{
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
        style = YDefaultPackageStyle(GetParam()).release();
        windows = YWindows::Create(nullptr, style, nullptr);
        ASSERT_NE(windows, nullptr);
    }
    void TearDown() override
    {
        YSetGlobalWindows(nullptr);
        delete windows;
    }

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
    for (YControl* control : {static_cast<YControl*>(tracker), static_cast<YControl*>(edit), static_cast<YControl*>(panel)})
        (new YLayoutTop(&window))->AddControl(control);
    auto* grid = new YLayoutGrid(panel, 1);
    auto* gridTracker = new YTracker(panel, "gridTracker", IntValue(number).release(), true);
    grid->AppendControl(gridTracker);
    window.PlaceTree();

    EXPECT_EQ(&window.GetGeometry(), &style->Geometry());
    const int32_t band = style->GetCaptionHeight(YControlTypeWindow, YCaptionNormal, false);
    ASSERT_GT(band, 0);
    YRect outer, inner;
    style->GetContentRects(window, outer, inner);
    EXPECT_EQ(inner.top, band);
    EXPECT_GE(tracker->GetPosY(), band);
    // The skin's heights, not the font's or nothing.
    EXPECT_EQ(tracker->GetSizeY(), DefaultOf(*style, *tracker).y);
    EXPECT_EQ(edit->GetSizeY(), DefaultOf(*style, *edit).y);
    int32_t minimalWidth = 0, minimalHeight = 0;
    style->GetMinimalContentSize(*gridTracker, minimalWidth, minimalHeight);
    EXPECT_GE(gridTracker->GetSizeY(), style->AddBorders(*gridTracker, true, minimalHeight));
    EXPECT_GT(gridTracker->GetSizeY(), 0);
    // The panel holds its grid row inside its own frame.
    EXPECT_GE(panel->GetMinimalHeight(), style->AddBorders(*panel, true, gridTracker->GetSizeY()));
    // The window's minimal height holds the band and every row.
    EXPECT_GE(window.GetMinimalHeight(), band + tracker->GetSizeY() + edit->GetSizeY() + panel->GetMinimalHeight());

    // Placing prepared the caption panel with its close button.
    YTexturedStyle::ControlCaptionInstance* caption = YTexturedStyle::GetCaptionInstance(window);
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(caption->panel, nullptr);
    EXPECT_TRUE(caption->panel->IsVisible());
    EXPECT_GT(caption->panel->GetSizeX(), 0);
    ASSERT_NE(caption->buttons[0], nullptr);
    EXPECT_TRUE(caption->buttons[0]->IsVisible());
    EXPECT_TRUE(window.GetFlag(YControl::FlagStylePartsExist));
}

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
    EXPECT_EQ(std::string(GetParam()) == "2.0", spacer->GetMinimalWidth() == 200);
}

INSTANTIATE_TEST_SUITE_P(SizeFactors, StyleGeometryTest, ::testing::Values("1.0", "2.0"));

TEST(StyleGeometry, RestyledWindowsTakeTheNewSizesAndKeepTheBuildersSizes)
{
    YTexturedStyle* style = YDefaultPackageStyle("2.0").release();
    YWindows* windows = YWindows::Create(nullptr, style, nullptr);
    ASSERT_NE(windows, nullptr);
    {
        YWindow window("window");
        auto* styled = new YButton(&window, "styled", YString("OK"));
        auto* built = new YButton(&window, "built", YString("Cancel"));
        built->SetSizeX(150);
        built->SetSizeY(60);
        (new YLayoutTop(&window))->AddControl(styled);
        (new YLayoutTop(&window))->AddControl(built);
        window.PlaceTree();
        const YPoint large = DefaultOf(*style, *styled);
        EXPECT_EQ(styled->GetSizeY(), large.y);
        EXPECT_EQ(built->GetSizeY(), 60);

        YConfigureTestStyle(*style, "1.0");
        window.InvalidateSizes();
        const YPoint normal = DefaultOf(*style, *styled);
        ASSERT_LT(normal.y, large.y);
        EXPECT_EQ(styled->GetSizeY(), normal.y);
        EXPECT_EQ(built->GetSizeY(), 60);
    }
    YSetGlobalWindows(nullptr);
    delete windows;
}

TEST(StyleGeometry, TreesUseTheirWindowsStyleElseTheManagersElseThePlainGeometry)
{
    YWindow window("window");
    EXPECT_EQ(dynamic_cast<const YStyleGeometry*>(&window.GetGeometry()), nullptr);
    EXPECT_EQ(window.ScaleX(10), 10);

    std::unique_ptr<YTexturedStyle> own = YDefaultPackageStyle("2.0");
    YTexturedStyle* managed = YDefaultPackageStyle("1.0").release();
    YWindows* windows = YWindows::Create(nullptr, managed, nullptr);
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(&window.GetGeometry(), &managed->Geometry());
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
    window.SetGeometry(nullptr);

    YSetGlobalWindows(nullptr);
    delete windows;
    EXPECT_EQ(dynamic_cast<const YStyleGeometry*>(&window.GetGeometry()), nullptr);
}
} // namespace
#endif
