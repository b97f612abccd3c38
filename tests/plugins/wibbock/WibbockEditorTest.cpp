#include "plugins/wibbock/WibbockEditor.h"

#include "framework/widgets/YButton.h"
#include "framework/widgets/YPiano.h"
#include "framework/widgets/YRichTextDisplay.h"
#include "framework/widgets/YSelector.h"
#include "framework/widgets/YStatic.h"
#include "plugins/wibbock/WibbockAudioEffectPlugin.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/plugins/YEditorTestSupport.h"
#include "tests/plugins/YPluginTextSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRate = 44100;

class WibbockEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        effect->SetFormat(2, kRate);
        editor = WibbockBuildEditor(window, *effect);
        screen.Place();
    }
    void TearDown() override { effect->DestroyEditor(nullptr); }
    std::string Keys() const
    {
        std::string keys;
        for (int32_t k = 0; k < 12; ++k)
            keys += effect->Key(k) ? '1' : '0';
        return keys;
    }
    void Play(double hz, int32_t frames)
    {
        constexpr int32_t block = 512;
        std::vector<float> left(block), right(block);
        float* channels[] = {left.data(), right.data()};
        for (int32_t done = 0; done < frames; done += block) {
            for (int32_t i = 0; i < block; ++i) {
                double v = 0;
                for (int32_t h = 1; h <= 4; ++h)
                    v += 0.2 / h * std::sin(2 * std::numbers::pi * hz * h * (position + i) / kRate);
                left[i] = right[i] = static_cast<float>(v);
            }
            position += block;
            effect->Process(nullptr, channels, channels, block);
        }
    }

    // The effect outlives the editor's controls.
    std::unique_ptr<WibbockAudioEffectPlugin> effect = std::make_unique<WibbockAudioEffectPlugin>();
    YEditorTestWindow screen{700, 300};
    YWindows* windows = screen.windows;
    YWindow& window = screen.window;
    WibbockEditor editor;
    int64_t position = 0;
};

TEST_F(WibbockEditorTest, RootButtonsApplyTheScaleTypeAndResetRestoresAllKeys)
{
    WibbockScalePanel& scale = *editor.scale;
    EXPECT_EQ(YNarrowText(scale.GetID()), "Scale");
    EXPECT_EQ(YNarrowText(scale.GetCaption()), "Scale");
    const char* const names[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    for (int32_t k = 0; k < 12; ++k)
        EXPECT_EQ(YNarrowText(scale.RootButton(k)->GetText()), names[k]);
    ASSERT_EQ(scale.ScaleType()->GetItemCount(), 4);
    EXPECT_EQ(YNarrowText(scale.ScaleType()->GetItemText(3)), "Pentatonic");

    // Choosing a type alone changes no key; the next root button applies it.
    scale.ScaleType()->SetSelectedIndex(1, true);
    windows->ProcessEvents();
    EXPECT_EQ(effect->scaleType, WibbockAudioEffectPlugin::Major);
    EXPECT_EQ(Keys(), "111111111111");
    scale.RootButton(2)->OnClick(1, 1);  // D major: D E F# G A B C#
    windows->ProcessEvents();
    EXPECT_EQ(effect->scaleNote, 2);
    EXPECT_EQ(Keys(), "011010110101");
    scale.ScaleType()->SetSelectedIndex(3, true);
    windows->ProcessEvents();
    scale.RootButton(9)->OnClick(1, 1);  // A pentatonic: A B C# E F#
    windows->ProcessEvents();
    EXPECT_EQ(Keys(), "010010100101");

    scale.ResetButton()->OnClick.Call(YOnItemParams<YCaptionButton*>{});
    windows->ProcessEvents();
    EXPECT_EQ(Keys(), "111111111111");
}

TEST_F(WibbockEditorTest, ThePianoTogglesTheKeyUnderTheClick)
{
    YPiano& piano = *editor.scale->Piano();
    EXPECT_EQ(piano.octaveCount, 1);
    EXPECT_EQ(piano.marks, effect->KeyFlags());
    ASSERT_GT(piano.GetCurrentWidth(), 0);
    // The key E in the lower third (white keys only).
    const YRect& client = piano.GetClientRect();
    const int32_t y = client.top + 5 * (client.bottom - client.top - YPiano::KeyAreaInset) / 6;
    int32_t x = piano.GetClientRect().left;
    while (x < piano.GetCurrentWidth() && piano.KeyAtPoint(x, y) != 4)
        ++x;
    ASSERT_EQ(piano.KeyAtPoint(x, y), 4);
    piano.ClickAt(x, y);
    windows->ProcessEvents();
    EXPECT_FALSE(effect->Key(4));
    EXPECT_EQ(Keys(), "111101111111");
}

TEST_F(WibbockEditorTest, TheIndicatorShowsTheChosenNoteAndBothDeviations)
{
    YRichTextDisplay& indicator = *editor.indicator;
    EXPECT_EQ(YNarrowText(indicator.GetID()), "Log");
    int32_t w = 0, h = 0;
    indicator.GetDefaultSize(w, h);
    EXPECT_EQ(h, indicator.ScaleY(66 + 18));  // the bars, then the cents scale
    windows->ProcessEvents();
    // Before any detection the display values start at note 48 (a C).
    EXPECT_NE(YNarrowText(indicator.Shown()).find("<l3>C</l3>"), std::string::npos);

    // A harmonic tone 30 cents above A: the input bar shows +30, the
    // corrected output less.
    Play(440.0 * std::pow(2.0, 30 / 1200.0), kRate);
    effect->ProcessUpdate();
    windows->ProcessEvents();
    const std::string shown = YNarrowText(indicator.Shown());
    EXPECT_NE(shown.find("<l3>A</l3>"), std::string::npos) << shown;
    const size_t first = shown.find("value=");
    ASSERT_NE(first, std::string::npos);
    const int input = std::stoi(shown.substr(first + 6));
    const size_t second = shown.find("value=", first + 6);
    ASSERT_NE(second, std::string::npos);
    const int output = std::stoi(shown.substr(second + 6));
    EXPECT_NEAR(input, 30, 2) << shown;
    EXPECT_LT(std::abs(output), std::abs(input)) << shown;

    // Closed: nothing reaches the indicator.
    effect->DestroyEditor(nullptr);
    EXPECT_FALSE(effect->HasEditor());
    Play(440.0 * std::pow(2.0, -7 / 12.0), kRate / 2);
    effect->ProcessUpdate();
    windows->ProcessEvents();
    EXPECT_EQ(YNarrowText(indicator.Shown()), shown);
}

} // namespace

namespace {

// The indicator is named by a caption, and its minimal height keeps room
// for both its bars: what lies below cannot cut them.
TEST_F(WibbockEditorTest, TheIndicatorHasACaptionAndRoomForBothBars)
{
    auto* caption = dynamic_cast<YStatic*>(FindControl(window, "LogCaption"));
    ASSERT_NE(caption, nullptr);
    const std::string text = YNarrowText(caption->GetContent().GetText());
    EXPECT_NE(text.find("input"), std::string::npos);
    EXPECT_NE(text.find("output"), std::string::npos);
    EXPECT_LT(caption->GetWindowY(), editor.indicator->GetWindowY());
    // Its minimal height holds both bars (24 style units each, 6 between)
    // with the table's spacing, so a panel that fits its content keeps them.
    window.ComputeMinimalSizes();
    EXPECT_GE(editor.indicator->GetMinimalHeight(), editor.indicator->ScaleY(24 + 6 + 24 + 12));
}

TEST(WibbockEditor, OpeningTheEditorBuildsItIntoTheUserArea)
{
    auto effect = std::make_unique<WibbockAudioEffectPlugin>();
    {
        YEditorTestWindow screen(700, 300);
        YControl* areas[2] = {&screen.window, nullptr};  // user area, side area
        effect->CreateEditor(areas);
        EXPECT_TRUE(effect->HasEditor());
        EXPECT_NE(dynamic_cast<WibbockScalePanel*>(screen.window.Children().front()), nullptr);
        EXPECT_NE(dynamic_cast<YRichTextDisplay*>(screen.window.GetClientControl()), nullptr);
        effect->DestroyEditor(nullptr);
    }
    EXPECT_FALSE(effect->HasEditor());
}

} // namespace
