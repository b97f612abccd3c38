// The rendered "Default" package as a textured style at a size factor, for
// tests that lay windows out with the real skin (natively: the package is
// rendered by the native build).
#pragma once

#include "framework/graphics/YWindows.h"
#include "framework/io/YStdFileStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YTexturedStyle.h"

#include <memory>

inline void YConfigureTestStyle(YTexturedStyle& style, const char* scale)
{
    YXmlItem configuration("StyleConfiguration");
    configuration.SetAttribute("ResizeX", scale);
    configuration.SetAttribute("ResizeY", scale);
    style.YBaseStyle::ApplyConfiguration(configuration);
    style.LoadDefinition(YWindows::Get());
}

inline std::unique_ptr<YTexturedStyle> YDefaultPackageStyle(const char* scale)
{
    auto style = std::make_unique<YTexturedStyle>();
    YStdFileStream package(Y_STYLE_DIR "/Default.yrf", YStdFileStream::ReadFlag);
    style->LoadResources(package);
    YConfigureTestStyle(*style, scale);
    return style;
}
