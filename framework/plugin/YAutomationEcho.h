#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// Hosts answer a plug-in's automation report by writing the same parameter
// back, often from inside the report. This remembers which thread reports
// which parameter, so that exactly that echo is ignored: changes of other
// parameters, and changes from other threads (the audio thread's automation
// above all), always go through. One per host adapter.
class YAutomationEcho
{
public:
    // Marks the calling thread as reporting id for the scope.
    class Scope
    {
    public:
        Scope(YAutomationEcho& echo, int64_t id)
            : echo(echo), outerThread(echo.thread.load()), outerId(echo.id.load())
        {
            echo.id.store(id);
            echo.thread.store(std::this_thread::get_id());
        }
        ~Scope()
        {
            echo.thread.store(outerThread);
            echo.id.store(outerId);
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        YAutomationEcho& echo;
        std::thread::id outerThread;
        int64_t outerId;
    };

    // True when the calling thread is reporting this id right now.
    bool IsEcho(int64_t candidate) const
    {
        return id.load() == candidate && thread.load() == std::this_thread::get_id();
    }

private:
    std::atomic<std::thread::id> thread{};
    std::atomic<int64_t> id{-1};
};
