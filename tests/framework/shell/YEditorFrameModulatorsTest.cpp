// The editor frame of a plug-in with parameter modulators: the "Random"
// caption button first, with its undo, and the modulators' buttons.
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YModulator.h"
#include "framework/widgets/YButton.h"
#include "tests/framework/io/YIOTestSupport.h"
#include "tests/framework/shell/YEditorFrameTestSupport.h"

namespace
{

class YEditorFrameModulatorsTest : public YEditorFrameTest
{
protected:
    void SetUp() override
    {
        YEditorFrameTest::SetUp();
        plugin = std::make_unique<YTarnwellAudioEffectPlugin>();
        plugin->EnableModulators();
        plugin->Initialize(YString("Framed"), YString("Tarnwell"), &YFrameTestEntry, Width, Height);
        plugin->SetHostAdapter(&host);
    }
    std::string Settings()
    {
        YXmlItem item("Settings");
        YStoreRecord store{true, &item};
        plugin->StoreSettings(store);
        YMemoryStream stream;
        item.Save(stream, true, YString("utf-8"));
        return Contents(stream);
    }
    // A click on "Random" with the modifier keys of the last input event.
    void ClickRandom(uint8_t modifiers)
    {
        YSystemEvent move;
        move.type = YSystemEvent::MouseMove;
        move.inputState = modifiers;
        Root().DispatchEvent(move);
        ClickCaptionButton("random");
    }
};

TEST_F(YEditorFrameModulatorsTest, RandomComesFirstAndShiftUndoesTheLastRandomisation)
{
    Open();
    const std::vector<std::string> ids = CaptionButtonIds();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), "random");
    EXPECT_NE(Find("lfo0"), nullptr);
    EXPECT_NE(Find("lfo1"), nullptr);
    EXPECT_EQ(Text(static_cast<YButton*>(Find("lfo1"))->GetText()), "Modulator 2");

    // Shift before any randomisation changes nothing.
    const std::string start = Settings();
    ClickRandom(YSystemEvent::ShiftBit);
    EXPECT_EQ(Settings(), start);
    EXPECT_FALSE(plugin->HasRandomUndo());

    ClickRandom(0);
    const std::string first = Settings();
    EXPECT_TRUE(plugin->HasRandomUndo());
    ClickRandom(0);
    // Shift restores the state before the second click, once.
    ClickRandom(YSystemEvent::ShiftBit);
    EXPECT_EQ(Settings(), first);
    EXPECT_FALSE(plugin->HasRandomUndo());
    ClickRandom(YSystemEvent::ShiftBit | YSystemEvent::ControlBit);
    EXPECT_EQ(Settings(), first);
}

// The host switches modulator 2 on: after the plug-in's editor refresh its
// panel check box shows the new state.
TEST_F(YEditorFrameModulatorsTest, TheHostsEnabledSwitchRepaintsThePanel)
{
    ASSERT_NE(plugin->EmbedEditor(nullptr), nullptr);
    Root().Update();
    YControl* box = Find("enable1");
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->IsDirty());
    int32_t enabled = -1;
    for (int32_t i = 0; i < plugin->GetNumberOfParameters(); ++i)
        if (Text(plugin->GetParameterName(i)) == "LFO 2 Enabled")
            enabled = i;
    ASSERT_GE(enabled, 0);
    plugin->SetParameter(enabled, 1.0, false);
    EXPECT_TRUE(plugin->GetModulator(1)->panelEnabled);
    plugin->ProcessEditorRefreshes();
    Deliver();
    EXPECT_TRUE(box->IsDirty());
}

TEST_F(YEditorFrameModulatorsTest, APlugInWithoutModulatorsHasNeitherButtonNorPanel)
{
    plugin = std::make_unique<YTarnwellAudioEffectPlugin>();
    plugin->Initialize(YString("Framed"), YString("Tarnwell"), &YFrameTestEntry, Width, Height);
    plugin->SetHostAdapter(&host);
    Open();
    const std::vector<std::string> ids = CaptionButtonIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), std::string("random")), 0);
    EXPECT_EQ(Find("LFOs"), nullptr);
}
} // namespace
