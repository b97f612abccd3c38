/*
 * Exercises YFileLock, which guards a file through a ".lock" file beside it, and the SameFile
 * comparison, both on real paths in the temporary folder. Constructing the lock object takes the
 * lock and destroying it gives it back. A holder that cannot get it within its waiting time, given
 * in milliseconds, raises a YException.
 */
#include "framework/io/YFileLock.h"
#include "framework/io/YStdFileStream.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

std::filesystem::path Scratch(const char* name)
{
    // The clock ticks in the name keep separate runs from meeting each other's files.
    return std::filesystem::temp_directory_path() /
           ("ylock-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" + name);
}

} // namespace

// The lock excludes every other holder, also a second one in this process
// (two windows, two plug-in instances), and is free again once released.
TEST(YFileLockTest, ASecondHolderWaitsAndGivesUpWhileTheFirstHoldsIt)
{
    const auto file = Scratch("presets.xml");
    const YString path = FromUtf8(file.string());
    auto first = std::make_unique<YFileLock>(path);
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".lock"));
    const auto start = std::chrono::steady_clock::now();
    const YException error = CatchYException([&] { YFileLock second(path, 100); });
    // The bound is 90 for a wait of 100 ms, which leaves some room for coarse timers.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));
    EXPECT_NE(Utf8(error.Message()).find("in use"), std::string::npos) << Utf8(error.Message());
    // Another file is not held.
    { YFileLock other(FromUtf8(Scratch("other.xml").string()), 0); }
    first.reset();
    // A wait of 0 gives the lock no time to come free, so this passes only if the reset has
    // already released it.
    EXPECT_NO_THROW(YFileLock again(path, 0));
    std::error_code ignored;
    std::filesystem::remove(file.string() + ".lock", ignored);
}

TEST(YFileLockTest, SameFileSeesOneFileUnderTwoNames)
{
    const auto folder = Scratch("same");
    std::filesystem::create_directories(folder / "sub");
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // anything compares it.
    std::ofstream(folder / "a.xml") << "a";
    std::ofstream(folder / "b.xml") << "b";
    const auto text = [](const std::filesystem::path& p) { return FromUtf8(p.string()); };
    EXPECT_TRUE(YFileStreamPlatform::SameFile(text(folder / "a.xml"), text(folder / "sub" / ".." / "a.xml")));
    EXPECT_FALSE(YFileStreamPlatform::SameFile(text(folder / "a.xml"), text(folder / "b.xml")));
    // Missing files compare by path.
    EXPECT_TRUE(YFileStreamPlatform::SameFile(text(folder / "c.xml"), text(folder / "c.xml")));
    EXPECT_FALSE(YFileStreamPlatform::SameFile(text(folder / "c.xml"), text(folder / "d.xml")));
#ifndef _WIN32
    std::filesystem::create_symlink(folder / "a.xml", folder / "link.xml");
    EXPECT_TRUE(YFileStreamPlatform::SameFile(text(folder / "link.xml"), text(folder / "a.xml")));
#else
    // Windows file names ignore case, so both spellings reach the one existing file.
    EXPECT_TRUE(YFileStreamPlatform::SameFile(text(folder / "A.XML"), text(folder / "a.xml")));
#endif
    std::filesystem::remove_all(folder);
}
