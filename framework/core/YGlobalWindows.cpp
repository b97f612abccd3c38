#include "framework/core/YGlobalWindows.h"

namespace
{
YEventProcessor* GlobalWindows = nullptr;
}

YEventProcessor* YGetGlobalWindows()
{
    return GlobalWindows;
}

void YSetGlobalWindows(YEventProcessor* windows)
{
    GlobalWindows = windows;
}
