#pragma once

#include "framework/core/YEvent.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YTexturedStyle.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/framework/widgets/YContentTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include "framework/graphics/headless/YWindowSystemHeadless.h"
#endif


// The code units of a text, for comparisons of non-ASCII texts.
inline std::u16string Units(const YString& text)
{
    std::u16string units;
    for (int32_t i = 0; i < text.Length(); ++i)
        units.push_back(text.UnitAt(i));
    return units;
}

// A path as the framework writes it ("/" separators).
inline YString PathText(const std::filesystem::path& path)
{
    return YString::YStringCopy8Bit(path.generic_string().c_str());
}

// An empty folder of the running test's own under the temporary folder.
inline std::filesystem::path ScratchFolder(const char* prefix)
{
    const auto* test = ::testing::UnitTest::GetInstance();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (std::string(prefix) + std::to_string(test->random_seed()) + "-" + test->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Runs a function when its posted event is delivered.
class DialogStepTarget : public YEventTarget
{
public:
    void Run(const YOnNotifyParams&)
    {
        if (run)
            run();
    }
    std::function<void()> run;
};

// A style with a fixed-width font and small bitmaps, so that texts and
// images measure and the layouts give the dialogs' controls an area.
using DialogTestStyle = YContentTestStyle;

// Scripted steps inside the modal loops of a window manager (the fixture
// sets windows and calls ConnectSteps once it exists).
class YModalSteps
{
protected:
    void ConnectSteps()
    {
        stepTarget.run = [this] { RunStep(); };
        step.Connect(&stepTarget, &DialogStepTarget::Run);
    }
    // Runs the actions one after another inside the next modal loop, each
    // with the newest native window (the dialog): the first when the loop
    // starts, each later one when the one before called Continue. Both
    // window systems deliver posted events inside modal loops.
    void WhileModal(std::vector<std::function<void(YWindowClient*)>> actions)
    {
        steps = std::move(actions);
        next = 0;
        Continue();
    }
    void Continue()
    {
        step.Post(windows, intptr_t{0});
        windows->WindowSystem()->WakeUp();
    }
    void RunStep()
    {
        if (next >= steps.size())
            return;
        steps[next++](windows->Windows().empty() ? nullptr : windows->Windows().back());
    }

    YWindows* windows = nullptr;
    DialogStepTarget stepTarget;
    YNotifyEvent step;
    std::vector<std::function<void(YWindowClient*)>> steps;
    size_t next = 0;
};

// A window manager over the target's back end and an owner window.
class DialogTest : public ::testing::Test, public YModalSteps
{
protected:
    void SetUp() override
    {
        windows = YWindows::Create(nullptr, new DialogTestStyle(), nullptr);
        ASSERT_NE(windows, nullptr);
        owner.SetSizeX(400);
        owner.SetSizeY(300);
        ConnectSteps();
    }
    void TearDown() override
    {
        step.CancelPending();
        YSetGlobalWindows(nullptr);
        delete windows;
    }

#ifndef _WIN32
    using Headless = YWindowSystemHeadless;
    static constexpr uint32_t Enter = YKeys::Enter, Escape = YKeys::Escape, Tab = YKeys::Tab, Left = YKeys::Left,
                              Right = YKeys::Right;
    Headless& System() { return *static_cast<Headless*>(windows->WindowSystem()); }

    void Key(YWindowClient* window, uint32_t key)
    {
        System().InjectKey(window, Headless::MsgKeyDown, key);
        System().InjectKey(window, Headless::MsgKeyUp, key);
    }
    void Type(YWindowClient* window, const std::u16string& text)
    {
        for (char16_t c : text)
            System().InjectCharacter(window, c);
    }
#endif

    YTestWindow owner;
};
