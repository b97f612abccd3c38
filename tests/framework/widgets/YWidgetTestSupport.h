#pragma once

#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YValueNumber.h"
#include "framework/styles/YTexturedStyle.h"
#include "tests/framework/controls/YControlTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

inline YSystemEvent WidgetMouse(uint32_t type, int32_t x, int32_t y, uint8_t state = 0)
{
    YSystemEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.inputState = state;
    return e;
}

inline YSystemEvent WidgetKey(uint32_t type, uint32_t key, uint8_t state = 0)
{
    YSystemEvent e;
    e.type = type;
    e.keyCode = key;
    e.inputState = state;
    return e;
}

inline YSystemEvent WidgetWheel(int32_t delta, uint8_t state = 0)
{
    YSystemEvent e;
    e.type = YSystemEvent::MouseWheel;
    e.wheelDelta = delta;
    e.inputState = state;
    return e;
}

// An integer value 0..max, increment 1, default given.
inline std::unique_ptr<YValueInt> IntValue(int32_t number, int32_t maximum = 100, int32_t defaultNumber = 0)
{
    auto value = std::make_unique<YValueInt>(YValueRef<int32_t>(number), 0, maximum);
    value->increment = 1;
    value->largestStep = maximum;
    value->defaultNumber = defaultNumber;
    return value;
}

// A real value 0..max stepping by 1 (integer values step one increment
// whatever the count).
inline std::unique_ptr<YValueDouble> RealValue(double number, double maximum = 100, double defaultNumber = 0)
{
    auto value = std::make_unique<YValueDouble>(YValueRef<double>(number), 0.0, maximum);
    value->increment = 1;
    value->largestStep = maximum;
    value->defaultNumber = defaultNumber;
    return value;
}

// Counts the notify events a control posts.
class NotifyCounter : public YEventTarget
{
public:
    void Watch(YControl& control) { control.OnNotify.Connect(this, &NotifyCounter::Count); }
    void Count(const YOnNotifyParams&) { ++count; }
    int32_t count = 0;
};

// Shows the window on the window system of the target; false when it cannot
// make a native window (under Wine without a display).
inline bool ShowNativeWindow(YWindow& window)
{
    try
    {
        window.ShowWindow();
        return true;
    }
    catch (const YException&)
    {
        return false;
    }
}

// A 300 x 200 window with a posting window manager.
class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        windows = YWindows::Create(nullptr, NewStyle(), nullptr);
        ASSERT_NE(windows, nullptr);
        window.SetSizeX(300);
        window.SetSizeY(200);
        window.SetFlag(YControl::FlagAutoMinimalSize, false);
    }
    void TearDown() override
    {
        YSetGlobalWindows(nullptr);
        delete windows;
    }
    // The manager's style: a plain one (no value box, no margins).
    virtual YStyle* NewStyle() { return new YTexturedStyle(); }
    // Delivers the posted events; the notify count since the last call.
    int32_t Notified()
    {
        windows->ProcessEvents();
        const int32_t n = notified.count;
        notified.count = 0;
        return n;
    }
    void Place(YControl& control, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        control.SetPosition(x, y);
        control.SetSizeX(w);
        control.SetSizeY(h);
        notified.Watch(control);
        window.PlaceTree();
    }

    YWindows* windows = nullptr;
    YTestWindow window;
    NotifyCounter notified;
};

// Another thread storing 0, 1, ..., count - 1 over and over into a value a
// control is bound to, relaxed, until stopped (as an audio thread sets a
// parameter); Last answers the value it left.
class YBoundValueWriter
{
public:
    YBoundValueWriter(int32_t& target, int32_t count)
        : target(target), thread([this, count] {
              for (int32_t i = 0; !stop.load(); ++i)
                  std::atomic_ref<int32_t>(this->target).store(i % count, std::memory_order_relaxed);
          })
    {
    }
    ~YBoundValueWriter() { Stop(); }
    void Stop()
    {
        stop.store(true);
        if (thread.joinable())
            thread.join();
    }
    int32_t Last() const { return std::atomic_ref<int32_t>(target).load(std::memory_order_relaxed); }

private:
    int32_t& target;
    std::atomic<bool> stop{false};
    std::thread thread;
};
