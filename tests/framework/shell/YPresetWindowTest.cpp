// The preset window over real preset files: opening, the folder and preset
// operations with their saves, failed saves, import and export, the saved
// window state and the preset bar.
#include "framework/controls/YCaptionButton.h"
#include "framework/core/YException.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YEnumNames.h"
#include "framework/editors/YAreaSet.h"
#include "framework/editors/YEnvelopeGraph.h"
#include "framework/editors/YStepSequence.h"
#include "framework/graphics/YBitmap.h"
#include "framework/shell/YEditorPresetOwners.h"
#include "framework/shell/YPresetBars.h"
#include "framework/shell/YPresetManagerT.h"
#include "framework/shell/YPresetTree.h"
#include "framework/shell/YPresetWindow.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YColorEditor.h"
#include "framework/widgets/YPresetBarHook.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/framework/shell/YNativeInput.h"
#include "tests/framework/shell/YShellTestSupport.h"
#include "tests/framework/widgets/YContentTestSupport.h"

#include <gtest/gtest.h>


#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives a preset window, its manager and the window system against preset files on disk, then
// compares the tree, the list, the logged prompts and errors, and the bytes of the file. A typical
// test writes a file, opens a window on it, selects a folder and a row, and clicks; the fixture's
// click calls the button's handler and then processes the posted events. Lambdas set on the
// manager answer the dialogs from queued values, so a test must queue its answers before the
// click. Tests that run the window modally queue their actions first, because the call that shows
// the window blocks until it ends.
const std::string WindowDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// Index of each button in YPresetWindow::GetButton.
enum : int32_t { FolderAdd, FolderRename, FolderDelete, FolderExport, FolderImport, Load, Add, Replace, Delete };

// The manager's callbacks capture this fixture, so a test steers them through texts, yes and
// chosenPath and reads back prompts, errors and exchanges. The windows object lives from SetUp to
// TearDown. Windows returned by Open belong to the test body and are destroyed before TearDown
// deletes the windows object.
class PresetWindowTest : public YAppDataTest
{
protected:
    void SetUp() override
    {
        YAppDataTest::SetUp();
        windows = YWindows::Create(nullptr, new YContentTestStyle(), nullptr);
        // A fatal failure here makes gtest skip the test body, so no test runs with a null windows
        // pointer.
        ASSERT_NE(windows, nullptr);
        parent.SetSizeX(400);
        parent.SetSizeY(300);
        // The key is the stem of the names the tests check: "Quindle" gives the file
        // Quindlepresets.xml, the window ID "Quindlepresets" and the root element
        // "Quindlepresetspresets".
        manager.key = YString("Quindle");
        manager.owner = &owner;
        // Takes the place of the exchange and counts its calls. The returned flag tells the window
        // whether the file was written and has to be read again.
        manager.automaticExchange = [this](YPresetManagerBase&, YXmlItem&, YControl*) {
            ++exchanges;
            return exchangeWrites;
        };
        // Logs the prompt and the text suggested with it as "prompt|suggestion", then takes one
        // answer from the queue. The suggestion has to be logged before the text is overwritten.
        // An empty queue counts as a cancelled dialog, so a test that queues too few answers does
        // not hang.
        manager.prompts.askText = [this](YControl&, const YString& prompt, YString& text) {
            prompts.push_back(Utf8(prompt) + "|" + Utf8(text));
            if (texts.empty())
                return false;
            const std::string answer = texts.front();
            texts.pop_front();
            // The marker is taken off the queue before the check, so a cancelled prompt uses up
            // one entry like any other answer.
            if (answer == "<cancel>")
                return false;
            text = FromUtf8(answer);
            return true;
        };
        // The flag stays as it is after a question, unlike the queued texts, so a test that sets
        // it to false must set it back before a change that has to go through.
        manager.prompts.askQuestion = [this](YControl&, const YString& question) {
            prompts.push_back(Utf8(question));
            return yes;
        };
        manager.prompts.showError = [this](YControl&, const YString& message) { errors.push_back(Utf8(message)); };
        // An empty chosenPath stands for a cancelled file dialog. The same path serves export and
        // import, since the flag telling them apart is ignored here.
        manager.prompts.choosePath = [this](YControl&, bool, YString& path) {
            if (chosenPath.empty())
                return false;
            path = FromUtf8(chosenPath);
            return true;
        };
    }
    void TearDown() override
    {
        // A step still waiting to be delivered is cancelled while the windows object it was posted
        // to exists.
        step.CancelPending();
        YSetPresetBarMaker(YPresetBarMaker());
        // A test may have left the preset file read-only, so write permission is given back before
        // the base class does its own tear-down.
        AllowSaves();
        // The global pointer is cleared before the object is deleted, so it does not dangle in
        // between.
        YSetGlobalWindows(nullptr);
        delete windows;
        YAppDataTest::TearDown();
    }

    std::filesystem::path PresetFile() const { return dataFolder / "Quindlepresets.xml"; }
    void WriteFile(const std::string& body) { WriteBytes(PresetFile(), WindowDeclaration + body); }
    // A read-only preset file is never replaced: every save fails.
    void BlockSaves()
    {
        // Without an option, permissions() replaces the whole mode, so this leaves the three read
        // bits and nothing else. It throws if the file does not exist, so a test has to write the
        // file first.
        std::filesystem::permissions(PresetFile(), std::filesystem::perms::owner_read |
                                                       std::filesystem::perms::group_read |
                                                       std::filesystem::perms::others_read);
    }
    void AllowSaves()
    {
        // TearDown calls this for tests without a preset file too. The error code overload keeps
        // the failure on a file that does not exist from throwing.
        std::error_code ignored;
        std::filesystem::permissions(PresetFile(), std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::add, ignored);
    }

    // Builds the window without showing it, gives it a size and places the tree, so the tests can
    // work on it without a display. It reads the preset file as it is at this moment, so a test
    // writes the file and sets currentPreset before calling.
    std::unique_ptr<YPresetWindow> Open()
    {
        auto window = std::make_unique<YPresetWindow>(manager, &parent);
        window->SetSizeX(500);
        window->SetSizeY(400);
        window->PlaceTree();
        // As inside its modal run, so that ending it leaves the result.
        window->SetFlag(YControl::FlagModalLoop, true);
        return window;
    }
    // Calls the button's handler directly, with no mouse input and no check whether the button is
    // enabled. The events are processed afterwards, so on return the effects of posted
    // notifications can be checked.
    void Click(YPresetWindow& window, int32_t button)
    {
        window.GetButton(button).OnClick(0, 0);
        Pump();
    }
    void Pump() { windows->ProcessEvents(); }

    // Runs the actions one after another inside the next modal loops, each
    // with the newest native window; every action posts the next one.
    void WhileModal(std::vector<std::function<void(YWindowClient*)>> actions)
    {
        steps = std::move(actions);
        // Starting again from zero lets one test call this several times, once for each modal run.
        next = 0;
        // The index moves on before the action is entered, so an action that calls Continue and
        // lets events run goes on with the following action and does not repeat itself. Steps
        // beyond the end of the list do nothing.
        stepTarget.run = [this] {
            if (next < steps.size())
                steps[next++](windows->Windows().empty() ? nullptr : windows->Windows().back());
        };
        step.Connect(&stepTarget, &StepTarget::Run);
        // Posts the first step before the modal call is made; it is delivered once that call
        // processes events.
        Continue();
    }
    // Posts one more step. An action calls this when another action is to follow, and the last
    // action leaves it out. The wake-up is for an event loop that is waiting for input and would
    // not notice the post by itself.
    void Continue()
    {
        step.Post(windows, intptr_t{0});
        windows->WindowSystem()->WakeUp();
    }
    void Key(YWindowClient* window, uint32_t key) { YNativeInput::Key(*windows, window, key); }
    void Close(YWindowClient* window) { YNativeInput::Close(*windows, window); }

    // The folder names of the tree in display order, indented by level.
    static std::string TreeText(YPresetWindow& window)
    {
        std::string text;
        auto& tree = window.GetTree();
        // One space is added for each level, so a folder inside a top-level folder gives "Default;
        // Bässe;  Tief;". The root has no parent and is shown by its displayed text; the others
        // are shown by their stored name, which is empty for a nameless folder.
        for (YPresetTreeItem* item = tree.GetFirstItem(); item != nullptr; item = tree.GetNextItem(item))
            text += std::string(static_cast<size_t>(item->level), ' ') +
                    (item->parent == nullptr ? Utf8(item->content.GetText()) : Utf8(item->name)) + ";";
        return text;
    }
    // Joins the texts of the rows in row order, each ended by a semicolon, so an empty list gives
    // an empty string and two rows give "Init;Last;".
    static std::string ListText(YPresetWindow& window)
    {
        std::string text;
        YListBox& list = window.GetList();
        for (int32_t i = 0; i < list.GetItemCount(); ++i)
            text += Utf8(list.GetItem(i)->GetText()) + ";";
        return text;
    }
    // Walks down from the root, one name for each level. An empty path gives the root itself, and
    // a name that is not found gives null. The inner loop does not stop at a match, so among
    // siblings of the same name the last one is taken.
    static YPresetTreeItem* Folder(YPresetWindow& window, const std::vector<std::string>& path)
    {
        YPresetTreeItem* item = window.GetRootItem();
        for (const std::string& name : path) {
            YPresetTreeItem* found = nullptr;
            for (YPresetTreeItem* child : item->children)
                if (Utf8(child->name) == name)
                    found = child;
            if (found == nullptr)
                return nullptr;
            item = found;
        }
        return item;
    }
    // Changes the current tree item and then refreshes the window explicitly, so that the list and
    // the buttons belong to the new folder before the next click. The assertion leaves this helper
    // only; the test that called it goes on.
    static void SelectFolder(YPresetWindow& window, const std::vector<std::string>& path)
    {
        YPresetTreeItem* item = Folder(window, path);
        ASSERT_NE(item, nullptr);
        window.GetTree().SetCurrentItem(item, false);
        window.Refresh();
    }
    // Gives one digit for each button in the order of the enum above, so the first digit is
    // FolderAdd and the last is Delete.
    static std::string Enabled(YPresetWindow& window)
    {
        std::string flags;
        for (int32_t i = 0; i < YPresetWindow::ButtonCount; ++i)
            flags += window.GetButton(i).IsEnabled() ? '1' : '0';
        return flags;
    }
    // The saved file's presets in preset order.
    std::vector<std::string> SavedPresets()
    {
        // Reads the file anew through the manager, so the result shows what was saved and not what
        // an open window holds in memory.
        YXmlItem read;
        manager.ReadPresetFile(read);
        return PresetNames(read);
    }

    // An event target whose handler forwards to a replaceable function. This lets the notify event
    // be connected to a member function while the fixture decides later what a step does.
    class StepTarget : public YEventTarget
    {
    public:
        void Run(const YOnNotifyParams&) { run(); }
        std::function<void()> run;
    };
    StepTarget stepTarget;
    YNotifyEvent step;
    std::vector<std::function<void(YWindowClient*)>> steps;
    size_t next = 0;

    // Owned by the fixture as a raw pointer, so that TearDown can delete it at a fixed point,
    // after the global pointer has been cleared.
    YWindows* windows = nullptr;
    YTestWindow parent;
    YRecordingPresetOwner owner;
    YPresetManager manager;
    int32_t exchanges = 0;
    bool exchangeWrites = false;
    // Answers for the text prompts, used up from the front. Answers that a test leaves over stay
    // queued until it assigns new ones.
    std::deque<std::string> texts;
    bool yes = true;
    std::string chosenPath;
    std::vector<std::string> prompts;
    std::vector<std::string> errors;
};

// The preset order runs through the file depth first and counts nameless presets too: Init 0, Sub
// 1, Reese 2, Deep 3, the preset without a name 4, the one with an empty name 5, Saw 6, Last 7.
// The tests use these numbers for currentPreset. Rows of a list count only the named presets
// directly in the folder, so Saw is row 1 of "Leads".
const char* const Library =
    "<Quindlepresetspresets>"
    "<preset name=\"Init\" v=\"0\"/>"
    "<Directory Name=\"Bässe\"><preset name=\"Sub\" v=\"1\"/><preset name=\"Reese\" v=\"2\"/>"
    "<Directory Name=\"Tief\"><preset name=\"Deep\" v=\"3\"/></Directory></Directory>"
    "<Directory Name=\"Leads\"><preset v=\"hidden\"/><preset name=\"\" v=\"4\"/><preset name=\"Saw\" v=\"5\"/>"
    "</Directory>"
    "<preset name=\"Last\" v=\"6\"/>"
    "</Quindlepresetspresets>";

// Opening must not create a file. The window is destroyed before the check, so a write on closing
// would be noticed as well.
TEST_F(PresetWindowTest, WithoutAFileOnlyTheRootShowsAndNothingIsWritten)
{
    auto window = Open();
    EXPECT_EQ(TreeText(*window), "Default;");
    EXPECT_EQ(window->GetTree().GetCurrentItem(), window->GetRootItem());
    EXPECT_EQ(ListText(*window), "");
    // Folder add, export and import and preset add only.
    EXPECT_EQ(Enabled(*window), "100110100");
    EXPECT_EQ(Utf8(window->GetID()), "Quindlepresets");
    EXPECT_EQ(Utf8(window->GetDocument().GetName()), "Quindlepresetspresets");
    window.reset();
    EXPECT_FALSE(std::filesystem::exists(PresetFile()));
    EXPECT_EQ(exchanges, 0);
}

// Index 3 is Deep, two levels down, so the window has to select "Tief" as its folder and row 0 in
// the list. With a folder other than the root and a selected preset, all nine buttons are enabled.
TEST_F(PresetWindowTest, OpensOnTheFoldersAndTheCurrentPresetAndCompressesOnce)
{
    WriteFile(Library);
    manager.currentPreset = 3; // Deep
    auto window = Open();
    EXPECT_EQ(TreeText(*window), "Default; Bässe;  Tief; Leads;");
    EXPECT_EQ(window->GetTree().GetCurrentItem(), Folder(*window, {"Bässe", "Tief"}));
    EXPECT_EQ(ListText(*window), "Deep;");
    EXPECT_EQ(window->GetList().GetSelectedIndex(), 0);
    // For the root, further down, the same check gives "100111111": the second and third digits
    // are off because the root can be neither renamed nor deleted.
    EXPECT_EQ(Enabled(*window), "111111111");

    // The first nameless preset stops the compression: nothing to write.
    const std::string once = ReadBytes(PresetFile());
    EXPECT_NE(once.find("v=\"0\""), std::string::npos);

    // A preset without a name gets no row; an empty name shows as such.
    SelectFolder(*window, {"Leads"});
    EXPECT_EQ(ListText(*window), "Unnamed preset;Saw;");
    SelectFolder(*window, {});
    EXPECT_EQ(ListText(*window), "Init;Last;");
    EXPECT_EQ(Enabled(*window), "100111111");
}

// Opening a file whose presets all have names rewrites it: the settings leave the plain attributes
// while the names can still be read. The second opening must leave the bytes alone, which shows
// that presets already compressed are not packed again.
TEST_F(PresetWindowTest, NamedPresetsAreCompressedAtOpening)
{
    WriteFile("<r><preset name=\"a\" v=\"1\"/><Directory Name=\"F\"><preset name=\"b\" v=\"2\"/></Directory></r>");
    // The returned window is a temporary and is destroyed at the end of this statement, so the
    // rewritten file is already there when it is read.
    Open();
    const std::string first = ReadBytes(PresetFile());
    EXPECT_EQ(first.find("v=\"1\""), std::string::npos);
    EXPECT_NE(first.find("compressed=\"1\""), std::string::npos);
    EXPECT_EQ(SavedPresets(), (std::vector<std::string>{"a", "b"}));
    auto again = Open();
    EXPECT_EQ(ReadBytes(PresetFile()), first);
}

// Library holds eight presets, numbered 0 to 7. The values -1 and 100 match none of them, and 7 is
// Last, which lies directly in the root, so the root is the current folder in all three cases.
TEST_F(PresetWindowTest, CurrentPresetOutsideTheOrderSelectsNothing)
{
    WriteFile(Library);
    for (int32_t index : {-1, 7, 100}) {
        SCOPED_TRACE(index);
        manager.currentPreset = index;
        auto window = Open();
        EXPECT_EQ(window->GetTree().GetCurrentItem(), window->GetRootItem());
    }
}

// Each case gives the file as it stands on disk, whether an exchange address is set, and the
// expected number of exchanges and tree. A nameless folder still gets its item, shown as a space
// for its level and an empty name.
TEST_F(PresetWindowTest, BadFilesNeverStopTheWindowFromOpening)
{
    struct Case
    {
        const char* name;
        std::string file;
        bool address;
        int32_t exchanges;
        const char* tree;
    } cases[] = {
        {"nameless folder", WindowDeclaration + "<r><Directory><preset name=\"x\"/></Directory></r>", false, 0,
         "Default; ;"},
        {"bad date, exchange on", WindowDeclaration + "<r LastOnlineExchange=\"yesterday-ish\"><Directory Name=\"A\"/></r>",
         true, 1, "Default; A;"},
        {"bad date, exchange off", WindowDeclaration + "<r LastOnlineExchange=\"99.99.99\"/>", false, 0, "Default;"},
        {"not XML", "this is no preset file", true, 1, "Default;"},
        {"empty", "", false, 0, "Default;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(PresetFile(), c.file);
        exchanges = 0;
        // The expected count follows the address: with one set, a file whose date cannot be read
        // or that holds no date at all leads to one exchange; with an empty address there is none.
        manager.exchangeAddress = c.address ? YString("http://127.0.0.1:1/x.php") : YString();
        std::unique_ptr<YPresetWindow> window;
        ASSERT_NO_THROW(window = Open());
        ASSERT_NO_THROW(window->RunAutomaticExchange());
        EXPECT_EQ(TreeText(*window), c.tree);
        EXPECT_EQ(exchanges, c.exchanges);
    }
}

// The callback first checks that it is given the document as the window read it, then writes a
// different file and returns true. The window has to take tree, document and date from the new
// file, or its next save would be based on the old content.
TEST_F(PresetWindowTest, AnExchangeThatWroteTheFileIsReadBack)
{
    WriteFile("<r><preset name=\"mine\"/></r>");
    manager.exchangeAddress = YString("http://127.0.0.1:1/x.php");
    manager.automaticExchange = [this](YPresetManagerBase&, YXmlItem& document, YControl*) {
        EXPECT_EQ(PresetNames(document), std::vector<std::string>{"mine"});
        WriteFile("<r LastOnlineExchange=\"2026-12-19 10:00:00\"><preset name=\"mine\"/>"
                  "<Directory Name=\"Maker\"><preset name=\"theirs\" ExchangeIndex=\"3\"/></Directory></r>");
        return true;
    };
    auto window = Open();
    window->RunAutomaticExchange();
    EXPECT_EQ(TreeText(*window), "Default; Maker;");
    EXPECT_EQ(PresetNames(window->GetDocument()), (std::vector<std::string>{"mine", "theirs"}));
    EXPECT_EQ(Utf8(window->GetDocument().GetAttribute(YString("LastOnlineExchange"))), "2026-12-19 10:00:00");
}

// Runs add, rename and delete on one window, so each step starts from what the one before left in
// the tree and the file.
TEST_F(PresetWindowTest, FolderOperationsChangeTreeDocumentAndFileTogether)
{
    WriteFile(Library);
    auto window = Open();
    SelectFolder(*window, {"Leads"});

    texts = {"Pads"};
    Click(*window, FolderAdd);
    // The text after the bar is the suggested name, which ends in a space here. The new folder is
    // placed under the selected one and becomes the current folder.
    EXPECT_EQ(prompts.back(), "Enter name of the new folder|New folder ");
    EXPECT_EQ(TreeText(*window), "Default; Bässe;  Tief; Leads;  Pads;");
    EXPECT_EQ(window->GetTree().GetCurrentItem(), Folder(*window, {"Leads", "Pads"}));
    EXPECT_EQ(ListText(*window), "");

    texts = {"Flächen"};
    Click(*window, FolderRename);
    EXPECT_EQ(prompts.back(), "Enter new name of the folder|Pads");
    EXPECT_EQ(TreeText(*window), "Default; Bässe;  Tief; Leads;  Flächen;");
    {
        YXmlItem read;
        manager.ReadPresetFile(read);
        // Item 2 of the root is "Leads", after Init and "Bässe". Its items 0 to 2 are its three
        // presets, so the new folder is item 3, appended at the end.
        EXPECT_EQ(Utf8(read.GetSubItem(2)->GetSubItem(3)->GetAttribute(YString("Name"))), "Flächen");
    }

    // Cancelled prompts and a No change nothing.
    const std::string before = ReadBytes(PresetFile());
    // One marker serves two clicks: FolderAdd takes it, and FolderRename then finds an empty
    // queue, which counts as cancelled too.
    texts = {"<cancel>"};
    Click(*window, FolderAdd);
    Click(*window, FolderRename);
    yes = false;
    SelectFolder(*window, {"Bässe"});
    Click(*window, FolderDelete);
    EXPECT_EQ(ReadBytes(PresetFile()), before);
    EXPECT_EQ(TreeText(*window), "Default; Bässe;  Tief; Leads;  Flächen;");

    yes = true;
    // Deleting "Bässe" takes the folder "Tief" inside it along, so Sub, Reese and Deep all leave
    // the file. The selection moves to the root, the parent of the deleted folder.
    Click(*window, FolderDelete);
    EXPECT_EQ(TreeText(*window), "Default; Leads;  Flächen;");
    EXPECT_EQ(window->GetTree().GetCurrentItem(), window->GetRootItem());
    EXPECT_EQ(ListText(*window), "Init;Last;");
    EXPECT_EQ(SavedPresets(), (std::vector<std::string>{"Init", "", "", "Saw", "Last"}));
    EXPECT_TRUE(errors.empty());
}

// Goes through Add, Load, Replace and Delete on one file. Assigning a fresh Open() to the variable
// builds the new window before the old one is destroyed, so both exist for a moment.
TEST_F(PresetWindowTest, PresetOperationsSaveAndEndTheWindowAsTheyShould)
{
    WriteFile(Library);
    auto window = Open();
    SelectFolder(*window, {"Bässe"});

    // Add: the name asked (again while empty), stored, saved, window ended.
    owner.settings = "added";
    texts = {"", "Wobble"};
    Click(*window, Add);
    // The suggested number is 3 because "Bässe" holds two presets of its own; Deep in the
    // sub-folder is not counted. The empty first answer leads to the second prompt, which then
    // offers the empty text.
    EXPECT_EQ(prompts[0], "Enter name of the new preset|Preset 3");
    EXPECT_EQ(prompts[1], "Enter name of the new preset|");
    EXPECT_EQ(window->GetModalResult(), 2);
    // Appended after the sub-folder: later in the preset order than "Deep".
    EXPECT_EQ(SavedPresets(), (std::vector<std::string>{"Init", "Sub", "Reese", "Deep", "Wobble", "", "", "Saw", "Last"}));
    // Init, Sub, Reese and Deep take 0 to 3, so the added preset is number 4 and becomes the
    // current one.
    EXPECT_EQ(manager.currentPreset, 4);

    // Load: applied, flagged, current; the window stays.
    window = Open();
    SelectFolder(*window, {"Bässe"});
    // Row 1 of "Bässe" is Reese, which is number 2 in the order of the whole file.
    window->GetList().SetSelectedIndex(1, false);
    Click(*window, Load);
    EXPECT_TRUE(window->IsPresetLoaded());
    EXPECT_EQ(owner.names.back(), "Reese");
    EXPECT_EQ(manager.currentPreset, 2);

    // Replace keeps the name and the place and stores the new settings.
    owner.settings = "replaced";
    Click(*window, Replace);
    EXPECT_EQ(prompts.back(), "Are you sure you want to replace selected preset?");
    {
        YXmlItem read;
        manager.ReadPresetFile(read);
        YXmlItem decoded;
        // Item 1 of the root is "Bässe" and item 1 of that is Reese. The preset is decoded first,
        // because the settings may be stored packed and then cannot be read as attributes.
        YPresetManagerBase::DecodePreset(*read.GetSubItem(1)->GetSubItem(1), decoded, 1 << 20);
        EXPECT_EQ(Utf8(decoded.GetAttribute(YString("name"))), "Reese");
        EXPECT_EQ(Utf8(decoded.GetAttribute(YString("v"))), "replaced");
    }

    // Delete removes the selected row's preset only.
    window = Open();
    SelectFolder(*window, {"Bässe"});
    window->GetList().SetSelectedIndex(0, false);
    Click(*window, Delete);
    EXPECT_EQ(ListText(*window), "Reese;Wobble;");
    EXPECT_EQ(SavedPresets(), (std::vector<std::string>{"Init", "Reese", "Deep", "Wobble", "", "", "Saw", "Last"}));
    EXPECT_TRUE(errors.empty());
}

// When the owner refuses to store its settings, both Replace and Add must stop without a save and
// without ending the window. Loading the preset afterwards shows that the copy in memory was not
// emptied either.
TEST_F(PresetWindowTest, AnOwnerThatStoresNothingLeavesEverythingAsItWas)
{
    WriteFile(Library);
    auto window = Open();
    const std::string before = ReadBytes(PresetFile());
    SelectFolder(*window, {"Leads"});
    window->GetList().SetSelectedIndex(1, false);
    owner.accept = false;
    Click(*window, Replace);
    texts = {"New"};
    Click(*window, Add);
    EXPECT_EQ(ReadBytes(PresetFile()), before);
    EXPECT_EQ(window->GetModalResult(), 0);
    EXPECT_EQ(ListText(*window), "Unnamed preset;Saw;");
    // The replaced preset still holds its settings.
    owner.accept = true;
    Click(*window, Load);
    EXPECT_NE(owner.loaded.back().find("v=\"5\""), std::string::npos) << owner.loaded.back();
}

// Runs six changes on one window while the file is read-only. Because the window is kept, a change
// that was not fully taken back would show up in the tree or list comparison of that step or a
// later one.
TEST_F(PresetWindowTest, AFailedSaveTakesTheChangeBackAndSaysWhy)
{
    WriteFile(Library);
    auto window = Open();
    const std::string before = ReadBytes(PresetFile());
    const std::string tree = TreeText(*window);
    struct Step
    {
        const char* name;
        std::vector<std::string> path;
        int32_t row;
        int32_t button;
        std::vector<std::string> texts;
    } steps[] = {
        {"new folder", {"Bässe"}, -1, FolderAdd, {"X"}},
        {"rename folder", {"Bässe", "Tief"}, -1, FolderRename, {"Y"}},
        {"delete folder", {"Bässe"}, -1, FolderDelete, {}},
        {"add preset", {"Leads"}, -1, Add, {"Z"}},
        {"replace preset", {"Leads"}, 1, Replace, {}},
        {"delete preset", {}, 1, Delete, {}},
    };
    BlockSaves();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        SelectFolder(*window, step.path);
        // A row of -1 marks the folder steps, which leave the list selection as it is.
        if (step.row >= 0)
            window->GetList().SetSelectedIndex(step.row, false);
        const std::string list = ListText(*window);
        // Fills the fixture's queue from the step's own texts. Steps that ask no name bring an
        // empty list, which also clears anything left over.
        texts.assign(step.texts.begin(), step.texts.end());
        errors.clear();
        Click(*window, step.button);
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(ReadBytes(PresetFile()), before);
        EXPECT_EQ(TreeText(*window), tree);
        EXPECT_EQ(ListText(*window), list);
        EXPECT_EQ(window->GetModalResult(), 0);
    }
    // Document and file still agree: the next change saves exactly it.
    AllowSaves();
    // Row 1 of "Leads" is Saw. It must be the one preset that disappears from the file, with no
    // trace of the six failed changes.
    SelectFolder(*window, {"Leads"});
    window->GetList().SetSelectedIndex(1, false);
    Click(*window, Delete);
    EXPECT_EQ(SavedPresets(), (std::vector<std::string>{"Init", "Sub", "Reese", "Deep", "", "", "Last"}));
}

// The list has to follow a selection that moves by itself. If it still showed "Tief" while the
// tree stood on "Bässe", a row number would be looked up in the wrong folder. Here row 1 of
// "Bässe" is Reese, and Reese is what must go.
TEST_F(PresetWindowTest, DeletingAfterAFolderClosedOverTheSelectionTakesTheListedPreset)
{
    WriteFile(Library);
    auto window = Open();
    SelectFolder(*window, {"Bässe", "Tief"});
    window->GetList().SetSelectedIndex(0, false);
    // Closing "Bässe" moves the tree's selection to it without a notification.
    window->GetTree().ToggleOpen(Folder(*window, {"Bässe"}));
    Pump();
    EXPECT_EQ(window->GetListedFolder(), window->GetTree().GetCurrentItem());
    EXPECT_EQ(ListText(*window), "Sub;Reese;");
    window->GetList().SetSelectedIndex(1, false);
    Click(*window, Delete);
    EXPECT_EQ(SavedPresets(), (std::vector<std::string>{"Init", "Sub", "Deep", "", "", "Saw", "Last"}));
}

// Writes "Bässe" to a file and imports that file into "Leads", using the same chosenPath for both.
TEST_F(PresetWindowTest, ExportWritesTheFolderAndImportReplacesAFolderWithIt)
{
    WriteFile(Library);
    auto window = Open();
    SelectFolder(*window, {"Bässe"});
    chosenPath = (folder / "bässe.ypresets").string();
    Click(*window, FolderExport);
    const std::string exported = ReadBytes(folder / "bässe.ypresets");
    // rfind with position 0 tests whether the text starts with the declaration, without searching
    // the rest.
    EXPECT_EQ(exported.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
    EXPECT_NE(exported.find("<Directory Name=\"Bässe\">"), std::string::npos);

    // Answering No reads the file and changes nothing.
    SelectFolder(*window, {"Leads"});
    const std::string before = ReadBytes(PresetFile());
    yes = false;
    Click(*window, FolderImport);
    EXPECT_EQ(ReadBytes(PresetFile()), before);

    yes = true;
    Click(*window, FolderImport);
    EXPECT_TRUE(errors.empty());
    // The target keeps its name "Leads" but loses its three presets and receives Sub, Reese and
    // "Tief" with Deep. The import replaces the content and does not merge it.
    EXPECT_EQ(TreeText(*window), "Default; Bässe;  Tief; Leads;  Tief;");
    EXPECT_EQ(window->GetTree().GetCurrentItem(), window->GetRootItem());
    EXPECT_EQ(SavedPresets(), (std::vector<std::string>{"Init", "Sub", "Reese", "Deep", "Sub", "Reese", "Deep", "Last"}));
}

// Each bad file must give exactly one error before any question is asked, and leave the preset
// file and the list alone. The same window is used for all cases, so a refused import must not
// disturb the next one.
TEST_F(PresetWindowTest, HostileImportsAreRefusedAndTheUsersPresetsStay)
{
    WriteFile(Library);
    auto window = Open();
    const std::string before = ReadBytes(PresetFile());
    std::string deep, huge = "<r>";
    for (int i = 0; i < 40; ++i)
        deep += "<Directory Name=\"d\">";
    for (int i = 0; i < 40; ++i)
        deep += "</Directory>";
    // 20001 presets are one more than the 20000 named in the expected message.
    for (int i = 0; i < 20001; ++i)
        huge += "<preset name=\"p\"/>";
    huge += "</r>";
    struct Case
    {
        const char* name;
        std::string body;
        const char* message;
    } cases[] = {
        {"deep", "<r>" + deep + "</r>", "nests folders deeper than"},
        {"huge", huge, "more than 20000 presets"},
        {"broken preset", "<r><preset name=\"x\" compressed=\"1\">ZZ</preset></r>", ""},
        {"no element", "just text", "element"},
    };
    SelectFolder(*window, {"Leads"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / "in.ypresets", c.body);
        chosenPath = (folder / "in.ypresets").string();
        errors.clear();
        prompts.clear();
        Click(*window, FolderImport);
        // This has to be a fatal check, since the next line reads errors[0].
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_TRUE(prompts.empty()) << "asked before the file was checked";
        EXPECT_EQ(ReadBytes(PresetFile()), before);
        EXPECT_EQ(ListText(*window), "Unnamed preset;Saw;");
    }

    // Nameless folders are repaired, bad dates and foreign elements copied.
    WriteBytes(folder / "in.ypresets",
               "<x LastOnlineExchange=\"never\"><Directory><preset name=\"n\"/></Directory><other/></x>");
    Click(*window, FolderImport);
    // The repaired folder has no name and lies at level 2, so it appears as two spaces and a
    // semicolon after "Leads". Opening the file once more gives the same tree, so the folder was
    // saved in a form that can be read.
    EXPECT_EQ(TreeText(*window), "Default; Bässe;  Tief; Leads;  ;");
    auto reopened = Open();
    EXPECT_EQ(TreeText(*reopened), "Default; Bässe;  Tief; Leads;  ;");
}

// The import has already touched the folder when the save fails, so its old content must come back
// in the document as well as in the tree. Selecting "Tief" at the end checks that the items lead
// to folders that still exist.
TEST_F(PresetWindowTest, AnImportWhoseSaveFailsLeavesFolderTreeAndFile)
{
    WriteFile(Library);
    auto window = Open();
    WriteBytes(folder / "in.ypresets", "<r><preset name=\"new\"/></r>");
    chosenPath = (folder / "in.ypresets").string();
    SelectFolder(*window, {"Bässe"});
    const std::string before = ReadBytes(PresetFile());
    BlockSaves();
    Click(*window, FolderImport);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(ReadBytes(PresetFile()), before);
    EXPECT_EQ(TreeText(*window), "Default; Bässe;  Tief; Leads;");
    EXPECT_EQ(ListText(*window), "Sub;Reese;");
    // The tree's items still point at live folders.
    SelectFolder(*window, {"Bässe", "Tief"});
    EXPECT_EQ(ListText(*window), "Deep;");
}

// The state is saved with "Leads" and row 1 selected, then loaded twice: once without a current
// preset, where the state decides, and once with Deep as the current preset, which takes
// precedence over the saved folder and row.
TEST_F(PresetWindowTest, SavedStateRestoresFolderAndRowUnlessACurrentPresetWins)
{
    WriteFile(Library);
    YXmlItem state(YString("state"));
    {
        // With no current preset, the folder and row chosen by hand are what the state records.
        manager.currentPreset = -1;
        auto window = Open();
        SelectFolder(*window, {"Leads"});
        window->GetList().SetSelectedIndex(1, false);
        // A closed folder is not recorded: it stays closed.
        window->GetTree().ToggleOpen(Folder(*window, {"Bässe"}));
        window->SaveState(state);
    }
    // Folder names in the state match without case or accents.
    std::string renamed = Library;
    renamed.replace(renamed.find("Leads"), 5, "LÉADS");
    WriteFile(renamed);
    {
        auto window = Open();
        window->LoadState(state);
        Pump();
        EXPECT_EQ(window->GetTree().GetCurrentItem(), Folder(*window, {"LÉADS"}));
        EXPECT_EQ(ListText(*window), "Unnamed preset;Saw;");
        EXPECT_EQ(window->GetList().GetSelectedIndex(), 1);
        EXPECT_FALSE(Folder(*window, {"Bässe"})->flags & YTreeItemFlags::Open);
    }
    manager.currentPreset = 3; // Deep
    {
        auto window = Open();
        window->LoadState(state);
        Pump();
        EXPECT_EQ(window->GetTree().GetCurrentItem(), Folder(*window, {"Bässe", "Tief"}));
        EXPECT_EQ(ListText(*window), "Deep;");
        EXPECT_EQ(window->GetList().GetSelectedIndex(), 0);
    }
}

// Each of the 50 folders holds 60 presets of its own and one more two levels below, so a folder
// takes 61 numbers and the file holds 3050 presets.
TEST_F(PresetWindowTest, ThousandsOfPresetsInDeepFoldersOpenAndStep)
{
    std::string body = "<r>";
    for (int f = 0; f < 50; ++f) {
        body += "<Directory Name=\"Ordner " + std::to_string(f) + " é\">";
        for (int p = 0; p < 60; ++p)
            body += "<preset name=\"P" + std::to_string(f * 60 + p) + "\" v=\"" + std::to_string(p) + "\"/>";
        body += "<Directory Name=\"tiefer\"><Directory Name=\"noch tiefer\"><preset name=\"D" + std::to_string(f) +
                "\"/></Directory></Directory></Directory>";
    }
    body += "</r>";
    WriteFile(body);
    // Three full folders take the numbers 0 to 182, and D3 follows the 60 presets of folder 3: 183
    // + 60 = 243.
    manager.currentPreset = 61 * 3 + 60; // D3
    auto window = Open();
    EXPECT_EQ(Utf8(window->GetTree().GetCurrentItem()->name), "noch tiefer");
    EXPECT_EQ(ListText(*window), "D3;");
    window.reset();
    // Number 244 is the first preset of folder 4, named 4 * 60 = 240. Stepping back from 0 wraps
    // to number 3049, the last preset of folder 49.
    EXPECT_TRUE(manager.SelectAdjacentPreset(+1));
    EXPECT_EQ(owner.names.back(), "P240");
    manager.currentPreset = 0;
    EXPECT_TRUE(manager.SelectAdjacentPreset(-1));
    EXPECT_EQ(owner.names.back(), "D49");
}

// Checks the three caption buttons and then operates them by posting their click events, so the
// stepping is tested through the buttons and not by calling the manager.
TEST_F(PresetWindowTest, ThePresetBarPutsThreeButtonsIntoTheHostsCaption)
{
    WriteFile("<r><preset name=\"P1\"/><Directory Name=\"A\"><preset name=\"P2\"/></Directory><preset name=\"P3\"/></r>");
    YTestWindow host;
    manager.CreatePresetBar(host, false);
    const auto& buttons = host.GetCaptionButtons();
    // Fatal, because the loop and the steps below index the buttons up to 2.
    ASSERT_EQ(buttons.size(), 3u);
    const char* ids[] = {"presetbutton", "presetprevious", "presetnext"};
    const char* icons[] = {"process", "left", "right"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Utf8(buttons[i]->identifier), ids[i]);
        EXPECT_EQ(buttons[i]->icon, YParseStdIcon(YString(icons[i])));
        EXPECT_FALSE(buttons[i]->Has(YCaptionButton::Switchable));
        EXPECT_EQ(buttons[i]->Has(YCaptionButton::GapBefore), i == 2);
        EXPECT_FALSE(buttons[i]->help.IsEmpty());
    }
    EXPECT_EQ(Utf8(buttons[0]->text), "Presets");

    // Next from a fresh manager is the second preset; previous wraps.
    const std::vector<std::pair<int32_t, std::string>> steps = {{2, "P2"}, {2, "P3"}, {2, "P1"}, {1, "P3"}, {1, "P2"}};
    for (const auto& [button, expected] : steps) {
        YCaptionButton& b = *buttons[static_cast<size_t>(button)];
        // Posts the event with the host and the button as its parameters. The handler runs in the
        // Pump that follows, not here.
        b.OnClick.Post(windows, YOnItemParams<YCaptionButton*>{windows, reinterpret_cast<intptr_t>(&host), &b});
        Pump();
        EXPECT_EQ(owner.names.back(), expected);
    }
}

// The editors' owners: what Add stores comes back with Load, named or not.
TEST_F(PresetWindowTest, EditorOwnersStoreAndLoadTheirOwnSettings)
{
    // The sequence is given pointers to these two variables, so setting and reading steps[3]
    // reaches the value that the owner stores and loads.
    int32_t count = 8;
    float steps[32] = {};
    YStepSequence sequence(&count, steps);
    YStepSequencePresetOwner sequenceOwner(sequence);
    YAreaSet areas;
    YEnvelopeGraph graph;
    YEnvelopePresetOwner envelopeOwner(graph);
    YAreasPresetOwner areasOwner(areas);
    struct Case
    {
        const char* name;
        YPresetOwner* owner;
        bool named;
        std::function<void(double)> set;
        std::function<double()> get;
    } cases[] = {
        {"step sequence", &sequenceOwner, true, [&](double v) { steps[3] = static_cast<float>(v); },
         [&] { return static_cast<double>(steps[3]); }},
        {"areas", &areasOwner, true, [&](double v) { areas.opacity = v; }, [&] { return areas.opacity; }},
        {"envelope", &envelopeOwner, false,
         [&](double v) {
             YEnvelope& e = graph.GetEnvelope();
             e.points.clear();
             e.AddPointPair(v, 1 - v);
         },
         [&] { return graph.GetEnvelope().points.front().y; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a preset file, so the list of the reopened window holds just
        // the one preset added here.
        std::filesystem::remove(PresetFile());
        manager.owner = c.owner;
        // Stores 0.25, changes the live value to 0.75 and loads the preset. Reading 0.25 again can
        // only come from the file, because the window was opened anew in between.
        c.set(0.25);
        prompts.clear();
        texts = {"Stored"};
        auto window = Open();
        Click(*window, Add);
        // A named preset asks for its name once. An envelope preset asks nothing, and the queued
        // text stays unused.
        EXPECT_EQ(prompts.size(), c.named ? 1u : 0u);
        EXPECT_EQ(window->GetModalResult(), 2);
        c.set(0.75);
        window = Open();
        ASSERT_EQ(window->GetList().GetItemCount(), 1);
        if (!c.named) {
            // A picture, saved as a plain element.
            EXPECT_NE((*window->GetList().GetItem(0)->content).OwnedBitmap(), nullptr);
            EXPECT_EQ(ReadBytes(PresetFile()).find("compressed"), std::string::npos);
        }
        window->GetList().SetSelectedIndex(0, false);
        Click(*window, Load);
        EXPECT_NEAR(c.get(), 0.25, 1e-6);
    }
}

// The colour editor's presets have no names: the window lists them as
// swatches and adds new ones without asking for a name.
TEST_F(PresetWindowTest, HookedColourPresetsAreUnnamedSwatches)
{
    // Installed before the editor is created, because the editor's preset manager is looked up
    // right after its construction. TearDown takes the bar maker out again.
    YInstallPresetBars();
    YColor colour(0xFF336699u);
    auto* editor = new YColorEditor(&parent, YString("colors"), YValueRef<YColor>::At(&colour));
    auto* colours = dynamic_cast<YPresetManager*>(editor->Properties().GetObject(YPropertyTag("PBAR")));
    ASSERT_NE(colours, nullptr);
    // The editor brings its own manager, so the fixture's dialog callbacks are copied to it;
    // otherwise its prompts would not reach the prompts list.
    colours->prompts = manager.prompts;
    WriteBytes(dataFolder / "ycolorpresets.xml",
               WindowDeclaration + "<r><preset value=\"FF0000FF\"/><preset value=\"00FF00FF\"/></r>");
    {
        // Open works on the fixture's manager, so the same steps are repeated here for the colour
        // manager. The block ends the window's life before the editor, whose properties hold that
        // manager, is deleted.
        YPresetWindow window(*colours, &parent);
        window.SetSizeX(500);
        window.SetSizeY(400);
        window.PlaceTree();
        window.SetFlag(YControl::FlagModalLoop, true);
        ASSERT_EQ(window.GetList().GetItemCount(), 2);
        for (int32_t row = 0; row < 2; ++row) {
            const auto& picture = (*window.GetList().GetItem(row)->content).OwnedBitmap();
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->Width(), YColorEditor::SwatchWidth);
            EXPECT_EQ(picture->Height(), YColorEditor::SwatchHeight);
        }
        prompts.clear();
        window.GetButton(Add).OnClick(0, 0);
        Pump();
        EXPECT_TRUE(prompts.empty());
    }
    YXmlItem read;
    read.LoadFromFile(FromUtf8((dataFolder / "ycolorpresets.xml").string()));
    // The two presets of the file plus the added one make three. The new preset is appended as
    // item 2 and must hold the editor's colour in its text form.
    ASSERT_EQ(read.GetSubItemCount(), 3);
    EXPECT_EQ(Utf8(read.GetSubItem(2)->GetAttribute(YString("value"))), Utf8(YColor(0xFF336699u).ToText()));
    EXPECT_FALSE(read.GetSubItem(2)->HasAttribute(YString("name")));
    delete editor;
}

// The whole modal run through the window system: Enter on the list loads
// the selected preset, the window's close request ends the run.
TEST_F(PresetWindowTest, TheModalWindowReportsWhetherAPresetWasLoaded)
{
    if (!YNativeInput::CanShowWindows())
        GTEST_SKIP() << "no display to open windows on";
    WriteFile(Library);
    manager.currentPreset = 1; // Sub
    // The first action loads Sub and asks for the next step, since loading leaves the window open.
    // The second action closes it, which lets ShowPresetWindow return.
    WhileModal({[&](YWindowClient* window) {
                    Key(window, 13);
                    Continue();
                },
                [&](YWindowClient* window) { Close(window); }});
    EXPECT_TRUE(manager.ShowPresetWindow(&parent));
    EXPECT_EQ(owner.names, std::vector<std::string>{"Sub"});

    // This run is closed without loading, so the result is false although the run before reported
    // true, and the owner has received no second preset.
    WhileModal({[&](YWindowClient* window) { Close(window); }});
    EXPECT_FALSE(manager.ShowPresetWindow(&parent));
    EXPECT_EQ(owner.names.size(), 1u);
}

// A folder and a preset picked with the mouse in the modal window: Delete
// removes that preset from the file, Replace stores the current settings in
// the next one picked and ends the run.
TEST_F(PresetWindowTest, PresetsPickedWithTheMouseAreDeletedAndReplacedInTheFile)
{
    if (!YNativeInput::CanShowWindows())
        GTEST_SKIP() << "no display to open windows on";
    WriteFile(Library);
    // Built from the file before the run, with Reese taken out. Replacing Deep later keeps its
    // name and place, so the same list holds after both operations.
    std::vector<std::string> expected = SavedPresets();
    std::erase(expected, "Reese");
    owner.settings = "replaced";
    // Set by the first action and used by the helpers, which capture it by reference. It is valid
    // only while the modal window exists.
    YPresetWindow* shown = nullptr;
    const auto pickFolder = [&](YWindowClient* native, const std::vector<std::string>& path) {
        YPresetTreeControl& tree = shown->GetTree();
        YRect row;
        // The item rectangle is relative to the tree, so the tree's position in the window is
        // added to hit the middle of the row. The assertion leaves the lambda only, not the test.
        ASSERT_GE(tree.GetItemRect(Folder(*shown, path), row), 0);
        YNativeInput::Click(*windows, native, tree.GetWindowX() + (row.left + row.right) / 2,
                            tree.GetWindowY() + (row.top + row.bottom) / 2);
        EXPECT_EQ(shown->GetListedFolder(), Folder(*shown, path));
    };
    const auto pickPreset = [&](YWindowClient* native, const std::string& name) {
        YListBox& list = shown->GetList();
        int32_t index = 0;
        // The search ends at the first row with this text or at the item count. The check after it
        // fails with the list's content when the name is not there.
        while (index < list.GetItemCount() && Utf8(list.GetItem(index)->GetText()) != name)
            ++index;
        ASSERT_LT(index, list.GetItemCount()) << ListText(*shown);
        const YRect row = list.GetItemRect(index);
        ASSERT_FALSE(row.IsEmpty());
        YNativeInput::Click(*windows, native, list.GetWindowX() + (row.left + row.right) / 2,
                            list.GetWindowY() + (row.top + row.bottom) / 2);
        EXPECT_EQ(list.GetSelectedIndex(), index);
    };
    WhileModal({[&](YWindowClient* native) {
                    shown = dynamic_cast<YPresetWindow*>(YWindow::FromNativeWindow(native));
                    ASSERT_NE(shown, nullptr);
                    pickFolder(native, {"Bässe"});
                    EXPECT_EQ(ListText(*shown), "Sub;Reese;");
                    pickPreset(native, "Reese");
                    YNativeInput::ClickCentre(*windows, native, shown->GetButton(Delete));
                    EXPECT_EQ(ListText(*shown), "Sub;");
                    EXPECT_EQ(SavedPresets(), expected);
                    Continue();
                },
                [&](YWindowClient* native) {
                    pickFolder(native, {"Bässe", "Tief"});
                    pickPreset(native, "Deep");
                    YNativeInput::ClickCentre(*windows, native, shown->GetButton(Replace));
                    // A window left open by a failure still ends.
                    if (!windows->Windows().empty() && windows->Windows().back() == native)
                        Close(native);
                }});
    // False, because deleting and replacing do not count as loading a preset.
    EXPECT_FALSE(manager.ShowPresetWindow(&parent));
    EXPECT_EQ(prompts, (std::vector<std::string>{"Are you sure you want to delete selected preset?",
                                                 "Are you sure you want to replace selected preset?"}));
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    YXmlItem read;
    manager.ReadPresetFile(read);
    EXPECT_EQ(PresetNames(read), expected);
    std::vector<YXmlItem*> presets;
    YPresetManagerBase::CollectPresets(read, presets);
    // With Reese gone the order is Init 0, Sub 1, Deep 2. The replaced preset is also the current
    // one, so the last check expects 2 as well.
    YXmlItem* deep = presets[2];
    ASSERT_EQ(Utf8(deep->GetAttribute(YString("name"))), "Deep");
    YXmlItem decoded;
    YPresetManagerBase::DecodePreset(*deep, decoded, 1 << 20);
    EXPECT_EQ(Utf8(decoded.GetAttribute(YString("v"))), "replaced");
    EXPECT_EQ(manager.currentPreset, 2);
}

// The return value tells the caller whether to open the preset window. P2 lies in a folder, so the
// menu offers P1, the unnamed preset and then the entry for editing.
TEST_F(PresetWindowTest, TheMenuAppliesATopLevelPresetOrAsksForTheWindow)
{
    if (!YNativeInput::CanShowWindows())
        GTEST_SKIP() << "no display to open windows on";
    WriteFile("<r><preset name=\"P1\"/><Directory Name=\"A\"><preset name=\"P2\"/></Directory>"
              "<preset name=\"\"/></r>");
    YTestWindow host;
    host.SetSizeX(200);
    host.SetSizeY(100);
    host.ShowWindow();
    struct Case
    {
        const char* name;
        std::vector<uint32_t> keys;
        bool answer;
        const char* loaded;
    } cases[] = {
        // The menu opens on its first entry.
        {"first entry", {13}, false, "P1"},
        {"unnamed second entry", {40, 13}, false, ""},
        {"edit", {40, 40, 13}, true, nullptr},
        {"dismissed", {27}, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.names.clear();
        // The keys are queued before the menu opens, because ShowPresetMenu does not return until
        // the menu is gone. In the cases, 40 moves on by one entry, 13 picks the entry and 27
        // dismisses the menu.
        WhileModal({[&](YWindowClient* menu) {
            for (uint32_t key : c.keys)
                Key(menu, key);
        }});
        EXPECT_EQ(manager.ShowPresetMenu(host, YString("More")), c.answer);
        if (c.loaded == nullptr)
            EXPECT_TRUE(owner.names.empty());
        else
            EXPECT_EQ(owner.names, std::vector<std::string>{c.loaded});
        // Choosing from the menu leaves the current preset alone, even for the unnamed entry,
        // which is number 2 in the preset order.
        EXPECT_EQ(manager.currentPreset, 0);
    }
    host.HideWindow();
    std::filesystem::remove(PresetFile());
    // Without a preset file the answer is true at once, and no action is queued because none is
    // needed to end a menu.
    EXPECT_TRUE(manager.ShowPresetMenu(host, YString("More")));
}


// A preset file that cannot be read whole (larger than the reader takes,
// cut short, damaged) is never replaced by the part that could be read: the
// window says why, shows nothing and refuses every change.
TEST_F(PresetWindowTest, AFileThatCannotBeReadWholeIsShownAsSuchAndNeverOverwritten)
{
    // The 100 presets take 10 * 25 + 90 * 27 = 2680 bytes, which is above the bound of 2048 bytes
    // used by the first case.
    std::string many;
    for (int i = 0; i < 100; ++i)
        many += "<preset name=\"P" + std::to_string(i) + "\" v=\"" + std::to_string(i) + "\"/>";
    struct Case
    {
        const char* name;
        std::string bytes;
        int64_t bound;
    } cases[] = {
        {"oversized", WindowDeclaration + "<Quindlepresetspresets>" + many + "</Quindlepresetspresets>", 2048},
        {"torn", WindowDeclaration + "<Quindlepresetspresets>" + many, 0},
        {"damaged", WindowDeclaration + "<Quindlepresetspresets>" + many + "<preset name=\"x\"</Quindlepresetspresets>", 0},
    };
    // The limits are static and hold for all XML reading in the process, so they are kept here and
    // set back at the end.
    const YXmlLimits saved = YXmlItem::GetLimits();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YXmlLimits limits = saved;
        // A bound of 0 leaves the limits as they were; those cases fail through their content and
        // not their size.
        if (c.bound > 0)
            limits.maxDocumentBytes = c.bound;
        YXmlItem::SetLimits(limits);
        WriteBytes(PresetFile(), c.bytes);
        errors.clear();
        auto window = Open();
        EXPECT_NE(Utf8(window->GetReadError()).find("cannot be read whole"), std::string::npos)
            << Utf8(window->GetReadError());
        EXPECT_EQ(ListText(*window), "");
        owner.settings = "new";
        // Both buttons are refused with one message each, which makes the two errors expected
        // below. The name is queued anew for each click.
        for (int32_t button : {Add, FolderAdd}) {
            texts.assign({"New"});
            Click(*window, button);
        }
        EXPECT_EQ(errors.size(), 2u);
        EXPECT_EQ(ReadBytes(PresetFile()), c.bytes);
        EXPECT_EQ(window->GetModalResult(), 0);
        // The previous and next buttons and the menu only read.
        EXPECT_FALSE(manager.SelectAdjacentPreset(1));
        EXPECT_EQ(ReadBytes(PresetFile()), c.bytes);
    }
    YXmlItem::SetLimits(saved);
}

// A save that would write a file the reader refuses is refused with a
// message; the file and the window stay as they were.
TEST_F(PresetWindowTest, AnAddThatWouldMakeTheFileTooLargeToReadIsRefused)
{
    WriteFile(Library);
    const std::string before = ReadBytes(PresetFile());
    const YXmlLimits saved = YXmlItem::GetLimits();
    YXmlLimits limits = saved;
    // Leaves 64 bytes of room above the present size: enough to open the file, but not to take a
    // preset with 400 characters of settings.
    limits.maxDocumentBytes = static_cast<int64_t>(before.size()) + 64;
    YXmlItem::SetLimits(limits);
    auto window = Open();
    ASSERT_TRUE(window->GetReadError().IsEmpty()) << Utf8(window->GetReadError());
    // Read again after opening, so that the comparison below covers the refused Add alone and not
    // anything the opening may have written.
    const std::string opened = ReadBytes(PresetFile());
    owner.settings = std::string(400, 'x');
    texts.assign({"Big"});
    Click(*window, Add);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("read back"), std::string::npos) << errors[0];
    EXPECT_EQ(ReadBytes(PresetFile()), opened);
    EXPECT_EQ(ListText(*window), "Init;Last;");
    EXPECT_EQ(window->GetModalResult(), 0);
    YXmlItem::SetLimits(saved);
}

// Two windows open on one preset file (two plug-in instances, two hosts):
// each change is made on the file as the other left it, so neither loses
// the other's.
TEST_F(PresetWindowTest, TwoOpenWindowsKeepEachOthersChanges)
{
    WriteFile(Library);
    auto first = Open();
    auto second = Open();
    owner.settings = "a";
    texts.assign({"From first"});
    // The first window stands on the root, so its preset is appended behind Last, at the end of
    // the file.
    Click(*first, Add);
    SelectFolder(*second, {"Bässe"});
    second->GetList().SetSelectedIndex(1, false);
    // The second window read the file before "From first" was added. The new preset must survive
    // this delete, so the change has to be made on the file as it is now.
    Click(*second, Delete);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(SavedPresets(), (std::vector<std::string>{"Init", "Sub", "Deep", "", "", "Saw", "Last", "From first"}));
    // The second window shows the file as it is now, still in its folder.
    EXPECT_EQ(ListText(*second), "Sub;");
    SelectFolder(*second, {});
    EXPECT_EQ(ListText(*second), "Init;Last;From first;");

    // A folder made in the second window, renamed in the first.
    SelectFolder(*second, {"Leads"});
    texts.assign({"Pads"});
    Click(*second, FolderAdd);
    // Opened after "Pads" was saved and before "Strings", so it does not hold the later changes of
    // the first window.
    auto third = Open();
    SelectFolder(*first, {"Leads"});
    texts.assign({"Strings"});
    // The first window does not know "Pads" until this click. Its tree shows both folders
    // afterwards, in the order in which they were saved.
    Click(*first, FolderAdd);
    EXPECT_EQ(TreeText(*first), "Default; Bässe;  Tief; Leads;  Pads;  Strings;");
    // A preset that another window deleted cannot be replaced: said so, and
    // the window shows the file.
    SelectFolder(*third, {"Bässe"});
    third->GetList().SetSelectedIndex(0, false);
    SelectFolder(*first, {"Bässe"});
    first->GetList().SetSelectedIndex(0, false);
    // Row 0 of "Bässe" is Sub in both windows. Once the first has deleted it, Replace in the third
    // must not fall on another preset, so it reports an error and changes nothing in the file.
    Click(*first, Delete);
    errors.clear();
    Click(*third, Replace);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(SavedPresets(), (std::vector<std::string>{"Init", "Deep", "", "", "Saw", "Last", "From first"}));
}

// Exporting a folder onto the preset file would replace the whole
// collection by that folder.
TEST_F(PresetWindowTest, AFolderIsNeverExportedOntoThePresetFile)
{
    WriteFile(Library);
    auto window = Open();
    const std::string before = ReadBytes(PresetFile());
    SelectFolder(*window, {"Bässe"});
    std::vector<std::string> paths = {PresetFile().string()};
#ifndef _WIN32
    // The link has a different path and extension but leads to the same file, so comparing the
    // path texts would not be enough to refuse it.
    std::filesystem::create_symlink(PresetFile(), folder / "link.ypresets");
    paths.push_back((folder / "link.ypresets").string());
#endif
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        chosenPath = path;
        errors.clear();
        Click(*window, FolderExport);
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(ReadBytes(PresetFile()), before);
    }
    // An ordinary path goes through on the same window, so the refusals above depend on the target
    // and do not block later exports.
    chosenPath = (folder / "out.ypresets").string();
    errors.clear();
    Click(*window, FolderExport);
    EXPECT_TRUE(errors.empty());
    EXPECT_NE(ReadBytes(folder / "out.ypresets").find("Reese"), std::string::npos);
}

} // namespace
