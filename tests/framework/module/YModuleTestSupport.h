#pragma once

#include "framework/core/YString.h"
#include "framework/module/YModuleInstance.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace YModuleTesting {

inline std::string Text(const YString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i)
        out += static_cast<char>(text.UnitAt(i));
    return out;
}

inline YString Y(const std::string& text)
{
    return YString::YStringCopy8Bit(text.c_str());
}

// Paths in the framework's form ("/" separators).
inline YString Y(const std::filesystem::path& path)
{
    return Y(path.generic_string());
}

// A name of this test alone.
inline std::string UniqueName(const char* prefix)
{
    return std::string(prefix) + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// Every test starts and ends without a module.
class ModuleFixture : public ::testing::Test
{
protected:
    void SetUp() override { YDestroyModuleInstance(); }
    void TearDown() override { YDestroyModuleInstance(); }
};

// Points the user's application data folder at a scratch folder where the
// system lets a process choose it (XDG); under Windows the scratch prefix's
// own folder is used and the tests clean up after themselves.
inline void UseScratchApplicationData(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
#if defined(_WIN32)
    (void)folder;
#else
    setenv("XDG_DATA_HOME", folder.string().c_str(), 1);
#endif
}

} // namespace YModuleTesting
