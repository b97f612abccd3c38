#pragma once

// Input for modal loops of the headless window system (native builds only).
#include "framework/graphics/YKeyCodes.h"
#include "framework/graphics/headless/YWindowSystemHeadless.h"

#include <functional>
#include <vector>

// Feeds input to whichever window has the keyboard focus, one step per
// timer tick of the owner's window, while a modal loop runs; after the
// last step it presses Escape (at most 20 times), so a failing test ends.
class YModalScript : public YTimerClient
{
public:
    using Headless = YWindowSystemHeadless;
    using Step = std::function<void(Headless&, YWindowClient*)>;

    YModalScript(Headless& system, YWindowClient* window) : system(system), window(window) {}
    YWindowClient* TimerWindow() override { return window; }
    void OnTimer() override
    {
        YWindowClient* focus = system.GetForegroundControl();
        if (next < steps.size())
            steps[next++](system, focus);
        else if (focus != nullptr && ++extra < 20)
            system.InjectKey(focus, Headless::MsgKeyDown, YKeys::Escape);
    }
    void Key(uint32_t key)
    {
        steps.push_back([key](Headless& s, YWindowClient* w) {
            s.InjectKey(w, Headless::MsgKeyDown, key);
            s.InjectKey(w, Headless::MsgKeyUp, key);
        });
    }
    void Mouse(uint32_t message, int32_t x, int32_t y)
    {
        steps.push_back([=](Headless& s, YWindowClient* w) { s.InjectMouse(w, message, x, y); });
    }
    void Do(Step step) { steps.push_back(std::move(step)); }

    Headless& system;
    YWindowClient* window;
    std::vector<Step> steps;
    size_t next = 0;
    int32_t extra = 0;
};
