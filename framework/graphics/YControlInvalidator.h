#pragma once

#include "framework/core/YEvent.h"
#include "framework/core/YEventTarget.h"
#include "framework/core/YThread.h"
#include "framework/graphics/YBaseBitmap.h"

#include <atomic>
#include <cstdint>
#include <vector>

class YWindows;

// What an invalidator needs of the control it repaints. User-interface
// thread only, except GetEffectiveSize, which InvalidateAll reads on the
// producer's thread (a plain size read).
class YRepaintTarget
{
public:
    virtual ~YRepaintTarget() = default;
    virtual YPoint GetEffectiveSize() = 0;
    // Asks for a repaint of an inclusive rectangle in control coordinates.
    virtual void InvalidateRect(const YRect& rect) = 0;
};

// Lets a thread other than the user-interface thread mark a control as in
// need of a repaint without any window-system call: the producer only writes
// a dirty rectangle under a small lock. The invalidator thread polls every
// registered invalidator and posts its event to the manager; the handler,
// on the user-interface thread, takes the rectangle and invalidates it.
class YControlInvalidator : public YEventTarget
{
public:
    explicit YControlInvalidator(YRepaintTarget* control = nullptr);
    ~YControlInvalidator() override;

    // User-interface thread (or before the invalidator is shared).
    void SetControl(YRepaintTarget* target) { control.store(target, std::memory_order_release); }
    YRepaintTarget* Control() const { return control.load(std::memory_order_acquire); }
    bool IsAttached() const { return Control() != nullptr; }

    // Any thread: marks the whole control dirty, when a manager exists and a
    // control is attached; the handler takes the control's size. One lock
    // and a few stores.
    void InvalidateAll();
    YRect DirtyRect();

    // Invalidator thread: posts the event while the rectangle is not empty.
    void Process(YWindows* manager);
    // User-interface thread: takes the rectangle and invalidates it.
    void OnInvalidateHandler(const YOnNotifyParams& params);

    YEvent<YOnNotifyParams, YHandlerNoAdditionals> invalidateEvent;

private:
    std::atomic<YRepaintTarget*> control;
    YRect dirty;
    bool whole = false;  // the whole control, sized by the handler
    YLock rectLock;
};

// The one invalidator thread of the library: polls every registered
// invalidator every 50 ms while a window manager exists. Lock order: list
// lock, then an invalidator's rectangle lock, then the global lock.
class YControlInvalidatorThread : public YThread
{
public:
    static constexpr int32_t Period = 50;

    static YControlInvalidatorThread& Instance();

    ~YControlInvalidatorThread() override;

    // The manager's construction and destruction (user-interface thread).
    void StartFor(YWindows* manager);
    void StopFor(YWindows* manager);
    // The manager being polled for, or null.
    YWindows* Manager() const { return manager.load(std::memory_order_acquire); }

    void Register(YControlInvalidator* invalidator);
    void Unregister(YControlInvalidator* invalidator);
    int32_t RegisteredCount();

    int32_t Thread() override;
    // One pass over the registered invalidators (the thread body's step).
    void ProcessAll();

private:
    YControlInvalidatorThread() = default;

    YLock listLock;
    std::vector<YControlInvalidator*> invalidators;
    std::atomic<YWindows*> manager{nullptr};
};
