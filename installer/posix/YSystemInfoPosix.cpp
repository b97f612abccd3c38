/*
 * Looks for "64" in the machine name from uname, falling back to the pointer size when uname
 * fails.
 */
#include "installer/YSystemInfo.h"

#include <sys/utsname.h>

#include <cstring>

bool YIs64BitSystem()
{
    utsname system{};
    if (uname(&system) != 0)
        return sizeof(void*) == 8;
    return std::strstr(system.machine, "64") != nullptr;
}
