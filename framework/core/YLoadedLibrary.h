#pragma once

#include "framework/core/YString.h"

#include <cstdint>

class YModule;

// The argument record of a module service: four (kind, value) pairs. The
// values may carry pointers (for example the window manager), so they are
// pointer-sized.
struct YServiceArguments
{
    static constexpr int32_t PairCount = 4;

    struct Pair
    {
        int32_t kind = 0;
        intptr_t value = 0;
    };

    Pair pairs[PairCount];
};

// A library loaded at run time and, when it is a framework library, the
// module that its initialisation export returned. Constructed empty; the
// destructor frees the library.
class YLoadedLibrary
{
public:
    YLoadedLibrary() = default;
    ~YLoadedLibrary();
    YLoadedLibrary(const YLoadedLibrary&) = delete;
    YLoadedLibrary& operator=(const YLoadedLibrary&) = delete;

    // Frees any library held, then loads the file and names the record after
    // it. Raises "Dynamic link library "{0}" could not be loaded." with the
    // system's error text. The module stays null until a loaded-library hook
    // initialises the library.
    void Load(const YString& path);
    // Frees the library when one is loaded (handle and module cleared), then
    // releases the name.
    void Free();
    // Raises "Dynamic link library has not been loaded." without a handle.
    void CheckLoaded() const;
    // The address of the named export (name taken as 8-bit text), or null.
    void* FindExport(const YString& exportName) const;
    // The loaded module's service of that name (-1 for a name it does not
    // know). Raises when no library is loaded and "The library does not
    // support Tarnwell service access." when it has no framework module.
    int32_t ServiceAccess(const char* serviceName, YServiceArguments& arguments);

    YString name;
    void* handle = nullptr;
    YModule* module = nullptr;
};

// The system side of loaded libraries.
namespace YLibraryPlatform {
// Null when the system refuses; the error stays readable by LastErrorText.
void* Open(const YString& path);
void* Find(void* handle, const char* exportName);
void Close(void* handle);
YString LastErrorText();
} // namespace YLibraryPlatform
