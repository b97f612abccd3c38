/*
 * Feeds sine tones to the effect and reads back the text its editor display shows, with the window
 * and the effect living in one fixture. Audio enters through Process, ProcessUpdate passes the
 * reading on as display text, and ProcessEvents runs the window's pending work before Shown is
 * read. The tests keep that order after each tone. Closing the editor cuts the path, while the
 * effect goes on processing.
 */
#include "plugins/istrevo/IstrevoEditor.h"

#include "framework/widgets/YRichTextDisplay.h"

#include "plugins/istrevo/IstrevoAudioEffectPlugin.h"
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

class IstrevoEditorTest : public ::testing::Test
{
protected:
    void SetUp() override { tuner->SetFormat(2, kRate); }
    // Also runs after a test that has closed the editor itself, so DestroyEditor must accept a
    // second call. It comes before the members are destroyed, while the window and its controls
    // still exist.
    void TearDown() override { tuner->DestroyEditor(nullptr); }
    // The tone goes to the first channel, the one analysed, and is processed in place. The phase
    // follows the running position, so successive calls at one pitch join without a jump.
    void Play(double hz, int32_t frames)
    {
        std::vector<float> left(static_cast<size_t>(frames)), right(left.size());
        for (int32_t i = 0; i < frames; ++i) {
            left[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * (position + i) / kRate));
            right[i] = 0.0f;
        }
        position += frames;
        float* channels[] = {left.data(), right.data()};
        tuner->Process(nullptr, channels, channels, frames);
    }

    // The effect outlives the editor's controls.
    std::unique_ptr<IstrevoAudioEffectPlugin> tuner = std::make_unique<IstrevoAudioEffectPlugin>();
    YEditorTestWindow screen{400, 200};
    // Both are taken from screen, so they must stay declared after it.
    YWindows* windows = screen.windows;
    YWindow& window = screen.window;
    int64_t position = 0;
};

TEST_F(IstrevoEditorTest, TheDisplayShowsTheNoteAndCentsOfATone)
{
    YRichTextDisplay& display = IstrevoBuildEditor(window, *tuner);
    EXPECT_EQ(YNarrowText(display.GetID()), "Log");
    EXPECT_EQ(window.GetClientControl(), &display);
    int32_t w = 0, h = 0;
    display.GetDefaultSize(w, h);
    EXPECT_EQ(w, display.ScaleX(300));
    EXPECT_EQ(h, display.ScaleY(160));
    // Nothing detected yet: the idle state, a dash and a prompt, no cents.
    windows->ProcessEvents();
    const std::string idle = YNarrowText(display.Shown());
    EXPECT_NE(idle.find("<l4>-</l4>"), std::string::npos) << idle;
    EXPECT_NE(idle.find("Play a note"), std::string::npos) << idle;
    EXPECT_EQ(idle.find("cents"), std::string::npos) << idle;
    EXPECT_NE(display.GetContentRef().Private().richText, nullptr);

    // 445 Hz lies 1200 * log2(445 / 440) = 19.6 cents above A, shown as +20. The leading space in
    // " 0 cents" keeps it from matching inside "+20 cents".
    struct Case
    {
        double hz;
        const char* name;
        const char* cents;
    } cases[] = {{440, "<l4>A</l4>", " 0 cents"}, {445, "<l4>A</l4>", "+20 cents"}, {261.6256, "<l4>C</l4>", " 0 cents"}};
    for (const Case& c : cases) {
        Play(c.hz, kRate / 2);
        tuner->ProcessUpdate();
        windows->ProcessEvents();
        const std::string shown = YNarrowText(display.Shown());
        EXPECT_NE(shown.find(c.name), std::string::npos) << c.hz << ": " << shown;
        EXPECT_NE(shown.find(c.cents), std::string::npos) << c.hz << ": " << shown;
        EXPECT_NE(display.GetContentRef().Private().richText, nullptr);
    }
    // The history holds the in-tune notes played: A, then C.
    const std::string last = YNarrowText(display.Shown());
    // The 445 Hz tone adds no entry, because it is the same note as the last one kept.
    EXPECT_EQ(last.substr(last.size() - 3), "A C");
}

TEST_F(IstrevoEditorTest, AfterTheEditorClosesNothingReachesTheDisplay)
{
    YRichTextDisplay& display = IstrevoBuildEditor(window, *tuner);
    Play(440, kRate / 2);
    tuner->ProcessUpdate();
    windows->ProcessEvents();
    const std::string before = YNarrowText(display.Shown());
    // Two empty texts would make the final comparison pass without proving anything.
    ASSERT_FALSE(before.empty());
    tuner->DestroyEditor(nullptr);
    // A different note, C, so an update that still arrived would change the text.
    Play(523.25, kRate / 2);
    tuner->ProcessUpdate();
    windows->ProcessEvents();
    EXPECT_EQ(YNarrowText(display.Shown()), before);
}

} // namespace

namespace {

TEST_F(IstrevoEditorTest, OpeningTheEditorBuildsTheDisplayIntoTheUserArea)
{
    YControl* areas[2] = {&window, nullptr};  // user area, side area
    tuner->CreateEditor(areas);
    // Null both when there is no client control and when it is of another type.
    auto* display = dynamic_cast<YRichTextDisplay*>(window.GetClientControl());
    ASSERT_NE(display, nullptr);
    Play(440, kRate / 2);
    tuner->ProcessUpdate();
    windows->ProcessEvents();
    EXPECT_NE(YNarrowText(display->Shown()).find("<l4>A</l4>"), std::string::npos);
}

} // namespace
