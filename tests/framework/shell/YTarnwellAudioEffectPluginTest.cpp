// What a new maker-level plug-in does at creation: MIDI controller 0 on
// "Dry/wet", the user's default settings, and the active presets list with
// its first entry when there are no defaults.
#include "framework/controls/YWindow.h"
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "framework/dialogs/YFileSelector.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/io/YXmlItem.h"
#include "framework/module/YConfiguration.h"
#include "framework/plugin/YMIDIController.h"
#include "framework/plugin/YPluginEditorWindow.h"
#include "tests/framework/shell/YEditorFrameTestSupport.h"

namespace {

// A "Dry/wet" and a "Gain".
class DryWetEffect : public YAudioEffectPlugin
{
public:
    DryWetEffect()
    {
        parameters[0].Assign("Gain", "gain", "", 0.0, 1.0, 0.5);
        parameters[1].Assign("Dry/wet", "depth", "", 0.0, 1.0, 1.0);
        for (YParameterDescriptor& p : parameters)
            p.flags |= YParameterFlag::Exposed;
        info.parameters = parameters;
        info.parameterCount = 2;
    }
    void Process(void*, float**, float**, int32_t) override {}
    YParameterDescriptor parameters[2];
};

intptr_t DryWetEntry(YPlugin* effect, int32_t operation, YPluginCallRecord* record)
{
    return YPluginEntry(effect, operation, record, []() -> YPlugin* { return new DryWetEffect; });
}

using YMakerStartupTest = YEditorFrameTest;

std::unique_ptr<YTarnwellAudioEffectPlugin> Create(const char* name, YPluginEntryFunction entry)
{
    auto made = std::make_unique<YTarnwellAudioEffectPlugin>();
    made->Initialize(YString(name), YString("Tarnwell"), entry, 450, 520);
    return made;
}

TEST_F(YMakerStartupTest, ControllerZeroMovesDryWetOnlyWhereThereIsOne)
{
    auto wet = Create("Wet", &DryWetEntry);
    const YMIDIController& bound = wet->controllers[0];
    EXPECT_TRUE(bound.enabled);
    EXPECT_EQ(bound.target, 1);
    EXPECT_EQ(Text(bound.targetName), "Dry/wet");
    EXPECT_EQ(bound.owner, wet.get());
    EXPECT_EQ(bound.controller, YMIDIController().controller);
    EXPECT_FALSE(wet->controllers[1].enabled);
    // Controller 0 moves it.
    const double before = wet->GetParameter(1);
    wet->ProcessMIDIController(0, 0.0, 0, bound.controller, 0.0);
    EXPECT_NE(wet->GetParameter(1), before);

    // The frame's effect has no "Dry/wet": nothing is bound.
    EXPECT_FALSE(plugin->controllers[0].enabled);

    // An assigned controller 0 stays as it is.
    wet->controllers[0].target = 0;
    wet->BindDryWetController();
    EXPECT_EQ(wet->controllers[0].target, 0);
}

TEST_F(YMakerStartupTest, DefaultSettingsFillEveryActivePresetOfANewPlugin)
{
    plugin->SetParameter(0, 0.75, false);
    const double stored = Effect().parameters[1].real.value;
    plugin->SetDefaultSettingsToCurrent();

    auto fresh = Create("Framed", &YFrameTestEntry);
    auto& effect = *static_cast<YFrameTestEffect*>(fresh->GetEffect());
    EXPECT_DOUBLE_EQ(effect.parameters[1].real.value, stored);
    EXPECT_TRUE(fresh->GetActivePresetList().empty());
    // Every slot holds them: a slot switched to after a change brings them back.
    for (int32_t slot = 1; slot < YTarnwellAudioEffectPlugin::ActivePresetCount; ++slot) {
        fresh->SetParameter(0, 0.1, false);
        fresh->SelectActivePreset(slot);
        EXPECT_DOUBLE_EQ(effect.parameters[1].real.value, stored) << slot;
    }
}

TEST_F(YMakerStartupTest, TheActivePresetsListIsReadAndItsFirstEntryLoadedWithoutDefaults)
{
    // The list: one entry with Cutoff at 5000.
    const double saved = Effect().parameters[1].real.value;
    Effect().parameters[1].real.value = 5000.0;
    YXmlItem settings(YString("Framed"));
    YStoreRecord store{true, &settings};
    plugin->StoreSettings(store);
    Effect().parameters[1].real.value = saved;
    YXmlItem list(YString("list"));
    YXmlItem* entry = list.AddSubItem(YString("preset"));
    entry->SetAttribute(YString("Name"), YString("Bright"));
    entry->SetTextFromItem(settings, true);
    list.SaveToFile(YJoinPath(YGetSystemPath(YUserAppData), YString("Framedpresets.active")), false, "utf-8");

    for (bool withDefaults : {false, true}) {
        SCOPED_TRACE(withDefaults);
        if (withDefaults) {
            // The defaults carry the edit flag too.
            plugin->editMode = true;
            plugin->SetDefaultSettingsToCurrent();
        }
        auto fresh = Create("Framed", &YFrameTestEntry);
        auto& effect = *static_cast<YFrameTestEffect*>(fresh->GetEffect());
        ASSERT_EQ(fresh->GetActivePresetList().size(), 1u);
        EXPECT_EQ(Text(fresh->GetActivePresetList()[0].name), "Bright");
        EXPECT_EQ(fresh->editMode, withDefaults);
        EXPECT_DOUBLE_EQ(effect.parameters[1].real.value, withDefaults ? saved : 5000.0);
        // Reading the list again does not add its entries twice.
        fresh->LoadActivePresetList(false);
        EXPECT_EQ(fresh->GetActivePresetList().size(), 1u);
    }
    std::filesystem::remove(std::filesystem::path(Utf8(YGetSystemPath(YUserAppData))) / "Framedpresets.active");
}

TEST_F(YMakerStartupTest, LoadingAnActivePresetGivesItsMultiParametersTheDefaultControllers)
{
    // The entry names multiparameters 2 and 4.
    plugin->multiParameters[1].name = YString("Drive");
    plugin->multiParameters[3].name = YString("Tone");
    YXmlItem settings(YString("Framed"));
    YStoreRecord store{true, &settings};
    plugin->StoreSettings(store);
    YXmlItem list(YString("list"));
    YXmlItem* entry = list.AddSubItem(YString("preset"));
    entry->SetAttribute(YString("Name"), YString("Quick"));
    entry->SetTextFromItem(settings, true);
    const auto file = std::filesystem::path(Utf8(YGetSystemPath(YUserAppData))) / "Framedpresets.active";
    list.SaveToFile(YJoinPath(YGetSystemPath(YUserAppData), YString("Framedpresets.active")), false, "utf-8");

    auto fresh = Create("Framed", &YFrameTestEntry);
    std::filesystem::remove(file);
    ASSERT_EQ(fresh->GetActivePresetList().size(), 1u);
    const struct {
        int32_t assignment;
        const char* multiParameter;
        int32_t controller;
    } rows[] = {{0, "MultiParameter 1", YMIDIController().controller},
                {1, "MultiParameter 2", 21},
                {2, "MultiParameter 4", 22}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.assignment);
        const YMIDIController& c = fresh->controllers[row.assignment];
        YMIDIController expected;
        expected.owner = fresh.get();
        expected.targetName = YString(row.multiParameter);
        expected.Resolve();
        EXPECT_TRUE(c.enabled);
        EXPECT_GE(c.target, 0);
        EXPECT_EQ(c.target, expected.target);
        EXPECT_EQ(c.controller, row.controller);
        EXPECT_EQ(c.rangeMode, YRangeMode::Interval);
    }
    EXPECT_FALSE(fresh->controllers[3].enabled);
    // The controller moves its multiparameter.
    const int32_t tone = fresh->controllers[2].target;
    fresh->ProcessMIDIController(0, 0.0, 0, 22, 1.0);
    EXPECT_NEAR(fresh->GetParameter(tone), 1.0, 1e-9);
    fresh->ProcessMIDIController(0, 0.0, 0, 22, 0.0);
    EXPECT_NEAR(fresh->GetParameter(tone), 0.0, 1e-9);
}

} // namespace

namespace {

// A deliverable builds windows from descriptions naming any control type:
// its first plug-in registers them all.
TEST_F(YMakerStartupTest, EveryDescribedControlTypeIsKnownOnceAPluginIsMade)
{
    auto made = Create("Wet", &DryWetEntry);
    YWindow window;
    YXmlItem element{YString("w")};
    YXmlItem* vertical = element.AddSubItem("vertical");
    for (const char* type : {"grapheditor", "signalgeneratoreditor", "fileselector", "directorytree", "filelistbox",
                             "button", "splitter", "coloreditor"})
        vertical->AddSubItem(type)->SetAttribute("captiontype", "shortcut");
    window.LoadProperties(element);
    ASSERT_EQ(window.GetItemCount(), 8);
    EXPECT_NE(dynamic_cast<YGraphEditor*>(window.GetItem(0)), nullptr);
    EXPECT_NE(dynamic_cast<YFileSelector*>(window.GetItem(2)), nullptr);
    EXPECT_NE(dynamic_cast<YDirectoryTreeControl*>(window.GetItem(3)), nullptr);
    EXPECT_EQ(window.GetItem(0)->GetCaptionType(), 4);
}

// The host's presets of a new plug-in come from the user's preset file.
TEST_F(YMakerStartupTest, TheUsersPresetFileGivesThePresetListAtCreation)
{
    WriteBytes(dataFolder / "Wetpresets.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<p><preset name=\"Mine\"/>"
                                             "<preset name=\"Yours\"/></p>\n");
    auto wet = Create("Wet", &DryWetEntry);
    std::vector<std::string> names;
    for (YXmlItem* preset : wet->factoryPresets)
        names.push_back(Text(preset->GetAttribute(YString("name"))));
    EXPECT_EQ(names, (std::vector<std::string>{"Mine", "Yours"}));
}

// Every showing of the editor takes the stored default size again.
TEST_F(YMakerStartupTest, ShowingTheEditorAppliesTheDefaultSize)
{
    Open();
    YPluginEditorWindow& window = *plugin->GetEditorWindow();
    plugin->WriteDefaultSize(YEditorSize{window.GetSize().x + 40, window.GetSize().y + 30});
    const YPoint expected{window.GetSize().x + 40, window.GetSize().y + 30};
    plugin->SetEditorShown(false);
    plugin->ShowEditor();
    EXPECT_EQ(window.GetSize().x, expected.x);
    EXPECT_EQ(window.GetSize().y, expected.y);
}

// Each showing drops what the last one left of the user's input, shows the
// help caption button of an editor that has help, and takes the stored
// size, held to the minimal size its tree needs now (not the one it needed
// when it was last laid out); without one the size the host gave stays.
TEST_F(YMakerStartupTest, ShowingTheEditorStartsFromAClearState)
{
    Open();
    YPluginEditorWindow& window = *plugin->GetEditorWindow();
    YControl& root = Root();
    root.SetHelp(YString("<name>Editor</name> of the plug-in."));
    const YPoint opened = window.GetSize();
    const YPoint hostSize{opened.x + 50, opened.y + 20};
    struct Case
    {
        const char* name;
        YEditorSize stored;  // 0 x 0: none
        YPoint expected;
    } cases[] = {
        {"none stored", {0, 0}, hostSize},
        {"below the minimal size", {10, 10}, YPoint{0, 0}},
        {"larger", {900, 800}, YPoint{900, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(std::filesystem::path(Text(YGlobalConfigurationPath())));
        if (c.stored.width > 0)
            plugin->WriteDefaultSize(c.stored);
        plugin->DetachEditor();
        window.ResizeTo(hostSize);
        // A hiding in the middle of a press, a hover and a drag.
        for (YControl::Flag flag : {YControl::FlagMouseInside, YControl::FlagDragging, YControl::FlagLeftPressed,
                                    YControl::FlagRightPressed})
            root.SetFlag(flag, true);
        root.SetCaptionOptions(0);

        plugin->ShowEditor();
        EXPECT_TRUE(plugin->IsEditorShown());
        const YPoint expected = c.expected.x > 0 ? c.expected : window.GetMinimalSize();
        EXPECT_EQ(window.GetSize().x, expected.x);
        EXPECT_EQ(window.GetSize().y, expected.y);
        EXPECT_GE(window.GetSize().x, window.GetMinimalSize().x);
        EXPECT_GE(window.GetSize().y, window.GetMinimalSize().y);
        for (YControl::Flag flag : {YControl::FlagMouseInside, YControl::FlagDragging, YControl::FlagLeftPressed,
                                    YControl::FlagRightPressed})
            EXPECT_FALSE(root.GetFlag(flag)) << int(flag);
        EXPECT_EQ(root.GetCaptionOptions(), YControl::CaptionHelpButton);
    }
}

} // namespace
