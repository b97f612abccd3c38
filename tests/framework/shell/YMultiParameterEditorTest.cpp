/*
 * Exercises the multiparameter editor against a plug-in instance, covering its target list,
 * control states, deletion, clipboard, dialog results and learning. Most tests build the editor
 * directly and call its handlers, then check both the controls and the record. The editor works
 * live on the plug-in's own record, so Targets() and Element() see an edit before any OK, and
 * Cancel has to put the old contents back. Tests that need real clicks and nested windows queue
 * steps with Script() and then open the editor through YOpenMultiParameterEditor, which returns 1
 * for OK, 2 for Cancel and 0 when it only ended a learn.
 */
#include "framework/core/YClipboard.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YStringListBoxWithTree.h"
#include "framework/shell/YMultiParameterEditor.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YListBox.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTracker.h"
#include "tests/framework/io/YIOTestSupport.h"
#include "tests/framework/shell/YShellWindowTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace ShellWindowTest;

// Gives each test the record at index 1, named "Sweep", with the targets Gain, Cutoff and
// Resonance in that order. The tests address targets by these positions, so changing the order or
// number here breaks their expectations.
class MultiParameterEditorTest : public Fixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the lines below already use plugin.
        Fixture::SetUp();
        // The index counts from zero while window titles count from one, so the scripted tests
        // look for "Multiparameter 2".
        YMultiParameter& m = plugin->multiParameters[1];
        m.name = "Sweep";
        // The first target is filled in rather than added: a fresh record must already hold one,
        // or this would dereference nothing.
        m.FirstTarget()->target = Gain;
        m.FirstTarget()->targetName = plugin->GetParameterID(Gain);
        AddTarget(m, Cutoff);
        AddTarget(m, Resonance);
    }
    void AddTarget(YMultiParameter& m, int32_t index)
    {
        // The record owns its targets through unique_ptr, so t is empty after the move. Index and
        // name are set together so that both point to the same parameter.
        auto t = std::make_unique<YMultiParameterTarget>();
        t->target = index;
        t->targetName = plugin->GetParameterID(index);
        m.targets.push_back(std::move(t));
    }
    // Returns the parameter indices in list order, so one comparison checks which targets remain
    // and how they are sorted.
    std::vector<int32_t> Targets(int32_t number = 1)
    {
        std::vector<int32_t> indices;
        for (auto& t : plugin->multiParameters[number].targets)
            indices.push_back(t->target);
        return indices;
    }
    // Turns a whole record into XML text, which lets a test compare it before and after an action
    // with one string comparison. Only what StoreMultiParameter writes is covered by such a
    // comparison.
    std::string Element(int32_t number)
    {
        YXmlItem item("MultiParameter");
        plugin->StoreMultiParameter(plugin->multiParameters[number], item, true);
        return ToXml(item);
    }
    static std::string ToXml(YXmlItem& item)
    {
        YMemoryStream stream;
        item.Save(stream, true, YString("utf-8"));
        return Contents(stream);
    }
};

TEST_F(MultiParameterEditorTest, TheListShowsEveryTargetAndTheFirstIsCurrent)
{
    // Switched off before the editor exists, so the check mark of row 1 must come from the
    // constructor filling the list.
    plugin->multiParameters[1].targets[1]->enabled = false;
    YMultiParameterEditor editor(1, *plugin);
    YListBox& list = *editor.GetTargetList();
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(Text(list.GetItemText(1)), Text(plugin->GetParameterID(Cutoff)));
    EXPECT_EQ(list.GetItem(0)->state & YListItemState::CheckMask, 1u);
    EXPECT_EQ(list.GetItem(1)->state & YListItemState::CheckMask, 0u);
    EXPECT_EQ(editor.GetCurrentTarget(), 0);
    EXPECT_EQ(Text(editor.GetParameterButton()->GetText()), Text(plugin->GetParameterID(Gain)));
    EXPECT_EQ(Text(editor.GetNameEdit()->GetText()), "Sweep");
}

TEST_F(MultiParameterEditorTest, EnableStatesFollowTheRangeModeAndTheFirstRange)
{
    YMultiParameterEditor editor(1, *plugin);
    YMultiParameter& m = editor.GetRecord();
    // Each row gives a target, its range mode and its use-first-range flag, then the expected
    // enabled state of five controls. Maximum is on only for Interval and depth only for the other
    // modes. A target after the first that borrows the first range loses all of these and keeps
    // just the box that ends the borrowing; {1, UpOnly, true} shows this.
    struct Case {
        int32_t target;
        int32_t mode;
        bool useFirst;
        bool value, maximum, depth, range, useFirstBox;
    } cases[] = {
        {0, YRangeMode::UpAndDown, false, true, false, true, true, false},
        {0, YRangeMode::FullRange, false, true, false, true, true, false},
        {0, YRangeMode::UpOnly, false, true, false, true, true, false},
        {0, YRangeMode::DownOnly, false, true, false, true, true, false},
        {0, YRangeMode::Interval, false, true, true, false, true, false},
        // The first target never borrows: its box stays off limits.
        {0, YRangeMode::Interval, true, true, true, false, true, false},
        {1, YRangeMode::Interval, false, true, true, false, true, true},
        {1, YRangeMode::UpOnly, true, false, false, false, false, true},
        {2, YRangeMode::Interval, true, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        // The fields are written behind the editor's back, so the controls are stale until
        // OnTargetSelected runs below. Each row changes only its own target: by the time target 1
        // is tested, target 0 is still Interval with its flag set.
        m.targets[static_cast<size_t>(c.target)]->rangeMode = c.mode;
        m.targets[static_cast<size_t>(c.target)]->useFirstRange = c.useFirst;
        editor.GetTargetList()->SetSelectedIndex(c.target, false);
        editor.OnTargetSelected(YOnNotifyParams{nullptr, 0});
        // Adds the row's inputs to any failure message, since all rows share the same
        // expectations.
        SCOPED_TRACE(testing::Message() << c.target << " " << c.mode << " " << c.useFirst);
        EXPECT_EQ(editor.GetCurrentTarget(), c.target);
        EXPECT_EQ(editor.GetValueTracker()->GetFlag(YControl::FlagEnabled), c.value);
        EXPECT_EQ(editor.GetMaxValueTracker()->GetFlag(YControl::FlagEnabled), c.maximum);
        EXPECT_EQ(editor.GetDepthTracker()->GetFlag(YControl::FlagEnabled), c.depth);
        EXPECT_EQ(editor.GetRangeModeSwitcher()->GetFlag(YControl::FlagEnabled), c.range);
        EXPECT_EQ(editor.GetUseFirstRangeBox()->GetFlag(YControl::FlagEnabled), c.useFirstBox);
    }
}

TEST_F(MultiParameterEditorTest, TheTargetControlsEditTheCurrentTarget)
{
    YMultiParameterEditor editor(1, *plugin);
    editor.GetTargetList()->SetSelectedIndex(2, false);
    editor.OnTargetSelected(YOnNotifyParams{nullptr, 0});
    editor.GetValueTracker()->SetPercents(0.25, false);
    editor.GetDepthTracker()->SetPercents(0.5, false);
    editor.GetInvertBox()->Toggle();
    YMultiParameterTarget& third = *editor.GetRecord().targets[2];
    EXPECT_DOUBLE_EQ(third.value.real.value, 0.25);
    EXPECT_DOUBLE_EQ(third.range.real.value, 0.5);
    EXPECT_TRUE(third.invert);
    EXPECT_FALSE(editor.GetRecord().targets[0]->invert);
    // Shows that the edit did not leak into the first target. This works only while that target's
    // initial value differs from 0.25.
    EXPECT_NE(editor.GetRecord().targets[0]->value.real.value, 0.25);
}

TEST_F(MultiParameterEditorTest, DeletingTheFirstOfThreeKeepsTheOtherTwoInOrder)
{
    YMultiParameterEditor editor(1, *plugin);
    // Remembered to prove identity later: deleting row 0 must move Cutoff's data into this object
    // rather than destroy it.
    YMultiParameterTarget* first = editor.GetRecord().FirstTarget();
    editor.OnDeleteTarget(YOnClickParams{});
    EXPECT_EQ(Targets(), (std::vector<int32_t>{Cutoff, Resonance}));
    // The first record object stays (its parts back host parameters).
    EXPECT_EQ(editor.GetRecord().FirstTarget(), first);
    EXPECT_EQ(editor.GetTargetList()->GetItemCount(), 2);
    EXPECT_EQ(Text(editor.GetParameterButton()->GetText()), Text(plugin->GetParameterID(Cutoff)));
    // Row 1 is now Resonance, the last one. Deleting it leaves no row 1, so the current index must
    // fall back to 0.
    editor.GetTargetList()->SetSelectedIndex(1, false);
    editor.OnTargetSelected(YOnNotifyParams{nullptr, 0});
    editor.OnDeleteTarget(YOnClickParams{});
    EXPECT_EQ(Targets(), (std::vector<int32_t>{Cutoff}));
    EXPECT_EQ(editor.GetCurrentTarget(), 0);
    // The record is switched on again after each change.
    EXPECT_EQ(editor.GetRecord().enableSwitch.boolean.value, plugin->multiParameters[1].enableSwitch.boolean.value);
}

TEST_F(MultiParameterEditorTest, PasteWithoutParameterChildrenLoadsTheOldOneTargetForm)
{
    YMultiParameterEditor editor(1, *plugin);
    YXmlItem old("MultiParameter");
    // In this form the target's attributes sit on the root element itself. The paste must replace
    // all three existing targets with this single one, and FullRange "4" must load as Interval.
    old.SetAttribute("Name", "Old");
    old.SetAttribute("ParameterName", plugin->GetParameterID(Amount));
    old.SetAttribute("FullRange", "4");
    old.SetAttribute("Value", "0.2");
    YXmlItem::CopyToClipboard(YRegisterClipboardFormat(YString(YMultiParameterClipboardFormat)), old);
    editor.OnPaste();
    EXPECT_EQ(Targets(), (std::vector<int32_t>{Amount}));
    EXPECT_EQ(editor.GetRecord().FirstTarget()->rangeMode, YRangeMode::Interval);
    EXPECT_EQ(Text(editor.GetRecord().name), "Old");
    EXPECT_EQ(Text(editor.GetNameEdit()->GetText()), "Old");
    EXPECT_EQ(editor.GetTargetList()->GetItemCount(), 1);
}

TEST_F(MultiParameterEditorTest, CopyThenPasteIntoAnotherInstanceReproducesTheRecord)
{
    YMultiParameter& m = plugin->multiParameters[1];
    m.group = "Tone";
    m.info = "Opens the filter";
    m.mode = YMultiParameterMode::Switch;
    m.switchTime.real.value = 0.25;
    m.targets[1]->shapeEnabled = true;
    m.targets[1]->shape.AddPointPair(0.5, 0.1);
    // As an edit leaves it: the copy carries the shape.
    m.targets[1]->shape.Normalize();
    m.targets[2]->useFirstRange = true;
    // Taken before the editor opens, so a change made by opening or copying would also show up as
    // a difference.
    const std::string copied = Element(1);
    {
        YMultiParameterEditor editor(1, *plugin);
        editor.OnCopy();
    }
    // A second instance has its own records, so the data can reach it only through the clipboard.
    // Pasting into index 3 also shows that the stored form does not depend on the slot.
    auto second = std::make_unique<YTarnwellAudioEffectPlugin>();
    second->Initialize("ShellTest", "Tarnwell", &SectionedEntry, 400, 300);
    {
        YMultiParameterEditor editor(3, *second);
        editor.OnPaste();
    }
    // The root name must match the one used in Element(), or the two texts would differ even for
    // equal records.
    YXmlItem item("MultiParameter");
    second->StoreMultiParameter(second->multiParameters[3], item, true);
    EXPECT_EQ(ToXml(item), copied);
}

TEST_F(MultiParameterEditorTest, APasteOfNoMultiparameterChangesNothing)
{
    const std::string before = Element(1);
    YMultiParameterEditor editor(1, *plugin);
    // Text without any element under the format.
    const char text[] = "no multiparameter here";
    // The length leaves out the terminating zero: 22 characters from a 23-byte array.
    YClipboardSetData(YRegisterClipboardFormat(YString(YMultiParameterClipboardFormat)),
                      YByteData::Copy(text, static_cast<int32_t>(sizeof text - 1)), static_cast<int32_t>(sizeof text - 1));
    EXPECT_THROW(editor.OnPaste(), YException);
    // A rejected paste must leave the record whole, so the content has to be checked before any of
    // it is applied.
    EXPECT_EQ(Element(1), before);
    // So many targets that no plug-in of ours could have copied them.
    YXmlItem crowded("MultiParameter");
    // The <= is deliberate: it adds one child more than there are parameters, for example 11
    // children for 10 parameters, which is just past the limit.
    for (int32_t i = 0; i <= plugin->GetNumberOfParameters(); ++i)
        crowded.AddSubItem("Parameter")->SetAttribute("ParameterName", plugin->GetParameterID(Gain));
    YXmlItem::CopyToClipboard(YRegisterClipboardFormat(YString(YMultiParameterClipboardFormat)), crowded);
    EXPECT_THROW(editor.OnPaste(), YException);
    EXPECT_EQ(Element(1), before);
}

#ifndef _WIN32
TEST_F(MultiParameterEditorTest, DeletingTheOnlyTargetExplainsAndKeepsIt)
{
    plugin->multiParameters[1].targets.resize(1);
    std::string message;
    // The steps are queued before the open call below, which returns its result only once a step
    // has closed the window. Delete brings up the "Information" window, Enter dismisses it, and OK
    // then ends the editor.
    Script({{"Multiparameter 2", [&](YWindowClient*) {
                 ClickControl(*Owned<YMultiParameterEditor>().GetDeleteButton());
             }},
            {"Information", [&](YWindowClient* w) { Key(w, Enter); }},
            {"Multiparameter 2", [&](YWindowClient*) {
                 ClickControl(*FindControl(Owned<YMultiParameterEditor>(), "okbutton"));
             }}});
    EXPECT_EQ(YOpenMultiParameterEditor(*plugin, 1, &owner), 1);
    EXPECT_EQ(Targets(), (std::vector<int32_t>{Gain}));
}

TEST_F(MultiParameterEditorTest, CancelAfterAddingAndRenamingRestoresTheRecord)
{
    const std::string before = Element(1);
    int32_t renames = 0;
    plugin->multiParameterNamesChanged = [&] { ++renames; };
    Script({{"Multiparameter 2", [&](YWindowClient* w) {
                 auto& editor = Owned<YMultiParameterEditor>();
                 // The click puts the focus in the name field and End moves the caret behind
                 // "Sweep", so typing "er" yields "Sweeper".
                 ClickControl(*editor.GetNameEdit());
                 Key(w, 35);  // End
                 Type(w, u"er");
                 ClickControl(*editor.GetAddButton());
             }},
            {"Select parameter", [&](YWindowClient*) {
                 ChooseInSelector(Owned<YMultiParameterEditor>(), Amount);
             }},
            {"Multiparameter 2", [&](YWindowClient*) {
                 auto& editor = Owned<YMultiParameterEditor>();
                 // While the parameter selector is still open as an owned window, the step does
                 // nothing. Checking or cancelling at that point would come before the new target
                 // is in place.
                 if (!editor.GetOwnedWindows().empty())
                     return;
                 // Added after the current (first) target, and the name typed.
                 EXPECT_EQ(Targets(), (std::vector<int32_t>{Gain, Amount, Cutoff, Resonance}));
                 EXPECT_EQ(editor.GetCurrentTarget(), 1);
                 EXPECT_EQ(Text(editor.GetRecord().name), "Sweeper");
                 ClickControl(*FindControl(editor, "cancelbutton"));
             }}});
    EXPECT_EQ(YOpenMultiParameterEditor(*plugin, 1, &owner), 2);
    EXPECT_EQ(Element(1), before);
    EXPECT_GT(renames, 0);
}
#endif

TEST_F(MultiParameterEditorTest, OpeningALearningMultiparameterOnlyStopsLearning)
{
    YMultiParameter& m = plugin->multiParameters[1];
    // With false the three existing targets stay; with true, as in the next test, the list is cut
    // to the first.
    m.StartLearning(false);
    // Gain moves from 0.2 to 0.6; Cutoff and Resonance never move.
    plugin->SendAutomation(Gain, 0.2);
    plugin->SendAutomation(Gain, 0.6);
    // Opening ends the learn instead of showing a window, hence the result 0 and the empty window
    // list below. The lowest and highest values seen become the interval: value 0.2 and maximum
    // 0.6.
    EXPECT_EQ(YOpenMultiParameterEditor(*plugin, 1, &owner), 0);
    EXPECT_FALSE(m.learning);
    ASSERT_FALSE(m.targets.empty());
    EXPECT_EQ(m.FirstTarget()->target, Gain);
    EXPECT_EQ(m.FirstTarget()->rangeMode, YRangeMode::Interval);
    EXPECT_DOUBLE_EQ(m.FirstTarget()->value.real.value, 0.2);
    EXPECT_DOUBLE_EQ(m.FirstTarget()->maximum.real.value, 0.6);
    EXPECT_TRUE(owner.GetOwnedWindows().empty());
}

TEST_F(MultiParameterEditorTest, ClearAndLearnKeepsTheFirstTargetOnlyWhenItMoved)
{
    YMultiParameter& m = plugin->multiParameters[1];
    m.StartLearning(true);
    EXPECT_EQ(m.targets.size(), 1u);
    EXPECT_TRUE(m.clearOnLearn);
    // Two different values are sent so that Resonance counts as moved, while Gain receives none.
    plugin->SendAutomation(Resonance, 0.1);
    plugin->SendAutomation(Resonance, 0.9);
    // Ends the learn directly through the plug-in, without going through the editor.
    plugin->FinishMultiParameterLearn(1);
    // Gain (kept by the clearing learn) never moved: Resonance replaces it.
    EXPECT_EQ(Targets(), (std::vector<int32_t>{Resonance}));
    EXPECT_TRUE(m.FirstTarget()->enabled);
}

} // namespace
