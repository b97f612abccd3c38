/*
 * Reads and changes the Windows registry through one key handle kept in mHandle. Open and Create
 * put a key there, the value methods work on it, and Close gives it back. Numbers and strings are
 * both returned as text. Calls that do not succeed go to Fail with the name of the key or value
 * concerned.
 */
#include "installer/YRegistryKey.h"

#include "framework/core/win32/YWin32Text.h"

#include <cstring>

#include <windows.h>

#include <vector>

namespace {

HKEY Key(intptr_t handle)
{
    return reinterpret_cast<HKEY>(handle);
}

// Write access includes reading, so GetValue also works on a key opened for changes.
REGSAM AccessMask(YRegistryKey::Access access)
{
    return access == YRegistryKey::WriteAccess ? KEY_READ | KEY_WRITE : KEY_READ;
}

// Tells the system's predefined roots from keys opened here; Close leaves the former alone.
bool IsPredefined(HKEY key)
{
    return key == HKEY_LOCAL_MACHINE || key == HKEY_CURRENT_USER || key == HKEY_CLASSES_ROOT || key == HKEY_USERS;
}

} // namespace

intptr_t YRegistryKey::LocalMachine()
{
    return reinterpret_cast<intptr_t>(HKEY_LOCAL_MACHINE);
}

void YRegistryKey::Open(intptr_t root, const YString& path, Access access)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(Key(root), YWin32Wide(path).c_str(), 0, AccessMask(access), &opened) != ERROR_SUCCESS)
        Fail("Cannot open registry key ", path);
    // The old key is closed only after the new one is open. A failed call keeps it, and root may
    // be this object's own handle.
    Close();
    mHandle = reinterpret_cast<intptr_t>(opened);
}

void YRegistryKey::Create(intptr_t parent, const YString& name)
{
    HKEY created = nullptr;
    // RegCreateKeyExW opens the key if it exists already, and the non-volatile option keeps a new
    // one across restarts.
    if (RegCreateKeyExW(Key(parent), YWin32Wide(name).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        AccessMask(WriteAccess), nullptr, &created, nullptr) != ERROR_SUCCESS)
        Fail("Cannot create registry key ", name);
    Close();
    mHandle = reinterpret_cast<intptr_t>(created);
}

void YRegistryKey::DeleteKey(intptr_t parent, const YString& name)
{
    // RegDeleteKeyW refuses a key that still has subkeys; the values of a deleted key go with it.
    if (RegDeleteKeyW(Key(parent), YWin32Wide(name).c_str()) != ERROR_SUCCESS)
        Fail("Cannot delete registry key ", name);
}

YString YRegistryKey::GetValue(const YString& name)
{
    const std::wstring wideName = YWin32Wide(name);
    DWORD type = 0;
    DWORD size = 0;
    // Without a buffer the call reports only the type and the size in bytes, which sizes the
    // buffer for the second call.
    if (RegQueryValueExW(Key(mHandle), wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        Fail("Cannot get registry value ", name);
    // Two zero bytes after the data end a string the system stored without them.
    std::vector<BYTE> data(static_cast<size_t>(size) + 2, 0);
    // Passes in the room without the two extra bytes, so they stay zero, and receives the number
    // of bytes read.
    DWORD got = size;
    // A value that has grown since the first call does not fit and ends in the failure below.
    if (RegQueryValueExW(Key(mHandle), wideName.c_str(), nullptr, &type, data.data(), &got) != ERROR_SUCCESS)
        Fail("Cannot get registry value ", name);
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
    case REG_MULTI_SZ: {
        // Whole 16-bit units are copied and one zero unit is added. With a size of 5 the buffer
        // has 7 bytes, 3 units are copied and the fourth stays zero. The text is read up to the
        // first zero, so a multi-string yields its first string.
        std::vector<char16_t> units(data.size() / 2 + 1, u'\0');
        std::memcpy(units.data(), data.data(), (data.size() / 2) * 2);
        return YString::YStringWide(units.data());
    }
    case REG_DWORD:
        // The stored type does not guarantee the length, so data shorter than the number gives an
        // empty text.
        if (got >= 4)
            return YString::FromUInt64(*reinterpret_cast<const uint32_t*>(data.data()));
        return YString();
    case REG_QWORD:
        if (got >= 8)
            return YString::FromUInt64(*reinterpret_cast<const uint64_t*>(data.data()));
        return YString();
    // Other types, such as binary data, give an empty text and not a failure.
    default:
        return YString();
    }
}

void YRegistryKey::SetDword(const YString& name, uint32_t value)
{
    const DWORD data = value;
    if (RegSetValueExW(Key(mHandle), YWin32Wide(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                       sizeof data) != ERROR_SUCCESS)
        Fail("Cannot set registry value ", name);
}

void YRegistryKey::SetString(const YString& name, const YString& text)
{
    const std::wstring wide = YWin32Wide(text);
    // The size is in bytes and includes the terminating zero: "abc" takes 3 * 2 + 2 = 8.
    if (RegSetValueExW(Key(mHandle), YWin32Wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.data()),
                       static_cast<DWORD>(text.Length() * 2 + 2)) != ERROR_SUCCESS)
        Fail("Cannot set registry value ", name);
}

void YRegistryKey::Close()
{
    if (mHandle != 0 && !IsPredefined(Key(mHandle)))
        RegCloseKey(Key(mHandle));
    // Zero marks that no key is held, so a repeated Close does nothing.
    mHandle = 0;
}
