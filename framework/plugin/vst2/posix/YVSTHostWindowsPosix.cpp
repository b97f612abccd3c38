#include "framework/plugin/vst2/YVSTHostWindows.h"

namespace Vst2 {

// The host's windows are not ours to size here: only the host can do it.
bool YResizeHostWindows(void*, int32_t, int32_t)
{
    return false;
}

} // namespace Vst2
