#pragma once

#include <cstdint>

namespace Vst2 {

// For hosts that do not size their window on request: grows or shrinks the
// chain of host windows above the editor's native window so that the editor
// gets width x height, stopping below a frame window or an MDI client area.
// The caller holds a counting MessageLoopCounter scope. False when there is
// no native window (or, off Windows, no host window the plug-in may size).
bool YResizeHostWindows(void* editorWindow, int32_t width, int32_t height);

} // namespace Vst2
