/*
 * Measures how dialogs are laid out: where buttons and the text field land, whether a dialog
 * restyled to another size factor matches one built at that factor, and whether sizes in a window
 * description grow with the style. Small builder functions return each kind of dialog together
 * with pointers to its buttons, so the same loops can check them all. The first tests run on the
 * fixture's style with sizes set by hand, the later ones on a package style that is reconfigured
 * between "1.0" and "2.0". Positions mean something only after PlaceTree, so each check sets the
 * style, builds the dialog, places it and then reads the rectangles.
 */
#include "framework/dialogs/YDialogXmlTypes.h"
#include "framework/dialogs/YEditTextDialog.h"
#include "framework/dialogs/YFileDialog.h"
#include "framework/dialogs/YFileSelector.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/widgets/YButton.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/dialogs/YDialogTestSupport.h"
#ifndef _WIN32
#include "tests/framework/styles/YPackageStyleTestSupport.h"

#include <stdlib.h>
#endif

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
class DialogWindowTest : public DialogTest
{
protected:
    // The style's default sizes of buttons and edits, as a skin at a size
    // factor gives them.
    void SetDefaultSizes(int32_t factor)
    {
        // The cast is unchecked, so it relies on the fixture having installed a DialogTestStyle.
        // Factor 2 gives buttons of 144 by 44 and edits of 160 by 44.
        auto& style = static_cast<DialogTestStyle&>(*windows->Style());
        style.defaultSizes[YControlTypeButton] = {72 * factor, 22 * factor};
        style.defaultSizes[YControlTypeEdit] = {80 * factor, 22 * factor};
    }
};

// A built dialog with its buttons in row order, the confirming one first. The window is owned
// here, while the buttons belong to its tree, so the pointers are good only as long as this object
// lives.
struct Dialog
{
    std::unique_ptr<YWindow> window;
    std::vector<YButton*> buttons;
};

Dialog Question(YControl& owner)
{
    auto window = YMessageDialogWindow::Make(YMessageDialogWindow::Kind::Question,
                                             YContent(YString("Replace the preset?")), &owner, "");
    // Taken while the local pointer still owns the window. Moving the unique_ptr into the Dialog
    // does not move the window object, so the button addresses stay valid.
    std::vector<YButton*> buttons{&window->GetButton(0), &window->GetButton(1)};
    return Dialog{std::move(window), buttons};
}

Dialog TextEntry(YControl& owner)
{
    auto window = std::make_unique<YEditTextDialog>(&owner, YContent(YString("Name:")), YString("Warm pad"), true,
                                                    YString("New preset"), nullptr, false, false);
    // GetCancel already returns a pointer here, unlike GetOk, so only the first needs its address
    // taken.
    std::vector<YButton*> buttons{&window->GetOk(), window->GetCancel()};
    return Dialog{std::move(window), buttons};
}

TEST_F(DialogWindowTest, ButtonsKeepTheirSizeInARowAtTheRight)
{
    // The builder is a plain function pointer, which lets one loop body check both kinds of dialog
    // at both factors.
    struct Case
    {
        const char* name;
        Dialog (*make)(YControl&);
        int32_t factor;
    };
    for (const Case& c : {Case{"question", Question, 1}, Case{"question", Question, 2},
                          Case{"text entry", TextEntry, 1}, Case{"text entry", TextEntry, 2}})
    {
        SCOPED_TRACE(testing::Message() << c.name << " at " << c.factor);
        // Set before the dialog is built, so that no size from the previous round's factor enters
        // its layout.
        SetDefaultSizes(c.factor);
        Dialog dialog = c.make(owner);
        YWindow& window = *dialog.window;
        window.InvalidateSizes();
        window.PlaceTree();
        const YButton& first = *dialog.buttons[0];
        const YButton& second = *dialog.buttons[1];
        for (const YButton* button : dialog.buttons)
        {
            // The default size, not a share of the window's width.
            EXPECT_EQ(button->GetCurrentWidth(), 72 * c.factor);
            EXPECT_EQ(button->GetCurrentHeight(), 22 * c.factor);
            EXPECT_EQ(button->GetPosY(), first.GetPosY());
            // The 6 px below the row do not grow with the factor: a button 22 px high starts 28 px
            // above the window's bottom edge, one 44 px high starts 50 px above it.
            EXPECT_EQ(button->GetPosY() + button->GetCurrentHeight() + 6, window.GetCurrentHeight());
        }
        // In order, 8 px apart, the last 8 px from the right edge.
        EXPECT_EQ(first.GetPosX() + first.GetCurrentWidth() + 8, second.GetPosX());
        // Together with the gap this fixes both positions from the right: at factor 1 the buttons
        // start 160 and 80 px from the window's right edge, at factor 2 they start 304 and 152 px
        // from it.
        EXPECT_EQ(second.GetPosX() + second.GetCurrentWidth() + 8, window.GetCurrentWidth());
    }
}

TEST_F(DialogWindowTest, TextEntryFieldIsAsHighAsTheStyleMakesEdits)
{
    for (const int32_t factor : {1, 2})
    {
        SetDefaultSizes(factor);
        Dialog dialog = TextEntry(owner);
        dialog.window->InvalidateSizes();
        dialog.window->PlaceTree();
        // The downcast holds because TextEntry always builds a YEditTextDialog.
        const YEdit& editor = static_cast<YEditTextDialog&>(*dialog.window).GetEditor();
        EXPECT_EQ(editor.GetCurrentHeight(), 22 * factor);
        // Directly above the buttons, inside its 5 px border.
        EXPECT_EQ(editor.GetPosY() + editor.GetCurrentHeight() + 5 + 6, dialog.buttons[0]->GetPosY());
    }
}

TEST_F(DialogWindowTest, WithoutAStyleSizeButtonsFollowTheirContent)
{
    // No default size: the row still keeps the buttons at the right edge.
    Dialog dialog = Question(owner);
    // SetDefaultSizes is deliberately not called in this test, so the button widths have to come
    // from somewhere other than a style default.
    dialog.window->InvalidateSizes();
    dialog.window->PlaceTree();
    const YButton& last = *dialog.buttons[1];
    // Two buttons that shared the row's width would each take about half of it, so a width below
    // half rules out stretching.
    EXPECT_LT(last.GetCurrentWidth(), dialog.window->GetCurrentWidth() / 2);
    EXPECT_EQ(last.GetPosX() + last.GetCurrentWidth() + 8, dialog.window->GetCurrentWidth());
}

#ifndef _WIN32
// Every shown control of the tree with its place and size, in tree order
// (the window by its size: it was centred on the screen at its first size).
std::vector<std::string> Rectangles(const YControl& control)
{
    // A hidden control returns no rows at all, which leaves out its whole subtree, even children
    // that are themselves marked visible.
    if (!control.IsVisible())
        return {};
    const std::string size = std::to_string(control.GetCurrentWidth()) + "x" + std::to_string(control.GetCurrentHeight());
    std::vector<std::string> rows{control.GetParent() == nullptr
                                      ? "window " + size
                                      : Text(control.GetID()) + " " + std::to_string(control.GetPosX()) + "," +
                                            std::to_string(control.GetPosY()) + " " + size};
    // Each level puts two more blanks in front of its rows, so the text records the nesting too: a
    // control with the same rectangle under another parent compares as different. A direct child
    // "ok" at 10,20 would read "  ok 10,20 72x22".
    for (const YControl* child : control.Children())
        for (std::string& row : Rectangles(*child))
            rows.push_back("  " + row);
    return rows;
}

// The file dialog over the restyle test's empty folder.
std::string restyleFolder;

// Reads restyleFolder when called, so the folder has to be set first. The builder signature shared
// with the other dialogs leaves no room for a path argument.
Dialog FileOpen(YControl& owner)
{
    auto window = std::make_unique<YFileDialog>("OpenPreset", false, YString("Open preset"), nullptr,
                                                YString::YStringCopy8Bit(restyleFolder.c_str()),
                                                YFileSelector::DefaultFlags);
    window->SetOwner(&owner);
    std::vector<YButton*> buttons{&window->GetOk(), &window->GetCancel()};
    return Dialog{std::move(window), buttons};
}

// A dialog built at one size factor and restyled to the other is laid out
// exactly as the same dialog built there (the real skin), both ways; at
// 200 % it is twice as wide as at 100 %.
TEST(DialogRestyle, ADialogRestyledToAnotherFactorIsLaidOutAsOneBuiltThere)
{
    // After release the test holds the style only as a raw pointer, which it goes on
    // reconfiguring. It deletes the YWindows object the style is handed to, never the style
    // itself.
    YTexturedStyle* style = YDefaultPackageStyle("1.0").release();
    YWindows* windows = YWindows::Create(nullptr, style, nullptr);
    ASSERT_NE(windows, nullptr);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ydialogrestyle-XXXXXX";
    // mkdtemp replaces the six X characters in the buffer it is given, so it needs a writable
    // copy. Afterwards the string holds the name of the folder that was really made.
    std::string pattern = folder.string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    restyleFolder = pattern;
    {
        // The inner block makes sure that the owner and every dialog are destroyed before the
        // YWindows object is deleted below.
        YTestWindow owner;
        owner.SetSizeX(400);
        owner.SetSizeY(300);
        struct Case
        {
            const char* name;
            Dialog (*make)(YControl&);
            const char* from;
            const char* to;
        };
        for (const Case& c : {Case{"question", Question, "2.0", "1.0"}, Case{"text entry", TextEntry, "2.0", "1.0"},
                              Case{"file", FileOpen, "2.0", "1.0"}, Case{"question", Question, "1.0", "2.0"},
                              Case{"text entry", TextEntry, "1.0", "2.0"}, Case{"file", FileOpen, "1.0", "2.0"}})
        {
            SCOPED_TRACE(testing::Message() << c.name << " from " << c.from << " to " << c.to);
            // The reference comes first: a dialog built directly at the target factor. Its
            // rectangles are kept as text, so later changes of the shared style cannot alter what
            // is expected.
            YConfigureTestStyle(*style, c.to);
            Dialog there = c.make(owner);
            there.window->PlaceTree();
            const std::vector<std::string> expected = Rectangles(*there.window);

            YConfigureTestStyle(*style, c.from);
            Dialog restyled = c.make(owner);
            restyled.window->PlaceTree();
            // Guards the comparison: if both factors gave the same button height, the restyled
            // dialog would match without having been laid out anew.
            ASSERT_NE(restyled.buttons[0]->GetCurrentHeight(), there.buttons[0]->GetCurrentHeight());
            const bool toNormal = std::strcmp(c.to, "1.0") == 0;
            // Which of the two dialogs is the 100 % one depends on the direction, so they are
            // sorted by factor before the widths are compared.
            const YWindow& normal = toNormal ? *there.window : *restyled.window;
            const YWindow& large = toNormal ? *restyled.window : *there.window;
            EXPECT_EQ(large.GetCurrentWidth(), 2 * normal.GetCurrentWidth());
            // The style object is shared, so it has to be at the target factor before the window
            // is restyled from it.
            YConfigureTestStyle(*style, c.to);
            // At the size it opened at, a window takes the new style's.
            YRestyleWindow(*restyled.window);
            EXPECT_EQ(Rectangles(*restyled.window), expected);
        }
        // A file dialog the user made larger keeps its size when restyled
        // down, and grows to the new minimum when restyled up.
        for (const char* to : {"1.0", "2.0"})
        {
            SCOPED_TRACE(to);
            const char* from = std::strcmp(to, "1.0") == 0 ? "2.0" : "1.0";
            YConfigureTestStyle(*style, from);
            Dialog dialog = FileOpen(owner);
            dialog.window->PlaceTree();
            const YPoint enlarged{dialog.window->GetCurrentWidth() + 100, dialog.window->GetCurrentHeight() + 60};
            dialog.window->ResizeTo(enlarged.x, enlarged.y);
            // Shows that the enlargement was really taken. Otherwise the maximum below would be
            // compared with a size the window never had.
            ASSERT_EQ(dialog.window->GetCurrentWidth(), enlarged.x);
            YConfigureTestStyle(*style, to);
            YRestyleWindow(*dialog.window);
            Dialog fresh = FileOpen(owner);
            fresh.window->PlaceTree();
            // If the dialog opens W wide at 100 %, it is 2W at 200 %. Going down, 2W + 100 exceeds
            // the fresh W and is kept; going up, W + 100 gives way to 2W as soon as W is more than
            // 100.
            EXPECT_EQ(dialog.window->GetCurrentWidth(), std::max(enlarged.x, fresh.window->GetCurrentWidth()));
            EXPECT_EQ(dialog.window->GetCurrentHeight(), std::max(enlarged.y, fresh.window->GetCurrentHeight()));
        }
    }
    std::filesystem::remove_all(restyleFolder);
    // The global pointer is cleared before the object goes, so nothing can reach a deleted
    // YWindows through it.
    YSetGlobalWindows(nullptr);
    delete windows;
}

// A window description is written for 100 %: its sizes grow with the
// style, so a tracker of "sizey" 20 is 40 px tall at 200 % and holds its
// value's line.
TEST(DialogRestyle, ADescribedWindowsSizesAreStyleUnits)
{
    static const char description[] = R"(<window caption="Level" minclientsizex="200">
  <grid columns="2"><static text="Level"/><tracker id="level" sizey="20"><value type="percents" value="0.7"/></tracker></grid>
</window>)";
    YTexturedStyle* style = YDefaultPackageStyle("1.0").release();
    YWindows* windows = YWindows::Create(nullptr, style, nullptr);
    ASSERT_NE(windows, nullptr);
    YDialogXmlTypes::Install();
    struct Placed
    {
        int32_t height, valueBox, line;
    };
    // Builds the described window from scratch at one scale and returns the tracker's measures.
    // Everything it creates dies with the call, so the two scales share only the style.
    auto place = [&](const char* scale) {
        YConfigureTestStyle(*style, scale);
        YMemoryStream stream;
        // The minus one leaves out the string's terminating zero, so that only markup is parsed.
        stream.AttachData(description, static_cast<int32_t>(sizeof description - 1));
        YXmlItem element;
        element.Load(stream);
        YDialogWindow window{YString("described")};
        window.LoadProperties(element);
        YSetWidgetStyle(window, style);
        window.PlaceTree();
        // A std::function, because the lambda has to call itself by name. The search goes depth
        // first and stops at the first tracker, of which the description has just one.
        std::function<YTracker*(YControl&)> find = [&](YControl& control) -> YTracker* {
            if (auto* tracker = dynamic_cast<YTracker*>(&control))
                return tracker;
            for (YControl* child : control.Children())
                if (YTracker* tracker = find(*child))
                    return tracker;
            return nullptr;
        };
        YTracker* tracker = find(window);
        // An ASSERT here would not compile, as it returns without a value and this lambda returns
        // a Placed. So the failure is recorded and zero measures are returned.
        EXPECT_NE(tracker, nullptr);
        if (tracker == nullptr)
            return Placed{};
        // The edges of the box are inclusive, hence the plus one in the height below: top 0 and
        // bottom 39 make 40 px.
        const YRect box = tracker->GetValueBox();
        std::unique_ptr<YDrawer> drawer = YMeasuringDrawer(*tracker);
        // Without a value box beside the bar the value is written in the tracker.
        return Placed{tracker->GetCurrentHeight(), box.IsEmpty() ? tracker->GetCurrentHeight() : box.bottom - box.top + 1,
                      drawer->GetStdFont(-1)->LineHeight()};
    };
    const Placed normal = place("1.0");
    const Placed large = place("2.0");
    EXPECT_EQ(normal.height, 20);
    EXPECT_EQ(large.height, 40);
    // Compares the room for the value with the line height of the font at the same scale, so text
    // that grew faster than its box would show up here.
    EXPECT_GE(large.valueBox, large.line);
    YSetGlobalWindows(nullptr);
    delete windows;
}
#endif
} // namespace
