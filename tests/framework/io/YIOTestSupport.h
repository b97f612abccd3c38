/*
 * Helpers shared by the stream tests: conversion between YString and UTF-8 text, filling and
 * inspecting a memory stream, finding leftover temporary files, and checking exceptions.
 * CatchYException turns a raised error into a value, which ExpectError then compares by exact
 * message and code.
 */
#pragma once

#include "framework/core/YEncoding.h"
#include "framework/core/YException.h"
#include "framework/core/YString.h"
#include "framework/core/YStringUtilities.h"
#include "framework/io/YMemoryStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

// UTF-8 text of a string, for comparisons.
inline std::string Utf8(const YString& text)
{
    YByteData bytes = YString::ToUTF8Buffer(text, false);
    return std::string(reinterpret_cast<const char*>(bytes.Bytes()), static_cast<size_t>(bytes.Length()));
}

// A string from UTF-8 bytes.
inline YString FromUtf8(const std::string& text)
{
    return YEncoding::UTF8Codec::Instance.Decode(YByteData::Copy(text.data(), static_cast<int32_t>(text.size())));
}

// The temporary files that saves of file left beside it ("<file>.*.tmp").
inline std::vector<std::filesystem::path> TemporaryFilesOf(const std::filesystem::path& file)
{
    using Native = std::filesystem::path::string_type;
    std::vector<std::filesystem::path> left;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code ignored;
    const Native prefix = file.filename().native() + std::filesystem::path(".").native();
    const Native suffix = std::filesystem::path(".tmp").native();
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ignored)) {
        const Native name = entry.path().filename().native();
        // The length check keeps prefix and suffix from sharing a dot. For "a.xml" they are
        // "a.xml." and ".tmp", 10 characters in all: "a.xml.tmp" has 9 and is passed over, while
        // "a.xml.1.tmp" has 11 and counts.
        if (name.size() > prefix.size() + suffix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            left.push_back(entry.path());
    }
    return left;
}

inline std::string Contents(const YMemoryStream& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.Size()));
}

inline void Fill(YMemoryStream& stream, const std::string& bytes)
{
    stream.Clear();
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    // Writing leaves the position at the end, so it is moved back for the test to read from the
    // first byte.
    stream.Seek(0, YStream::FromStart);
}

// Runs the body and returns the YException it raised (fails when none).
template <typename Body>
YException CatchYException(Body&& body)
{
    try {
        body();
    } catch (const YException& e) {
        return e;
    }
    ADD_FAILURE() << "no YException raised";
    // The failure above does not stop the test, so a value must still be returned. Its empty
    // message and unusual code make a following ExpectError fail as well.
    return YException(YString(), YString(), 0xFFFFFFFFu);
}

inline void ExpectError(const YException& e, const std::string& message, uint32_t code)
{
    EXPECT_EQ(Utf8(e.Message()), message);
    EXPECT_EQ(e.Code(), code);
}
