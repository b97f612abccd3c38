#pragma once

// Shared pieces of the shell tests: a private application-data folder, file
// helpers, a recording preset owner and the write-failure sweep.

#include "framework/core/YFileSystem.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/shell/YPresetManager.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>
#endif

inline std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::string();
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// An element tree from XML text (fails the test when it does not parse).
inline void ParseXml(YXmlItem& item, const std::string& xml)
{
    YMemoryStream stream;
    stream.AttachData(xml.data(), static_cast<int32_t>(xml.size()));
    ASSERT_TRUE(item.LoadComplete(stream)) << xml;
}

// The compact document with its line breaks taken out.
inline std::string ToXml(YXmlItem& item)
{
    YMemoryStream stream;
    item.Save(stream, true, YString("utf-8"));
    std::string text = Contents(stream);
    std::erase(text, '\n');
    return text;
}

// The "name" of every preset of a document in preset order.
inline std::vector<std::string> PresetNames(YXmlItem& root)
{
    std::vector<YXmlItem*> presets;
    YPresetManagerBase::CollectPresets(root, presets);
    std::vector<std::string> names;
    for (YXmlItem* p : presets)
        names.push_back(Utf8(p->GetAttribute(YString("name"))));
    return names;
}

// Remembers the settings it was asked to take.
class YRecordingPresetOwner : public YPresetOwner
{
public:
    bool LoadPresetSettings(YXmlItem& preset) override
    {
        loaded.push_back(ToXml(preset));
        names.push_back(Utf8(preset.GetAttribute(YString("name"))));
        return accept;
    }
    bool StorePresetSettings(YXmlItem& preset) override
    {
        if (!accept)
            return false;
        preset.SetAttribute(YString("v"), YString::YStringCopy8Bit(settings.c_str()));
        return true;
    }
    bool accept = true;
    // What StorePresetSettings writes as "v".
    std::string settings = "current";
    std::vector<std::string> loaded;
    std::vector<std::string> names;
};

// A scratch folder for every test, and the application-data folder: the
// scratch folder itself where the system lets a process choose it (XDG),
// else the real one, from which the tests' files are removed before and
// after each test.
class YAppDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("yshell-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" + ProcessTag());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
#ifdef _WIN32
        dataFolder = std::filesystem::u8path(Utf8(YGetSystemPath(YUserAppData)));
        RemoveDataFiles();
#else
        const char* old = std::getenv("XDG_DATA_HOME");
        hadOld = old != nullptr;
        if (hadOld)
            oldValue = old;
        ::setenv("XDG_DATA_HOME", folder.string().c_str(), 1);
        dataFolder = folder;
#endif
    }
    void TearDown() override
    {
#ifdef _WIN32
        RemoveDataFiles();
#else
        if (hadOld)
            ::setenv("XDG_DATA_HOME", oldValue.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
#endif
        std::filesystem::remove_all(folder);
    }

    static YString PathText(const std::filesystem::path& path) { return FromUtf8(path.generic_string()); }

    std::filesystem::path folder;
    std::filesystem::path dataFolder;

private:
    static std::string ProcessTag()
    {
#ifdef _WIN32
        return std::to_string(::testing::UnitTest::GetInstance()->random_seed());
#else
        return std::to_string(::getpid());
#endif
    }
#ifdef _WIN32
    void RemoveDataFiles()
    {
        std::error_code ignored;
        for (const char* name : {"Quindlepresets.xml", "Quindlepresets.xml.lock", "Quindlepresets.active", "Framedpresets.active",
                                 "QuindleAreasEditorpresets.xml"})
            std::filesystem::remove(dataFolder / name, ignored);
        for (const std::filesystem::path& left : TemporaryFilesOf(dataFolder / "Quindlepresets.xml"))
            std::filesystem::remove(left, ignored);
    }
#endif
    bool hadOld = false;
    std::string oldValue;
};

#ifndef _WIN32
// Runs operation once with no limit to learn the new file content, then
// again and again with every file write of the process cut off after n
// bytes (the system refuses the write, as a full disk does), for n from 0
// up to that size. Before each run reset() puts the old state back; after it
// the file must hold exactly the old or the new content and no temporary
// file may be left. Returns the number of runs that failed.
inline int32_t SweepWriteFailures(const std::filesystem::path& file, const std::function<void()>& reset,
                                  const std::function<void()>& operation)
{
    reset();
    const std::string before = ReadBytes(file);
    operation();
    const std::string after = ReadBytes(file);
    EXPECT_NE(before, after) << "the operation does not change the file";
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const size_t step = after.size() > 256 ? after.size() / 256 : 1;
    int32_t failures = 0;
    for (size_t limit = 0; limit <= after.size() + 1; limit += step) {
        reset();
        rlimit cut = saved;
        cut.rlim_cur = static_cast<rlim_t>(limit);
        ::setrlimit(RLIMIT_FSIZE, &cut);
        bool failed = false;
        try {
            operation();
        } catch (const YException&) {
            failed = true;
        }
        ::setrlimit(RLIMIT_FSIZE, &saved);
        failures += failed ? 1 : 0;
        const std::string now = ReadBytes(file);
        EXPECT_TRUE(now == before || now == after) << "file damaged with a write limit of " << limit;
        if (failed) {
            EXPECT_EQ(now, before) << "a failed operation changed the file (limit " << limit << ")";
        }
        EXPECT_TRUE(TemporaryFilesOf(file).empty());
    }
    return failures;
}
#endif
