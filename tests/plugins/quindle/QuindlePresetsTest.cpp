// The equalizer's settings as presets through the plug-in's preset window:
// added, changed, loaded back, exported as a folder file and imported into
// a fresh preset file, with the bands coming back exactly.
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/shell/YPresetWindow.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/widgets/YButton.h"
#include "plugins/quindle/QuindleAudioEffectPlugin.h"
#include "plugins/quindle/QuindleDeliverable.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/framework/shell/YShellTestSupport.h"
#include "tests/framework/widgets/YContentTestSupport.h"
#include "tests/plugins/quindle/QuindleTestSupport.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using Band = QuindleAudioEffectPlugin::BandPoint;
// Index of each button in YPresetWindow::GetButton.
enum : int32_t { FolderAdd, FolderRename, FolderDelete, FolderExport, FolderImport, Load, Add, Replace, Delete };

// Drives a plug-in's preset window without a user: prompts are answered by lambdas, buttons are
// clicked by index, and the engine's bands are compared with a saved copy. SetUp builds the
// windowing layer before the plug-in, and TearDown releases them in the opposite order. Each Open
// makes a fresh window on the same preset manager, so what a reopened window lists has outlived
// the window that added it.
class QuindlePresets : public YAppDataTest
{
protected:
    void SetUp() override
    {
        YAppDataTest::SetUp();
        windows = YWindows::Create(nullptr, new YContentTestStyle(), nullptr);
        ASSERT_NE(windows, nullptr);
        parent.SetSizeX(450);
        parent.SetSizeY(520);
        plugin.reset(dynamic_cast<YTarnwellAudioEffectPlugin*>(Quindle::YCreatePluginObject()));
        ASSERT_NE(plugin, nullptr);
        effect = dynamic_cast<QuindleAudioEffectPlugin*>(plugin->GetEffect());
        ASSERT_NE(effect, nullptr);
        plugin->InitProcessing();
        YPresetManager& manager = plugin->GetPresetManager();
        // Each name prompt takes the next entry of names; once the queue is empty the prompt
        // counts as cancelled. The lambdas capture this, which holds because TearDown destroys the
        // plug-in while the fixture still exists.
        manager.prompts.askText = [this](YControl&, const YString&, YString& text) {
            if (names.empty())
                return false;
            text = FromUtf8(names.front());
            names.pop_front();
            return true;
        };
        manager.prompts.askQuestion = [](YControl&, const YString&) { return true; };
        manager.prompts.showError = [this](YControl&, const YString& message) { errors.push_back(Utf8(message)); };
        // Export and import get the same path, so the import reads exactly what the export wrote.
        manager.prompts.choosePath = [this](YControl&, bool, YString& path) {
            path = PathText(folder / "quindle.ypresets");
            return true;
        };
    }
    void TearDown() override
    {
        plugin.reset();
        // The global pointer is cleared before the delete so that it can't be left pointing at a
        // destroyed object.
        YSetGlobalWindows(nullptr);
        delete windows;
        YAppDataTest::TearDown();
    }
    std::unique_ptr<YPresetWindow> Open()
    {
        auto window = std::make_unique<YPresetWindow>(plugin->GetPresetManager(), &parent);
        window->SetSizeX(500);
        window->SetSizeY(400);
        window->PlaceTree();
        // No modal loop is run here, so the flag is set by hand.
        window->SetFlag(YControl::FlagModalLoop, true);
        return window;
    }
    void Click(YPresetWindow& window, int32_t button)
    {
        window.GetButton(button).OnClick(0, 0);
        // Pending events are run before returning, so a test can check the result straight after
        // the click.
        windows->ProcessEvents();
    }
    // Bands 1 to 6 set to distinct values of every field.
    void SetBands(double offset)
    {
        // Offset 3 gives band 0 a frequency of 63, a gain of 3 and enabled false; offset 8 gives
        // 68, 8 and true. An odd change of offset flips enabled in every band, so the two sets
        // can't be mistaken for each other.
        auto& engine = effect->GetEngine();
        for (int32_t b = 0; b < QuindleModel::Bands; ++b) {
            Band band = QuindleTest::MakeBand((b * 2 + static_cast<int32_t>(offset)) % QuindleBand::TypeCount,
                                              60.0 * (b + 1) + offset, offset - 2.5 * b, 0.5 + 0.3 * b, b % 3);
            band.enabled = (b + static_cast<int32_t>(offset)) % 2 == 0;
            band.harmonicsDepth = 0.1 * b - 0.2;
            band.harmonics[b] = false;
            engine.bands[b] = band;
        }
        // The loop writes straight into the engine, so one Update follows once all the bands are
        // in place.
        effect->Update();
    }
    static void ExpectSame(const Band& a, const Band& b, int32_t band)
    {
        EXPECT_EQ(a.enabled, b.enabled) << band;
        EXPECT_EQ(a.type, b.type) << band;
        EXPECT_NEAR(a.frequency, b.frequency, 1e-9) << band;
        EXPECT_NEAR(a.gain, b.gain, 1e-9) << band;
        // Widths are compared as the Q they stand for, with a looser tolerance than the other
        // fields.
        EXPECT_NEAR(QuindleBand::WidthToQ(a.width), QuindleBand::WidthToQ(b.width), 1e-5) << band;
        EXPECT_EQ(a.order, b.order) << band;
        EXPECT_NEAR(a.harmonicsDepth, b.harmonicsDepth, 1e-9) << band;
        for (int32_t n = 0; n < QuindleBand::HarmonicFlagCount; ++n)
            EXPECT_EQ(a.harmonics[n], b.harmonics[n]) << band << " flag " << n;
    }
    void ExpectBands(const Band (&expected)[QuindleModel::Bands])
    {
        for (int32_t b = 0; b < QuindleModel::Bands; ++b)
            ExpectSame(effect->GetEngine().bands[b], expected[b], b);
    }

    YWindows* windows = nullptr;
    YTestWindow parent;
    std::unique_ptr<YTarnwellAudioEffectPlugin> plugin;
    // Obtained from plugin and not deleted here; it must not be used after plugin is reset.
    QuindleAudioEffectPlugin* effect = nullptr;
    std::deque<std::string> names;
    std::vector<std::string> errors;
};

TEST_F(QuindlePresets, BandsComeBackFromTheWindowAndThroughAFolderFile)
{
    SetBands(3.0);
    Band saved[QuindleModel::Bands];
    // A copy by value is needed because SetBands later overwrites the engine's array in place.
    std::copy(std::begin(effect->GetEngine().bands), std::end(effect->GetEngine().bands), std::begin(saved));
    effect->GetAreas().areas.push_back(YArea{});
    effect->GetAreas().areas.back().name = YString("Kick");

    // Added through the window, then the bands change.
    names = {"Bright mix"};
    auto window = Open();
    Click(*window, Add);
    // The streamed errors.front() is evaluated only when the assertion fails, and then the list is
    // not empty.
    ASSERT_TRUE(errors.empty()) << errors.front();
    SetBands(8.0);
    effect->GetAreas().areas.clear();

    // Reopened: the preset is listed and loads the bands back.
    window = Open();
    ASSERT_EQ(window->GetList().GetItemCount(), 1);
    EXPECT_EQ(Utf8(window->GetList().GetItem(0)->GetText()), "Bright mix");
    window->GetList().SetSelectedIndex(0, false);
    Click(*window, Load);
    EXPECT_TRUE(window->IsPresetLoaded());
    ExpectBands(saved);
    ASSERT_EQ(effect->GetAreas().areas.size(), 1u);
    EXPECT_EQ(Utf8(effect->GetAreas().areas[0].name), "Kick");
    // The filters follow the loaded bands.
    EXPECT_EQ(effect->GetEngine().bands[0].enabled, saved[0].enabled);
    EXPECT_GT(effect->GetEngine().FilterCount(), 0);

    // Exported as a folder file, the preset file emptied, imported again.
    Click(*window, FolderExport);
    ASSERT_TRUE(std::filesystem::exists(folder / "quindle.ypresets"));
    const std::string exported = ReadBytes(folder / "quindle.ypresets");
    // The search runs over raw bytes, so the name has to be stored in the file as plain, unbroken
    // text.
    EXPECT_NE(exported.find("Bright mix"), std::string::npos);
    window->GetList().SetSelectedIndex(0, false);
    Click(*window, Delete);
    window = Open();
    EXPECT_EQ(window->GetList().GetItemCount(), 0);
    Click(*window, FolderImport);
    ASSERT_TRUE(errors.empty()) << errors.front();
    window = Open();
    ASSERT_EQ(window->GetList().GetItemCount(), 1);
    // The bands already equal saved after the first load, so they are moved away again; otherwise
    // the last check would pass even if Load did nothing.
    SetBands(8.0);
    window->GetList().SetSelectedIndex(0, false);
    Click(*window, Load);
    ExpectBands(saved);
}

}  // namespace
