// The active presets face of a product with a "presets.active" list: the
// list as a selector, the Edit switches, the meter strip and its feed from
// the audio path; a product without the list builds none of it.
#include "framework/core/YFileSystem.h"
#include "framework/io/YMemoryStream.h"
#include "framework/shell/YActivePresetsPanel.h"
#include "framework/shell/YShellMeters.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YSelector.h"
#include "tests/framework/shell/YEditorFrameTestSupport.h"

#include <cmath>
#include <sstream>

namespace {

// Hexadecimal digits of the bytes (the stored form of plain settings).
std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

class YActivePresetsPanelTest : public YEditorFrameTest
{
protected:
    // Writes a list whose entries hold the settings with the cutoff at
    // each value, and reads it into the plug-in.
    void WriteList(const std::vector<std::pair<std::string, double>>& entries)
    {
        std::ostringstream file;
        file << "<?xml version=\"1.0\" encoding=\"utf-8\"?><list>";
        for (const auto& [name, cutoff] : entries) {
            const double saved = Effect().parameters[1].real.value;
            Effect().parameters[1].real.value = cutoff;
            YXmlItem settings(YString("Framed"));
            YStoreRecord store{true, &settings};
            plugin->StoreSettings(store);
            Effect().parameters[1].real.value = saved;
            file << "<preset Name=\"" << name << "\">" << Hex(ToXml(settings)) << "</preset>";
        }
        file << "</list>";
        WriteBytes(std::filesystem::path(Utf8(YGetSystemPath(YUserAppData))) / "Framedpresets.active", file.str());
        plugin->LoadActivePresetList(false);
    }
    std::vector<std::string> StripIds()
    {
        std::vector<std::string> ids;
        for (YControl* control : Find("Meters")->Children())
            ids.push_back(Text(control->GetID()));
        return ids;
    }
    void Feed(float level, int32_t frames = 512)
    {
        std::vector<float> samples(static_cast<size_t>(frames), level);
        float* channels[8];
        for (float*& c : channels)
            c = samples.data();
        plugin->ProcessBlockBegin(channels, channels, frames, true);
        plugin->ProcessBlockEnd(channels, channels, frames, true);
    }
};

TEST_F(YActivePresetsPanelTest, WithoutAListNothingIsBuilt)
{
    Open();
    EXPECT_EQ(Frame().GetActivePresetsPanel(), nullptr);
    EXPECT_EQ(Find("ActivePresets"), nullptr);
    EXPECT_EQ(Frame().GetContentParent(), &Root());
    EXPECT_EQ(CaptionButtonIds(), (std::vector<std::string>{"Bypass", "ChannelMode", "settings"}));
    EXPECT_FALSE(plugin->GetMeters().IsAttached());
}

TEST_F(YActivePresetsPanelTest, TheFaceOffersTheListAndTheEditSwitchSwapsViews)
{
    WriteList({{"Warm", 200.0}, {"Bright", 8000.0}, {"Flat", 1000.0}});
    plugin->editMode = false;
    plugin->currentActivePreset = 0;
    Open();
    YActivePresetsPanel* panel = Frame().GetActivePresetsPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Frame().GetContentParent(), panel->GetEditorArea());
    EXPECT_EQ(Text(Frame().GetContentParent()->GetID()), "ActivePresetsEditor");
    EXPECT_EQ(CaptionButtonIds(), (std::vector<std::string>{"EditButton", "Bypass", "ChannelMode", "settings"}));
    YSelector& selector = *panel->GetSelector();
    ASSERT_EQ(selector.GetItemCount(), 3);
    EXPECT_TRUE(selector.vertical);
    EXPECT_EQ(Text(selector.GetItemText(1)), "Bright");
    EXPECT_TRUE(panel->GetFace()->IsVisible());
    EXPECT_FALSE(panel->GetEditorArea()->IsVisible());
    EXPECT_EQ(StripIds(), (std::vector<std::string>{"Axis", "In", "spacer", "Out", "AxisMirrored"}));
    EXPECT_TRUE(plugin->GetMeters().IsAttached());

    // The second entry: its settings, the face stays.
    Click(selector, -1, selector.GetItemRect(1).top + 2);
    EXPECT_EQ(plugin->currentActivePreset, 1);
    EXPECT_DOUBLE_EQ(Effect().parameters[1].real.value, 8000.0);
    EXPECT_TRUE(panel->GetFace()->IsVisible());

    // The face's Edit button, then the caption's: each toggles once.
    Click(*Find("Edit", panel->GetFace()));
    EXPECT_TRUE(plugin->editMode);
    EXPECT_FALSE(panel->GetFace()->IsVisible());
    EXPECT_TRUE(panel->GetEditorArea()->IsVisible());
    ClickCaptionButton("EditButton");
    EXPECT_FALSE(plugin->editMode);
    EXPECT_TRUE(panel->GetFace()->IsVisible());
    ClickCaptionButton("EditButton");
    ClickCaptionButton("EditButton");
    EXPECT_FALSE(plugin->editMode);
}

TEST_F(YActivePresetsPanelTest, AGainReductionProductHasItsMeterFirst)
{
    WriteList({{"One", 500.0}});
    plugin->gainReduction = true;
    Open();
    EXPECT_EQ(StripIds(), (std::vector<std::string>{"AxisR", "R", "Spacer", "Axis", "In", "spacer", "Out"}));
    ASSERT_NE(Frame().GetActivePresetsPanel()->GetMeter(2), nullptr);
    EXPECT_TRUE(Frame().GetActivePresetsPanel()->GetMeter(2)->IsReduction());
}

TEST_F(YActivePresetsPanelTest, TheAudioPathFeedsOneBarPerProcessedChannel)
{
    WriteList({{"One", 500.0}});
    plugin->editMode = false;
    Open();
    YShellPeakMeter& in = *Frame().GetActivePresetsPanel()->GetMeter(0);
    YShellPeakMeter& out = *Frame().GetActivePresetsPanel()->GetMeter(1);
    EXPECT_EQ(in.ChannelCount(), 2);
    Feed(0.25f);
    // A full-scale quarter shows at its square root; nothing else moves.
    EXPECT_NEAR(in.LevelOf(0), 0.5, 0.05);
    EXPECT_NEAR(in.HoldOf(1), 0.5, 1e-6);
    EXPECT_NEAR(out.HoldOf(0), 0.5, 1e-6);
    EXPECT_EQ(in.LevelOf(2), 0.0);
    Root().OnTimer();

    const struct {
        int32_t mode;
        int32_t bars;
    } modes[] = {{YChannelMode::Mid, 1}, {YChannelMode::Surround, 8}, {YChannelMode::LeftRight, 2}};
    for (const auto& row : modes) {
        plugin->SetChannelMode(row.mode);
        EXPECT_EQ(in.ChannelCount(), row.bars) << row.mode;
        EXPECT_EQ(out.ChannelCount(), row.bars) << row.mode;
    }
    // Detached, the audio path leaves the items alone.
    plugin->DetachMeters();
    Feed(1.0f);
    EXPECT_LT(in.HoldOf(0), 0.9);
}

TEST(YShellMeters, AxisTickStepsAndPositions)
{
    EXPECT_EQ(YMeterAxisTickStep(-20, 0), 5);
    EXPECT_EQ(YMeterAxisTickStep(-30, 0), 8);
    EXPECT_EQ(YMeterAxisTickStep(-48, 0), 12);
    EXPECT_DOUBLE_EQ(YShellMeterAxis::Position(0), 1.0);
    EXPECT_NEAR(YShellMeterAxis::Position(-6.0206), std::sqrt(0.5), 1e-4);
    EXPECT_NEAR(YShellMeterAxis::Position(-120), 0.001, 1e-6);
}

TEST(YShellMeters, AReductionMeterAtFullReductionStaysInsideItsScale)
{
    YShellPeakMeter meter(nullptr, YString("R"));
    meter.SetReduction(-20);
    meter.SetSampleRate(48000);
    meter.AddLevel(0, 0.0, 256);
    EXPECT_TRUE(std::isfinite(meter.LevelOf(0)));
    EXPECT_GE(meter.LevelOf(0), 0.0);
    EXPECT_LE(meter.LevelOf(0), 1.0);
    meter.AddLevel(0, 1.0, 48000);
    EXPECT_TRUE(std::isfinite(meter.LevelOf(0)));
}

} // namespace
