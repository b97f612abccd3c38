#pragma once

#include "framework/io/YMemoryStream.h"
#include "framework/io/YStdFileStream.h"
#include "tests/installer/YInstallerTestSupport.h"

#include <cstdlib>
#include <string>

// A setting of the test run (the packed program, its stub, the stage folder).
inline YString Environment(const char* name)
{
    const char* value = std::getenv(name);
    EXPECT_NE(value, nullptr) << name;
    return value != nullptr ? FromUtf8(value) : YString();
}

inline std::string FileBytes(const YString& path)
{
    YStdFileStream file(path, YStdFileStream::ReadFlag);
    YMemoryStream bytes;
    YStream::CopyTo(file, bytes);
    return Contents(bytes);
}
