#pragma once

#include "framework/io/YStdFileStream.h"
#include "framework/styles/YTexturedStyle.h"

#include <memory>

// The default style package of this build, loaded once; the benchmark
// defines Y_STYLE_DIR, the build's folder of rendered style packages.
inline YTexturedStyle& YBenchDefaultStyle()
{
    static std::unique_ptr<YTexturedStyle> style = [] {
        auto loaded = std::make_unique<YTexturedStyle>();
        YStdFileStream package(Y_STYLE_DIR "/Default.yrf", YStdFileStream::ReadFlag);
        loaded->LoadResources(package);
        loaded->LoadDefinition(nullptr);
        return loaded;
    }();
    return *style;
}
