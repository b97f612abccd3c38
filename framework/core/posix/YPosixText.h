#pragma once

#include "framework/core/YString.h"

#include <string>

// Text at the POSIX system seam: the system takes and gives UTF-8.
std::string YPosixUtf8(const YString& text);
YString YPosixFromUtf8(const char* text);
