// The active presets face of a product with a "presets.active" list: the
// list as a selector, the Edit switches, the meter strip and its feed from
// the audio path; a product without the list builds none of it.
#include "framework/core/YFileSystem.h"
#include "framework/io/YMemoryStream.h"
#include "framework/plugin/YHostTransport.h"
#include "framework/shell/YActivePresetsPanel.h"
#include "framework/editors/YPeakMeter.h"
#include "framework/editors/YPeakMeterAxis.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/graphics/YBitmap.h"
#include "framework/styles/YSTML.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YRotator.h"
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
    // The strip left to right: the meters by id, the axes by kind.
    std::vector<std::string> StripIds()
    {
        std::vector<std::string> ids;
        for (YControl* control : Find("Meters")->Children()) {
            if (dynamic_cast<YPeakMeter::AxisdBLogarithmic*>(control) != nullptr)
                ids.push_back("log axis");
            else if (dynamic_cast<YPeakMeter::AxisdB*>(control) != nullptr)
                ids.push_back("axis");
            else
                ids.push_back(Text(control->GetID()));
        }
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
    EXPECT_EQ(CaptionButtonIds(), (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext", "Bypass",
                                                             "ChannelMode", "settings"}));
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
    EXPECT_EQ(CaptionButtonIds(), (std::vector<std::string>{"presetbutton", "presetprevious", "presetnext",
                                                             "EditButton", "Bypass", "ChannelMode", "settings"}));
    YSelector& selector = *panel->GetSelector();
    ASSERT_EQ(selector.GetItemCount(), 3);
    EXPECT_TRUE(selector.vertical);
    EXPECT_EQ(Text(selector.GetItemText(1)), "Bright");
    EXPECT_TRUE(panel->GetFace()->IsVisible());
    EXPECT_FALSE(panel->GetEditorArea()->IsVisible());
    EXPECT_EQ(StripIds(), (std::vector<std::string>{"axis", "In", "spacer", "Out", "axis"}));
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
    EXPECT_EQ(StripIds(), (std::vector<std::string>{"log axis", "R", "Spacer", "axis", "In", "spacer", "Out"}));
    auto* reduction =
        dynamic_cast<YPeakMeter::GainReductionMeterLogarithmic*>(Frame().GetActivePresetsPanel()->GetMeter(2));
    ASSERT_NE(reduction, nullptr);
    EXPECT_DOUBLE_EQ(reduction->FloorDb(), -20.0);
}

TEST_F(YActivePresetsPanelTest, TheEffectsGainFactorsReachTheReductionMeterForOneBlock)
{
    WriteList({{"One", 500.0}});
    plugin->gainReduction = true;
    plugin->editMode = false;
    Open();
    auto& reduction = dynamic_cast<YPeakMeter::GainReductionMeter&>(*Frame().GetActivePresetsPanel()->GetMeter(2));
    float* gains = Effect().GetInfo().meters->values;
    gains[0] = 0.8f;
    gains[1] = 0.5f;
    Feed(0.25f);
    EXPECT_NEAR(reduction.Maximum(), 0.5, 1e-6);
    for (int32_t c = 0; c < YMeterCounters::ValueCount; ++c)
        EXPECT_EQ(gains[c], 1.0f) << c;

    // A block in which the effect reduces nothing feeds no reduction.
    reduction.ResetMaximum();
    Feed(0.25f);
    EXPECT_EQ(reduction.Maximum(), 0.0);

    // Without an editor's meters the block still starts from 1.
    plugin->DetachMeters();
    gains[0] = 0.3f;
    Feed(0.25f);
    EXPECT_EQ(gains[0], 1.0f);
}

TEST_F(YActivePresetsPanelTest, TheAudioPathFeedsOneBarPerProcessedChannel)
{
    Remake(true);
    WriteList({{"One", 500.0}});
    plugin->editMode = false;
    Open();
    auto& in = dynamic_cast<YPeakMeter::PeakMeter&>(*Frame().GetActivePresetsPanel()->GetMeter(0));
    auto& out = dynamic_cast<YPeakMeter::PeakMeter&>(*Frame().GetActivePresetsPanel()->GetMeter(1));
    EXPECT_TRUE(plugin->GetMeters().IsAttached());
    EXPECT_EQ(in.GetChannelCount(), 2);
    Feed(0.25f);
    // The value boxes' maximum is the block's peak; only the shown
    // channels hold one.
    EXPECT_DOUBLE_EQ(in.Maximum(), 0.25);
    EXPECT_DOUBLE_EQ(out.Maximum(), 0.25);
    EXPECT_GT(in.Ballistics(0).Held(), 0.0);
    EXPECT_GT(in.Ballistics(1).Held(), 0.0);
    EXPECT_EQ(in.Ballistics(2).Held(), 0.0);
    EXPECT_GT(out.Ballistics(1).Held(), 0.0);

    const struct {
        int32_t mode;
        int32_t bars;
    } modes[] = {{YChannelMode::Mid, 1}, {YChannelMode::Surround, 8}, {YChannelMode::LeftRight, 2}};
    for (const auto& row : modes) {
        plugin->SetChannelMode(row.mode);
        EXPECT_EQ(in.GetChannelCount(), row.bars) << row.mode;
        EXPECT_EQ(out.GetChannelCount(), row.bars) << row.mode;
    }
    // A host that gives two channels of the group: two are processed.
    YHostTransport::SetActiveChannels(*plugin, 2, 2);
    plugin->SetChannelMode(YChannelMode::Surround);
    EXPECT_EQ(in.GetChannelCount(), 2);
    EXPECT_EQ(out.GetChannelCount(), 2);
    // Detached, the audio path leaves the items alone.
    plugin->DetachMeters();
    EXPECT_FALSE(plugin->GetMeters().IsAttached());
    Feed(1.0f);
    EXPECT_DOUBLE_EQ(in.Maximum(), 0.25);
}

} // namespace} // namespace

namespace {

TEST_F(YActivePresetsPanelTest, TheFaceShowsKnobsAndSwitchesByGroupAndThePicture)
{
    WriteList({{"Warm", 200.0}});
    plugin->editMode = false;
    struct Setup
    {
        const char* name;
        const char* group;
        int32_t mode;
    } setups[] = {{"Drive", "", YMultiParameterMode::Normal},
                  {"*Hidden", "", YMultiParameterMode::Normal},
                  {"Kick", "Beat", YMultiParameterMode::Switch},
                  {"Tone", "", YMultiParameterMode::Normal}};
    for (int32_t i = 0; i < 4; ++i) {
        plugin->multiParameters[i].name = YString(setups[i].name);
        plugin->multiParameters[i].group = YString(setups[i].group);
        plugin->multiParameters[i].mode = setups[i].mode;
        plugin->multiParameters[i].info = YString("info ") + YString::FromInt64(i);
    }
    plugin->multiParameters[3].info = YString("Cut < 100 Hz & <b>");
    plugin->multiParameters[2].switchPosition = 1.0;
    Open();
    YActivePresetsPanel& panel = *Frame().GetActivePresetsPanel();
    // Without a picture the box is hidden.
    EXPECT_FALSE(panel.GetPicture()->IsVisible());

    // Three on the face (the "*" one stays off), ungrouped first: two knobs
    // in a plain container of ceil(sqrt(3)) = 2 columns, then a spacer and
    // the framed "Beat" group with the switch.
    EXPECT_EQ(panel.GetFaceControl(1), nullptr);
    auto* drive = dynamic_cast<YRotator*>(panel.GetFaceControl(0));
    auto* tone = dynamic_cast<YRotator*>(panel.GetFaceControl(3));
    auto* kick = dynamic_cast<YButton*>(panel.GetFaceControl(2));
    ASSERT_NE(drive, nullptr);
    ASSERT_NE(tone, nullptr);
    ASSERT_NE(kick, nullptr);
    std::vector<std::string> sections;
    for (YControl* child : panel.GetKnobs()->Children())
        sections.push_back(Text(child->GetID()));
    EXPECT_EQ(sections, (std::vector<std::string>{"Knobs", "spacer", "Group"}));
    YControl* plain = panel.GetKnobs()->Children()[0];
    YControl* beat = panel.GetKnobs()->Children()[2];
    EXPECT_EQ(drive->GetParent()->GetParent(), plain);
    EXPECT_EQ(tone->GetParent()->GetParent(), plain);
    auto* grid = dynamic_cast<YLayoutGrid*>(plain->GetLayouts().back());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetColumnCount(), 2);
    EXPECT_EQ(grid->GetCell(0, 0), drive->GetParent());
    EXPECT_EQ(grid->GetCell(1, 0), tone->GetParent());
    EXPECT_EQ(Text(Find("Label", drive->GetParent())->GetID()), "Label");
    EXPECT_EQ(kick->GetParent(), beat);
    EXPECT_EQ(Text(beat->GetCaption()), "Beat");
    EXPECT_TRUE(kick->IsSwitched());
    EXPECT_EQ(kick->GetMinimalClientWidth(), YActivePresetsPanel::SwitchWidth);
    EXPECT_EQ(Text(kick->GetHelpText()), "info 2");
    // The user's text is help as it stands, not markup.
    YSTML help;
    help.SetText(tone->GetHelpText());
    ASSERT_EQ(help.children.size(), 1u);
    const auto* paragraph = dynamic_cast<const YSTMLParagraph*>(help.children[0].get());
    ASSERT_NE(paragraph, nullptr);
    std::string shown;
    for (const YSTMLRun& run : paragraph->runs)
        shown += Text(run.text);
    EXPECT_EQ(shown, "Cut < 100 Hz & <b>");

    // The knob drives the multiparameter and tells the host.
    plugin->multiParameters[0].targets.front()->target = 0;
    host.sent.clear();
    drive->GetValue()->SetPosition(0.0);
    drive->OnNotify.Call(YOnNotifyParams{windows, reinterpret_cast<intptr_t>(drive)});
    EXPECT_DOUBLE_EQ(plugin->multiParameters[0].value.real.value, 0.0);
    EXPECT_FALSE(host.sent.empty());
    // The switch presses its multiparameter.
    kick->OnButtonClick.Call(YOnClickParams{windows, 0, kick, 0, 0});
    EXPECT_TRUE(plugin->multiParameters[2].switching);

    // With a picture, refilled as the face shows again: the knob is a new
    // control (it may reuse the old one's memory, so it is told by a mark
    // only the old one carries).
    constexpr intptr_t OldKnobTag = 0x4F4C444B;
    drive->Properties().Set(OldKnobTag, 1);
    plugin->facePicture = std::make_unique<YBitmap>(40, 30);
    plugin->editMode = true;
    panel.ApplyView();
    plugin->editMode = false;
    panel.ApplyView();
    EXPECT_TRUE(panel.GetPicture()->IsVisible());
    ASSERT_NE(panel.GetFaceControl(0), nullptr);
    EXPECT_EQ(panel.GetFaceControl(0)->Properties().Get(OldKnobTag, 0), 0);  // built anew
}

} // namespace
