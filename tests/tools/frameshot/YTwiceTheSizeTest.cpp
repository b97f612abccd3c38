// 200 % is twice 100 %: every editor opened as a host opens it, and every
// stock dialog and shell window, has the same controls at both sizes, and
// each value box (tracker, edit, switcher), label, keyboard and (in the
// windows) button is about twice as tall at 200 % (at least 1.8 times: the
// fonts' line heights do not grow by exactly two) and sits about twice as
// far from its parent's top, with its text's line inside it; a window is
// at least 1.8 times as wide and as tall. The frame's bottom bar is left
// out: its row takes the height of its label, whose text is not yet sized
// in style units.
#include "framework/controls/YControl.h"
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "framework/dialogs/YFileDialog.h"
#include "framework/dialogs/YFileSelector.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/dialogs/YNoteWindow.h"
#include "framework/dialogs/YViewerWindow.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/shell/YEditorFrame.h"
#include "framework/shell/YMultiParameterEditor.h"
#include "framework/shell/YPluginEditorRoot.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YListBox.h"
#include "framework/widgets/YPiano.h"
#include "framework/widgets/YScroller.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/tools/frameshot/YFrameshotTestSupport.h"
#include "tools/dialogshot/DialogPages.h"
#include "tools/frameshot/FrameshotHost.h"
#include "tools/stylesheet/StyleSheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Box
{
    std::string path;
    int32_t type = 0;
    int32_t height = 0;
    int32_t textBox = 0;   // the height the text has: the value box of a tracker, else the box
    int32_t lineHeight = 0;
    int32_t top = 0;       // in the parent
};

bool IsBox(int32_t type, bool withButtons)
{
    return type == YControlTypeTracker || type == YControlTypeEdit || type == YControlTypeSwitcher ||
           (withButtons && type == YControlTypeButton);
}

// A static that shows a line of text: a label.
bool IsLabel(YControl& control)
{
    auto* label = dynamic_cast<YStatic*>(&control);
    return label != nullptr && dynamic_cast<YStaticMultiLine*>(label) == nullptr &&
           !label->GetContent().GetText().IsEmpty();
}

void Collect(YControl& control, const std::string& path, std::vector<Box>& boxes, const YControl* skipped,
             bool withButtons = false)
{
    if (!control.IsVisible() || &control == skipped)
        return;
    // The parameters' own rows, whether they scroll (in the scroller's
    // container) or not (in the plain container).
    // An unnamed control (a number the tree gave it) by its place among
    // its siblings.
    std::string name = Utf8(control.GetID());
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
        if (const YControl* parent = control.GetParent()) {
            const auto& siblings = parent->Children();
            name = "#" + std::to_string(std::find(siblings.begin(), siblings.end(), &control) - siblings.begin());
        } else {
            name = "window";
        }
    }
    std::string here = path + "/" + name;
    for (const char* scrolled : {"/MainPluginParameters/container/container", "/MainPluginParameters/fillcontainer"})
        if (here.size() >= std::strlen(scrolled) && here.compare(here.size() - std::strlen(scrolled), std::string::npos, scrolled) == 0)
            here = here.substr(0, here.size() - std::strlen(scrolled)) + "/MainPluginParameters/rows";
    const bool keys = dynamic_cast<YPiano*>(&control) != nullptr;
    if ((IsBox(control.GetControlType(), withButtons) || keys || IsLabel(control)) && control.GetCurrentHeight() > 0) {
        Box box{here, control.GetControlType(), control.GetCurrentHeight(), control.GetCurrentHeight(), 0,
                control.GetPosY()};
        if (auto* tracker = dynamic_cast<YTracker*>(&control)) {
            const YRect value = tracker->GetValueBox();
            if (!value.IsEmpty())
                box.textBox = value.bottom - value.top + 1;
        }
        std::unique_ptr<YDrawer> drawer = YMeasuringDrawer(control);
        YFont* font = keys ? nullptr : drawer->GetStdFont(-1);
        if (font != nullptr)
            box.lineHeight = font->LineHeight();
        boxes.push_back(box);
    }
    for (YControl* child : control.Children())
        Collect(*child, here, boxes, skipped, withButtons);
}

void ExpectTwiceTheSize(const std::vector<Box>& small, const std::vector<Box>& large)
{
    ASSERT_FALSE(small.empty());
    ASSERT_EQ(small.size(), large.size());
    for (size_t i = 0; i < small.size(); ++i) {
        ASSERT_EQ(small[i].path, large[i].path);
        EXPECT_GE(large[i].height * 5, small[i].height * 9)
            << large[i].path << ": " << small[i].height << " px at 100 %, " << large[i].height << " px at 200 %";
        // Two pixels of rounding on the way down.
        EXPECT_GE(large[i].top * 5 + 10, small[i].top * 9)
            << large[i].path << ": " << small[i].top << " px from the top at 100 %, " << large[i].top
            << " px at 200 %";
        EXPECT_GE(large[i].textBox, large[i].lineHeight) << large[i].path << ": its text is cut at 200 %";
        EXPECT_GE(small[i].textBox, small[i].lineHeight) << small[i].path << ": its text is cut at 100 %";
    }
}

// Opens a product's editor as a host does at a size factor and collects
// the boxes of what the callback builds over it.
class SizeTest : public YFrameshotTest::HostTest
{
protected:
    std::vector<Box> BoxesAt(const char* name, double scale,
                             const std::function<void(FrameshotHost&, std::vector<Box>&)>& collect)
    {
        const FrameshotProduct* product = FindFrameshotProduct(name);
        EXPECT_NE(product, nullptr);
        std::vector<Box> boxes;
        if (product == nullptr)
            return boxes;
        FrameshotInstallStyle(*product, Y_STYLE_DIR "/Default.yrf", scale);
        {
            FrameshotHost host(*product);
            host.OpenEditor();
            collect(host, boxes);
        }
        // The next size starts from a module and window manager of its own.
        TearDown();
        SetUp();
        return boxes;
    }
};

class TwiceTheSize : public SizeTest, public ::testing::WithParamInterface<const char*>
{
protected:
    std::vector<Box> Boxes(double scale)
    {
        return BoxesAt(GetParam(), scale, [](FrameshotHost& host, std::vector<Box>& boxes) {
            YEditorFrame& frame = *host.Plugin().GetEditorFrame();
            Collect(*frame.GetRoot(), std::string(), boxes, frame.GetBottomBar());
        });
    }
};

TEST_P(TwiceTheSize, BoxesScaleAndHoldTheirText)
{
    const std::vector<Box> small = Boxes(1.0);
    const std::vector<Box> large = Boxes(2.0);
    ExpectTwiceTheSize(small, large);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, TwiceTheSize, ::testing::ValuesIn(YFrameshotTest::Products()),
                         [](const auto& info) { return std::string(info.param); });

// Every stock dialog as the dialog pictures show it, the note and viewer
// windows, and the shell's windows over the oscillator (which has
// modulators).
struct Window
{
    const char* name;
    std::function<std::unique_ptr<YWindow>(YTarnwellAudioEffectPlugin&, YTexturedStyle&)> make;
};

std::vector<Window> Windows()
{
    std::vector<Window> windows;
    for (const char* page : {"message", "text", "fileopen", "filesave", "described", "style", "color", "progress"})
        windows.push_back({page, [page](YTarnwellAudioEffectPlugin&, YTexturedStyle& style) {
                               // The file dialog's folder of presets goes beside the picture, in
                               // the test's own data folder.
                               const char* data = std::getenv("XDG_DATA_HOME");
                               const std::filesystem::path picture =
                                   (data != nullptr ? std::filesystem::path(data) : std::filesystem::temp_directory_path()) /
                                   (std::string(page) + ".png");
                               return YBuildDialogPage(page, style, YString::YStringCopy8Bit(picture.c_str()));
                           }});
    windows.push_back({"note", [](YTarnwellAudioEffectPlugin&, YTexturedStyle&) -> std::unique_ptr<YWindow> {
                           return std::make_unique<YNoteWindow>(nullptr, YString("note"), YString(),
                                                                YContent(YString("Tell us what you miss.")));
                       }});
    windows.push_back({"viewer", [](YTarnwellAudioEffectPlugin&, YTexturedStyle&) -> std::unique_ptr<YWindow> {
                           return std::make_unique<YViewerWindow>(
                               nullptr, YString("viewer"),
                               YContent(YString("The preset \"Warm pad\" was saved in the folder \"Pads\" of the "
                                                "user presets.")),
                               YString());
                       }});
    for (YFrameshotTest::ShellWindow& shell : YFrameshotTest::ShellWindows()) {
        windows.push_back({shell.name, [make = shell.make](YTarnwellAudioEffectPlugin& plugin, YTexturedStyle&) {
                               return make(plugin);
                           }});
    }
    return windows;
}

// The controls of a window's tree, by path, whose rectangle leaves the
// area given (the window's client rectangle, inside its frame; the caption
// band's panel the whole window). The contents of a scrolling view may lie
// beyond it and are clipped: only the parts a window shows are checked.
void CollectOutside(const YControl& control, const YRect& client, const std::string& path,
                    std::vector<std::string>& outside)
{
    if (!control.IsVisible())
        return;
    const std::string here = path + "/" + Utf8(control.GetID());
    const int32_t left = control.GetWindowX(), top = control.GetWindowY();
    const int32_t right = left + control.GetCurrentWidth() - 1, bottom = top + control.GetCurrentHeight() - 1;
    if (control.GetCurrentWidth() > 0 && control.GetCurrentHeight() > 0 &&
        (left < client.left || top < client.top || right > client.right || bottom > client.bottom))
        outside.push_back(here + " at " + std::to_string(left) + "," + std::to_string(top) + " to " +
                          std::to_string(right) + "," + std::to_string(bottom) + " in " +
                          std::to_string(client.left) + "," + std::to_string(client.top) + " to " +
                          std::to_string(client.right) + "," + std::to_string(client.bottom));
    if (dynamic_cast<const YScroller*>(&control) != nullptr)
        return;
    for (const YControl* child : control.Children())
        CollectOutside(*child, client, here, outside);
}

class WindowTwiceTheSize : public SizeTest, public ::testing::WithParamInterface<Window>
{
protected:
    std::vector<std::string> outside;

    std::vector<Box> Boxes(double scale, YPoint& size)
    {
        return BoxesAt("Tessari", scale, [&](FrameshotHost& host, std::vector<Box>& boxes) {
            auto* style = dynamic_cast<YTexturedStyle*>(YWindows::Get()->Style());
            ASSERT_NE(style, nullptr);
            std::unique_ptr<YWindow> window = GetParam().make(host.Plugin(), *style);
            YSetWidgetStyle(*window, style);
            window->InvalidateSizes();
            window->PlaceTree();
            size = YPoint{window->GetCurrentWidth(), window->GetCurrentHeight()};
            Collect(*window, std::string(), boxes, nullptr, true);
            const YRect whole{0, 0, window->GetCurrentWidth() - 1, window->GetCurrentHeight() - 1};
            for (const YControl* child : window->Children())
                CollectOutside(*child, Utf8(child->GetID()) == "CaptionPanel" ? whole : window->GetFullClientRect(),
                               std::to_string(scale) + " ", outside);
        });
    }
};

TEST_P(WindowTwiceTheSize, BoxesScaleAndHoldTheirText)
{
    YPoint normal{}, twice{};
    const std::vector<Box> small = Boxes(1.0, normal);
    const std::vector<Box> large = Boxes(2.0, twice);
    EXPECT_GE(twice.x * 5, normal.x * 9) << normal.x << " px wide at 100 %, " << twice.x << " px at 200 %";
    EXPECT_GE(twice.y * 5, normal.y * 9) << normal.y << " px tall at 100 %, " << twice.y << " px at 200 %";
    ExpectTwiceTheSize(small, large);
    for (const std::string& control : outside)
        ADD_FAILURE() << control << " leaves its window";
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowTwiceTheSize, ::testing::ValuesIn(Windows()),
                         [](const auto& info) { return std::string(info.param.name); });

// Whether a pixel stands out from the ground (an icon's or a glyph's ink).
bool InkedAgainst(uint32_t pixel, uint32_t ground)
{
    for (int32_t shift = 0; shift < 24; shift += 8)
        if (std::abs(static_cast<int32_t>((pixel >> shift) & 0xFFu) - static_cast<int32_t>((ground >> shift) & 0xFFu)) > 48)
            return true;
    return false;
}

// The first (or, from the right, the last) column of a control's rectangle
// in a window picture that holds ink; -1 when none does.
int32_t InkedColumn(const YBitmap& picture, const YControl& control, bool fromRight)
{
    const int32_t left = control.GetWindowX(), top = control.GetWindowY();
    const int32_t right = left + control.GetCurrentWidth() - 1, bottom = top + control.GetCurrentHeight() - 1;
    const uint32_t ground = picture.GetPixel(left + 1, top + 1);
    for (int32_t i = 0; i <= right - left; ++i) {
        const int32_t x = fromRight ? right - i : left + i;
        for (int32_t y = top; y <= bottom; ++y)
            if (InkedAgainst(picture.GetPixel(x, y), ground))
                return x;
    }
    return -1;
}

// The message window's text starts a fixed gap after the picture drawn, the
// gap scaled with the style (twice as wide at 200 %, also at factors where
// the style draws a picture smaller than its box); centred in the window it
// stood far from the picture.
TEST_F(SizeTest, MessageTextStartsAScaledGapAfterItsPicture)
{
    constexpr double factors[] = {1.0, 2.0, 1.25, 1.5};
    int32_t gaps[4] = {-1, -1, -1, -1};
    for (int32_t i = 0; i < 4; ++i)
        BoxesAt("Tessari", factors[i], [&](FrameshotHost&, std::vector<Box>&) {
            auto* style = dynamic_cast<YTexturedStyle*>(YWindows::Get()->Style());
            ASSERT_NE(style, nullptr);
            std::unique_ptr<YWindow> window = YBuildDialogPage("message", *style, YString("message.png"));
            auto* message = dynamic_cast<YMessageDialogWindow*>(window.get());
            ASSERT_NE(message, nullptr);
            YSetWidgetStyle(*window, style);
            window->InvalidateSizes();
            window->PlaceTree();
            YBitmap picture(window->GetCurrentWidth(), window->GetCurrentHeight());
            picture.Fill(0xFF000000u);
            StyleSheet::PaintControlTree(*style, *window, picture);
            const int32_t pictureRight = InkedColumn(picture, message->GetImage(), true);
            const int32_t textLeft = InkedColumn(picture, message->GetMessage(), false);
            ASSERT_GE(pictureRight, 0);
            ASSERT_GT(textLeft, pictureRight);
            gaps[i] = textLeft - pictureRight;
        });
    // At 100 %: the picture's margin in its static, the layout borders and
    // the text's own border; centred, the text stood over 100 px away.
    EXPECT_GE(gaps[0], 20);
    EXPECT_LE(gaps[0], 56);
    EXPECT_GE(gaps[1], 2 * gaps[0] - 4) << gaps[0] << " px at 100 %, " << gaps[1] << " px at 200 %";
    EXPECT_LE(gaps[1], 2 * gaps[0] + 4) << gaps[0] << " px at 100 %, " << gaps[1] << " px at 200 %";
    // Each part of the gap rounds on its own: two pixels either way.
    for (int32_t i = 2; i < 4; ++i) {
        const double scaled = factors[i] * gaps[0];
        EXPECT_GE(gaps[i], scaled - 2) << gaps[0] << " px at 100 %, " << gaps[i] << " px at " << factors[i];
        EXPECT_LE(gaps[i], scaled + 2) << gaps[0] << " px at 100 %, " << gaps[i] << " px at " << factors[i];
    }
}

// The Multiparameter window's target list is wide enough for every
// parameter name of the equalizer (whose names are the longest) in the
// style's font, at 100 and 200 %, and the window still fits a small screen.
TEST_F(SizeTest, TheMultiparameterListHoldsTheLongestName)
{
    for (const double scale : {1.0, 2.0})
        BoxesAt("Quindle", scale, [&](FrameshotHost& host, std::vector<Box>&) {
            SCOPED_TRACE(scale);
            auto* style = dynamic_cast<YTexturedStyle*>(YWindows::Get()->Style());
            ASSERT_NE(style, nullptr);
            YMultiParameterEditor window(0, host.Plugin());
            YSetWidgetStyle(window, style);
            window.InvalidateSizes();
            window.PlaceTree();
            if (scale == 1.0) {
                EXPECT_LE(window.GetCurrentWidth(), 1366);
                EXPECT_LE(window.GetCurrentHeight(), 768);
            }
            YListBox& list = *window.GetTargetList();
            ASSERT_GE(list.GetItemCount(), 1);
            const YRect row = list.GetItemRect(0);
            const YRect check = list.GetCheckBoxRect(0);
            // The text's room in a row, as the rows draw it.
            const int32_t room = (row.right - 2) - (check.right + list.itemPadding + 2) + 1;
            std::unique_ptr<YDrawer> drawer = YMeasuringDrawer(list);
            YFont* font = drawer->GetStdFont(-1);
            ASSERT_NE(font, nullptr);
            YTarnwellAudioEffectPlugin& plugin = host.Plugin();
            ASSERT_GT(plugin.GetNumberOfParameters(), 0);
            YString longest;
            int32_t widest = 0;
            for (int32_t i = 0; i < plugin.GetNumberOfParameters(); ++i) {
                const YString name = plugin.GetParameterID(i);
                if (font->GetTextWidth(name) > widest) {
                    widest = font->GetTextWidth(name);
                    longest = name;
                }
            }
            EXPECT_LE(widest, room) << Utf8(longest) << " (" << widest << " px) is cut in a row " << room
                                    << " px wide";
        });
}

// The file dialog's folder tree opens on its first row, whole, and no
// connector line stands above the root's expander at either size.
TEST_F(SizeTest, TheFolderTreeOpensOnItsWholeFirstRow)
{
    for (const double scale : {1.0, 2.0})
        BoxesAt("Tessari", scale, [&](FrameshotHost&, std::vector<Box>&) {
            SCOPED_TRACE(scale);
            auto* style = dynamic_cast<YTexturedStyle*>(YWindows::Get()->Style());
            ASSERT_NE(style, nullptr);
            const char* data = std::getenv("XDG_DATA_HOME");
            const std::filesystem::path picture =
                (data != nullptr ? std::filesystem::path(data) : std::filesystem::temp_directory_path()) / "tree.png";
            std::unique_ptr<YWindow> window =
                YBuildDialogPage("fileopen", *style, YString::YStringCopy8Bit(picture.c_str()));
            auto* dialog = dynamic_cast<YFileDialog*>(window.get());
            ASSERT_NE(dialog, nullptr);
            YSetWidgetStyle(*window, style);
            window->InvalidateSizes();
            window->PlaceTree();
            YDirectoryTreeControl& tree = dialog->GetSelector().GetTree();
            ASSERT_NE(tree.GetRoot(), nullptr);
            EXPECT_EQ(tree.GetTopIndex(), 0);
            EXPECT_EQ(tree.GetFirstVisibleItem(), tree.GetRoot());
            YRect row{};
            ASSERT_EQ(tree.GetItemRect(tree.GetRoot(), row), 0);
            const YRect& active = tree.GetActiveRect();
            EXPECT_EQ(row.top, active.top);
            EXPECT_EQ(row.bottom - row.top + 1, tree.GetRowHeight());

            YBitmap image(window->GetCurrentWidth(), window->GetCurrentHeight());
            image.Fill(0xFF000000u);
            StyleSheet::PaintControlTree(*style, *window, image);
            // The expander's column over the row's top quarter, above the
            // expander's circle.
            const int32_t x0 = tree.GetWindowX() + active.left, y0 = tree.GetWindowY() + row.top;
            const uint32_t ground = image.GetPixel(tree.GetWindowX() + active.right - 1, y0 + 1);
            int32_t inked = 0;
            for (int32_t y = y0; y < y0 + tree.GetRowHeight() / 4; ++y)
                for (int32_t x = x0; x < x0 + tree.GetRowHeight() / 2; ++x)
                    inked += InkedAgainst(image.GetPixel(x, y), ground) ? 1 : 0;
            EXPECT_EQ(inked, 0) << "a line above the root";
        });
}

}  // namespace
