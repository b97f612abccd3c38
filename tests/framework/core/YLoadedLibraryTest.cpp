/*
 * Tests the life of a YLoadedLibrary: empty, loaded by name, searched for exports, freed. Using it
 * while nothing is loaded raises a YException, before the first Load and again after Free. The
 * tests open a real system library, so they depend on the platform they run on.
 */
#include "framework/core/YException.h"
#include "framework/core/YLoadedLibrary.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Cuts each unit to one byte, which is enough for the ASCII names and messages compared here.
std::string Text(const YString& text)
{
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i)
        out += static_cast<char>(text.UnitAt(i));
    return out;
}

// A library every system of ours has, and one of its exports.
#if defined(_WIN32)
const char* const SystemLibrary = "kernel32.dll";
const char* const SystemExport = "GetTickCount";
#else
const char* const SystemLibrary = "libc.so.6";
const char* const SystemExport = "malloc";
#endif
}

TEST(YLoadedLibraryTest, StartsEmptyAndRefusesUseBeforeLoading)
{
    YLoadedLibrary library;
    EXPECT_TRUE(library.name.IsEmpty());
    EXPECT_EQ(library.handle, nullptr);
    EXPECT_EQ(library.module, nullptr);
    try
    {
        library.FindExport("anything");
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        EXPECT_EQ(Text(e.Message()), "Dynamic link library has not been loaded.");
        EXPECT_EQ(e.Code(), 0u);
    }
    EXPECT_THROW(library.CheckLoaded(), YException);
    // Freeing an empty record is harmless.
    library.Free();
}

TEST(YLoadedLibraryTest, LoadsFindsAndFrees)
{
    YLoadedLibrary library;
    library.Load(SystemLibrary);
    EXPECT_NE(library.handle, nullptr);
    EXPECT_EQ(Text(library.name), SystemLibrary);
    EXPECT_NO_THROW(library.CheckLoaded());
    EXPECT_NE(library.FindExport(SystemExport), nullptr);
    // An unknown export gives null, not an exception, so callers have to check the result.
    EXPECT_EQ(library.FindExport("YNoSuchExportAnywhere"), nullptr);
    EXPECT_EQ(library.module, nullptr);

    library.Free();
    EXPECT_EQ(library.handle, nullptr);
    EXPECT_TRUE(library.name.IsEmpty());
    EXPECT_THROW(library.FindExport(SystemExport), YException);
}

TEST(YLoadedLibraryTest, MissingFileIsAClearError)
{
    YLoadedLibrary library;
    try
    {
        library.Load("/no/such/folder/YNoSuchLibrary.dll");
        FAIL() << "no exception";
    }
    catch (const YException& e)
    {
        const std::string message = Text(e.Message());
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(message.rfind("Dynamic link library \"/no/such/folder/YNoSuchLibrary.dll\" could not be loaded. ", 0),
                  0u)
            << message;
        // Some reason must follow the prefix; its wording is left open.
        EXPECT_GT(message.size(), std::string("Dynamic link library \"/no/such/folder/YNoSuchLibrary.dll\" could not be loaded. ").size());
    }
    // A failed load leaves the record empty.
    EXPECT_EQ(library.handle, nullptr);
}
