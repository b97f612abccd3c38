#pragma once

#include "framework/core/YString.h"
#include "framework/core/YStringList.h"

#include <cstdint>

// The system side of YShell.
namespace YShellPlatform
{
// Whether the path names a file the system can start as a program.
bool IsProgram(const YString& path);
// Starts a program with an argument vector; false when it could not start.
bool Spawn(const YString& program, const YStringList* arguments, const YString& workingFolder, bool wait,
           int32_t& exitCode);
// Hands a document or an address to the desktop's handler; false on failure.
bool OpenWithDesktop(const YString& target, const YString& workingFolder, bool wait, int32_t& exitCode);
YString LastErrorText();
}
