#pragma once

// The setup program's windows natively on the headless window system,
// painted with the rendered "Default" style package.
#ifndef _WIN32
#include "framework/controls/YWindow.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/YWindows.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YWidgetSupport.h"
#include "installer/interface/YSetupMessages.h"
#include "tests/installer/YSetupScript.h"
#include "tests/framework/io/YIOTestSupport.h"
#include "tools/stylesheet/StyleSheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Messages as text lines; questions answered from a list (then "yes").
class RecordingMessages : public YSetupMessages
{
public:
    void ShowInformation(YControl*, const YContent& message) override
    {
        shown.push_back("information: " + Utf8(message.GetText()));
        if (onMessage)
            onMessage();
    }
    void ShowError(YControl*, const YString& message) override
    {
        shown.push_back("error: " + Utf8(message));
        if (onMessage)
            onMessage();
    }
    bool AskYesNo(YControl*, const YString& question) override
    {
        shown.push_back("question: " + Utf8(question));
        if (answers.empty())
            return true;
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }

    std::vector<std::string> shown;
    std::vector<bool> answers;
    // Runs after each message (tests act between messages).
    std::function<void()> onMessage;
};

// Runs an action on the timer ticks of a window (after the queued input)
// until it answers true.
class SetupTimerStep : public YTimerClient
{
public:
    SetupTimerStep(YWindowSystemHeadless& system, YWindow& window, std::function<bool()> action)
        : system(system), window(window), action(std::move(action))
    {
        system.SetNativeTimer(this, 10);
    }
    ~SetupTimerStep() override { system.SetNativeTimer(this, 0); }
    YWindowClient* TimerWindow() override { return window.GetNativeWindow(); }
    void OnTimer() override
    {
        if (!done && action())
            done = true;
    }

private:
    YWindowSystemHeadless& system;
    YWindow& window;
    std::function<bool()> action;
    bool done = false;
};

// A window manager over the headless back end with the default style.
class YSetupWindowTest
{
public:
    using Headless = YWindowSystemHeadless;

    YSetupWindowTest()
    {
        style = new YTexturedStyle();
        StyleSheet::LoadPackage(*style, Y_STYLE_DIR "/Default.yrf", "1.0");
        windows = YWindows::Create(nullptr, style, new Headless());
    }
    ~YSetupWindowTest()
    {
        script.Stop();
        YSetGlobalWindows(nullptr);
        delete windows;
    }

    Headless& System() { return *static_cast<Headless*>(windows->WindowSystem()); }

    // Runs the action inside the modal loop that starts next, once its
    // window is shown and placed on top.
    void WhenModal(std::function<void()> action)
    {
        script.Add(*windows, System(), [this, action = std::move(action)] {
            YWindow* top = NewestWindow(*windows);
            if (top == nullptr || !top->GetFlag(YControl::FlagModalLoop) || !top->IsShowing() ||
                !top->IsTreePlaced() || top->GetModalResult() != 0)
                return false;
            action();
            return true;
        });
    }
    // A left click in the middle of a control of a shown window.
    void Click(YWindow& window, YControl& control)
    {
        const int32_t x = control.GetWindowX() + control.GetCurrentWidth() / 2;
        const int32_t y = control.GetWindowY() + control.GetCurrentHeight() / 2;
        System().InjectMouse(window.GetNativeWindow(), Headless::MsgLeftButtonDown, x, y);
        System().InjectMouse(window.GetNativeWindow(), Headless::MsgLeftButtonUp, x, y);
    }
    // Enter in the newest window.
    void PressEnter()
    {
        YWindowClient* native = windows->Windows().back();
        System().InjectKey(native, Headless::MsgKeyDown, YKeys::Enter);
        System().InjectKey(native, Headless::MsgKeyUp, YKeys::Enter);
    }
    // Pictures of windows that make() builds (not shown), at 100 % and,
    // when asked, 200 %, under screenshots/ of the working folder.
    void Screenshots(const std::function<std::unique_ptr<YWindow>()>& make, const std::string& name,
                     bool doubleSize)
    {
        const std::filesystem::path folder = std::filesystem::current_path() / "screenshots";
        std::filesystem::create_directories(folder);
        StyleSheet::SaveWindowPicture(*style, *make(), (folder / (name + "-100.png")).string().c_str());
        if (!doubleSize)
            return;
        YTexturedStyle large;
        StyleSheet::LoadPackage(large, Y_STYLE_DIR "/Default.yrf", "2.0");
        const std::unique_ptr<YWindow> window = make();
        YSetWidgetStyle(*window, &large);
        StyleSheet::SaveWindowPicture(large, *window, (folder / (name + "-200.png")).string().c_str());
    }

    // Pictures of a shown window as it is at this moment, at 100 % and
    // 200 %, under screenshots/; the window keeps its style.
    void LivePictures(YWindow& window, const std::string& name)
    {
        const std::filesystem::path folder = std::filesystem::current_path() / "screenshots";
        std::filesystem::create_directories(folder);
        StyleSheet::SaveWindowPicture(*style, window, (folder / (name + "-100.png")).string().c_str());
        YTexturedStyle large;
        StyleSheet::LoadPackage(large, Y_STYLE_DIR "/Default.yrf", "2.0");
        YSetWidgetStyle(window, &large);
        StyleSheet::SaveWindowPicture(large, window, (folder / (name + "-200.png")).string().c_str());
        YSetWidgetStyle(window, style);
        window.InvalidateSizes();
        window.PlaceTree();
    }

    YTexturedStyle* style = nullptr;
    YWindows* windows = nullptr;
    RecordingMessages messages;

private:
    Script script;
};
#endif
