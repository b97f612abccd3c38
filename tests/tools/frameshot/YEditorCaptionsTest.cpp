// Captions a musician reads, at 100 % and 200 % as the host opens the
// editor: every editor's title is painted whole, inside its room before the
// caption buttons; each of the ring modulator's shape editors sits under
// its oscillator's name, painted above it and visible in the picture.
#include "framework/controls/YControl.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YFont.h"
#include "framework/shell/YEditorFrame.h"
#include "framework/shell/YPluginEditorRoot.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/framework/styles/YPackageStyleTestSupport.h"
#include "tests/framework/styles/YStyleTestSupport.h"
#include "tests/tools/frameshot/YFrameshotTestSupport.h"
#include "tools/frameshot/FrameshotHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace YEditorCaptionsTest {

// Every text a style paints, with the width its font gives it.
class TextDrawer : public YCallDrawer
{
public:
    struct Text
    {
        std::string text;
        YRect rect;
        int32_t width = -1;
    };

    TextDrawer() { clip = YRect{0, 0, 1 << 20, 1 << 20}; }

    int32_t AlignedTextOut(YGlyphSource& glyphs, const YRect& rect, const YString& text, uint32_t flags,
                           uint32_t colour, YColorOp mode) override
    {
        auto* font = dynamic_cast<YFont*>(&glyphs);
        texts.push_back(Text{YAscii(text), rect, font != nullptr ? font->GetTextWidth(text) : -1});
        return YCallDrawer::AlignedTextOut(glyphs, rect, text, flags, colour, mode);
    }

    std::vector<Text> texts;
};

std::vector<TextDrawer::Text> PaintedTexts(YControl& control)
{
    TextDrawer drawer;
    YStyle* style = YWidgetStyleOf(control);
    EXPECT_NE(style, nullptr);
    if (style != nullptr)
        style->PaintControl(control, drawer);
    return drawer.texts;
}

std::string ScaleName(double scale)
{
    return scale == 1.0 ? "At100" : "At200";
}

using TitleCase = std::tuple<const char*, double>;

class EditorTitle : public YFrameshotTest::HostTest, public ::testing::WithParamInterface<TitleCase>
{
};

// The title painted whole, in its room before the first caption button,
// the host given the width that holds it.
void ExpectWholeTitle(FrameshotHost& host, YPluginEditorRoot& root)
{
    const std::string title = YAscii(root.GetCaption());
    ASSERT_FALSE(title.empty());

    TextDrawer::Text painted;
    for (const TextDrawer::Text& t : PaintedTexts(root))
        if (t.rect.top < root.GetCurrentHeight() / 4 && t.text.rfind(title.substr(0, 3), 0) == 0)
            painted = t;
    // The whole title, not a shortened one.
    ASSERT_EQ(painted.text, title);
    ASSERT_GT(painted.width, 0);
    EXPECT_LE(painted.width, painted.rect.right - painted.rect.left + 1);
    int32_t firstButton = root.GetCurrentWidth();
    for (YControl* child : root.Children())
        if (YAscii(child->GetID()) == "CaptionPanel")
            for (YControl* button : child->Children())
                if (button->IsVisible())
                    firstButton = std::min(firstButton, button->GetWindowX() - root.GetWindowX());
    EXPECT_LT(painted.rect.left + painted.width - 1, firstButton);
    EXPECT_GE(host.EditorWidth(), root.GetCurrentWidth());
}

TEST_P(EditorTitle, ShowsWholeBeforeTheCaptionButtons)
{
    const auto [name, scale] = GetParam();
    const FrameshotProduct* product = FindFrameshotProduct(name);
    ASSERT_NE(product, nullptr);
    FrameshotInstallStyle(*product, Y_STYLE_DIR "/Default.yrf", scale);
    FrameshotHost host(*product);
    host.OpenEditor();
    ExpectWholeTitle(host, *host.Plugin().GetEditorFrame()->GetRoot());
}

// Opened at one size and restyled to the other while open, as the settings
// menu's style window does (every window restyled, then the host asked for
// the editor's new size), the title still shows whole.
TEST_P(EditorTitle, ShowsWholeAfterARestyleWhileOpen)
{
    const auto [name, scale] = GetParam();
    const FrameshotProduct* product = FindFrameshotProduct(name);
    ASSERT_NE(product, nullptr);
    FrameshotInstallStyle(*product, Y_STYLE_DIR "/Default.yrf", scale == 1.0 ? 2.0 : 1.0);
    FrameshotHost host(*product);
    host.OpenEditor();
    YPluginEditorRoot& root = *host.Plugin().GetEditorFrame()->GetRoot();
    auto* style = dynamic_cast<YTexturedStyle*>(YWidgetStyleOf(root));
    ASSERT_NE(style, nullptr);
    YConfigureTestStyle(*style, scale == 1.0 ? "1.0" : "2.0");
    YRestyleWindows(*style);
    host.Plugin().ChangeEditorSize(YEditorSize{root.GetCurrentWidth(), root.GetCurrentHeight()});
    host.Idle();
    ExpectWholeTitle(host, root);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, EditorTitle,
                         ::testing::Combine(::testing::ValuesIn(YFrameshotTest::Products()),
                                            ::testing::Values(1.0, 2.0)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + ScaleName(std::get<1>(info.param));
                         });

class ShapeEditorNames : public YFrameshotTest::HostTest, public ::testing::WithParamInterface<double>
{
};

TEST_P(ShapeEditorNames, EachEditorIsUnderItsOscillatorsName)
{
    const FrameshotProduct* product = FindFrameshotProduct("Pennick");
    ASSERT_NE(product, nullptr);
    FrameshotInstallStyle(*product, Y_STYLE_DIR "/Default.yrf", GetParam());
    FrameshotHost host(*product);
    host.OpenEditor();
    YPluginEditorRoot& root = *host.Plugin().GetEditorFrame()->GetRoot();
    const YBitmap picture = host.Capture();
    int32_t previousBottom = -1;
    for (int32_t k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        YControl* editor = FindControl(root, ("signaleditor" + std::to_string(k)).c_str());
        ASSERT_NE(editor, nullptr);
        YControl* group = editor->GetParent();
        ASSERT_NE(group, nullptr);
        const std::string name = "Oscillator " + std::to_string(k + 1) + " shape";
        const std::vector<TextDrawer::Text> texts = PaintedTexts(*group);
        const auto found =
            std::find_if(texts.begin(), texts.end(), [&](const TextDrawer::Text& t) { return t.text == name; });
        ASSERT_NE(found, texts.end());
        const YRect rect = found->rect;
        // Whole, above the editor, on the group's width.
        EXPECT_LE(found->width, rect.right - rect.left + 1);
        EXPECT_LE(rect.bottom, editor->GetPosY());
        EXPECT_GE(rect.left, 0);
        EXPECT_LT(rect.left + found->width, group->GetCurrentWidth());
        // The second name below the first editor.
        EXPECT_GT(group->GetWindowY() + rect.top, previousBottom);
        previousBottom = editor->GetWindowY() + editor->GetCurrentHeight();
        // Drawn: the text's box in the picture holds pixels of another
        // colour than its first one.
        const int32_t left = group->GetWindowX() + rect.left;
        const int32_t top = group->GetWindowY() + std::max(rect.top, 0);
        const int32_t bottom = std::min(group->GetWindowY() + rect.bottom, editor->GetWindowY() - 1);
        ASSERT_LT(top, bottom);
        ASSERT_LT(bottom, picture.Height());
        const uint32_t ground = picture.GetPixel(left, top) & 0xFFFFFFu;
        int32_t inked = 0;
        for (int32_t y = top; y <= bottom; ++y)
            for (int32_t x = left; x < left + found->width && x < picture.Width(); ++x)
                inked += (picture.GetPixel(x, y) & 0xFFFFFFu) != ground;
        EXPECT_GT(inked, found->width / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ShapeEditorNames, ::testing::Values(1.0, 2.0),
                         [](const auto& info) { return ScaleName(info.param); });

} // namespace YEditorCaptionsTest
