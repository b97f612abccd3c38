// A parameter the effect disables is drawn disabled in the parameter panel,
// as the host opens the editor at 100 %: at open, after the host automates
// the parameter it depends on, and after the host loads a state while the
// editor is open; and enabled again when it is re-enabled. Each dependent
// control is checked in the tree and in the picture (its pixels change
// between the two states).
#include "framework/controls/YControl.h"
#include "framework/graphics/YBitmap.h"
#include "framework/plugin/YPluginInfo.h"
#include "framework/shell/YEditorFrame.h"
#include "framework/shell/YPluginParameters.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "tests/tools/frameshot/YFrameshotTestSupport.h"
#include "tools/frameshot/FrameshotHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace disabledparameters {

struct Dependence
{
    const char* product;
    const char* controller;       // the name the host automates it by
    double disabling, enabling;   // its normalised values
    std::vector<const char*> dependents;
};

const Dependence Dependences[] = {
    {"Kelvora", "Knee mode", 0.0, 1.0, {"kneesize"}},
    {"Pennick", "Enable (Oscillator 2)", 0.0, 1.0, {"depth1", "frequency1", "phase1"}},
    {"Gorveth", "mode", 1.0, 0.0, {"threshold", "evenharmonics"}},
    {"Zentrel", "Synchronization (Synchronization)", 1.0, 0.0, {"rate"}},
    {"Halvorn", "Synchronization (Synchronization)", 1.0, 0.0, {"FeedBackDelay"}},
    // A group's switch: its own rows.
    {"Zentrel", "Synchronization (Synchronization)", 0.0, 1.0, {"synclength__", "synctype", "syncphase"}},
    {"Gorveth", "Harmonics (Harmonics)", 0.0, 1.0, {"HGain", "H2", "H3", "H4"}},
};

void PrintTo(const Dependence& d, std::ostream* out) { *out << d.product << " / " << d.controller; }

class DisabledParameters : public YFrameshotTest::HostTest, public ::testing::WithParamInterface<Dependence>
{
protected:
    int32_t DescriptorIndex(FrameshotHost& host, const char* identifier)
    {
        YPluginInfo& info = *host.Plugin().GetEffectInfo();
        for (int32_t i = 0; i < info.ParameterCount(); ++i)
            if (const YParameterDescriptor* d = info.Parameter(i); d != nullptr && Utf8(d->identifier) == identifier)
                return i;
        return -1;
    }

    std::vector<YControl*> Dependents(FrameshotHost& host)
    {
        YPluginParameters* panel = host.Plugin().GetEditorFrame()->GetParameterPanel();
        std::vector<YControl*> controls;
        for (const char* id : GetParam().dependents) {
            const int32_t index = DescriptorIndex(host, id);
            YControl* control = index >= 0 ? panel->FindControl(index) : nullptr;
            EXPECT_NE(control, nullptr) << id;
            if (control != nullptr)
                controls.push_back(control);
        }
        return controls;
    }

    // Sets the controller as the host does, then gives the editor idle
    // time until the controls show the state (at most two seconds: a value's
    // refresh reaches the editor on the plug-in's update timer).
    void Set(FrameshotHost& host, double value, const std::vector<YControl*>& controls, bool enabled)
    {
        const int32_t index = host.Plugin().FindParameterName(GetParam().controller);
        ASSERT_GE(index, 0) << GetParam().controller;
        host.Plugin().SetParameter(index, value, false);
        host.ProcessSilence(2);
        IdleUntil(host, controls, enabled);
    }

    static void IdleUntil(FrameshotHost& host, const std::vector<YControl*>& controls, bool enabled)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        auto shown = [&] {
            return std::all_of(controls.begin(), controls.end(), [&](YControl* c) { return c->IsEnabled() == enabled; });
        };
        host.Idle();
        while (!shown() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            host.Idle();
        }
        host.Idle();
    }

    // The pixels of each control, row by row.
    static std::vector<std::vector<uint32_t>> Pixels(const YBitmap& picture, const std::vector<YControl*>& controls)
    {
        std::vector<std::vector<uint32_t>> all;
        for (YControl* c : controls) {
            std::vector<uint32_t> pixels;
            for (int32_t y = c->GetWindowY(); y < c->GetWindowY() + c->GetCurrentHeight(); ++y)
                for (int32_t x = c->GetWindowX(); x < c->GetWindowX() + c->GetCurrentWidth(); ++x)
                    pixels.push_back(picture.GetPixel(x, y) & 0xFFFFFFu);
            all.push_back(std::move(pixels));
        }
        return all;
    }

    static void ExpectEnabled(const std::vector<YControl*>& controls, bool enabled, const char* when)
    {
        for (YControl* c : controls) {
            EXPECT_EQ(c->IsEnabled(), enabled) << Utf8(c->GetID()) << " " << when;
            EXPECT_EQ((c->GetDrawState() & YControl::DrawEnabled) != 0, enabled) << Utf8(c->GetID()) << " " << when;
        }
    }
};

TEST_P(DisabledParameters, DrawnDisabledAtOpenAfterAutomationAndAfterALoad)
{
    const FrameshotProduct* product = FindFrameshotProduct(GetParam().product);
    ASSERT_NE(product, nullptr);
    FrameshotInstallStyle(*product, Y_STYLE_DIR "/Default.yrf", 1.0);
    FrameshotHost host(*product);
    // The state the host saves with the dependents enabled.
    const int32_t index = host.Plugin().FindParameterName(GetParam().controller);
    ASSERT_GE(index, 0);
    host.Plugin().SetParameter(index, GetParam().enabling, false);
    host.ProcessSilence(2);
    void* chunk = nullptr;
    const auto size = host.Dispatch(Vst2::effGetChunk, 0, 0, &chunk);
    ASSERT_GT(size, 0);
    ASSERT_NE(chunk, nullptr);
    const std::vector<char> enabledState(static_cast<char*>(chunk), static_cast<char*>(chunk) + size);
    // Opened disabled.
    host.Plugin().SetParameter(index, GetParam().disabling, false);
    host.ProcessSilence(2);
    host.OpenEditor();
    const std::vector<YControl*> controls = Dependents(host);
    ASSERT_EQ(controls.size(), GetParam().dependents.size());
    ExpectEnabled(controls, false, "at open");
    const auto disabledPixels = Pixels(host.Capture(), controls);

    Set(host, GetParam().enabling, controls, true);
    ExpectEnabled(controls, true, "after the host enabled them");
    const auto enabledPixels = Pixels(host.Capture(), controls);
    for (size_t i = 0; i < controls.size(); ++i)
        EXPECT_TRUE(disabledPixels[i] != enabledPixels[i]) << Utf8(controls[i]->GetID()) << " looks the same both ways";

    Set(host, GetParam().disabling, controls, false);
    ExpectEnabled(controls, false, "after the host disabled them");
    EXPECT_TRUE(Pixels(host.Capture(), controls) == disabledPixels) << "drawn otherwise than at open";

    std::vector<char> state = enabledState;
    host.Dispatch(Vst2::effSetChunk, 0, static_cast<Vst2::VstIntPtr>(state.size()), state.data());
    host.ProcessSilence(2);
    host.Idle();
    const std::vector<YControl*> loaded = Dependents(host);
    ASSERT_EQ(loaded.size(), controls.size());
    IdleUntil(host, loaded, true);
    ExpectEnabled(loaded, true, "after a load enabled them");
    EXPECT_TRUE(Pixels(host.Capture(), loaded) == enabledPixels) << "drawn otherwise than when the host enabled them";
}

INSTANTIATE_TEST_SUITE_P(Products, DisabledParameters, ::testing::ValuesIn(Dependences),
                         [](const auto& info) { return std::string(info.param.product) + std::to_string(info.index); });

}  // namespace disabledparameters
