#pragma once

class YEventProcessor;

// The process's window manager (null while none exists). The window system
// stores it when it creates the manager, and a loading host hands its own
// to a loaded library through the "YWindowsConfiguration" service, so that
// both libraries share one window system. Set on the user-interface thread;
// the audio thread reads it too (to mark posted work pending), so a manager
// is published whole.
YEventProcessor* YGetGlobalWindows();
void YSetGlobalWindows(YEventProcessor* windows);
