/*
 * Checks the built-in help of controls from the single control up to the window that shows it.
 * GetHelp fills a YXmlItem with attributes and hint items, YCollectHelp joins the help texts of a
 * window's buttons and children, YComposeControlHelp turns both into a markup page, and
 * YShowControlHelp hands that page to the viewer. The tests follow the same path, comparing exact
 * strings at the first three stages. For the last stage the fixture swaps in a runner that copies
 * the viewer's properties into its fields, so no modal loop starts. Only the final test, built
 * where _WIN32 is not defined, runs the viewer's own loop with injected keys.
 */
#include "framework/controls/YCaptionButton.h"
#include "framework/core/YException.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YComboEdit.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YHelpViewerWindow.h"
#include "framework/widgets/YListBox.h"
#include "framework/widgets/YMultiLineEdit.h"
#include "framework/widgets/YProgressBar.h"
#include "framework/widgets/YRotator.h"
#include "framework/widgets/YSplitter.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTabSet.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YTreeControl.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YVector2DEditor.h"
#include "framework/widgets/YViewer.h"
#include "framework/widgets/YZoomer.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#ifndef _WIN32
#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#endif

#include <functional>
#include <string>
#include <vector>

namespace
{
// The markup at the start of each composed page. Even a control with nothing to say yields exactly
// this text, which is why YComposeControlHelp reports content through a separate flag.
constexpr const char* Preamble =
    "<tagset name=\"name\"><b><cred></tagset><tagset name=\"shortcut\"><p><cgreen></tagset>"
    "<tagset name=\"shortcutnop\"><cgreen></tagset><tagset name=\"control\"><cgreen></tagset>"
    "<tagset name=\"value\"><cgreen></tagset><tagset name=\"reference\"><cred><i></tagset>"
    "<tagset name=\"symbol\"><cgreen></tagset><tagset name=\"example\"><i></tagset>"
    "<tagset name=\"range\"><cgreen></tagset>";
// Stands before each collected help text, the first one included, so three texts give three
// separators and no texts give an empty string.
constexpr const char* Separator = "<justify><s/></justify>";
// First and last of the five hints that the single-line and multi-line edits share. The combo edit
// also starts with E1 but ends with C1 as its sixth.
constexpr const char* E1 = "<control>Shift+arrows/home/end</control> modifies selection.";
constexpr const char* E5 = "<control>Ctrl+Tab</control> inserts a tabulator character. This combination is "
                           "provided because tab key alone moves keyboard focus to the next control.";
constexpr const char* C1 = "<control>Up, Down or Space key</control> or a click on the button shows the menu.";
// Tracker and knob share these hints. T1 to T4 remain when typed entry is off, and T5 appears only
// with it on.
constexpr const char* T1 = "<control>Click/drag using left mouse button</control> to change the value.";
// Comparisons are exact, so the lower-case "end key" and "a maximal one" here must stay different
// from the wording in I6.
constexpr const char* T4 = "<control>Home key</control> configures minimal possible value, conversely <control>end "
                           "key</control> setups a maximal one.";
constexpr const char* T5 = "<control>Shift + left mouse button</control> lets you edit the value as text.";
constexpr const char* I1 = "<control>Click/drag using left mouse button</control> to change the bottom limit.";
constexpr const char* I6 = "<control>Home key</control> configures minimal possible value, conversely <control>End "
                           "key</control> setups maximal one to the bottom limit. Hold <control>Alt key</control> to "
                           "apply remarked tasks to the top limit.";
// First hint of both the list box and the tree. Their last hints differ: the tree says "topmost
// item" where the list box says "first item".
constexpr const char* L1 = "<control>Left mouse button</control> selects an item. If you click on a check-box, the "
                           "item will be checked/unchecked.";
constexpr const char* N5 =
    "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one.";
// The trailing space is part of the expected attribute, and on a composed page the first list item
// follows it directly.
constexpr const char* EditDescription = "Edit control provides standard way to specify any kind of text string. It "
                                        "can have limited length or limited set of allowed characters. ";
// Expected at the end of the page for a whole window, but not on the pages of single controls.
constexpr const char* F1Hint = "Move mouse cursor on a control and press F1 to get detailed info about it. If the F1 "
                               "key is captured by another application, try using Ctrl+F1, Shift+F1 or another "
                               "combination.";

// Returns the hint texts in document order. A wrongly named item is reported but still collected,
// because the fatal ASSERT macros cannot be used in a function that returns a value.
std::vector<std::string> Hints(const YXmlItem& document)
{
    std::vector<std::string> hints;
    for (int32_t i = 0; i < document.GetSubItemCount(); ++i)
    {
        EXPECT_EQ(Text(document.GetSubItem(i)->GetName()), "controlitem");
        hints.push_back(Text(document.GetSubItem(i)->GetText()));
    }
    return hints;
}

// A missing attribute reads as "(none)", so a test can tell it from one that is present but empty.
std::string Attribute(YXmlItem& document, const char* name)
{
    return document.HasAttribute(name) ? Text(document.GetAttribute(name)) : std::string("(none)");
}

// Holds what the viewer was given at its latest showing. Call RecordViewer before showing help;
// the fields are overwritten by each showing, while the counter adds up until a test resets it.
class ControlHelpTest : public WidgetTest
{
protected:
    void TearDown() override
    {
        // The installed runner may capture the fixture or locals of a test, so it must be removed
        // before those captures could be used again.
        YSetHelpViewerRunner(nullptr);
        WidgetTest::TearDown();
    }
    // Records what the help viewer would show instead of running it.
    void RecordViewer()
    {
        YSetHelpViewerRunner([this](YWindow& viewer) {
            ++shown;
            // The cast holds because the tests reach this runner only through the help functions,
            // which pass a YHelpViewerWindow.
            auto& help = static_cast<YHelpViewerWindow&>(viewer);
            identifier = Text(help.GetID());
            caption = Text(help.GetCaption());
            owner = help.GetOwner();
            minimalHeight = help.GetMinimalClientHeight();
            autoSave = help.GetFlag(YControl::FlagAutoSaveState);
            // Read here because the forced cursor is put back once the runner returns, so
            // afterwards the value during the showing can no longer be seen.
            cursorWhileShown = windows->cursorOverride;
            const YContent& content = help.GetViewer()->GetStatic()->GetContentRef();
            richText = (content->flags & YContentData::HasRichText) != 0;
            text = Text(content.GetText());
            // Answers like a viewer closed with OK, so the caller continues at once without
            // waiting for input.
            return YButton::ModalOk;
        });
    }
    int32_t shown = 0;
    std::string identifier, caption, text;
    YWindow* owner = nullptr;
    int32_t minimalHeight = 0;
    // Starts as true, the opposite of what the viewer test expects, so that check cannot pass on
    // an untouched field.
    bool autoSave = true;
    bool richText = false;
    int32_t cursorWhileShown = 0;
};

// Walks a table with one row for each kind of control and compares its name, its description, the
// number of hints and the first and last of them.
TEST_F(ControlHelpTest, EveryKindNamesItselfAndListsItsHints)
{
    YValueDouble low(YValueRef<double>(1), 0.0, 10.0), high(YValueRef<double>(5), 0.0, 10.0),
        knob(YValueRef<double>(1), 0.0, 10.0), choice(YValueRef<double>(1), 0.0, 10.0);
    // One row of expectations. With a hint count of 0 the first and last texts are null and are
    // not read; with a count of 1, as for the vector editor, both name the same hint.
    struct Case
    {
        const char* name;
        YControl* control;
        const char* controlName;
        const char* description; // null: not set; "" only checked to be there
        size_t hints;
        const char* first;
        const char* last;
    } cases[] = {
        {"progress bar", new YProgressBar(&window, "p", 0, 100), "Progress-bar",
         "Progressbar shows state during a time consuming operation. The operation shall finish when the percentage "
         "reaches 100%.",
         0, nullptr, nullptr},
        {"edit", new YEdit(&window, "e"), "Edit", EditDescription, 5, E1, E5},
        {"multi-line edit", new YMultiLineEdit(&window, "m"), "Edit", EditDescription, 5, E1, E5},
        {"combo edit", new YComboEdit(&window, "c"), "Combo-edit",
         "Combo-edit control is editable like normal editor, however you can use button located on the right side "
         "to show a menu containing predefined values ",
         6, E1, C1},
        {"switcher", new YSwitcher(&window, "w", &choice, false), "Switcher",
         "Switcher is an alternative to tracker or knob controls, but it has only a limited set of values.", 2,
         "<control>Left mouse button</control> shows a menu with list of all possible values. This function might "
         "be unavailable in certain cases when the number of possible values is too high.",
         "<control>Up</control> and <control>down</control> arrow keys, <control>buttons</control> in the control "
         "and <control>mouse-wheel</control> increase or decrease the value."},
        {"tracker", new YTracker(&window, "t", &low, false), "Tracker", "", 5, T1, T5},
        {"interval tracker", new YTracker(&window, "i", &low, false, &high, false), "Interval tracker", "", 6, I1,
         I6},
        {"knob", new YRotator(&window, "k", &knob, false), "Knob",
         "Knob is an alternative to trackers, which simulates physical knobs.", 5, T1, T5},
        {"zoomer", new YZoomer(&window, "z"), "Zoomer",
         "Zoomer provides a simple way to zoom and move in an enlargeable view. ", 3,
         "<control>Plus (+) button</control> zooms-in.",
         "<control>Slash (/) button</control> zooms to default ratio, which typically means full zoom-out."},
        {"tab set", new YTabSet(&window, "s", false), "Tab-set",
         "Tab-set is typically used whereever there is too much to edit, but not enough space to fit. It can be "
         "also used to switch between possible alternatives.",
         4, "<control>Left mouse button</control> selects a tab.",
         "Click on one of the buttons on the border to scroll in the control and show currently invisible tabs."},
        {"splitter", new YSplitter(&window, "sp", false), "Splitter",
         "Splitter is typically used to subdivide an area between multiple editors. ", 2,
         "<control>Drag a separator</control> to resize a row or column.",
         "<control>Drag a crossing of two separators</control> to resize all affected rows and columns."},
        {"vector editor", new YVector2DEditor(&window, "v"), "Vector editor",
         "Vector editor is a simple control used to specify a 2D vector.", 1,
         "<control>Click/drag using left mouse button</control> to set the vector direction.",
         "<control>Click/drag using left mouse button</control> to set the vector direction."},
        {"list box", new YListBox(&window, "l"), "Listbox", nullptr, 5, L1,
         "<control>Home</control> key selects the first item, <control>End</control> selects the last one."},
        {"tree", new YTreeControl(&window, "n"), "Tree-control", nullptr, 5, L1, N5},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        EXPECT_TRUE(k.control->HasItemHelp());
        YXmlItem document;
        k.control->GetHelp(document);
        EXPECT_EQ(Attribute(document, "info"), "(none)");
        EXPECT_EQ(Attribute(document, "controlname"), k.controlName);
        // Null must be tested before the pointer is dereferenced. The three outcomes are:
        // attribute absent, attribute equal to the given text, and attribute present with its
        // wording left open, as for the trackers.
        if (k.description == nullptr)
            EXPECT_EQ(Attribute(document, "control"), "(none)");
        else if (*k.description != 0)
            EXPECT_EQ(Attribute(document, "control"), k.description);
        else
            EXPECT_NE(Attribute(document, "control"), "(none)");
        const std::vector<std::string> hints = Hints(document);
        // Fatal on purpose: front() and back() below are undefined on an empty vector, so a wrong
        // count must stop the test first.
        ASSERT_EQ(hints.size(), k.hints);
        if (k.hints > 0)
        {
            EXPECT_EQ(hints.front(), k.first);
            EXPECT_EQ(hints.back(), k.last);
        }
        // The own help text comes first as "info".
        k.control->SetHelp("<b>Own</b> text");
        // A fresh item is needed because GetHelp adds to what is already there, so reusing the
        // first one would mix both fillings.
        YXmlItem withText;
        k.control->GetHelp(withText);
        EXPECT_EQ(Attribute(withText, "info"), "<b>Own</b> text");
    }
}

// Shows that the hints depend on the control's current options, read when GetHelp is called, and
// not just on its class. Here whole lists are compared, so order and wording of the middle hints
// count too.
TEST_F(ControlHelpTest, TypedEntryAndListOptionsDecideTheHints)
{
    YValueDouble low(YValueRef<double>(1), 0.0, 10.0), high(YValueRef<double>(5), 0.0, 10.0);
    YTracker single(&window, "t", &low, false);
    YTracker interval(&window, "i", &low, false, &high, false);
    YRotator knob(&window, "k", &low, false);
    // Typed entry is on by default. This pins the starting point, so the shorter lists below can
    // be put down to switching it off.
    EXPECT_TRUE(single.editable && interval.editable && knob.editable);
    single.editable = false;
    knob.editable = false;
    interval.editable = false;
    YListBox plain(&window, "l"), both(&window, "b");
    both.multiSelect = true;
    both.itemMovable = true;
    struct Case
    {
        const char* name;
        YControl* control;
        std::vector<std::string> hints;
    } cases[] = {
        {"tracker without typed entry", &single,
         {T1, "<control>Right mouse button</control> selects default value.",
          "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle "
          "mouse button</control> or using <control>left mouse button while holding Ctrl</control> modifies the "
          "value more accurately.",
          T4}},
        {"knob without typed entry", &knob, {}},
        {"interval without typed entry", &interval,
         {I1, "<control>Click/drag using right mouse button</control> to change the top limit.",
          "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle "
          "mouse button</control> or using <control>left mouse button while holding Ctrl</control> modifies the "
          "bottom limit more accurately.",
          I6}},
        {"list box, moving and multiple selection", &both,
         {L1, "<control>Left mouse button drag</control> changes the order of items by moving selected item(s).",
          "<control>Mouse-wheel</control> scrolls the view.",
          "<control>Arrow keys</control>, <control>page-up</control> and <control>page-down</control> move the "
          "selection.",
          "<control>Space</control> checks or unchecks selected item(s).",
          "<control>Home</control> key selects the first item, <control>End</control> selects the last one.",
          "<control>Click with Ctrl</control> switches items selection state.",
          "<control>Click with Shift</control> selects all items from the clicked one to the selected one."}},
    };
    // The knob must give exactly the tracker's four hints, so its empty list is filled from the
    // first row. This has to happen before the loop, and the tracker must stay at index 0 and the
    // knob at 1.
    cases[1].hints = cases[0].hints;
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        YXmlItem document;
        k.control->GetHelp(document);
        EXPECT_EQ(Hints(document), k.hints);
    }
    YXmlItem multi;
    both.GetHelp(multi);
    // Multiple selection changes the name as well as the hints; a plain list box calls itself
    // "Listbox".
    EXPECT_EQ(Attribute(multi, "controlname"), "Multi-selection listbox");
    // The interval's typed-entry hints sit after I1 and I3.
    interval.editable = true;
    // The same control is asked again after its option changed, into a new item so that the four
    // earlier hints are not counted.
    YXmlItem typed;
    interval.GetHelp(typed);
    const std::vector<std::string> hints = Hints(typed);
    // The four hints from the table plus two for typed entry. The order is I1, typed bottom value,
    // right-button drag, typed top value, mouse wheel, I6, which puts the typed ones at indexes 1
    // and 3.
    ASSERT_EQ(hints.size(), 6u);
    EXPECT_EQ(hints[1], "<control>Shift + left mouse button</control> lets you edit the bottom value as text.");
    EXPECT_EQ(hints[3], "<control>Shift + right mouse button</control> lets you edit the top value as text.");
    // The single tracker uses the right button for the default value, but the interval tracker
    // uses it to drag the top limit, so the default-value hint must not show up here.
    for (const std::string& hint : hints)
        EXPECT_EQ(hint.find("selects default value"), std::string::npos);
}

// Fixes the merging rule that composite pages rely on: hints are appended, while attributes are
// replaced by the control that fills the item last.
TEST_F(ControlHelpTest, OneDocumentFilledTwiceKeepsHintsInOrderAndTheLastInfo)
{
    YEdit child(&window, "e");
    YZoomer parent(&window, "z");
    child.SetHelp("child text");
    parent.SetHelp("parent text");
    YXmlItem document;
    child.GetHelp(document);
    parent.GetHelp(document);
    EXPECT_EQ(Attribute(document, "info"), "parent text");
    EXPECT_EQ(Attribute(document, "controlname"), "Zoomer");
    const std::vector<std::string> hints = Hints(document);
    // Five hints from the edit followed by three from the zoomer, so index 5 is the zoomer's first
    // hint.
    ASSERT_EQ(hints.size(), 8u);
    EXPECT_EQ(hints[0], E1);
    EXPECT_EQ(hints[5], "<control>Plus (+) button</control> zooms-in.");
    // An empty help text of the last control keeps the earlier "info".
    parent.SetHelp("");
    YXmlItem kept;
    child.GetHelp(kept);
    parent.GetHelp(kept);
    EXPECT_EQ(Attribute(kept, "info"), "child text");
    // A control without a class of its own and without text fills nothing.
    YTestControl bare(&window);
    // Checks that GetHelp adds neither an attribute nor an item here, not even an empty "info".
    YXmlItem empty;
    bare.GetHelp(empty);
    EXPECT_FALSE(bare.HasItemHelp());
    EXPECT_EQ(empty.GetAttributeCount(), 0);
    EXPECT_EQ(empty.GetSubItemCount(), 0);
}

// Builds a window with shown, hidden and silent parts, then checks which texts are collected and
// in what order.
TEST_F(ControlHelpTest, CollectionTakesShownButtonsVisibleChildrenAndDescendsIntoGroups)
{
    auto* button = new YCaptionButton("pin", "Pin", -1, true);
    button->help = "button help";
    window.AddCaptionButton(button);
    auto* hiddenButton = new YCaptionButton("x", "X", -1, false);
    hiddenButton->help = "hidden button help";
    hiddenButton->Set(YCaptionButton::Visible, false);
    window.AddCaptionButton(hiddenButton);
    // A visible button without help. It must leave no trace, not even a separator.
    window.AddCaptionButton(new YCaptionButton("quiet", "Q", -1, false));
    auto* first = new YEdit(&window, "first");
    first->SetHelp("first help");
    auto* hidden = new YTestControl(&window);
    hidden->SetHelp("hidden help");
    hidden->SetVisible(false);
    auto* group = new YPanel(&window, "group");
    // For this group the collected text contains its child's help and not the group's own.
    group->SetFlag(YControl::FlagHelpButtonRule, true);
    group->SetHelp("group's own help");
    auto* inner = new YTestControl(group);
    inner->SetHelp("inner help");
    new YTestControl(&window); // no help: nothing
    auto* last = new YTestControl(&window);
    last->SetHelp("last help");

    const std::string s = Separator;
    // The caption button comes first, then the children in the order they were created, with the
    // inner control's text at its group's position. The hidden button, the hidden control and the
    // two silent parts add nothing.
    EXPECT_EQ(Text(YCollectHelp(window)),
              s + "button help" + s + "first help" + s + "inner help" + s + "last help");
    // Closing the group removes "inner help", and the group's own text does not step in for it.
    group->SetFlag(YControl::FlagIncludeChildHelp, false);
    EXPECT_EQ(Text(YCollectHelp(window)), s + "button help" + s + "first help" + s + "last help");
    // On the window itself the flag also drops the caption button's help, so the result is empty
    // and has no separator.
    window.SetFlag(YControl::FlagIncludeChildHelp, false);
    EXPECT_EQ(Text(YCollectHelp(window)), "");
}

// Compares complete pages. A help text gives the meaning part and a control's own description
// gives the usage part; the "Control meaning" heading appears only when both exist.
TEST_F(ControlHelpTest, PagesFollowTheDocumentAndTheCollectedTexts)
{
    const std::string heading = "<center invert=1 singleline=1><l2>";
    const std::string usage = heading + "General control usage</l2></center><tr><td><justify></justify>";
    auto* edit = new YEdit(&window, "edit");
    edit->SetHelp("Name of the preset");
    auto* bar = new YProgressBar(&window, "bar", 0, 100);
    auto* plain = new YTestControl(&window);
    plain->SetHelp("Plain text");
    auto* bare = new YTestControl(&window);
    // The list part is built from GetHelp itself, so this test checks how hints are placed on the
    // page and leaves their wording to the tests above.
    std::string editItems;
    {
        YXmlItem document;
        edit->GetHelp(document);
        for (const std::string& hint : Hints(document))
            editItems += "<li>" + hint + "</li>";
    }
    // Guards the expected value: with no hints collected, the page comparison would only prove
    // that an empty list matches an empty list.
    ASSERT_NE(editItems.find(E5), std::string::npos);
    struct Case
    {
        const char* name;
        YControl* control;
        bool content;
        std::string page;
    } cases[] = {
        {"edit with help text", edit, true,
         std::string(Preamble) + heading + "Control meaning</l2></center>" + Separator + "Name of the preset" +
             "<p/>" + usage + EditDescription + editItems + "</td></tr>"},
        {"progress bar without text", bar, true,
         std::string(Preamble) + usage +
             "Progressbar shows state during a time consuming operation. The operation shall finish when the "
             "percentage reaches 100%.</td></tr>"},
        {"text alone", plain, true, std::string(Preamble) + Separator + "Plain text"},
        {"nothing", bare, false, Preamble},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // Starts as the opposite of the expected answer, so the check below fails if the function
        // leaves the flag untouched.
        bool hasContent = !k.content;
        EXPECT_EQ(Text(YComposeControlHelp(*k.control, hasContent)), k.page);
        EXPECT_EQ(hasContent, k.content);
    }
    // The whole window: its own text, every child's text and the F1 hint.
    window.SetHelp("The window");
    bool hasContent = false;
    // The window page joins texts only: the edit's description and hints are left out, and the
    // progress bar and the bare control, having no text, add nothing.
    EXPECT_EQ(Text(YComposeControlHelp(window, hasContent)),
              std::string(Preamble) + Separator + "The window" + Separator + "Name of the preset" + Separator +
                  "Plain text" + "<p/><p><i><cgreen>" + F1Hint + "</cgreen></i></p>");
    EXPECT_TRUE(hasContent);
}

// A part flagged to use its parent's help gets the page of the composite, yet its own hints stay
// in the list ahead of the composite's.
TEST_F(ControlHelpTest, PartsWithParentHelpShowTheCompositePageWithTheirHintsFirst)
{
    auto* composite = new YZoomer(&window, "composite");
    composite->SetHelp("The zoom of the view");
    auto* part = new YEdit(composite, "part");
    part->SetHelp("part text");
    part->SetFlag(YControl::FlagUseParentHelp, true);
    YXmlItem expected;
    part->GetHelp(expected);
    composite->GetHelp(expected);
    bool hasContent = false;
    const std::string page = Text(YComposeControlHelp(*part, hasContent));
    EXPECT_TRUE(hasContent);
    EXPECT_NE(page.find("The zoom of the view"), std::string::npos);
    EXPECT_EQ(page.find("part text"), page.rfind("part text")); // once: collected as the composite's child
    // Searching with the list tag in front finds the hints as list items, so comparing the two
    // positions compares their order in the list.
    const size_t edit = page.find(std::string("<li>") + E1), zoom = page.find("<li><control>Plus (+) button");
    ASSERT_NE(edit, std::string::npos);
    ASSERT_NE(zoom, std::string::npos);
    EXPECT_LT(edit, zoom);
    EXPECT_NE(page.find("Zoomer provides a simple way"), std::string::npos);
    // Both controls have a description, but only the composite's is shown, in line with the rule
    // that the last filled control keeps the attribute.
    EXPECT_EQ(page.find(EditDescription), std::string::npos);
}

// Follows YShowControlHelp through its outcomes: nothing shown, a help page, the apology, a
// throwing viewer and markup that cannot be parsed.
TEST_F(ControlHelpTest, ViewerShowsHelpOrTheApologyAndPutsTheForcedCursorBack)
{
    RecordViewer();
    auto* edit = new YEdit(&window, "edit");
    edit->SetHelp("Name of the preset");
    auto* bare = new YTestControl(&window);
    // A value different from the -1 expected while the viewer is up, so both the release of the
    // forced cursor and its return can be observed.
    windows->cursorOverride = 11;

    YShowControlHelp(0, nullptr);
    YShowControlHelp(0, bare);
    EXPECT_EQ(shown, 0) << "F1 without help shows nothing";

    YShowControlHelp(0, edit);
    ASSERT_EQ(shown, 1);
    EXPECT_EQ(identifier, "help");
    EXPECT_EQ(caption, "Information");
    // The owner is the window that contains the control, not the control the help was asked for.
    EXPECT_EQ(owner, &window);
    EXPECT_EQ(minimalHeight, 400);
    EXPECT_FALSE(autoSave);
    EXPECT_TRUE(richText);
    EXPECT_EQ(cursorWhileShown, -1);
    EXPECT_EQ(windows->cursorOverride, 11);

    // The Help caption button always answers.
    bare->SetVisible(false);
    // With both children hidden and no text on the window, nothing is left to collect, which
    // forces the apology.
    edit->SetVisible(false);
    YShowControlHelp(1, &window);
    ASSERT_EQ(shown, 2);
    // The previous showing set this to true, so false proves that the apology was recorded and
    // that it is plain text.
    EXPECT_FALSE(richText);
    EXPECT_EQ(text, "Sorry, no help is defined for this control.");

    // A failing viewer still puts the cursor back.
    YSetHelpViewerRunner([](YWindow&) -> int32_t { throw YException("", "closed", 0); });
    EXPECT_THROW(YShowHelpViewer(YContent(YString("x")), &window, "Title"), YException);
    EXPECT_EQ(windows->cursorOverride, 11);

    // Invalid markup raises the parser's exception and shows no window.
    RecordViewer();
    shown = 0;
    edit->SetVisible(true);
    edit->SetHelp("kept<td autosize>");
    EXPECT_THROW(YShowControlHelp(0, edit), YException);
    // The exception must come before the runner is called; otherwise the recorder would have
    // counted a showing.
    EXPECT_EQ(shown, 0);
}

// Starts from window events instead of calling the help functions directly, to cover the route
// from the key to the viewer.
TEST_F(ControlHelpTest, F1AndTheHelpRequestReachTheViewer)
{
    RecordViewer();
    auto* edit = new YEdit(&window, "edit");
    edit->SetHelp("Name of the preset");
    Place(*edit, 10, 10, 100, 24);
    // The point (20, 20) lies inside the edit placed at (10, 10). The move comes first so that the
    // window knows which control is under the mouse when F1 arrives.
    window.DispatchEvent(WidgetMouse(YSystemEvent::MouseMove, 20, 20));
    // Plain F1 and the Ctrl and Shift combinations that the F1 hint offers as alternatives. Each
    // must be answered with 1 and open the viewer exactly once.
    for (uint8_t modifiers : {uint8_t{0}, uint8_t{YSystemEvent::ControlBit}, uint8_t{YSystemEvent::ShiftBit}})
    {
        SCOPED_TRACE(modifiers);
        const int32_t before = shown;
        EXPECT_EQ(window.DispatchEvent(WidgetKey(YSystemEvent::KeyDown, 0x70, modifiers)), 1);
        EXPECT_EQ(shown, before + 1);
    }
    window.ShowHelp(1, &window);
    // Three key presses plus this one direct request.
    EXPECT_EQ(shown, 4);
}

#ifndef _WIN32
// Lets the help viewer go through ShowModal, to check that Enter closes it with the OK result.
TEST_F(ControlHelpTest, TheViewerRunsModallyAndClosesWithOk)
{
    // The cast relies on the headless window system being the one in use, hence the platform guard
    // around this test.
    auto& system = *static_cast<YWindowSystemHeadless*>(windows->WindowSystem());
    int32_t result = -1;
    // Capturing locals by reference works because the viewer is run and closed within the
    // YShowHelpViewer call below, and TearDown removes the runner afterwards.
    YSetHelpViewerRunner([&](YWindow& viewer) {
        viewer.ShowWindow();
        YWindowClient* native = viewer.GetNativeWindow();
        // ASSERT_NE would not compile in a lambda that returns a value, so the failure is only
        // recorded and the null case is skipped by hand.
        EXPECT_NE(native, nullptr);
        if (native != nullptr)
        {
            // The keys must go in before ShowModal, which does not return until the viewer closes;
            // nothing placed after it could end the loop.
            system.InjectKey(native, YWindowSystemHeadless::MsgKeyDown, YKeys::Enter);
            system.InjectKey(native, YWindowSystemHeadless::MsgKeyUp, YKeys::Enter);
        }
        result = viewer.ShowModal();
        EXPECT_FALSE(viewer.GetFlag(YControl::FlagShown) && viewer.GetFlag(YControl::FlagModalLoop));
        return result;
    });
    YShowHelpViewer(YContent(YString("Text")), &window, "Title");
    EXPECT_EQ(result, YButton::ModalOk);
}
#endif
} // namespace
