#pragma once

#include "framework/core/YString.h"
#include "framework/io/YStream.h"

#include <cstdint>

// Packs an install definition and the files it names into a payload
// library. Every element with a "source" attribute (a path relative to the
// source folder) becomes an entry; the attribute itself is not packed.
struct YSetupPackOptions
{
    YString definition;   // the definition document
    YString sourceFolder; // where "source" paths start
    YString output;       // the library, or the setup program with it appended
    YString stub;         // the setup program to append to (empty: a bare library)
    uint32_t flags = 7;   // YLargeResourceLibrary::Flags
};

// Throws YException with the failing file's message.
void YSetupPack(const YSetupPackOptions& options);
