/*
 * Checks which parts of a control tree go into a window's state file and what comes back from it.
 * The StateFileTest cases work on real files: the fixture sets up a scratch data folder and a
 * module instance, then windows write and read their own file under the name of their identifier.
 * The YControlState cases skip the file and pass one YXmlItem straight to SaveState and LoadState.
 * AreaGeometry fixes the work area that saved rectangles are fitted to, and Noted adds an
 * attribute of its own to show how a derived control joins in.
 */
#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/core/YFileSystem.h"
#include "framework/io/YXmlItem.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/framework/module/YModuleTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
using YModuleTesting::Y;

// A fixed work area for restoring positions without a window system.
class AreaGeometry : public YControlGeometry
{
public:
    // Gives every control the same rectangle. The edges are inclusive, so 0 to 1919 is a width of
    // 1920.
    bool ReferenceArea(const YControl&, YRect& result) const override
    {
        result = area;
        return true;
    }
    YRect area{0, 0, 1919, 1079};
};

// A control that saves one attribute of its own, or nothing.
class Noted : public YControl
{
public:
    Noted(YControl* parent, const char* id, const char* note) : YControl(parent, id), note(note) {}
    // The result tells the caller whether the element is worth keeping. The base runs first so
    // that its attributes are written in either case, and its answer stands when there is no note.
    bool SaveState(YXmlItem& element) override
    {
        const bool base = YControl::SaveState(element);
        if (note.empty())
            return base;
        element.SetAttribute("note", Y(note));
        return true;
    }
    // The note is overwritten without asking whether the attribute is there, so whatever the
    // control held before loading is lost.
    void LoadState(YXmlItem& element) override
    {
        YControl::LoadState(element);
        note = YModuleTesting::Text(element.GetAttribute("note"));
    }
    std::string note;
};

// The order in SetUp matters: the scratch folder is named as the data folder before the module
// instance is created, and the tests take their file paths from that module.
class StateFileTest : public YModuleTesting::ModuleFixture
{
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        // A unique name keeps test runs side by side out of each other's files.
        folder = std::filesystem::temp_directory_path() / YModuleTesting::UniqueName("winstate");
        std::filesystem::remove_all(folder);
        YModuleTesting::UseScratchApplicationData(folder);
        YCreateModuleInstance();
        // A fatal failure here skips the test body, but TearDown still runs, so it has to cope
        // with a missing module.
        ASSERT_NE(YGetModule(), nullptr);
    }
    // The module is null when a test has destroyed it itself. The list has to name each window
    // identifier whose file a test of this fixture may write, so a test with a new name needs an
    // entry here. Removing a file that does not exist is no error.
    void TearDown() override
    {
        // Under Windows the data folder is the prefix's own: leave nothing there.
        if (YModule* module = YGetModule())
            for (const char* id : {"editor", "broken", "plain", "okonly-cancelled", "okonly-confirmed", "shown"})
                std::filesystem::remove(YModuleTesting::Text(module->DataPath()) + "/" + id + ".winstate");
        // Comes after the loop above, which still needs the module for its data path.
        ModuleFixture::TearDown();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

} // namespace

TEST_F(StateFileTest, SavedStatesComeBackIntoControlsOfTheSameNames)
{
    std::string path;
    // A window needs a name of its own for a state file.
    YTestWindow numberedWindow;
    EXPECT_TRUE(numberedWindow.GetStateFileName().IsEmpty());

    YWindow named("editor");
    AreaGeometry geometry;
    named.SetGeometry(&geometry);
    named.SetSizeX(400);
    named.SetSizeY(300);
    named.SetPosition(100, 50);
    // Children are created with new and not deleted here, because a window deletes the children it
    // still has.
    auto* group = new YPanel(&named, "group");
    group->SetFlag(YControl::FlagCollapsable, true);
    group->SetCollapsed(true);
    auto* noted = new Noted(group, "noted", "kept");
    // Without an identifier the control gets a running number, which is no stable name to find it
    // by in a later run.
    auto* numbered = new Noted(&named, nullptr, "numbered");
    auto* off = new Noted(&named, "off", "off");
    off->SetFlag(YControl::FlagEnableSaveState, false);
    new Noted(&named, "silent", "");
    path = YModuleTesting::Text(named.GetStateFileName());
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(std::filesystem::path(path).filename().string(), "editor.winstate");
    named.SaveStateFile();
    ASSERT_TRUE(std::filesystem::exists(path));

    YXmlItem saved;
    saved.LoadFromFile(Y(path));
    EXPECT_EQ(YModuleTesting::Text(saved.GetName()), "ControlState");
    EXPECT_EQ(YModuleTesting::Text(saved.GetAttribute("windowposx")), "100");
    EXPECT_EQ(YModuleTesting::Text(saved.GetAttribute("windowsizey")), "300");
    // A window that is not maximized leaves the attribute out instead of writing 0.
    EXPECT_FALSE(saved.HasAttribute("maximized"));
    YXmlItem* savedGroup = saved.FindSubItem("group");
    ASSERT_NE(savedGroup, nullptr);
    EXPECT_EQ(YModuleTesting::Text(savedGroup->GetAttribute("collapsed")), "1");
    ASSERT_NE(savedGroup->FindSubItem("noted"), nullptr);
    EXPECT_EQ(YModuleTesting::Text(savedGroup->FindSubItem("noted")->GetAttribute("note")), "kept");
    // No element for the numbered child, the one that takes no part, or one that wrote nothing.
    EXPECT_EQ(saved.FindSubItem(numbered->GetID()), nullptr);
    EXPECT_EQ(saved.FindSubItem("off"), nullptr);
    EXPECT_EQ(saved.FindSubItem("silent"), nullptr);
    // Only "group" sits directly under the root element; "noted" is nested inside it, as in the
    // control tree.
    EXPECT_EQ(saved.GetSubItemCount(), 1);

    // A second window of the same name reads the same file. It starts at size 10 by 10, with an
    // open group and an empty note, so each value checked below can only have come from the file.
    YWindow again("editor");
    again.SetGeometry(&geometry);
    again.SetSizeX(10);
    again.SetSizeY(10);
    auto* group2 = new YPanel(&again, "group");
    group2->SetFlag(YControl::FlagCollapsable, true);
    auto* noted2 = new Noted(group2, "noted", "");
    // Loaded after the children exist, since the saved elements are matched to controls by
    // identifier.
    again.LoadStateFile();
    EXPECT_TRUE(group2->IsCollapsed());
    EXPECT_EQ(noted2->note, "kept");
    EXPECT_EQ(again.GetPosX(), 100);
    EXPECT_EQ(again.GetSizeX(), 400);
    EXPECT_TRUE(again.GetFlag(YControl::FlagPositionRestored));
    (void)noted;
}

TEST_F(StateFileTest, OnlyPlainNamesGiveAStateFile)
{
    // Separators, a drive colon and the two dot names would lead out of the data folder or name no
    // file in it. A dot inside a name, as in "my.window" below, is accepted.
    const char* refused[] = {"../evil", "a/b", "a\\b", "c:x", "..", "."};
    for (const char* id : refused) {
        YWindow window(id);
        EXPECT_TRUE(window.GetStateFileName().IsEmpty()) << id;
        // With no file name to write to, saving must simply return; an exception would fail the
        // test.
        window.SaveStateFile();
    }
    YWindow plain("my.window");
    EXPECT_FALSE(plain.GetStateFileName().IsEmpty());
    // The path depends on the module as well as on the name, so a name accepted a moment ago now
    // gives none.
    YDestroyModuleInstance();
    EXPECT_TRUE(plain.GetStateFileName().IsEmpty());
}

TEST_F(StateFileTest, ABrokenOrMissingFileRestoresNothing)
{
    YWindow window("broken");
    auto* group = new YPanel(&window, "group");
    group->SetFlag(YControl::FlagCollapsable, true);
    window.SetSizeX(50);
    window.LoadStateFile(); // no file yet
    EXPECT_FALSE(group->IsCollapsed());
    {
        // The inner block closes the stream, so the text is on disk before the window reads it.
        std::ofstream out(YModuleTesting::Text(window.GetStateFileName()));
        // The text breaks off inside the start tag, after an attribute that would collapse the
        // group. A loader that applied what it had read so far would be caught by the check below.
        out << "<ControlState><group collapsed=\"1\"";
    }
    window.LoadStateFile();
    EXPECT_FALSE(group->IsCollapsed());
    EXPECT_EQ(window.GetSizeX(), 50);
}

TEST_F(StateFileTest, AWindowDestroyedWhileShownIsHiddenFirstAndWritesItsFile)
{
    YWindows* windows = YWindows::Create(nullptr, nullptr, nullptr);
    ASSERT_NE(windows, nullptr);
    std::string path;
    {
        YWindow window("shown");
        window.SetSizeX(40);
        window.SetSizeY(30);
        path = YModuleTesting::Text(window.GetStateFileName());
        window.ShowWindow();
        // Showing writes nothing, so the file found after the block must come from the window's
        // destruction.
        ASSERT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_TRUE(std::filesystem::exists(path));
    // Never shown: nothing written.
    std::filesystem::remove(path);
    {
        YWindow window("shown");
        window.SetSizeX(40);
        window.SetSizeY(30);
        // Lays the window out without showing it. Having a size and a placed tree is not enough
        // for a file to be written.
        window.PlaceTree();
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // The global pointer is cleared first so that it does not outlive the object.
    YSetGlobalWindows(nullptr);
    delete windows;
}

TEST_F(StateFileTest, HidingWritesTheFileUnlessOnlyOkResultsCount)
{
    // Result 1 counts as confirmed and 2 as cancelled. The first two cases share result 2 and
    // differ only in okOnly, which alone decides that the second writes no file. Each case has its
    // own identifier, so no file can be left from the one before.
    struct Case
    {
        const char* id;
        bool okOnly;
        int32_t result;
        bool written;
    } cases[] = {
        {"plain", false, 2, true},
        {"okonly-cancelled", true, 2, false},
        {"okonly-confirmed", true, 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        YWindow window(k.id);
        window.SetSizeX(20);
        window.SetSizeY(20);
        window.SetFlag(YControl::FlagSaveOnOkOnly, k.okOnly);
        // No modal loop runs here; the flag is set by hand. EndModal has to come before
        // HideWindow, which goes by the result it leaves.
        window.SetFlag(YControl::FlagModalLoop, true);
        window.EndModal(k.result);
        window.HideWindow();
        EXPECT_EQ(std::filesystem::exists(YModuleTesting::Text(window.GetStateFileName())), k.written);
    }
}

TEST(YControlState, CaptionButtonsMarkedForSavingKeepTheirSwitchedState)
{
    YControl control(nullptr);
    // Keeps position and size out of the element, so that the result of SaveState below depends on
    // the buttons alone.
    control.SetFlag(YControl::FlagSaveWindowPosSize, false);
    auto* pin = new YCaptionButton("pin", "Pin", -1, true);
    // Both buttons are switched on, but only this one is marked for saving.
    pin->Set(YCaptionButton::SavesState, true);
    pin->StoreSwitched(true);
    auto* other = new YCaptionButton("other", "Other", -1, true);
    other->StoreSwitched(true);
    control.AddCaptionButton(pin);
    control.AddCaptionButton(other);
    YXmlItem element{YString("ControlState")};
    // Written whatever else is, but not worth an element by itself.
    EXPECT_FALSE(control.SaveState(element));
    EXPECT_EQ(YModuleTesting::Text(element.GetAttribute("pin")), "1");
    EXPECT_FALSE(element.HasAttribute("other"));
    // Both are switched off before loading, so a button found on again must have been set from the
    // element.
    pin->StoreSwitched(false);
    other->StoreSwitched(false);
    control.LoadState(element);
    EXPECT_TRUE(pin->IsSwitched());
    EXPECT_FALSE(other->IsSwitched());
    // Read back only with "savesubcontrolstate"; an absent attribute keeps the state.
    pin->StoreSwitched(false);
    control.SetFlag(YControl::FlagSaveSubControlState, false);
    control.LoadState(element);
    EXPECT_FALSE(pin->IsSwitched());
    control.SetFlag(YControl::FlagSaveSubControlState, true);
    YXmlItem empty{YString("ControlState")};
    control.LoadState(empty);
    EXPECT_FALSE(pin->IsSwitched());
}

// x, y, w and h are the saved values; the new ones are expected after loading. Where restored is
// false they repeat the 7, 8, 30, 40 the window starts with.
struct RestoreCase
{
    const char* name;
    YRect area;
    int32_t x, y, w, h;
    bool restored;
    int32_t newX, newY, newW, newH;
};

TEST(YControlState, SavedWindowRectanglesAreFittedOntoTheWorkArea)
{
    const YRect primary{0, 0, 1919, 1079};
    const YRect third{3840, 0, 5759, 1079};
    // Worked example for "shifted back in": 1800 + 400 = 2200 passes the width of 1920, so x
    // becomes 1920 - 400 = 1520, and y becomes 1080 - 300 = 780. For "too wide" the width is cut
    // from 2500 to 1920, which leaves only x = 0, while y and the height stay. "Beyond that
    // monitor" starts at 3840 + 5760 = 9600, well past the right edge at 5759.
    const RestoreCase cases[] = {
        {"inside", primary, 100, 100, 400, 300, true, 100, 100, 400, 300},
        {"far left is ignored", primary, -5000, 100, 400, 300, false, 7, 8, 30, 40},
        {"shifted back in", primary, 1800, 1000, 400, 300, true, 1520, 780, 400, 300},
        {"too wide", primary, 100, 100, 2500, 300, true, 0, 100, 1920, 300},
        {"on a monitor far from the origin", third, 4000, 100, 400, 300, true, 4000, 100, 400, 300},
        {"beyond that monitor", third, 3840 + 3 * 1920, 100, 400, 300, false, 7, 8, 30, 40},
        // Damaged files: no sum may wrap into the area.
        {"largest size", primary, 100, 100, INT32_MAX, INT32_MAX, false, 7, 8, 30, 40},
        {"largest position", primary, INT32_MAX, INT32_MAX, 400, 300, false, 7, 8, 30, 40},
        {"smallest position, largest size", primary, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, false, 7, 8, 30, 40},
        {"negative size", primary, 100, 100, -400, -300, false, 7, 8, 30, 40},
        {"large size on a far monitor", third, 4000, 100, INT32_MAX - 3000, 300, false, 7, 8, 30, 40},
    };
    for (const RestoreCase& k : cases) {
        SCOPED_TRACE(k.name);
        AreaGeometry geometry;
        geometry.area = k.area;
        YWindow window("w");
        window.SetGeometry(&geometry);
        // Four different numbers, so that a rejected rectangle that still changed one of them, or
        // swapped two, would show.
        window.SetPosition(7, 8);
        window.SetSizeX(30);
        window.SetSizeY(40);
        YXmlItem element{YString("ControlState")};
        element.SetAttributeInt("windowposx", k.x);
        element.SetAttributeInt("windowposy", k.y);
        element.SetAttributeInt("windowsizex", k.w);
        element.SetAttributeInt("windowsizey", k.h);
        window.LoadState(element);
        EXPECT_EQ(window.GetFlag(YControl::FlagPositionRestored), k.restored);
        EXPECT_EQ(window.GetPosX(), k.newX);
        EXPECT_EQ(window.GetPosY(), k.newY);
        EXPECT_EQ(window.GetSizeX(), k.newW);
        EXPECT_EQ(window.GetSizeY(), k.newH);
    }
    // A maximised window saves only that, and restoring it changes no position.
    AreaGeometry geometry;
    YWindow window("w");
    window.SetGeometry(&geometry);
    window.SetPosition(7, 8);
    YXmlItem element{YString("ControlState")};
    element.SetAttributeInt("maximized", 1);
    // A position beside the maximized mark must be ignored: x stays 7, although the window counts
    // as restored.
    element.SetAttributeInt("windowposx", 500);
    window.LoadState(element);
    EXPECT_TRUE(window.GetFlag(YControl::FlagPositionRestored));
    EXPECT_EQ(window.GetPosX(), 7);
}
