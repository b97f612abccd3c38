#pragma once

// Marks a plug-in library's entry points (VSTPluginMain, main,
// GetPluginFactory, InitDll, ExitDll, ModuleEntry, ModuleExit, the effect
// entry). Plug-in modules are built with hidden visibility, so that a host
// which carries its own copies of the interface classes never binds the
// plug-in's inline functions to them; only these names stay visible. On
// Windows the module definition file names the exports instead.
#if defined(_WIN32)
#define Y_PLUGIN_EXPORT
#else
#define Y_PLUGIN_EXPORT __attribute__((visibility("default")))
#endif
