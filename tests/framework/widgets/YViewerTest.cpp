#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YPanel.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YViewer.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/widgets/YContentTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <cmath>
#include <string>

namespace
{
class ViewerTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        YSetWidgetStyle(window, &style);
        YRect area;
        windows->WindowSystem()->GetWorkArea(area, nullptr);
        hw = (area.right - area.left + 1) / 2;
        hh = (area.bottom - area.top + 1) / 2;
        ASSERT_GT(hw, 0);
        ASSERT_GT(hh, 0);
    }
    // Words of four letters: 5 pixels a letter, lines 10 high, content
    // borders 2 and 1 (the test look).
    static YString Words(int32_t count)
    {
        YString text;
        for (int32_t i = 0; i < count; ++i)
            text = text + YString(i == 0 ? "abcd" : " abcd");
        return text;
    }
    int32_t HeightAt(YViewer& viewer, int32_t width, int32_t* used)
    {
        YDrawerUsingStyle<YDrawerToYBitmap> drawer(viewer.GetStatic(), style, nullptr, false);
        return viewer.GetStatic()->GetContentRef().GetHeightForWidth(drawer, width, used);
    }

    YContentTestStyle style;
    int32_t hw = 0, hh = 0;
};

TEST_F(ViewerTest, ATextInAWrappingStaticWithOnlyTheVerticalBar)
{
    auto* viewer = new YViewer(&window, "viewer", YContent(YString("Some help text"), 16 | 8), false);
    EXPECT_FALSE(viewer->GetHorizontalBar()->IsVisible());
    EXPECT_TRUE(viewer->GetVerticalBar()->IsVisible());
    EXPECT_EQ(viewer->GetControlType(), YControlTypePanel);
    ASSERT_EQ(viewer->GetLayouts().size(), 2u);
    EXPECT_NE(dynamic_cast<YLayoutOccupyBorder*>(viewer->GetLayouts()[1]), nullptr);
    YStatic* text = viewer->GetStatic();
    EXPECT_EQ(text->GetParent(), viewer->GetContainer());
    EXPECT_EQ(viewer->GetContainer()->GetClientControl(), text);
    EXPECT_EQ(text->GetContentRef()->textFormat & 16, 0);
    EXPECT_TRUE(text->IsPlastic());
    EXPECT_EQ(text->GetMinimalClientWidth(), 200);
    EXPECT_EQ(Text(text->GetContentRef().GetText()), "Some help text");
}

TEST_F(ViewerTest, AutomaticSizeTakesTheProportionsOfHalfTheScreen)
{
    // A short line: the area of the text in half-screen proportions, not
    // narrower than an eighth of the screen.
    auto* shortText = new YViewer(&window, "short", YContent(Words(3)), true);
    const int32_t width = 14 * 5 + 4, height = 10 + 2; // "abcd abcd abcd" and the borders
    const int32_t target =
        std::max(static_cast<int32_t>(std::trunc(std::sqrt(double(height) * width * hw / hh))), hw / 4);
    ASSERT_GE(target, width);
    EXPECT_EQ(shortText->GetStatic()->GetMinimalClientWidth(), width);
    EXPECT_EQ(shortText->GetStatic()->GetMinimalClientHeight(), height);
    EXPECT_EQ(shortText->GetMinimalClientWidth(), width);
    EXPECT_EQ(shortText->GetMinimalClientHeight(), height);

    // Far wider and taller than half the screen: wrapped at half its width
    // and held to half its height.
    const int32_t words = 4 * (hw / 25) * (hh / 10 + 2);
    auto* longText = new YViewer(&window, "long", YContent(Words(words)), true);
    int32_t used = 0;
    ASSERT_GT(HeightAt(*longText, hw, &used), hh);
    EXPECT_EQ(longText->GetMinimalClientWidth(), used);
    EXPECT_EQ(longText->GetMinimalClientHeight(), hh);

    // Wider than half the screen but not taller when wrapped: the box of the
    // wrapped text's area in half-screen proportions.
    const int32_t some = (hw / 25) * 3;
    auto* middle = new YViewer(&window, "middle", YContent(Words(some)), true);
    int32_t wrappedWidth = 0;
    const int32_t wrappedHeight = HeightAt(*middle, hw, &wrappedWidth);
    ASSERT_LE(wrappedHeight, hh);
    const int32_t box = std::max(
        static_cast<int32_t>(std::trunc(std::sqrt(double(wrappedHeight) * wrappedWidth * hw / hh))), hw / 4);
    int32_t boxWidth = 0;
    const int32_t boxHeight = HeightAt(*middle, box, &boxWidth);
    EXPECT_EQ(middle->GetMinimalClientWidth(), boxWidth);
    EXPECT_EQ(middle->GetMinimalClientHeight(), boxHeight);
    EXPECT_LT(boxWidth, hw);
}
TEST_F(ViewerTest, TheMeasuredPixelsBecomeStyleUnits)
{
    // At twice the size the same 74 x 12 pixels are 37 x 6 units.
    style.scaleX = 2.0;
    style.scaleY = 2.0;
    auto* viewer = new YViewer(&window, "viewer", YContent(Words(3)), true);
    EXPECT_EQ(viewer->GetMinimalClientWidth(), 37);
    EXPECT_EQ(viewer->GetMinimalClientHeight(), 6);
    EXPECT_EQ(viewer->GetStatic()->GetMinimalClientWidth(), 37);
}
} // namespace
