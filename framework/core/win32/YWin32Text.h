#pragma once

#include "framework/core/YString.h"

#include <string>

// Text at the Win32 seam: wide (UTF-16) strings, "\" separators for paths.
std::wstring YWin32Wide(const YString& text);
std::wstring YWin32Path(const YString& path);
// A system path back in the framework's form ("/" separators, no trailing "/").
YString YWin32FromPath(const wchar_t* path);
YString YWin32LastErrorText();
