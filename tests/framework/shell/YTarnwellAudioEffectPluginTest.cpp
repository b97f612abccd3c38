// What a new maker-level plug-in does at creation: MIDI controller 0 on
// "Dry/wet", the user's default settings, and the active presets list with
// its first entry when there are no defaults.
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YMIDIController.h"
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
