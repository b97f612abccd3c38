#pragma once

// The editor frame of a maker-level plug-in over a small test effect, with
// a window manager on the target's back end and the test look, in a
// private application-data folder.

#include "framework/controls/YCaptionButton.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/module/YConfiguration.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/plugin/YPlugin.h"
#include "framework/shell/YEditorFrame.h"
#include "framework/shell/YPluginEditorRoot.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/plugin/YPluginTestSupport.h"
#include "tests/framework/shell/YShellTestSupport.h"
#include "tests/framework/widgets/YContentTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

// A group, a real number, a list and a switch; remembers the parameters
// the editor reported as edited.
class YFrameTestEffect : public YAudioEffectPlugin
{
public:
    YFrameTestEffect()
    {
        parameters[0].type = YParameterType::Group;
        parameters[0].name = YString("Filter");
        parameters[0].identifier = YString("filter");
        parameters[1].Assign("Cutoff", "cutoff", "The corner frequency.", 20.0, 20000.0, 1000.0,
                             YString("{0.0} Hz"));
        parameters[2].type = YParameterType::Enumeration;
        parameters[2].name = YString("Mode");
        parameters[2].identifier = YString("mode");
        parameters[2].enumeration.items = modes;
        parameters[2].enumeration.count = 3;
        parameters[3].type = YParameterType::Boolean;
        parameters[3].name = YString("Soft");
        parameters[3].identifier = YString("soft");
        for (YParameterDescriptor& p : parameters)
            p.flags = YParameterFlag::Exposed;
        info.parameters = parameters;
        info.parameterCount = 4;
    }
    void OnParameterChanged(int32_t index) override { changed.push_back(index); }
    void Process(void*, float**, float**, int32_t) override {}

    static constexpr const char* modes[3] = {"Low", "Band", "High"};
    YParameterDescriptor parameters[4];
    std::vector<int32_t> changed;
};

inline intptr_t YFrameTestEntry(YPlugin* effect, int32_t operation, YPluginCallRecord* record)
{
    return YEntryGuard("YFrameTestEntry", intptr_t(0), [&]() -> intptr_t {
        return YPluginEntry(effect, operation, record, []() -> YPlugin* { return new YFrameTestEffect; });
    });
}

// Records the bypass changes too.
class YFrameTestHost : public YTestHostAdapter
{
public:
    void SendBypassAutomation(bool bypass) override { bypasses.push_back(bypass); }
    std::vector<bool> bypasses;
};

// Runs a function when its posted event is delivered (inside a modal loop).
class YFrameTestStep : public YEventTarget
{
public:
    void Run(const YOnNotifyParams&)
    {
        if (run)
            run();
    }
    std::function<void()> run;
};

class YEditorFrameTest : public YAppDataTest
{
protected:
    static constexpr int32_t Width = 450;
    static constexpr int32_t Height = 520;

    void SetUp() override
    {
        YAppDataTest::SetUp();
        YCreateModuleInstance();
        YGetModule()->name = YString("FrameTest");
        // The configuration files may lie in the real application-data
        // folder: each test starts without them and leaves them as found.
        for (const YString& path : {YGlobalConfigurationPath(), YPluginConfigurationPath()}) {
            const std::filesystem::path file(Utf8(path));
            savedFiles.emplace_back(file, std::filesystem::exists(file) ? ReadBytes(file) : std::string(), std::filesystem::exists(file));
            std::filesystem::remove(file);
        }
        windows = YWindows::Create(nullptr, new YContentTestStyle(), nullptr);
        ASSERT_NE(windows, nullptr);
        plugin = std::make_unique<YTarnwellAudioEffectPlugin>();
        plugin->Initialize(YString("Framed"), YString("Tarnwell"), &YFrameTestEntry, Width, Height);
        plugin->SetHostAdapter(&host);
        step.Connect(&stepTarget, &YFrameTestStep::Run);
    }
    void TearDown() override
    {
        step.CancelPending();
        plugin.reset();
        YSetGlobalWindows(nullptr);
        delete windows;
        for (const auto& [file, bytes, existed] : savedFiles) {
            std::filesystem::remove(file);
            if (existed)
                WriteBytes(file, bytes);
        }
        YDestroyModuleInstance();
        YAppDataTest::TearDown();
    }

    // The plug-in made again as a host makes it with the user's surround
    // configuration set to surround; offered false makes a product without
    // the surround switch.
    void Remake(bool surround, bool offered = true)
    {
        plugin.reset();
        YSetSurroundSetting(surround ? 1 : 0);
        plugin = std::make_unique<YTarnwellAudioEffectPlugin>();
        plugin->offersSurroundSetting = offered;
        plugin->Initialize(YString("Framed"), YString("Tarnwell"), &YFrameTestEntry, Width, Height);
        plugin->SetHostAdapter(&host);
    }

    YFrameTestEffect& Effect() { return *static_cast<YFrameTestEffect*>(plugin->GetEffect()); }
    YEditorFrame& Frame() { return *plugin->GetEditorFrame(); }
    YPluginEditorRoot& Root() { return *Frame().GetRoot(); }
    // Opens the editor as a host does.
    void Open()
    {
        ASSERT_TRUE(plugin->CreateEditor());
        plugin->ShowEditor();
        plugin->SetEditorShown(true);
    }
    // Runs the events the controls posted.
    void Deliver() { windows->ProcessEvents(); }
    // The next modal loop ends with the result as soon as it runs; the
    // newest window's caption is remembered.
    void EndNextModal(int32_t result)
    {
        stepTarget.run = [this, result] {
            ASSERT_FALSE(windows->Windows().empty());
            YWindowClient* window = windows->Windows().back();
            modalCaptions.push_back(Text(window->GetCaption()));
            window->SetModalResult(result);
            windows->WindowSystem()->WakeUp();
        };
        step.Post(windows, intptr_t{0});
        windows->WindowSystem()->WakeUp();
    }
    // A left click at the centre of a control (or at a point of it).
    void Click(YControl& control, int32_t x = -1, int32_t y = -1)
    {
        const int32_t px = control.GetWindowX() + (x < 0 ? control.GetCurrentWidth() / 2 : x);
        const int32_t py = control.GetWindowY() + (y < 0 ? control.GetCurrentHeight() / 2 : y);
        YSystemEvent event;
        event.x = px;
        event.y = py;
        YControl& root = *control.GetRoot();
        event.type = YSystemEvent::MouseMove;
        root.DispatchEvent(event);
        event.type = YSystemEvent::LeftButtonDown;
        root.DispatchEvent(event);
        event.type = YSystemEvent::LeftButtonUp;
        root.DispatchEvent(event);
        Deliver();
    }
    YControl* Find(const char* id, YControl* from = nullptr)
    {
        YControl* start = from != nullptr ? from : &Root();
        if (Text(start->GetID()) == id)
            return start;
        for (YControl* child : start->Children())
            if (YControl* found = Find(id, child))
                return found;
        return nullptr;
    }
    std::vector<std::string> CaptionButtonIds()
    {
        std::vector<std::string> ids;
        for (const auto& button : Root().GetCaptionButtons())
            ids.push_back(Text(button->identifier));
        return ids;
    }
    void ClickCaptionButton(const char* id)
    {
        for (const auto& button : Root().GetCaptionButtons())
            if (Text(button->identifier) == id) {
                if (button->Has(YCaptionButton::Switchable))
                    button->StoreSwitched(!button->IsSwitched());
                button->OnClick.Call(YOnItemParams<YCaptionButton*>{windows, reinterpret_cast<intptr_t>(&Root()),
                                                                    button.get()});
                return;
            }
        ADD_FAILURE() << "no caption button " << id;
    }

    YWindows* windows = nullptr;
    YFrameTestStep stepTarget;
    YNotifyEvent step;
    std::vector<std::string> modalCaptions;
    std::vector<std::tuple<std::filesystem::path, std::string, bool>> savedFiles;
    YFrameTestHost host;
    std::unique_ptr<YTarnwellAudioEffectPlugin> plugin;
};
