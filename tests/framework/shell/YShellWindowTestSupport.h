#pragma once

// The shell windows' fixture: a maker-level plug-in over a small effect
// with sectioned parameters, a host that records what it is sent, and a
// headless window manager whose modal loops run scripted steps.

#include "framework/plugin/YPlugin.h"
#include "framework/plugin/YPluginInfo.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/widgets/YStringListBoxWithTree.h"
#include "tests/framework/dialogs/YDialogTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ShellWindowTest {

// "Gain" at the top, the "Filter" section with "Cutoff" and "Resonance",
// the "Drive" section with "Amount".
class SectionedEffect : public YAudioEffectPlugin
{
public:
    static constexpr int32_t DescriptorCount = 6;
    SectionedEffect()
    {
        parameters[0].Assign("Gain", "gain", "", 0.0, 1.0, 0.5);
        parameters[1].type = YParameterType::Group;
        parameters[1].name = "Filter";
        parameters[2].Assign("Cutoff", "cutoff", "", 0.0, 1.0, 0.25);
        parameters[3].Assign("Resonance", "resonance", "", 0.0, 1.0, 0.0);
        parameters[4].type = YParameterType::Group;
        parameters[4].name = "Drive";
        parameters[5].Assign("Amount", "amount", "", 0.0, 1.0, 0.75);
        for (YParameterDescriptor& d : parameters)
            d.flags |= YParameterFlag::Exposed;
        info.parameters = parameters;
        info.parameterCount = DescriptorCount;
    }
    void Process(void*, float**, float**, int32_t) override {}

    YParameterDescriptor parameters[DescriptorCount];
};

inline intptr_t SectionedEntry(YPlugin* effect, int32_t operation, YPluginCallRecord* record)
{
    return YPluginEntry(effect, operation, record, []() -> YPlugin* { return new SectionedEffect; });
}

// Host parameter indices of the effect's parameters.
constexpr int32_t Gain = 0, Cutoff = 1, Resonance = 2, Amount = 3, EffectParameters = 4;

class RecordingHost : public YAudioPluginAdapter
{
public:
    void SendAutomation(int32_t index, double value) override { sent.push_back({index, value}); }
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
    struct Sent
    {
        int32_t index;
        double value;
    };
    std::vector<Sent> sent;
    bool SentIndex(int32_t index) const
    {
        for (const Sent& s : sent)
            if (s.index == index)
                return true;
        return false;
    }
};

class Fixture : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        CreatePlugin(false);
    }
    // The plug-in object over the sectioned effect, with the two
    // modulators when asked.
    void CreatePlugin(bool modulators)
    {
        plugin = std::make_unique<YTarnwellAudioEffectPlugin>();
        if (modulators)
            plugin->EnableModulators();
        plugin->Initialize("ShellTest", "Tarnwell", &SectionedEntry, 400, 300);
        plugin->SetHostAdapter(&host);
    }
    void TearDown() override
    {
#ifndef _WIN32
        StopScript();
#endif
        plugin.reset();
        DialogTest::TearDown();
    }

    // Stores the live settings with the given values into a slot.
    void FillSlot(int32_t slot, std::vector<double> values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            plugin->SetParameter(static_cast<int32_t>(i), values[i], true);
        YXmlItem& item = plugin->GetActivePreset(slot);
        item.ClearChildren();
        item.ClearAttributes();
        YStoreRecord store{true, &item};
        plugin->StoreSettings(store);
    }
    std::vector<double> Values(int32_t count = EffectParameters)
    {
        std::vector<double> values;
        for (int32_t i = 0; i < count; ++i)
            values.push_back(plugin->GetParameter(i));
        return values;
    }

#ifndef _WIN32
    // Delivers what the injections queued.
    void Pump()
    {
        for (int i = 0; i < 50 && System().ProcessMessages(nullptr) > 0; ++i) {
        }
    }
    // Runs each step inside the modal loop whose newest native window has
    // the caption, checked on a timer tick of the owner window; a step waits
    // until such a window shows.
    struct Step
    {
        std::string caption;
        std::function<void(YWindowClient*)> action;
    };
    class ScriptTimer : public YTimerClient
    {
    public:
        explicit ScriptTimer(Fixture& fixture) : fixture(fixture) {}
        YWindowClient* TimerWindow() override { return fixture.owner.GetNativeWindow(); }
        void OnTimer() override { fixture.RunScripted(); }
        Fixture& fixture;
    };
    void Script(std::vector<Step> script)
    {
        scripted = std::move(script);
        scriptNext = 0;
        if (owner.GetNativeWindow() == nullptr) {
            owner.ShowWindow();
            Pump();
        }
        if (timer == nullptr)
            timer = std::make_unique<ScriptTimer>(*this);
        System().SetNativeTimer(timer.get(), 5);
    }
    void RunScripted()
    {
        if (scriptNext >= scripted.size()) {
            System().SetNativeTimer(timer.get(), 0);
            return;
        }
        YWindowClient* newest = windows->Windows().empty() ? nullptr : windows->Windows().back();
        if (newest == nullptr || Text(System().GetNativeCaption(newest)) != scripted[scriptNext].caption)
            return;
        scripted[scriptNext++].action(newest);
    }
    void StopScript()
    {
        if (timer != nullptr)
            System().SetNativeTimer(timer.get(), 0);
    }
    void Click(YWindowClient* window, int32_t x, int32_t y)
    {
        System().InjectMouse(window, Headless::MsgLeftButtonDown, x, y);
        System().InjectMouse(window, Headless::MsgLeftButtonUp, x, y);
    }
    // The newest window that the owner window owns (the one a step runs in).
    template <class Window>
    Window& Owned()
    {
        return *static_cast<Window*>(owner.GetOwnedWindows().back());
    }
    // Picks the parameter in the selector that the window opened, with OK.
    void ChooseInSelector(YWindow& window, int32_t parameter)
    {
        auto& selector = *static_cast<YStringListBoxWithTreeWindow*>(window.GetOwnedWindows().back());
        selector.GetChooser()->SelectValue(parameter);
        ClickControl(*FindControl(selector, "ok"));
    }
    // Clicks the middle of a control of a shown window.
    void ClickControl(YControl& control)
    {
        Click(static_cast<YWindow*>(control.GetRoot())->GetNativeWindow(), control.GetWindowX() + control.GetCurrentWidth() / 2,
              control.GetWindowY() + control.GetCurrentHeight() / 2);
    }
    std::vector<Step> scripted;
    size_t scriptNext = 0;
    std::unique_ptr<ScriptTimer> timer;
#endif

    std::unique_ptr<YTarnwellAudioEffectPlugin> plugin;
    RecordingHost host;
};

} // namespace ShellWindowTest
