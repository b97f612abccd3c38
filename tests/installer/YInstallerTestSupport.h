#pragma once

#include "framework/io/YMemoryStream.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>

// Random bytes that compress poorly, from a fixed seed.
inline std::string RandomBytes(size_t count, uint32_t seed)
{
    std::mt19937 generator(seed);
    std::string bytes(count, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

// Text that compresses well.
inline std::string RepetitiveText(size_t count)
{
    std::string text;
    while (text.size() < count)
        text += "The quick brown fox jumps over the lazy dog " + std::to_string(text.size() % 977) + "\n";
    text.resize(count);
    return text;
}

// Every file and folder below a folder, relative, "/" separated (folders
// with a trailing "/").
inline std::set<std::string> Tree(const std::filesystem::path& folder)
{
    std::set<std::string> entries;
    if (!std::filesystem::exists(folder))
        return entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        entries.insert(std::filesystem::relative(entry.path(), folder).generic_string() +
                       (entry.is_directory() ? "/" : ""));
    return entries;
}

// A scratch folder of its own for each test.
class YScratchFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = std::filesystem::temp_directory_path() /
               ("yinst-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    std::filesystem::path Native(const std::string& relative) const { return root / relative; }
    YString Path(const std::string& relative = std::string()) const
    {
        std::string text = (relative.empty() ? root : root / relative).generic_string();
        while (text.size() > 1 && text.back() == '/')
            text.pop_back();
        return FromUtf8(text);
    }
    void Write(const std::string& relative, const std::string& content) const
    {
        std::filesystem::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << content;
    }
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(root / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(root / relative); }

    std::filesystem::path root;
};

// A scratch folder that natively also holds the registry stand-in's file and
// the system folders (start menu, desktop, application data), so parallel
// tests never share them; under Wine the prefix's real ones are used.
class YSystemScratchFolder : public YScratchFolder
{
protected:
    void SetUp() override
    {
        YScratchFolder::SetUp();
#ifndef _WIN32
        SetEnvironment("Y_REGISTRY_FILE", root / "registry.xml");
        SetEnvironment("XDG_DATA_DIRS", root / "system/common");
        SetEnvironment("XDG_DATA_HOME", root / "system/user");
        SetEnvironment("XDG_DESKTOP_DIR", root / "system/desktop");
        std::filesystem::create_directories(root / "system/common/applications");
        std::filesystem::create_directories(root / "system/user/applications");
        std::filesystem::create_directories(root / "system/desktop");
#endif
    }

private:
#ifndef _WIN32
    static void SetEnvironment(const char* name, const std::filesystem::path& value)
    {
        ::setenv(name, value.generic_string().c_str(), 1);
    }
#endif
};
