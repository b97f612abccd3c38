// The plug-in's two preset managers: its settings and its MIDI controller
// assignments, each under its own key and with its own store and load.
#include "framework/shell/YPresetExchange.h"
#include "tests/framework/shell/YShellWindowTestSupport.h"

#include <gtest/gtest.h>

namespace {

class PluginPresetsTest : public ShellWindowTest::Fixture
{
};

TEST_F(PluginPresetsTest, SettingsAndControllersHaveTheirOwnKeysAndContents)
{
    auto& settings = plugin->GetPresetManager();
    auto& controllers = plugin->GetControllerPresetManager();
    EXPECT_EQ(Text(settings.key), "ShellTest");
    EXPECT_EQ(Text(controllers.key), "ShellTestControllers");
    EXPECT_EQ(settings.GetOwner(), plugin.get());
    // The exchange stays off until the user turns it on.
    EXPECT_TRUE(settings.exchangeAddress.IsEmpty());

    plugin->controllers[2].enabled = true;
    plugin->controllers[2].controller = 74;
    plugin->controllers[2].channel = 3;
    YXmlItem preset(YString("preset"));
    ASSERT_TRUE(controllers.owner->StorePresetSettings(preset));
    EXPECT_NE(preset.FindSubItem(YString("Controllers")), nullptr);
    EXPECT_NE(preset.FindSubItem(YString("NoteControllers")), nullptr);

    plugin->controllers[2].enabled = false;
    plugin->controllers[2].controller = 1;
    ASSERT_TRUE(controllers.owner->LoadPresetSettings(preset));
    EXPECT_TRUE(plugin->controllers[2].enabled);
    EXPECT_EQ(plugin->controllers[2].controller, 74);
    EXPECT_EQ(plugin->controllers[2].channel, 3);
}

} // namespace
