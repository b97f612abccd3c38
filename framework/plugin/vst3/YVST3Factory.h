#pragma once

#include "framework/plugin/vst3/IPluginFactory.h"

#include <cstdint>

class YAudioPlugin;

// What a product tells its VST 3 factory about its one class.
struct YVST3ClassDescription
{
    // Fixed for good once shipped: hosts store it in their projects.
    Steinberg::FUID classId;
    const char* name = "";
    const char* vendor = "";
    const char* url = "";
    const char* email = "";
    const char* subCategories = "Fx";
};

// The class id that repeats the product's four-character code in each word.
constexpr Steinberg::FUID YVST3ClassIdFromCode(uint32_t code)
{
    return Steinberg::FUID(code, code, code, code);
}

// The module's one factory, made on the first call and kept until the
// library is unloaded; every call adds a reference for the caller (the body of GetPluginFactory).
// create makes the product's plug-in object for each new instance.
Steinberg::IPluginFactory* YGetVST3PluginFactory(const YVST3ClassDescription& description,
                                                 YAudioPlugin* (*create)());
