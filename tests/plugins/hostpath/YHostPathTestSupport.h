// Products' built libraries opened as a host opens them.
#pragma once

#include "tools/yhost/YHostApplicationData.h"
#include "tools/yhost/YHostLibrary.h"
#include "tools/yhost/YHostPlugin.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

// One instance of the library at vst2 or, with vst3, of the bundle at vst3;
// null with the reason in error. Each library stays loaded for the whole
// program, as in a host: its objects made once per load are not reported as
// lost at each unload (nor at the program's end).
inline std::unique_ptr<YHostPlugin> YOpenHostedPlugin(const char* vst2, const char* vst3Bundle, bool vst3,
                                                      std::string& error)
{
    const std::string path = vst3 ? YHostLibrary::ResolveVst3Bundle(vst3Bundle) : std::string(vst2);
    static auto* resident = new std::map<std::string, std::unique_ptr<YHostLibrary>>;
    if (resident->count(path) == 0)
        (*resident)[path] = YHostLibrary::Open(path, error);
    auto library = YHostLibrary::Open(path, error);
    if (library == nullptr)
        return nullptr;
    return vst3 ? YOpenVst3Plugin(std::move(library), {}, error) : YOpenVst2Plugin(std::move(library), error);
}

// The process's own application-data folder with the surround
// configuration on or off for the instances made next (a failure when it
// cannot be set).
inline void YHostPathSetSurround(bool on)
{
    std::string error;
    if (!YHostPrivateApplicationData().SetSurround(on, error))
        ADD_FAILURE() << error;
}
