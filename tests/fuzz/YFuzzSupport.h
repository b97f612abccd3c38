#pragma once

// What the fuzz targets share: the check of a property and a scratch folder
// of the process's own for readers that take a file.

#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

// Ends the run with the message: a property does not hold.
[[noreturn]] inline void YFuzzFail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

inline void YFuzzExpect(bool holds, const char* what)
{
    if (!holds)
        YFuzzFail(what);
}

// A folder of the process's own under /tmp, made on first use and removed
// with everything in it when the run ends.
inline const std::string& YFuzzScratchFolder()
{
    // Plain storage, so that the exit handler still finds the name after
    // the static objects are gone.
    static char name[] = "/tmp/yfuzz-XXXXXX";
    static const std::string folder = [] {
        YFuzzExpect(mkdtemp(name) != nullptr, "no scratch folder");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(name, ignored);
        });
        return std::string(name);
    }();
    return folder;
}

// The file of that name in the scratch folder.
inline std::string YFuzzScratchFile(const char* name)
{
    return YFuzzScratchFolder() + "/" + name;
}

// Writes the bytes to the file (replacing it), padded with blanks up to
// padTo bytes when that is more.
inline void YFuzzWriteFile(const std::string& path, const uint8_t* data, size_t size, size_t padTo = 0)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    YFuzzExpect(file != nullptr, "a scratch file could not be written");
    if (size > 0)
        YFuzzExpect(std::fwrite(data, 1, size, file) == size, "a scratch file could not be written");
    for (size_t n = size; n < padTo; ++n)
        std::fputc(' ', file);
    YFuzzExpect(std::fclose(file) == 0, "a scratch file could not be written");
}

// The document as it is saved (utf-8), for comparing two documents.
inline std::string YFuzzDocumentBytes(YXmlItem& document)
{
    YMemoryStream stream;
    document.Save(stream, true, YString("utf-8"));
    return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.Size()));
}

// The input as a whole document (LoadComplete); false when it does not read.
inline bool YFuzzReadDocument(const uint8_t* data, size_t size, YXmlItem& document)
{
    YMemoryStream stream;
    stream.AttachData(data, static_cast<int32_t>(size));
    try {
        return document.LoadComplete(stream);
    } catch (const YException&) {
        return false;
    }
}

