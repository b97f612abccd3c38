#pragma once

#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YParameterClasses.h"
#include "framework/plugin/YPlugin.h"
#include "framework/core/YStringUtilities.h"
#include "tests/framework/core/YTextSupport.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>


// A plug-in object without an effect behind it: processing does nothing.
class YTestAudioPlugin : public YAudioPlugin
{
public:
    void InitProcessing() override {}
    void Process(float**, float**, int32_t) override {}
};

// An adapter of a chosen size that remembers what was set.
class YTestAdapter : public YAudioPlugin::AutomationAdapter
{
public:
    explicit YTestAdapter(int32_t count, int32_t order = 0)
    {
        parameterCount = count;
        orderKey = order;
        values.assign(static_cast<size_t>(count), 0.0);
    }
    void SetValue(int32_t local, double value, bool quiet) override
    {
        values[static_cast<size_t>(local)] = value;
        lastQuiet = quiet;
        ++sets;
    }
    double GetValue(int32_t local) override { return values[static_cast<size_t>(local)]; }
    YString GetName(int32_t local) override { return names.empty() ? YString() : names[static_cast<size_t>(local)]; }

    std::vector<double> values;
    std::vector<YString> names;
    bool lastQuiet = false;
    int32_t sets = 0;
};

// Records what a plug-in hands to its host.
class YTestHostAdapter : public YAudioPluginAdapter
{
public:
    void SendAutomation(int32_t index, double value) override { sent.push_back({index, value}); }
    void GenerateMIDIEvent(int32_t offset, const uint8_t* message) override
    {
        midi.push_back({offset, message[0], message[1], message[2], message[3]});
    }
    struct Sent
    {
        int32_t index;
        double value;
    };
    struct Midi
    {
        int32_t offset;
        uint8_t bytes[4];
    };
    std::vector<Sent> sent;
    std::vector<Midi> midi;
};

// An effect that counts its notifications.
class YCountingEffect : public YAudioEffectPlugin
{
public:
    void OnParameterChanged(int32_t index) override { changed.push_back(index); }
    void Update() override { ++updates; }
    std::vector<int32_t> changed;
    int32_t updates = 0;
};

// Runs each body on a thread of its own and waits for all of them. Threads
// that are still blocked after the limit cannot be joined, so a deadlock ends
// the test program at once with the given message.
inline void YRunWithWatchdog(const std::vector<std::function<void()>>& bodies, const char* what,
                             std::chrono::seconds limit = std::chrono::seconds(120))
{
    std::mutex mutex;
    std::condition_variable done;
    size_t finished = 0;
    std::vector<std::thread> threads;
    for (const std::function<void()>& body : bodies)
        threads.emplace_back([&, body] {
            body();
            std::lock_guard<std::mutex> hold(mutex);
            ++finished;
            done.notify_all();
        });
    std::unique_lock<std::mutex> wait(mutex);
    if (!done.wait_for(wait, limit, [&] { return finished == bodies.size(); })) {
        std::fprintf(stderr, "Deadlock: %s did not finish.\n", what);
        std::fflush(stderr);
        std::_Exit(1);
    }
    wait.unlock();
    for (std::thread& t : threads)
        t.join();
}

// Whether call returns while another thread holds the lock (as a state load
// does): the holder lets go after the call has returned or after the limit,
// so a call that waits for the lock ends in any case.
inline bool YReturnsWhileLockIsHeld(YLock& lock, const std::function<void()>& call,
                                    std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    std::mutex mutex;
    std::condition_variable changed;
    bool held = false, returned = false, letGo = false;
    std::thread holder([&] {
        YScopedLock hold(&lock);
        std::unique_lock<std::mutex> wait(mutex);
        held = true;
        changed.notify_all();
        changed.wait(wait, [&] { return letGo; });
    });
    std::unique_lock<std::mutex> wait(mutex);
    changed.wait(wait, [&] { return held; });
    wait.unlock();
    std::thread caller([&] {
        call();
        std::lock_guard<std::mutex> done(mutex);
        returned = true;
        changed.notify_all();
    });
    wait.lock();
    const bool inTime = changed.wait_for(wait, limit, [&] { return returned; });
    letGo = true;
    changed.notify_all();
    wait.unlock();
    holder.join();
    caller.join();
    return inTime;
}
