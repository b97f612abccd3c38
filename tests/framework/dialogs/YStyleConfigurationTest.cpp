/*
 * Checks the windows that configure a style: the base window and the textured one, which adds a
 * list of installed packages and size factors. The fixture writes small packages into a scratch
 * folder and loads one; tests then change the style through a window and compare its name, two
 * colours and scales before and after. Changes made in controls are posted, so events must be
 * processed before the style shows them. Cancel must bring back the state at the opening even when
 * the package files have gone. The file chooser, the preset bar maker and the configuration window
 * are process-wide hooks that tests set and clear.
 */
#include "framework/core/YFileSystem.h"
#include "framework/dialogs/YBaseStyleConfiguration.h"
#include "framework/dialogs/YFileChoice.h"
#include "framework/dialogs/YTexturedStyleConfiguration.h"
#include "framework/io/YValueUnits.h"
#include "framework/module/YResourcePackage.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YColorEditor.h"
#include "framework/widgets/YColorSelectButton.h"
#include "framework/widgets/YPresetBarHook.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/dialogs/YDialogTestSupport.h"
#include "tests/framework/styles/YStyleDocumentSupport.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string Hex(const YColor& colour)
{
    return Text(colour.ToText());
}

// A styles folder with three packages whose main colour 0 tells them apart,
// and a textured style defined from "Default" at 100 %.
class StyleConfigurationTest : public DialogTest
{
protected:
    // The base set-up runs first because LoadDefinition needs its windows object. The packages
    // must be written before the style is pointed at the folder and loads "Default" from it.
    void SetUp() override
    {
        DialogTest::SetUp();
        folder = ScratchFolder("ystyleconfig-");
        Package("Default", "10203040");
        Package("black", "01010101");
        Package("Zinc", "0A0A0AFF");
        // A directory whose name merely contains the package extension; the style list must leave
        // it out.
        fs::create_directories(folder / "notastyle.yrf.d");
        style.SetStylesFolder(PathText(folder));
        YXmlItem configuration("StyleConfiguration");
        configuration.SetAttribute("Style", "Default");
        style.ApplyConfiguration(configuration);
        style.LoadDefinition(windows);
    }
    void TearDown() override
    {
        // Choosers set by the tests capture their local variables by reference, so none may remain
        // after the test has ended.
        YSetFileChooser(YFileChooser());
        fs::remove_all(folder);
        DialogTest::TearDown();
    }
    // Writes a package that differs from the others in main colour 0 alone; colours 1 to 3 are
    // FFFFFFFF in all of them. The marker read back later therefore tells which package a
    // definition came from.
    void Package(const std::string& name, const char* marker)
    {
        YStyleDocumentBuilder document;
        for (const char* attribute : {"maincolor1", "maincolor2", "maincolor3"})
            document.Root().SetAttribute(attribute, "FFFFFFFF");
        document.Root().SetAttribute("maincolor0", marker);
        document.WriteFile(PathText(folder / (name + ".yrf")));
    }
    // The settings that a change or a Cancel is judged by. Colour 0 shows the package or an
    // override, and colour 3 is the one that a test sets in the configuration itself.
    struct Snapshot
    {
        std::string name, colour0, colour3;
        double scaleX, scaleY;
        bool operator==(const Snapshot&) const = default;
        // Found by GoogleTest through argument lookup, so a failed comparison prints the values
        // instead of raw bytes.
        friend void PrintTo(const Snapshot& s, std::ostream* out)
        {
            *out << s.name << " " << s.colour0 << " " << s.colour3 << " " << s.scaleX << " " << s.scaleY;
        }
    };
    Snapshot Now() const
    {
        return Snapshot{Text(style.styleName), Hex(style.mainColors[0]), Hex(style.mainColors[3]), style.scaleX,
                        style.scaleY};
    }
    std::vector<std::string> Items(YTexturedStyleConfiguration& window) const
    {
        std::vector<std::string> items;
        for (int32_t i = 0; i < window.GetStyleList().GetItemCount(); ++i)
            items.push_back(Text(window.GetStyleList().GetItemText(i)));
        return items;
    }

    fs::path folder;
    YTexturedStyle style;
};

TEST_F(StyleConfigurationTest, TexturedWindowListsTheStylesAndShowsTheCurrentSettings)
{
    // Set before the window is built, since the window takes its size factors from the style at
    // that moment.
    style.scaleX = 1.3;
    YTexturedStyleConfiguration window(style);
    EXPECT_EQ(Text(window.GetID()), "YBaseStyleConfiguration");
    EXPECT_EQ(Text(window.GetCaption()), "Style configuration");
    EXPECT_TRUE(window.GetFlag(YControl::FlagAutoSaveState));
    EXPECT_FALSE(window.GetFlag(YControl::FlagSaveSubControlState));
    // Sorted without regard to case: in plain byte order "Default" and "Zinc" would come before
    // "black". The index 1 expected next is the place of "Default" in this order.
    EXPECT_EQ(Items(window), (std::vector<std::string>{"black", "Default", "Zinc"}));
    EXPECT_EQ(window.GetStyleList().GetSelectedIndex(), 1);
    EXPECT_GE(window.GetStyleList().minVisibleRows, 8);
    EXPECT_DOUBLE_EQ(window.GetSizeFactor(false).Number(), 1.3);
    EXPECT_DOUBLE_EQ(window.GetSizeFactor(true).Number(), 1.0);
    EXPECT_EQ(Text(window.GetSizeSlider(false).GetID()), "resizex");
    EXPECT_EQ(Text(window.GetSizeSlider(true).GetID()), "resizey");
    for (int32_t i = 0; i < 4; ++i) {
        YColorSelectButton& button = window.GetColorButton(i);
        EXPECT_EQ(Text(button.GetID()), "maincoloreditor" + std::to_string(i));
        EXPECT_EQ(Text(button.GetCaption()), "Main color " + std::to_string(i));
        // The button works on a bound colour; its state is not saved with the window, as the
        // colours belong to the style.
        EXPECT_TRUE(button.IsBound());
        EXPECT_EQ(button.GetColor(), style.mainColors[i]);
        EXPECT_FALSE(button.GetFlag(YControl::FlagEnableSaveState));
    }
    EXPECT_EQ(window.GetLoadButton(), nullptr);
    EXPECT_EQ(window.GetOk().modalValue, YButton::ModalOk);
    // Building it applied nothing.
    EXPECT_FALSE(window.IsChanged());
}

TEST_F(StyleConfigurationTest, ChoosingAStyleOrASizeAppliesBothAndCancelRestoresTheOpening)
{
    const Snapshot opening = Now();
    {
        YTexturedStyleConfiguration window(style);
        // Writes the number without notifying anyone. The change of selection that follows carries
        // it along, so one round of events applies both the style and the size.
        window.GetSizeFactor(true).Number() = 1.5;
        window.GetStyleList().SetSelectedIndex(0, true);
        windows->ProcessEvents();
        EXPECT_TRUE(window.IsChanged());
        // The colours in use go along to the new style.
        EXPECT_EQ(Now(), (Snapshot{"black", "10203040", "FFFFFFFF", 1.0, 1.5}));
        window.Cancel();
        EXPECT_EQ(Now(), opening);
    }
    {
        // No style selected: a size change keeps the style.
        YTexturedStyleConfiguration window(style);
        // Clears the selection without a notification, so the slider's message below is the one
        // change to be applied. With nothing selected, the style name must stay "Default" rather
        // than become empty.
        window.GetStyleList().SetSelectedIndex(-1, false);
        window.GetSizeFactor(false).Number() = 2.0;
        window.GetSizeSlider(false).PostNotify();
        windows->ProcessEvents();
        EXPECT_EQ(Now(), (Snapshot{"Default", "10203040", "FFFFFFFF", 2.0, 1.0}));
    }
}

TEST_F(StyleConfigurationTest, CancelRestoresTheOpeningPackageWhateverIsLeftOfTheFolder)
{
    // What is on disk when Cancel runs: an empty folder, no folder at all, or a folder with the
    // other two packages but not the one in use.
    enum Left { Empty, Missing, OthersOnly };
    for (Left left : {Empty, Missing, OthersOnly}) {
        SCOPED_TRACE(static_cast<int>(left));
        // The previous round may have deleted the folder or its files, so each round builds them
        // again.
        fs::create_directories(folder);
        Package("Default", "10203040");
        Package("black", "01010101");
        Package("Zinc", "0A0A0AFF");
        YXmlItem configuration("StyleConfiguration");
        configuration.SetAttribute("Style", "black");
        // Overrides a colour that the package itself gives as FFFFFFFF. Cancel has to restore the
        // override as well as the package, and loading the package alone would not do that.
        configuration.SetAttribute("maincolor3", "12345678");
        style.ApplyConfiguration(configuration);
        style.LoadDefinition(windows);
        const Snapshot opening = Now();
        ASSERT_EQ(opening.name, "black");
        YTexturedStyleConfiguration window(style);
        if (left == Missing)
            fs::remove_all(folder);
        else
            fs::remove(folder / "black.yrf");
        if (left == Empty) {
            fs::remove(folder / "Default.yrf");
            fs::remove(folder / "Zinc.yrf");
        }
        // Colour changes still reach the style.
        style.mainColors[0] = YColor::ParseHex(YString("CAFE00FF"));
        window.ApplyMainColors();
        // Makes sure the style has really changed; otherwise the comparison after Cancel would
        // prove nothing.
        ASSERT_NE(Now(), opening);
        EXPECT_NO_THROW(window.Cancel());
        EXPECT_EQ(Now(), opening);
        // The marker of "black", whose file no longer exists: the package itself is back in use,
        // not just its name and colours.
        EXPECT_EQ(Text(style.GetResources().index.GetAttribute("maincolor0")), "01010101");
        // Applying the opening settings again counts as a change, although the style ends up where
        // it began.
        EXPECT_TRUE(window.IsChanged());
        // The window offers what is installed now.
        YTexturedStyleConfiguration again(style);
        EXPECT_EQ(Items(again), left == OthersOnly ? (std::vector<std::string>{"Default", "Zinc"})
                                                   : std::vector<std::string>{});
    }
}

TEST_F(StyleConfigurationTest, ColourPresetsAndLiveColoursReachTheDefinition)
{
    YBaseStyleConfiguration window(&owner, style);
    YXmlItem preset("preset");
    style.mainColors[2] = YColor::ParseHex(YString("11223344"));
    // Takes the colours the style has now, so the value set directly on the line above is already
    // in the preset.
    ASSERT_TRUE(window.StorePreset(preset));
    EXPECT_EQ(Text(preset.GetAttribute("value2")), "11223344");
    // Sizes are no part of the base window's preset.
    EXPECT_FALSE(preset.HasAttribute(YString("ResizeX")));
    // The window's preset is the style's four colours, eight digits each.
    YXmlItem stored("preset");
    ASSERT_TRUE(YPresetStoreColors(stored, style));
    for (const char* name : {"value0", "value1", "value2", "value3"})
        EXPECT_EQ(Text(stored.GetAttribute(name)), Text(preset.GetAttribute(name))) << name;
    EXPECT_EQ(Text(stored.GetAttribute("value2")).size(), 8u);
    EXPECT_FALSE(stored.HasAttribute(YString("value4")));
    // A preset that names one colour changes that one and leaves the others: colour 2 keeps the
    // 11223344 set above.
    YXmlItem partial("preset");
    partial.SetAttribute("value0", "CAFE00FF");
    window.LoadPreset(partial);
    EXPECT_EQ(Hex(style.mainColors[0]), "CAFE00FF");
    EXPECT_EQ(Hex(style.mainColors[2]), "11223344");
    // The colours went into the definition, so rebuilding keeps them.
    style.LoadDefinition(windows);
    EXPECT_EQ(Hex(style.mainColors[0]), "CAFE00FF");
    EXPECT_TRUE(window.IsChanged());
    // A change in a colour button applies too.
    window.GetColorButton(3).SetColor(YValueRef<YColor>(YColor::ParseHex(YString("00FF00FF"))));
    // Setting the button's colour does not reach the style by itself; the posted notification
    // does, once the events are processed. Loading the definition again then shows that the colour
    // went into it and not just into the style's live field.
    window.GetColorButton(3).PostNotify();
    windows->ProcessEvents();
    style.LoadDefinition(windows);
    EXPECT_EQ(Hex(style.mainColors[3]), "00FF00FF");
}

TEST_F(StyleConfigurationTest, BaseWindowTreeAndPresetBarKey)
{
    std::vector<std::string> keys;
    // The maker holds a reference to the local list and is removed as soon as the window is built.
    // Exactly one bar is expected, under the window's name in lower case.
    YSetPresetBarMaker([&](YControl&, const YPresetBarOwner& presets) { keys.push_back(Text(presets.key)); });
    YBaseStyleConfiguration window(&owner, style);
    YSetPresetBarMaker(YPresetBarMaker());
    EXPECT_EQ(keys, std::vector<std::string>{"ybasestyleconfiguration"});
    // Present in the base window, whereas the textured window returns null here. Code that uses
    // the button must check for that.
    ASSERT_NE(window.GetLoadButton(), nullptr);
    EXPECT_EQ(Text(window.GetLoadButton()->GetID()), "loaddef");
    EXPECT_EQ(Text(window.GetSaveButton()->GetID()), "savedef");
    EXPECT_EQ(Text(window.GetCancel().GetID()), "cancel");
    EXPECT_EQ(window.GetOwner(), &owner);
}

TEST_F(StyleConfigurationTest, SaveAndLoadDefinitionThroughTheChosenFile)
{
    const YString saved = PathText(folder / "copy.yrf");
    YFileRequest asked;
    // Answers in place of the user: it keeps the request for the checks below, gives the path and
    // returns true as an accepted choice.
    YSetFileChooser([&](YControl*, const YFileRequest& request, YString& path) {
        asked = request;
        path = saved;
        return true;
    });
    style.mainColors[1] = YColor::ParseHex(YString("ABCDEF12"));
    YBaseStyleConfiguration window(&owner, style);
    // Puts the changed colour into the definition before it is saved; the file can then give
    // ABCDEF12 back at the end.
    window.ApplyMainColors();
    window.SaveDefinition();
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(Text(asked.identifier), "BaseStyleLoadDialog");
    EXPECT_EQ(Text(asked.extension), "yrf");
    ASSERT_TRUE(YFileExists(saved));

    // Another package, then the saved one loaded back: its colours return.
    YXmlItem other("StyleConfiguration");
    other.SetAttribute("Style", "Zinc");
    style.ApplyConfiguration(other);
    style.LoadDefinition(windows);
    EXPECT_EQ(Hex(style.mainColors[0]), "0A0A0AFF");
    YBaseStyleConfiguration again(&owner, style);
    again.LoadDefinition();
    // The same request variable was overwritten by the second call: loading asks for a file to
    // open, not to save.
    EXPECT_FALSE(asked.save);
    EXPECT_TRUE(again.IsChanged());
    EXPECT_EQ(Hex(style.mainColors[1]), "ABCDEF12");
}

#ifndef _WIN32
TEST_F(StyleConfigurationTest, FinishingAChangePlacesAgainTheShownWindowsOfTheStyle)
{
    YSetWidgetStyle(owner, &style);
    auto* child = new YTestControl(&owner, 40, 20);
    child->SetLayoutRatio(0, 0);
    owner.SetClientControl(child);
    YTestWindow other;
    auto* otherChild = new YTestControl(&other, 40, 20);
    other.SetClientControl(otherChild);
    YTexturedStyle otherStyle;
    YSetWidgetStyle(other, &otherStyle);
    owner.ShowWindow();
    other.ShowWindow();
    // Taken after both windows have been shown and placed, as the width that the second window
    // must keep.
    const int32_t before = otherChild->GetCurrentWidth();
    // Both trees change, only the window of the style is placed again.
    child->SetMinimalClientSize(120, 0);
    otherChild->SetMinimalClientSize(150, 0);
    YBaseStyleConfiguration window(&owner, style);
    // Places again the shown windows that use this style. The first child grows to its new minimum
    // of 120, while the other one keeps its width although its minimum has become 150, because its
    // window uses a different style.
    window.FinishChange();
    EXPECT_TRUE(window.IsChanged());
    EXPECT_GE(child->GetCurrentWidth(), 120);
    EXPECT_EQ(otherChild->GetCurrentWidth(), before);
    other.HideWindow();
    owner.HideWindow();
}

TEST_F(StyleConfigurationTest, ABrokenDefinitionFileIsReportedAndTheStyleStays)
{
    const fs::path garbage = folder / "garbage.yrf";
    {
        std::ofstream out(garbage, std::ios::binary);
        out << "not a package at all";
    }
    // A package that reads but defines no style (its colours are missing).
    const fs::path undefined = folder / "undefined.yrf";
    {
        YStyleDocumentBuilder document;
        document.Root().SetAttribute("maincolor0", "99999999");
        // The file still reads as a package, so this failure comes later than that of the garbage
        // file: while the style is being defined, when the new package could already have replaced
        // the old one.
        YXmlItem::Delete(document.Root().FindSubItem("colors"));
        document.WriteFile(PathText(undefined));
    }
    for (const fs::path& file : {garbage, undefined}) {
        SCOPED_TRACE(file.filename().string());
        YSetFileChooser([&](YControl*, const YFileRequest&, YString& path) {
            path = PathText(file);
            return true;
        });
        const Snapshot before = Now();
        YBaseStyleConfiguration window(&owner, style);
        std::string message;
        // LoadDefinition reports the failure in a modal dialog and blocks until it closes, so the
        // callback that presses Escape must be waiting beforehand.
        WhileModal({[&](YWindowClient* dialog) {
            message = Text(System().GetNativeCaption(dialog));
            Key(dialog, Escape);
        }});
        window.LoadDefinition();
        // The caption was read inside the dialog; an empty text would mean that no error was
        // shown.
        EXPECT_FALSE(message.empty());
        EXPECT_EQ(Now(), before);
        EXPECT_FALSE(window.IsChanged());
        // The package in use is the previous one: it still defines the style.
        EXPECT_EQ(Text(style.GetResources().index.GetAttribute("maincolor0")), "10203040");
        // Loading once more must work, which shows that the failed attempt left a usable package
        // behind and not just the old values in the fields.
        EXPECT_NO_THROW(style.LoadDefinition(windows));
    }
}

TEST_F(StyleConfigurationTest, ShowRunsTheWindowAndReportsWhetherItChangedTheStyle)
{
    // Makes the style able to open its configuration window. The hook is process-wide and is
    // removed at the end, where the call returns false without opening anything.
    YBaseStyleConfiguration::Install();
    const Snapshot opening = Now();
    // Cancel at once: the opening configuration applied again counts as a change.
    WhileModal({[&](YWindowClient* native) {
        YWindow* shown = YWindow::FromNativeWindow(native);
        ASSERT_NE(shown, nullptr);
        // The window must be the textured kind, chosen for the style at hand, although the call
        // was made through the base class's Install.
        auto* window = dynamic_cast<YTexturedStyleConfiguration*>(shown);
        ASSERT_NE(window, nullptr);
        // Runs the button's handler directly, with no mouse events needed.
        window->GetCancel().OnClick(0, 0);
    }});
    // True although the style equals its opening state: the result says that something was
    // applied, not that the settings differ.
    EXPECT_TRUE(style.ShowConfigurationWindow(&owner));
    EXPECT_EQ(Now(), opening);
    // Closing without touching anything changes nothing.
    for (uint32_t key : {Enter, Escape}) {
        WhileModal({[&](YWindowClient* native) { Key(native, key); }});
        EXPECT_FALSE(style.ShowConfigurationWindow(&owner));
    }
    YBaseStyle::SetConfigurationWindow(nullptr);
    EXPECT_FALSE(style.ShowConfigurationWindow(&owner));
}
#endif
} // namespace
