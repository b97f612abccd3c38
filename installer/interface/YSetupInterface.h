#pragma once

#include <cstdint>

class YObject;
class YWindow;
class YWindowSystem;
class YWindows;

// The setup program's user interface while a windowed role runs: the
// module object (whose resources hold the skin package built into the
// program), the process's window manager and its style. At most one exists
// at a time; it closes what it made, in reverse order, when it goes.
class YSetupInterface
{
public:
    // Makes the module object when none exists and the window manager when
    // none exists, over the given back end (null: the target's own) and
    // style (null: the default skin from the module's resources). The
    // arguments become the manager's; when a manager exists already they
    // stay the caller's and that manager is used. A YException (no skin, no
    // display) leaves nothing behind.
    explicit YSetupInterface(YWindowSystem* windowSystem = nullptr, YObject* style = nullptr);
    YSetupInterface(const YSetupInterface&) = delete;
    YSetupInterface& operator=(const YSetupInterface&) = delete;
    ~YSetupInterface();

    YWindows& GetWindows() const { return *mWindows; }

    // Shows the window modally and returns its modal result once it ended.
    static int32_t RunModal(YWindow& window);
    // For a worker thread that changed controls: the user-interface thread
    // is woken to paint the change (nothing without a window manager).
    static void RepaintSoon();

private:
    YWindows* mWindows = nullptr;
    bool mOwnsWindows = false;
    bool mOwnsModule = false;
};
