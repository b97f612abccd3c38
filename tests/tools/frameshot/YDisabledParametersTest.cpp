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
#include "framework/editors/YSignalGeneratorEditor.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YScroller.h"
#include "plugins/pennick/PennickAudioEffectPlugin.h"
#include "tests/tools/frameshot/YFrameshotTestSupport.h"
#include "tools/frameshot/FrameshotHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <ostream>
#include <stdexcept>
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

// Gives the editor idle time until the controls show the state (at most
// two seconds: a value's refresh reaches the editor on the plug-in's update
// timer).
void IdleUntil(FrameshotHost& host, const std::vector<YControl*>& controls, bool enabled)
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

// The state the host saves (empty when it gets none).
std::vector<char> SavedState(FrameshotHost& host)
{
    void* chunk = nullptr;
    const auto size = host.Dispatch(Vst2::effGetChunk, 0, 0, &chunk);
    if (size <= 0 || chunk == nullptr)
        return {};
    return std::vector<char>(static_cast<char*>(chunk), static_cast<char*>(chunk) + size);
}

// The pixels of a window rectangle (edges included) that the picture
// shows, row by row.
std::vector<uint32_t> RegionPixels(const YBitmap& picture, const YRect& r)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = std::max(r.top, 0); y <= std::min(r.bottom, picture.Height() - 1); ++y)
        for (int32_t x = std::max(r.left, 0); x <= std::min(r.right, picture.Width() - 1); ++x)
            pixels.push_back(picture.GetPixel(x, y) & 0xFFFFFFu);
    return pixels;
}

// The pixels of each control, row by row.
std::vector<std::vector<uint32_t>> Pixels(const YBitmap& picture, const std::vector<YControl*>& controls)
{
    std::vector<std::vector<uint32_t>> all;
    for (YControl* c : controls)
        all.push_back(RegionPixels(picture, YRect{c->GetWindowX(), c->GetWindowY(),
                                                  c->GetWindowX() + c->GetCurrentWidth() - 1,
                                                  c->GetWindowY() + c->GetCurrentHeight() - 1}));
    return all;
}

void ExpectEnabled(const std::vector<YControl*>& controls, bool enabled, const char* when)
{
    for (YControl* c : controls) {
        EXPECT_EQ(c->IsEnabled(), enabled) << Utf8(c->GetID()) << " " << when;
        EXPECT_EQ((c->GetDrawState() & YControl::DrawEnabled) != 0, enabled) << Utf8(c->GetID()) << " " << when;
    }
}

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
    const std::vector<char> enabledState = SavedState(host);
    ASSERT_FALSE(enabledState.empty());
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

// The ring modulator's shape editor of an oscillator follows its Enable as
// the oscillator's rows do: disabled (and drawn so) at open, after the host
// automates the Enable both ways and after a state load with the editor
// open; the other oscillator's editor stays enabled throughout.
class ShapeEditorOfAnOscillator : public YFrameshotTest::HostTest, public ::testing::WithParamInterface<int32_t>
{
protected:
    static PennickAudioEffectPlugin& Effect(FrameshotHost& host)
    {
        auto* effect = dynamic_cast<PennickAudioEffectPlugin*>(host.Plugin().GetEffect());
        if (effect == nullptr)
            throw std::runtime_error("not the ring modulator");
        return *effect;
    }
    static std::vector<YControl*> Editor(FrameshotHost& host, int32_t oscillator)
    {
        YSignalGeneratorEditor* editor = Effect(host).ShapeEditor(oscillator);
        EXPECT_NE(editor, nullptr) << oscillator;
        return editor != nullptr ? std::vector<YControl*>{editor} : std::vector<YControl*>{};
    }
    // The part of a rectangle of the editor (its coordinates) that the
    // scrolled panel shows, in the picture.
    static std::vector<uint32_t> Shown(const YBitmap& picture, YControl& editor, const YRect& rect)
    {
        const YRect r = YIntersectRect(rect, editor.GetVisibleRect());
        const int32_t x = editor.GetWindowX(), y = editor.GetWindowY();
        return RegionPixels(picture, YRect{x + r.left, y + r.top, x + r.right, y + r.bottom});
    }
    static std::vector<uint32_t> Whole(const YBitmap& picture, YControl& editor)
    {
        return Shown(picture, editor, YRect{0, 0, editor.GetCurrentWidth() - 1, editor.GetCurrentHeight() - 1});
    }
    // The parameters scrolled to their end, where the second oscillator's
    // editor is, then drawn.
    static void ScrollToTheEnd(FrameshotHost& host, YControl& editor)
    {
        for (YControl* c = editor.GetParent(); c != nullptr; c = c->GetParent())
            if (auto* scroller = dynamic_cast<YScroller*>(c); scroller != nullptr && scroller->GetVerticalBar())
                scroller->GetVerticalBar()->MoveToEnd(true);
        host.Idle();
    }
    // The drawn cycle.
    static std::vector<uint32_t> Preview(const YBitmap& picture, YControl& editor)
    {
        return Shown(picture, editor, editor.GetClientRect());
    }
    // How far the drawn cycle stands out: the largest channel difference
    // from the preview's commonest colour (its well).
    static int32_t CycleContrast(const std::vector<uint32_t>& preview)
    {
        std::map<uint32_t, int32_t> counts;
        for (uint32_t p : preview)
            ++counts[p];
        const uint32_t well =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        int32_t most = 0;
        for (uint32_t p : preview)
            for (int32_t shift : {0, 8, 16})
                most = std::max(most, std::abs(static_cast<int32_t>((p >> shift) & 0xFF) -
                                               static_cast<int32_t>((well >> shift) & 0xFF)));
        return most;
    }
    static std::string Controller(int32_t oscillator)
    {
        return "Enable (Oscillator " + std::to_string(oscillator + 1) + ")";
    }
};

TEST_P(ShapeEditorOfAnOscillator, IsDrawnDisabledWhileItsOscillatorIsOff)
{
    const int32_t k = GetParam(), other = 1 - k;
    const FrameshotProduct* product = FindFrameshotProduct("Pennick");
    ASSERT_NE(product, nullptr);
    FrameshotInstallStyle(*product, Y_STYLE_DIR "/Default.yrf", 1.0);
    FrameshotHost host(*product);
    const int32_t enable = host.Plugin().FindParameterName(YString(Controller(k).c_str()));
    const int32_t otherEnable = host.Plugin().FindParameterName(YString(Controller(other).c_str()));
    ASSERT_GE(enable, 0);
    ASSERT_GE(otherEnable, 0);
    host.Plugin().SetParameter(otherEnable, 1.0, false);
    host.Plugin().SetParameter(enable, 1.0, false);
    host.ProcessSilence(2);
    const std::vector<char> enabledState = SavedState(host);
    ASSERT_FALSE(enabledState.empty());

    host.Plugin().SetParameter(enable, 0.0, false);
    host.ProcessSilence(2);
    host.OpenEditor();
    const std::vector<YControl*> editor = Editor(host, k), otherEditor = Editor(host, other);
    ASSERT_EQ(editor.size(), 1u);
    ASSERT_EQ(otherEditor.size(), 1u);
    ExpectEnabled(editor, false, "at open");
    ExpectEnabled(otherEditor, true, "at open");
    ScrollToTheEnd(host, *editor[0]);
    const YBitmap disabledPicture = host.Capture();
    const auto disabledPixels = Whole(disabledPicture, *editor[0]);
    const auto disabledPreview = Preview(disabledPicture, *editor[0]);
    ASSERT_FALSE(disabledPreview.empty()) << "the cycle is not in the picture";

    const auto set = [&](double value, bool enabled) {
        host.Plugin().SetParameter(enable, value, false);
        host.ProcessSilence(2);
        IdleUntil(host, editor, enabled);
    };
    set(1.0, true);
    ExpectEnabled(editor, true, "after the host enabled it");
    const YBitmap enabledPicture = host.Capture();
    const auto enabledPixels = Whole(enabledPicture, *editor[0]);
    EXPECT_TRUE(disabledPixels != enabledPixels) << "looks the same both ways";
    // Dimmed to the style's disabled opacity as the rows are (the frame
    // behind it dims a little on its own), and still there to read.
    const int32_t enabledContrast = CycleContrast(Preview(enabledPicture, *editor[0]));
    const int32_t disabledContrast = CycleContrast(disabledPreview);
    EXPECT_LT(disabledContrast, enabledContrast / 2) << "the cycle is not dimmed";
    EXPECT_GT(disabledContrast, enabledContrast / 5) << "the dimmed cycle cannot be read";

    set(0.0, false);
    ExpectEnabled(editor, false, "after the host disabled it");
    ExpectEnabled(otherEditor, true, "after the host disabled the first");
    EXPECT_TRUE(Whole(host.Capture(), *editor[0]) == disabledPixels) << "drawn otherwise than at open";

    std::vector<char> state = enabledState;
    host.Dispatch(Vst2::effSetChunk, 0, static_cast<Vst2::VstIntPtr>(state.size()), state.data());
    host.ProcessSilence(2);
    const std::vector<YControl*> loaded = Editor(host, k);
    ASSERT_EQ(loaded.size(), 1u);
    IdleUntil(host, loaded, true);
    ScrollToTheEnd(host, *loaded[0]);
    ExpectEnabled(loaded, true, "after a load enabled it");
    EXPECT_TRUE(Whole(host.Capture(), *loaded[0]) == enabledPixels) << "drawn otherwise than when the host enabled it";
}

INSTANTIATE_TEST_SUITE_P(Oscillators, ShapeEditorOfAnOscillator, ::testing::Values(0, 1),
                         [](const auto& info) { return "Oscillator" + std::to_string(info.param + 1); });

}  // namespace disabledparameters
