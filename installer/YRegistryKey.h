#pragma once

#include "framework/core/YString.h"

#include <cstdint>

// One open registry key. Every failing call throws YException with a fixed
// message followed by the key or value name and ".". Keys are opened with
// the least access their use needs: reading, or writing values and
// sub-keys; never full access.
//
// On Windows this is the system registry. Elsewhere a small file-backed
// stand-in with the same behaviour keeps the keys in one XML file (the path
// in the environment variable Y_REGISTRY_FILE, else "YRegistry.xml" in the
// user's application-data folder), so the installer logic runs natively.
class YRegistryKey
{
public:
    enum Access : int32_t
    {
        ReadAccess = 0,
        WriteAccess = 1,
    };

    YRegistryKey() = default;
    ~YRegistryKey() { Close(); }
    YRegistryKey(const YRegistryKey&) = delete;
    YRegistryKey& operator=(const YRegistryKey&) = delete;

    // The handle of the local machine hive, to pass as root or parent.
    static intptr_t LocalMachine();

    // "Cannot open registry key " + path + "."; the handle replaces the held one.
    void Open(intptr_t root, const YString& path, Access access);
    // Creates or opens a writable sub-key: "Cannot create registry key " +
    // name + "."; the held handle (often the parent) is closed afterwards.
    void Create(intptr_t parent, const YString& name);
    // Deletes a sub-key that has no sub-keys: "Cannot delete registry key " + name + ".".
    void DeleteKey(intptr_t parent, const YString& name);
    // The first text of a string value, a number's decimal text, "" for any
    // other type: "Cannot get registry value " + name + ".".
    YString GetValue(const YString& name);
    // "Cannot set registry value " + name + ".".
    void SetDword(const YString& name, uint32_t value);
    void SetString(const YString& name, const YString& text);
    void Close();

    intptr_t GetHandle() const { return mHandle; }
    bool IsOpen() const { return mHandle != 0; }

    // Raises message + name + ".".
    [[noreturn]] static void Fail(const char* message, const YString& name);

private:
    intptr_t mHandle = 0;
};
