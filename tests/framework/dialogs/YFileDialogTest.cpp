/*
 * Tests the file dialog from its single fields up to full modal runs. The fixture supplies two
 * filter sets and a dialog opened on the folder Docs inside a scratch folder; most tests then call
 * the dialog's handlers directly and read back the name, the path and the recorded prompts. The
 * modal tests go through the headless window system instead: they inject keys and clicks from a
 * callback while ShowModal or the stock chooser blocks. Names and folders inside the dialog are
 * relative to its root, whereas GetFileName gives the full path.
 */
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "framework/dialogs/YFileChoice.h"
#include "framework/dialogs/YFileDialog.h"
#include "framework/dialogs/YFileListBox.h"
#include "framework/dialogs/YFileSelector.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YStatic.h"
#include "tests/framework/dialogs/YFileBrowserTestSupport.h"

namespace
{
class FileDialogTest : public FileBrowserTest
{
protected:
    // Prepares the two filter situations that the dialog treats differently: htm holds one filter
    // with one pattern, which can supply an extension, and presets holds two filters, the first
    // with two patterns and the second with none.
    void SetUp() override
    {
        FileBrowserTest::SetUp();
        AddFilter(htm, "HTM files", "htm");
        AddFilter(presets, "Presets", "a;b");
        AddFilter(presets, "All files", "");
    }
    // A dialog over the scratch folder showing the folder "Docs".
    std::unique_ptr<YFileDialog> Dialog(bool save, const YFileFilters* filters)
    {
        // The folder has to exist before SetPath can select it. Path() makes the scratch folder
        // the dialog's root, which is why "Docs" is enough below.
        Folder(u"Docs");
        auto dialog = std::make_unique<YFileDialog>("generatedocumentation", save, "Generate documentation", filters,
                                                    Path(), YFileSelector::DefaultFlags);
        dialog->SetPath("Docs", false);
        return dialog;
    }

    // Dialogs get pointers to these sets. As fixture members they outlive the dialogs, which are
    // local to the tests.
    YFileFilters htm, presets;
};

TEST_F(FileDialogTest, BuildsItsFieldsButtonsAndFilterCaption)
{
    // Three dialogs cover the variants: saving with one filter, opening with none and opening with
    // two. A name field belongs to saving, and without filters there is no filter button.
    auto save = Dialog(true, &htm);
    EXPECT_EQ(Text(save->GetCaption()), "Generate documentation");
    EXPECT_EQ(Text(save->GetPathField().GetID()), "path");
    EXPECT_EQ(Text(save->GetSelector().GetID()), "fileselector");
    ASSERT_NE(save->GetFileNameField(), nullptr);
    EXPECT_EQ(Text(save->GetFileNameField()->GetID()), "filename");
    EXPECT_EQ(Text(save->GetFileNameLabel()->GetID()), "filenamelabel");
    EXPECT_EQ(Text(save->GetCustom().GetID()), "custom");
    EXPECT_EQ(Text(save->GetOk().GetID()), "ok");
    EXPECT_EQ(save->GetOk().GetIcon(), YParseStdIcon("ok"));
    EXPECT_EQ(save->GetDefaultButton(), &save->GetOk());
    EXPECT_EQ(Text(save->GetCancel().GetID()), "cancel");
    EXPECT_EQ(save->GetCancel().modalValue, YButton::ModalCancel);
    EXPECT_EQ(save->GetSelector().GetTree().minimalVisibleRows, 16);
    EXPECT_EQ(save->GetSelector().GetList().minVisibleRows, 16);
    // Focus starts where the user acts first: in the name field when saving, in the file list when
    // opening.
    EXPECT_TRUE(save->GetFileNameField()->HasFocus());
    ASSERT_NE(save->GetFilterButton(), nullptr);
    // One filter: shown, not enabled.
    EXPECT_TRUE(save->GetFilterButton()->GetFlag(YControl::FlagVisible));
    EXPECT_FALSE(save->GetFilterButton()->GetFlag(YControl::FlagEnabled));
    EXPECT_EQ(Text(save->GetFilterCaption(0)), "HTM files (htm)");
    EXPECT_EQ(Units(save->GetPathField().GetText()), u"Docs");

    auto open = Dialog(false, nullptr);
    EXPECT_EQ(open->GetFileNameField(), nullptr);
    EXPECT_EQ(open->GetFilterButton(), nullptr);
    EXPECT_TRUE(open->GetSelector().GetList().HasFocus());

    auto two = Dialog(false, &presets);
    EXPECT_TRUE(two->GetFilterButton()->GetFlag(YControl::FlagEnabled));
    // The caption joins the filter's name and its patterns; a filter without patterns shows its
    // name alone, without empty brackets.
    EXPECT_EQ(Text(two->GetFilterCaption(0)), "Presets (a;b)");
    EXPECT_EQ(Text(two->GetFilterCaption(1)), "All files");
    EXPECT_EQ(Text(two->GetFilterText(0)), "Presets (a;b)");
}

TEST_F(FileDialogTest, SaveNamesGetTheSingleExtensionOnceAndNeverAlone)
{
    // The extension is compared without regard to case, so "Manual.HTM" stays as typed, while
    // "notes.txt" ends in something else and becomes "notes.txt.htm". Blanks are trimmed before
    // the extension is added, and a name that is then empty stays empty instead of turning into
    // ".htm".
    struct Case
    {
        const char* name;
        const char16_t* typed;
        const char16_t* file;
    } cases[] = {
        {"typed without extension", u"manual", u"manual.htm"},
        {"typed with the extension", u"manual.htm", u"manual.htm"},
        {"extension in capitals", u"Manual.HTM", u"Manual.HTM"},
        {"another extension", u"notes.txt", u"notes.txt.htm"},
        {"blanks around", u"  manual  ", u"manual.htm"},
        {"unicode", u"\u00c9t\u00e9 \u266b", u"\u00c9t\u00e9 \u266b.htm"},
        {"empty", u"", u""},
        {"only blanks", u"   ", u""},
    };
    // One dialog serves all cases, since the name is worked out from the field's current text on
    // each call.
    auto dialog = Dialog(true, &htm);
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        dialog->GetFileNameField()->SetText(U(k.typed));
        EXPECT_EQ(Units(dialog->GetName()), k.file);
    }
    dialog->GetFileNameField()->SetText("manual");
    // The full name is the root, the selected folder and the completed name joined together.
    EXPECT_EQ(Units(dialog->GetFileName()), Units(Path(u"Docs/manual.htm")));

    // With two patterns the typed text stays as it is.
    auto two = Dialog(true, &presets);
    two->GetFileNameField()->SetText("name");
    EXPECT_EQ(Text(two->GetName()), "name");
}

TEST_F(FileDialogTest, OkRefusesWhatIsNoFileAndAsksBeforeOverwriting)
{
    Write(u"Docs/existing.htm", "old");
    Folder(u"Docs/sub");
    // For each case, prepare brings the dialog into the state to confirm, answers feeds the
    // overwrite question, and the rest is the expected outcome. The folder's name closes without a
    // question because "sub" becomes "sub.htm", which does not exist. With "existing" the
    // completed name hits the file on disk, so the question appears and its answer decides.
    struct Case
    {
        const char* name;
        bool save;
        std::function<void(YFileDialog&)> prepare;
        std::vector<bool> answers;
        bool closes;
        std::vector<std::u16string> asked;
    } cases[] = {
        {"open: an empty folder", false, [](YFileDialog& d) { d.SetPath("Docs/sub", false); }, {}, false,
         {u"information: You have to select a file."}},
        {"open: a file", false, [](YFileDialog& d) { d.GetSelector().SelectFile("existing.htm"); }, {}, true, {}},
        {"open: the file vanished", false,
         [this](YFileDialog& d) {
             // Selects the file first and moves it away afterwards, so the list still shows an
             // entry that is no longer on disk when OK is handled.
             d.GetSelector().SelectFile("existing.htm");
             std::filesystem::rename(At(u"Docs/existing.htm"), At(u"Docs/moved.htm"));
         },
         {}, false, {u"information: You have to select a file."}},
        {"save: empty name", true, [](YFileDialog&) {}, {}, false, {u"information: You have to select a file."}},
        {"save: a folder's name", true, [](YFileDialog& d) { d.GetFileNameField()->SetText("sub"); }, {}, true, {}},
        {"save: new name", true, [](YFileDialog& d) { d.GetFileNameField()->SetText("fresh"); }, {}, true, {}},
        {"save: existing, no", true, [](YFileDialog& d) { d.GetFileNameField()->SetText("existing"); }, {false},
         false, {u"question: Are you sure you want to rewrite file \"" + Units(Path(u"Docs/existing.htm")) + u"\"?"}},
        {"save: existing, yes", true, [](YFileDialog& d) { d.GetFileNameField()->SetText("existing"); }, {true},
         true, {u"question: Are you sure you want to rewrite file \"" + Units(Path(u"Docs/existing.htm")) + u"\"?"}},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        // Undoes the move made by the vanished-file case, so the cases after it find their file
        // again.
        if (!Exists(u"Docs/existing.htm"))
            std::filesystem::rename(At(u"Docs/moved.htm"), At(u"Docs/existing.htm"));
        auto dialog = Dialog(k.save, &htm);
        k.prepare(*dialog);
        ScriptedPrompts prompts;
        // The expected answers are stored in a vector and the script takes them from a deque,
        // hence the copy by range.
        prompts.answers.assign(k.answers.begin(), k.answers.end());
        EXPECT_EQ(dialog->OnOK(), k.closes);
        // Compares the whole record, so an additional or missing prompt fails as well as a wrong
        // text.
        EXPECT_EQ(prompts.asked, k.asked);
        // Confirming an overwrite must not touch the file, since the dialog only chooses a name.
        // After the vanished-file case there is no file and Read returns an empty string.
        EXPECT_EQ(Read(u"Docs/existing.htm"), Exists(u"Docs/existing.htm") ? "old" : "");
    }
}

TEST_F(FileDialogTest, ClickingAFileFillsTheNameWithoutTheSingleExtension)
{
    Write(u"Docs/guide.HTM");
    auto dialog = Dialog(true, &htm);
    // The file on disk ends in ".HTM", so this also needs the selection to ignore case.
    dialog->GetSelector().SelectFile("guide.htm");
    dialog->OnFileClicked();
    EXPECT_EQ(Text(dialog->GetFileNameField()->GetText()), "guide");
    EXPECT_EQ(dialog->GetFileNameField()->GetSelectionAnchor(), 0);
    // "guide" has five characters, so the whole name is selected and ready to be typed over.
    EXPECT_EQ(dialog->GetFileNameField()->GetSelectionEnd(), 5);
    // The name is put together again from the field and the filter's pattern, which is why the
    // extension comes back in lower case.
    EXPECT_EQ(Units(dialog->GetFileName()), Units(Path(u"Docs/guide.htm")));
    dialog->SetFileName("other.htm", false);
    EXPECT_EQ(Text(dialog->GetFileNameField()->GetText()), "other");
}

TEST_F(FileDialogTest, PathFieldNavigatesOrSaysTheFolderIsNotAccessible)
{
    Write(u"Docs/Deeper/x.htm");
    auto dialog = Dialog(false, &htm);
    ScriptedPrompts prompts;
    dialog->GetPathField().SetText("Docs/Deeper");
    dialog->OnPathEntered();
    // Entering the path moved the selector as well: the list now holds the one file in Deeper.
    EXPECT_EQ(Units(dialog->GetPath()), u"Docs/Deeper");
    EXPECT_EQ(dialog->GetSelector().GetList().GetItemCount(), 1);
    EXPECT_TRUE(prompts.asked.empty());

    dialog->GetPathField().SetText("Docs/missing");
    dialog->OnPathEntered();
    EXPECT_EQ(prompts.asked, (std::vector<std::u16string>{u"error: Sorry, this directory is not accessible."}));
    // A folder that cannot be opened changes nothing but the record of prompts; the dialog stays
    // where the last valid path led.
    EXPECT_EQ(Units(dialog->GetPath()), u"Docs/Deeper");
}

TEST_F(FileDialogTest, TheFilterMenuOffersEveryFilterAndRefillsTheList)
{
    for (const char16_t* name : {u"Docs/one.a", u"Docs/two.b", u"Docs/three.c"})
        Write(name);
    // Extends the scripted prompts with the menu. The base constructor has already registered this
    // object, so the dialog reaches the override through the same pointer.
    struct Prompts : ScriptedPrompts
    {
        int32_t ChooseItem(const YStringList& texts, YControl*) override
        {
            for (const YString& text : texts)
                offered.push_back(Units(text));
            // Picks index 1, the filter without patterns, whatever was offered.
            return choice;
        }
        std::vector<std::u16string> offered;
        int32_t choice = 1;
    } prompts;
    auto dialog = Dialog(false, &presets);
    // The first filter takes one.a and two.b but not three.c; after the switch to "All files" the
    // same list has three entries.
    EXPECT_EQ(dialog->GetSelector().GetList().GetItemCount(), 2);
    dialog->OnFilterButton();
    EXPECT_EQ(prompts.offered, (std::vector<std::u16string>{u"Presets (a;b)", u"All files"}));
    EXPECT_EQ(dialog->GetFilterIndex(), 1);
    EXPECT_EQ(dialog->GetSelector().GetList().GetItemCount(), 3);
    EXPECT_EQ(Text(dialog->GetFilterButton()->GetText()), "All files");

    // One filter: no menu.
    prompts.offered.clear();
    auto single = Dialog(false, &htm);
    single->OnFilterButton();
    EXPECT_TRUE(prompts.offered.empty());
}

TEST_F(FileDialogTest, StateRemembersFolderFileAndFilter)
{
    Write(u"Docs/Bank/b.a");
    Write(u"Docs/Bank/c.b");
    YXmlItem state("generatedocumentation");
    {
        // The inner scope destroys this dialog once its state is saved, so what the next one shows
        // can only come from the XML item.
        auto dialog = Dialog(false, &presets);
        dialog->SetPath("Docs/Bank", false);
        dialog->GetSelector().SelectFile("c.b");
        dialog->SaveState(state);
    }
    EXPECT_EQ(Text(state.GetAttribute("Path")), "Docs/Bank");
    EXPECT_EQ(Text(state.GetAttribute("FileName")), "c.b");
    EXPECT_EQ(Text(state.GetAttribute("filterindex")), "0");
    EXPECT_NE(state.FindSubItem("Selector"), nullptr);
    EXPECT_NE(state.FindSubItem("Custom"), nullptr);

    // Changes the saved index from 0 to 1, because 0 is also what a new dialog starts with and
    // would not prove that loading took effect.
    state.SetAttributeInt("filterindex", 1);
    auto restored = Dialog(false, &presets);
    restored->LoadState(state);
    EXPECT_EQ(Units(restored->GetPath()), u"Docs/Bank");
    EXPECT_EQ(Units(restored->GetName()), u"c.b");
    EXPECT_EQ(restored->GetFilterIndex(), 1);

    // An index beyond the filters keeps the current one.
    state.SetAttributeInt("filterindex", 7);
    auto bounded = Dialog(false, &presets);
    bounded->LoadState(state);
    // There are two filters, so 7 is out of range and the new dialog stays at its initial 0.
    EXPECT_EQ(bounded->GetFilterIndex(), 0);

    // A single filter writes no index.
    YXmlItem single("x");
    // With just one filter there is no choice to remember. The dialog is a temporary that is
    // destroyed at the end of this statement.
    Dialog(true, &htm)->SaveState(single);
    EXPECT_FALSE(single.HasAttribute("filterindex"));
}

#ifndef _WIN32
// The dialog run modally through the headless window system: keys, typed
// names and double clicks.
class FileDialogModalTest : public FileDialogTest
{
protected:
    // Handles the injected input and the events it posted.
    void Settle(YWindowClient* window)
    {
        // Handling a message can post an event, and an event can lead to new messages, so both
        // queues are worked in turns until a round finds no message. The limit of ten rounds keeps
        // a steady stream of messages from hanging the test.
        for (int i = 0; i < 10; ++i)
        {
            const int handled = System().ProcessMessages(window);
            windows->ProcessEvents();
            if (handled == 0)
                break;
        }
    }
    // A double click on the centre of a row (control coordinates).
    void DoubleClick(YWindowClient* window, YControl& control, const YRect& row)
    {
        // Adds the control's position in the window to the middle of the row. With a control at 20
        // and a row from 0 to 100, the click lands at 70.
        const int32_t x = control.GetWindowX() + (row.left + row.right) / 2;
        const int32_t y = control.GetWindowY() + (row.top + row.bottom) / 2;
        // A double click arrives as press, release, double-click message and a second release.
        // They are just injected here; the caller settles them or leaves them to the modal loop.
        for (uint32_t message : {Headless::MsgLeftButtonDown, Headless::MsgLeftButtonUp,
                                 Headless::MsgLeftButtonDoubleClick, Headless::MsgLeftButtonUp})
            System().InjectMouse(window, message, x, y);
    }
};

TEST_F(FileDialogModalTest, TypedNamesAndKeysDecideTheResult)
{
    Write(u"Docs/existing.htm", "old");
    // A result of 1 means confirmed and 2 cancelled; the file is compared for confirmed runs only.
    struct Case
    {
        const char* name;
        std::u16string typed;
        uint32_t key;
        int32_t result;
        std::u16string file;
    } cases[] = {
        {"Enter saves the typed name", u"manual", Enter, 1, u"Docs/manual.htm"},
        {"the extension typed stays single", u"manual.htm", Enter, 1, u"Docs/manual.htm"},
        {"Escape cancels", u"manual", Escape, 2, u""},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.name);
        auto dialog = Dialog(true, &htm);
        ScriptedPrompts prompts;
        WhileModal({[&](YWindowClient* window) {
            Type(window, k.typed);
            Key(window, k.key);
        }});
        EXPECT_EQ(dialog->ShowModal(), k.result);
        if (k.result == 1)
        {
            EXPECT_EQ(Units(dialog->GetFileName()), Units(Path(k.file)));
        }
        // No typed name matches existing.htm, so the overwrite question must not come up.
        EXPECT_TRUE(prompts.asked.empty());
    }
}

TEST_F(FileDialogModalTest, EnterWithoutANameStaysOpenUntilOneIsTyped)
{
    // The first Enter must be refused without ending the modal loop; ShowModal returns 1 only
    // after the second.
    auto dialog = Dialog(true, &htm);
    ScriptedPrompts prompts;
    WhileModal({[&](YWindowClient* window) {
        Key(window, Enter);
        // The first Enter has to be handled completely before the record is checked, and before
        // typing starts.
        Settle(window);
        EXPECT_EQ(prompts.asked, (std::vector<std::u16string>{u"information: You have to select a file."}));
        Type(window, u"later");
        Key(window, Enter);
    }});
    EXPECT_EQ(dialog->ShowModal(), 1);
    EXPECT_EQ(Units(dialog->GetName()), u"later.htm");
}

TEST_F(FileDialogModalTest, TheStockDialogsChooseFilesThroughTheDialog)
{
    // Installs the real dialog as the chooser behind YChooseFile, which is reset at the end of the
    // test.
    YDialogWindow::InstallStockDialogs();
    YFileRequest request;
    request.identifier = "generatedocumentation";
    request.caption = "Generate documentation";
    request.save = true;
    request.filterName = "HTM files";
    request.extension = "htm";
    for (uint32_t key : {Enter, Escape})
    {
        SCOPED_TRACE(key == Enter ? "confirmed" : "cancelled");
        // A marker value that shows whether a cancelled choice leaves the caller's path alone.
        YString path("unchanged");
        WhileModal({[&](YWindowClient* window) {
            Type(window, u"manual");
            Key(window, key);
        }});
        EXPECT_EQ(YChooseFile(&owner, request, path), key == Enter);
        const std::u16string chosen = Units(path);
        if (key == Enter)
        {
            // The root of the file system: nothing was selected below it.
            EXPECT_EQ(chosen.substr(chosen.size() - 11), u"/manual.htm");
        }
        else
        {
            EXPECT_EQ(chosen, u"unchanged");
        }
    }
    YSetFileChooser(YFileChooser());
}

TEST_F(FileDialogModalTest, DoubleClicksOpenFoldersInTheTreeAndChooseFiles)
{
    Write(u"Docs/Bank/pick.htm");
    Write(u"Docs/Bank/other.htm");
    auto dialog = Dialog(false, &htm);
    // Goes back to the root, so that both folders have to be opened through the tree.
    dialog->SetPath("", false);
    YDirectoryTreeControl& tree = dialog->GetSelector().GetTree();
    YFileListBox& list = dialog->GetSelector().GetList();
    WhileModal({[&](YWindowClient* window) {
        for (const char* folder : {"Docs", "Docs/Bank"})
        {
            SCOPED_TRACE(folder);
            YRect row{};
            // The row is looked up anew for each folder, because the place of "Docs/Bank" is
            // needed only after "Docs" has been opened.
            ASSERT_GE(tree.GetItemRect(tree.FindPath(folder, false), row), 0);
            DoubleClick(window, tree, row);
            // Lets the selection reach the path and the path field before they are compared and
            // before the next row is looked up.
            Settle(window);
            EXPECT_EQ(Text(dialog->GetPath()), folder);
            EXPECT_EQ(Text(dialog->GetPathField().GetText()), folder);
        }
        ASSERT_EQ(list.GetItemCount(), 2);
        // Needs no settling: the modal loop handles these clicks after the callback returns, and
        // choosing the file ends it with 1.
        DoubleClick(window, list, list.GetItemRect(list.FindFile("pick.htm")));
    }});
    EXPECT_EQ(dialog->ShowModal(), 1);
    EXPECT_EQ(Units(dialog->GetFileName()), Units(Path(u"Docs/Bank/pick.htm")));
}
#endif
} // namespace
