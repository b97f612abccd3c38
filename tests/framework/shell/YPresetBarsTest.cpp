/*
 * Drives the preset buttons that controls carry in their caption and checks what a press leads to:
 * a loaded colour or curve, a stored preset, or a modal window. The fixture creates the windows
 * and then installs the maker of the bars, so a control built afterwards gets its buttons and a
 * preset manager kept among its properties. Tests write a preset file to the path the manager
 * gives for its key, post a button's event and let the event queue deliver it. Where a modal loop
 * opens, a ModalStep queued beforehand inspects the newest window and ends the loop. Files written
 * under a key are removed by the tests.
 */
#include "framework/controls/YCaptionButton.h"
#include "framework/editors/YColorMapEditor.h"
#include "framework/editors/YEnvelopeEditorControl.h"
#include "framework/editors/YSpectralAnalyzerEditor.h"
#include "framework/editors/YSpectralAnalyzerSettingsWindow.h"
#include "framework/io/YXmlItem.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/shell/YPresetBars.h"
#include "framework/shell/YPresetManagerT.h"
#include "framework/shell/YPresetWindow.h"
#include "framework/styles/YSTML.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YWidgetSupport.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YBitmap.h"
#include "framework/widgets/YColorEditor.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YPresetBarHook.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/framework/shell/YShellTestSupport.h"
#include "tests/framework/widgets/YContentTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
class PresetBarsTest : public YAppDataTest
{
protected:
    // The maker goes in after the windows exist and before a test builds its controls. A failed
    // ASSERT here skips the test body, but TearDown still runs; it copes with a null windows
    // pointer, since deleting null does nothing.
    void SetUp() override
    {
        YAppDataTest::SetUp();
        windows = YWindows::Create(nullptr, new YContentTestStyle(), nullptr);
        ASSERT_NE(windows, nullptr);
        YInstallPresetBars();
    }
    void TearDown() override
    {
        // An empty maker replaces the installed one, so bars do not leak into later tests of the
        // same process. The global pointer is cleared before the object behind it is deleted.
        YSetPresetBarMaker(YPresetBarMaker());
        YSetGlobalWindows(nullptr);
        delete windows;
        YAppDataTest::TearDown();
    }
    // Presses a button the way the queue does it: the event carries the host's address as its
    // number and the button as its item. ProcessEvents delivers it before the method returns, so
    // the caller can check the result at once. It does not suit a press that opens a modal loop,
    // unless a step to end that loop is already queued.
    void Click(YControl& host, YCaptionButton& button)
    {
        button.OnClick.Post(windows, YOnItemParams<YCaptionButton*>{windows, reinterpret_cast<intptr_t>(&host), &button});
        windows->ProcessEvents();
    }

    // Owned by the fixture: created in SetUp and deleted in TearDown.
    YWindows* windows = nullptr;
};

// Counts the notify events of a control.
class Counter : public YEventTarget
{
public:
    void Count(const YOnNotifyParams&) { ++count; }
    int32_t count = 0;
};

TEST_F(PresetBarsTest, TheColourEditorsPresetsLoadThroughItsBarAndLookLikeAUserChange)
{
    // A bare manager with only its key set gives the path of the colour editor's preset file
    // before the editor exists.
    YPresetManagerBase file;
    file.key = YString("ycolor");
    WriteBytes(std::filesystem::path(Utf8(file.GetPresetFilePath())),
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><presets><preset name=\"Red\" value=\"FF0000FF\"/>"
               "<preset name=\"Sea\" value=\"00669980\"/><preset name=\"Empty\"/></presets>");
    YTestWindow window;
    auto* editor = new YColorEditor(&window, "editor");
    window.PlaceTree();
    Counter changes;
    editor->OnNotify.Connect(&changes, &Counter::Count);
    std::vector<std::string> ids;
    for (const auto& button : editor->GetCaptionButtons())
        ids.push_back(Utf8(button->identifier));
    // The editor's own two buttons come before the three of the bar. The indices 3 and 4 below
    // depend on this order, and the ASSERT stops the test before they are used on a shorter list.
    ASSERT_EQ(ids, (std::vector<std::string>{"copy", "paste", "presetbutton", "presetprevious", "presetnext"}));
    YCaptionButton& next = *editor->GetCaptionButtons()[4];
    YCaptionButton& previous = *editor->GetCaptionButtons()[3];
    const std::filesystem::path written(Utf8(file.GetPresetFilePath()));
    // The first press of next gives the second preset, Sea, so the editor starts as if it stood on
    // Red. The next press reaches Empty, which has no value and loads as opaque black, 000000FF.
    // One more wraps round to Red, and previous wraps back from there to Empty.
    const std::vector<std::pair<YCaptionButton*, std::string>> steps = {
        {&next, "00669980"}, {&next, "000000FF"}, {&next, "FF0000FF"}, {&previous, "000000FF"}};
    for (const auto& [button, colour] : steps) {
        const int32_t before = changes.count;
        Click(*editor, *button);
        EXPECT_EQ(Utf8(editor->GetColor().ToText()), colour);
        // Exactly one notification for each press: none would leave listeners with the old colour,
        // two would look like two changes.
        EXPECT_EQ(changes.count, before + 1);
    }
    std::filesystem::remove(written);
}

TEST_F(PresetBarsTest, EachControlHasAManagerOfItsOwnKey)
{
    YTestWindow window;
    std::vector<std::string> stored;
    YPresetBarOwner hooks;
    // The key whose file the fixture removes.
    hooks.key = YString("Quindle");
    // The hook writes into the preset it is given and reports success by its result. It holds the
    // list by reference, so the list has to outlive the bars that use the hook.
    hooks.store = [&](YXmlItem& preset) {
        preset.SetAttribute("v", "1");
        stored.push_back("stored");
        return true;
    };
    auto* first = new YControl(&window, "first");
    auto* second = new YControl(&window, "second");
    EXPECT_TRUE(YAddPresetBar(*first, hooks));
    // Changing the key now does not reach the first bar: its manager still says Quindle below. One
    // YPresetBarOwner can therefore be reused for several controls.
    hooks.key = YString("otherkey");
    EXPECT_TRUE(YAddPresetBar(*second, hooks));
    // The manager hangs on the control under the tag PBAR. The cast gives null when no such object
    // is there, hence the two ASSERTs before the keys are read.
    auto* a = dynamic_cast<YPresetManager*>(first->Properties().GetObject(YPropertyTag("PBAR")));
    auto* b = dynamic_cast<YPresetManager*>(second->Properties().GetObject(YPropertyTag("PBAR")));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(Utf8(a->key), "Quindle");
    EXPECT_EQ(Utf8(b->key), "otherkey");
    EXPECT_EQ(first->GetCaptionButtons().size(), 3u);
    // Storing goes to the control's own hook.
    YXmlItem document(YString("presets"));
    YXmlItem* preset = a->AddPreset(document, document, YString("P"));
    ASSERT_NE(preset, nullptr);
    // Both bars share the same lambda, so a call for the second control as well would make this 2.
    EXPECT_EQ(stored.size(), 1u);
}
// Owners whose presets are pictures keep them unnamed and plain: the
// element added is the one the picture is made of, also after a save.
TEST_F(PresetBarsTest, PicturedPresetsAreAddedWithTheirStoredAttributes)
{
    // The map editor works on this map through a pointer, so the map is declared before the
    // windows and outlives them.
    YValueToColor<5> map = YAdvancedSpectrumColorMap();
    struct Case
    {
        const char* name;
        std::function<YControl*(YControl&)> make;
        const char* attribute;
        // The swatch that shows the attribute, of how many, and its colour.
        int32_t swatch, swatches;
        // Reads the colour the control has now. The picture is made from the stored preset, so
        // comparing the two shows that storing and drawing agree.
        std::function<uint32_t(YControl&)> colour;
    } cases[] = {
        {"colour map", [&](YControl& w) -> YControl* { return new YColorMapEditor(&w, "Colors", &map); }, "Color1", 1,
         5, [&](YControl&) { return map.colors[1].value; }},
        {"colour", [](YControl& w) -> YControl* { return new YColorEditor(&w, "editor"); }, "value", 0, 1,
         [](YControl& c) { return dynamic_cast<YColorEditor&>(c).GetColor().value; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YTestWindow window;
        YControl* control = c.make(window);
        window.PlaceTree();
        auto* manager = dynamic_cast<YPresetManager*>(control->Properties().GetObject(YPropertyTag("PBAR")));
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(manager->owner, nullptr);
        EXPECT_FALSE(manager->owner->NamesPresets());
        YXmlItem document(manager->key + YString("presets"));
        // The name passed here must have no effect, because the owner does not name its presets;
        // the check for a missing name attribute below proves it.
        YXmlItem* preset = manager->AddPreset(document, document, YString("ignored"));
        ASSERT_NE(preset, nullptr);
        EXPECT_TRUE(preset->HasAttribute(YString(c.attribute)));
        EXPECT_FALSE(preset->HasAttribute(YString("compressed")));
        EXPECT_FALSE(preset->HasAttribute(YString("name")));
        // AddPreset has already written the file, so nothing is saved here before reading. The
        // count of one also needs a file that did not exist before, which is why the round removes
        // it at its end.
        YXmlItem saved;
        manager->ReadPresetFile(saved);
        ASSERT_EQ(saved.GetSubItemCount(), 1);
        EXPECT_TRUE(saved.GetSubItem(0)->HasAttribute(YString(c.attribute)));
        EXPECT_FALSE(saved.GetSubItem(0)->HasAttribute(YString("compressed")));
        // The picture reads the stored values: the preset shows as one.
        YContent content;
        ASSERT_TRUE(manager->owner->MakePresetContent(*saved.GetSubItem(0), content, control));
        const std::shared_ptr<YBitmap>& picture = content.Private().OwnedBitmap();
        ASSERT_NE(picture, nullptr);
        // The swatches share the width equally, and the pixel is taken from the middle of one.
        // With five swatches in 50 pixels each is 10 wide, and swatch 1 is read at 1 * 10 + 5 =
        // 15.
        const int32_t width = picture->Width() / c.swatches;
        // The alpha bits are set in the expected value because the picture's pixel is expected to
        // be opaque.
        EXPECT_EQ(picture->GetPixel(c.swatch * width + width / 2, 1), c.colour(*control) | 0xFF000000u);
        std::filesystem::remove(std::filesystem::path(Utf8(manager->GetPresetFilePath())));
    }
}

TEST_F(PresetBarsTest, TheSonogramColoursAndThePrefilterCurveKeepPresetsOfTheirOwn)
{
    YPresetManagerBase file;
    file.key = YString(YColorMapEditor::PresetKey);
    WriteBytes(std::filesystem::path(Utf8(file.GetPresetFilePath())),
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><presets><preset name=\"Grey\" Color0=\"00000000\" "
               "Color1=\"404040FF\" Color2=\"808080FF\" Color3=\"C0C0C0FF\" Color4=\"FFFFFFFF\"/></presets>");
    YTestWindow window;
    YValueToColor<5> map = YAdvancedSpectrumColorMap();
    auto* editor = new YColorMapEditor(&window, "Colors", &map);
    window.PlaceTree();
    Counter changes;
    editor->OnNotify.Connect(&changes, &Counter::Count);
    ASSERT_EQ(editor->GetCaptionButtons().size(), 3u);
    // This editor has no buttons of its own in front, so next is at index 2 and not at 4 as in the
    // colour editor.
    Click(*editor, *editor->GetCaptionButtons()[2]);  // next
    // In the text the alpha pair comes last, in the value it is the top byte: 404040FF becomes
    // 0xFF404040.
    EXPECT_EQ(map.colors[1].value, 0xFF404040u);
    EXPECT_EQ(map.colors[4].value, 0xFFFFFFFFu);
    EXPECT_EQ(changes.count, 1);
    std::filesystem::remove(std::filesystem::path(Utf8(file.GetPresetFilePath())));

    // The settings window's prefilter curve: named presets of its own key.
    YSpectralAnalyzerAdvanced analyzer;
    YTestWindow analyzerWindow;  // goes before the analyser
    auto* graph = new YSpectralAnalyzerGraphEditor(&analyzerWindow, analyzer);
    {
        YSpectralAnalyzerSettingsWindow settings(*graph, false);
        YEnvelopeEditorControl& prefilter = *settings.Prefilter();
        auto* manager = dynamic_cast<YPresetManager*>(prefilter.Properties().GetObject(YPropertyTag("PBAR")));
        ASSERT_NE(manager, nullptr);
        EXPECT_EQ(Utf8(manager->key), "YSpectralAnalyzerPrefilter");
        // A stored curve comes back into the analyser's settings.
        YEnvelope& curve = analyzer.settings.prefiltering;
        curve.points = {YEnvelopePoint(curve.xMin, 6), YEnvelopePoint(curve.xMax, -6)};
        YXmlItem preset(YString("preset"));
        ASSERT_TRUE(prefilter.Graph().StorePreset(preset));
        // The curve is flattened to 0 between store and load, so the 6 and -6 below can only come
        // from the preset.
        curve.points = {YEnvelopePoint(curve.xMin, 0), YEnvelopePoint(curve.xMax, 0)};
        ASSERT_TRUE(prefilter.Graph().LoadPreset(preset));
        ASSERT_EQ(curve.points.size(), 2u);
        EXPECT_DOUBLE_EQ(curve.points[0].y, 6);
        EXPECT_DOUBLE_EQ(curve.points[1].y, -6);
    }
}

// Runs once inside the next modal loop with its newest window, which it
// ends with the result it returns.
class ModalStep : public YEventTarget
{
public:
    // Connects and posts at once, so the step waits in the queue until a loop takes it. The event
    // is a member and calls back into this object, which must therefore stay in scope until the
    // loop has run.
    ModalStep(YWindows* windows, std::function<int32_t(YWindowClient*)> action)
        : windows(windows), action(std::move(action))
    {
        step.Connect(this, &ModalStep::Run);
        step.Post(windows, intptr_t{0});
    }
    void Run(const YOnNotifyParams&)
    {
        ASSERT_FALSE(windows->Windows().empty());
        YWindowClient* native = windows->Windows().back();
        // The action sees the window while it is still open and chooses the result. The result is
        // set before the wake-up, so the woken loop finds it in place.
        native->SetModalResult(action(native));
        windows->WindowSystem()->WakeUp();
    }

private:
    YWindows* windows;
    std::function<int32_t(YWindowClient*)> action;
    YNotifyEvent step;
};

// The analyser's two bars (sonogram colours, prefilter curve) show the
// preset menu first; the other bars open the preset window at once.
TEST_F(PresetBarsTest, TheAnalysersBarsShowThePresetMenuFirst)
{
    YSpectralAnalyzerAdvanced analyzer;
    YTestWindow analyzerWindow;
    auto* graph = new YSpectralAnalyzerGraphEditor(&analyzerWindow, analyzer);
    YSpectralAnalyzerSettingsWindow settings(*graph, false);
    YTestWindow window;
    YValueToColor<5> map = YAdvancedSpectrumColorMap();
    auto* colours = new YColorMapEditor(&window, "Colors", &map);
    auto* colour = new YColorEditor(&window, "Colour");
    window.PlaceTree();
    struct Case
    {
        const char* name;
        YControl* host;
        bool menu;
    } cases[] = {
        {"sonogram colours", colours, true},
        {"prefilter curve", settings.Prefilter(), true},
        {"colour editor", colour, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YPresetManager* manager = YPresetBarManager(*c.host);
        ASSERT_NE(manager, nullptr);
        WriteBytes(std::filesystem::path(Utf8(manager->GetPresetFilePath())),
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?><presets><preset name=\"P\"/></presets>");
        ASSERT_FALSE(c.host->GetCaptionButtons().empty());
        // Counted from the end, because the bar's three buttons are the last ones: index 2 of five
        // in the colour editor, index 0 of three in the map editor.
        YCaptionButton& button = *c.host->GetCaptionButtons()[c.host->GetCaptionButtons().size() - 3];
        ASSERT_EQ(Utf8(button.identifier), "presetbutton");
        int32_t modals = 0;
        bool presetWindow = false;
        // Posted without processing, so that the step can be queued behind it. The press opens the
        // modal loop, and that loop then takes the step; with Click the loop would start before
        // there was a step to end it.
        button.OnClick.Post(windows, YOnItemParams<YCaptionButton*>{windows, reinterpret_cast<intptr_t>(c.host), &button});
        ModalStep step(windows, [&](YWindowClient* native) {
            ++modals;
            presetWindow = dynamic_cast<YPresetWindow*>(YWindow::FromNativeWindow(native)) != nullptr;
            // A dismissed menu opens nothing more.
            return presetWindow ? 1 : -1;
        });
        windows->ProcessEvents();
        EXPECT_EQ(modals, 1);
        EXPECT_EQ(presetWindow, !c.menu);
        std::filesystem::remove(std::filesystem::path(Utf8(manager->GetPresetFilePath())));
    }
}

// Owners whose presets are pictures show them in the preset menu too.
TEST_F(PresetBarsTest, PresetMenuEntriesShowTheOwnersPictures)
{
    YTestWindow window;
    YValueToColor<5> map = YAdvancedSpectrumColorMap();
    auto* colours = new YColorMapEditor(&window, "Colors", &map);
    window.PlaceTree();
    YPresetManager* manager = YPresetBarManager(*colours);
    ASSERT_NE(manager, nullptr);
    WriteBytes(std::filesystem::path(Utf8(manager->GetPresetFilePath())),
               "<?xml version=\"1.0\" encoding=\"utf-8\"?><presets><preset name=\"Grey\" Color0=\"00000000\" "
               "Color1=\"404040FF\"/></presets>");
    // Both start with values that fail the checks below, so a step that never ran cannot pass
    // unnoticed.
    bool pictured = false;
    int32_t entries = 0;
    // ShowPresetMenu runs its loop before it returns, so the step has to be queued before the
    // call. Its -1 dismisses the menu, and the call then returns false.
    ModalStep step(windows, [&](YWindowClient* native) {
        auto* menu = dynamic_cast<YMenuBase*>(YWindow::FromNativeWindow(native));
        EXPECT_NE(menu, nullptr);
        if (menu != nullptr) {
            entries = menu->GetMenuItemCount();
            std::unique_ptr<YDrawer> drawer = YMeasuringDrawer(*menu);
            pictured = menu->MenuItemAt(0).content && menu->MenuItemAt(0).content->FindImage(1, *drawer) != nullptr;
        }
        return -1;
    });
    EXPECT_FALSE(manager->ShowPresetMenu(*colours, YString("More")));
    // One entry for the preset in the file and one for the text More.
    EXPECT_EQ(entries, 2);
    EXPECT_TRUE(pictured);
    std::filesystem::remove(std::filesystem::path(Utf8(manager->GetPresetFilePath())));
}

} // namespace
