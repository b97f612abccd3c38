/*
 * Converts text and paths between the framework's strings and Windows wide strings, and turns the
 * last system error into text. YWin32Path builds on YWin32Wide and swaps separators;
 * YWin32FromPath does the reverse and also trims.
 */
#include "framework/core/win32/YWin32Text.h"

#include <windows.h>

#include <vector>

std::wstring YWin32Wide(const YString& text)
{
    std::wstring out;
    out.reserve(static_cast<size_t>(text.Length()));
    for (int32_t i = 0; i < text.Length(); ++i)
        out += static_cast<wchar_t>(text.UnitAt(i));
    return out;
}

std::wstring YWin32Path(const YString& path)
{
    std::wstring out = YWin32Wide(path);
    for (wchar_t& c : out)
        if (c == L'/')
            c = L'\\';
    return out;
}

YString YWin32FromPath(const wchar_t* path)
{
    std::vector<char16_t> units;
    for (const wchar_t* p = path; *p != 0; ++p)
        units.push_back(*p == L'\\' ? u'/' : static_cast<char16_t>(*p));
    // "C:\Temp\" comes out as "C:/Temp". The size test keeps a lone "/" from becoming empty.
    while (units.size() > 1 && units.back() == u'/')
        units.pop_back();
    units.push_back(0);
    return YString::YStringWide(units.data());
}

YString YWin32LastErrorText()
{
    // Must come first, before another call can replace the error code.
    const DWORD error = GetLastError();
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || text == nullptr)
        return YString("No error description available.");
    std::vector<char16_t> units(text, text + length);
    // YStringWide gets no length, so the copied units need their own terminator.
    units.push_back(0);
    LocalFree(text);
    return YString::YStringWide(units.data());
}
