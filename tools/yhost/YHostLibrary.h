// A loaded plug-in library: the platform loader behind one small interface.
#pragma once

#include <memory>
#include <string>

class YHostLibrary {
public:
    virtual ~YHostLibrary() = default;

    // Null and a message naming the file and the loader's reason on failure.
    static std::unique_ptr<YHostLibrary> Open(const std::string& path, std::string& error);

    // The binary inside a VST 3 bundle folder for this platform and
    // architecture; any other path is answered unchanged.
    static std::string ResolveVst3Bundle(const std::string& path);

    // Null when the library does not export the name.
    virtual void* Symbol(const char* name) = 0;
    // The handle the platform gave for the library.
    virtual void* Handle() = 0;
};
