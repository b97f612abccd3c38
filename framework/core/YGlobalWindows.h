#pragma once

class YEventProcessor;

// The process's window manager (null while none exists). The window system
// stores it when it creates the manager, and a loading host hands its own
// to a loaded library through the "YWindowsConfiguration" service, so that
// both libraries share one window system. Set and read on the
// user-interface thread.
YEventProcessor* YGetGlobalWindows();
void YSetGlobalWindows(YEventProcessor* windows);
