// The user's surround configuration as a product reads it: once, when the
// plug-in names its pins, and only where the product offers the switch; the
// "Surround" channel mode runs only on surround pins.
#include "tests/framework/shell/YEditorFrameTestSupport.h"

namespace YSurroundSettingTesting {

std::vector<std::string> Names(const std::vector<YString>& names)
{
    std::vector<std::string> result;
    for (const YString& name : names)
        result.push_back(Text(name));
    return result;
}

const std::vector<std::string> kSurroundInputs = {"In 0", "In 1", "In 2", "In 3", "In 4", "In 5", "In 6", "In 7"};
const std::vector<std::string> kSurroundOutputs = {"Out 0", "Out 1", "Out 2", "Out 3",
                                                   "Out 4", "Out 5", "Out 6", "Out 7"};
const std::vector<std::string> kStereoInputs = {"In L", "In R"};
const std::vector<std::string> kStereoOutputs = {"Out L", "Out R"};

class YSurroundSettingTest : public YEditorFrameTest
{
};

TEST_F(YSurroundSettingTest, PinsAndTheSurroundModeFollowTheConfigurationWhereTheProductOffersIt)
{
    const struct {
        bool configured;
        bool offered;
        const std::vector<std::string>& inputs;
        const std::vector<std::string>& outputs;
        int32_t perGroup;
        int32_t surroundRunsAs;
        const char* caption;
    } rows[] = {
        {true, true, kSurroundInputs, kSurroundOutputs, 8, YChannelMode::Surround, "7.1"},
        {false, true, kStereoInputs, kStereoOutputs, 2, YChannelMode::LeftRight, "L+R"},
        // The stereo expander: no switch, so the configuration is not read.
        {true, false, kStereoInputs, kStereoOutputs, 2, YChannelMode::LeftRight, "L+R"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.configured ? "configured" : "not configured") +
                     (row.offered ? ", offered" : ", not offered"));
        Remake(row.configured, row.offered);
        EXPECT_EQ(Names(plugin->inputPinNames), row.inputs);
        EXPECT_EQ(Names(plugin->outputPinNames), row.outputs);
        EXPECT_EQ(plugin->channelsPerGroup, row.perGroup);
        Open();
        plugin->SetChannelMode(YChannelMode::Surround);
        EXPECT_EQ(plugin->GetChannelMode(), row.surroundRunsAs);
        EXPECT_EQ(Text(Frame().GetChannelModeButton()->text), row.caption);
        // The other modes are taken as they are.
        plugin->SetChannelMode(YChannelMode::MidSide);
        EXPECT_EQ(plugin->GetChannelMode(), YChannelMode::MidSide);
    }
}

TEST_F(YSurroundSettingTest, ARunningInstanceKeepsItsPinsWhenTheConfigurationChanges)
{
    Remake(false);
    YSetSurroundSetting(1);
    EXPECT_EQ(Names(plugin->inputPinNames), kStereoInputs);
    plugin->SetChannelMode(YChannelMode::Surround);
    EXPECT_EQ(plugin->GetChannelMode(), YChannelMode::LeftRight);
    // The next instance has surround pins.
    Remake(true);
    EXPECT_EQ(Names(plugin->inputPinNames), kSurroundInputs);
    YSetSurroundSetting(0);
    plugin->SetChannelMode(YChannelMode::Surround);
    EXPECT_EQ(plugin->GetChannelMode(), YChannelMode::Surround);
}

} // namespace YSurroundSettingTesting
