#pragma once

#include "framework/core/YString.h"
#include "framework/core/YStringList.h"

#include <cstdint>

// Starting programs and opening documents, web addresses and mail messages.
// Programs are started with an argument vector, never through a command
// interpreter, so no argument text can change what runs.

// Starts the program (an absolute path; no search along the program path)
// with the arguments, in the working folder when one is given (the caller's
// current folder is left alone). With wait: the program's exit code;
// without: 0 once it has started. When the file is not a program, it is
// opened as a document by the desktop. Failure raises "Could not execute
// file "{0}"." with the system's error text.
int32_t YExecute(const YString& file, const YStringList* arguments, const YString& workingFolder, bool wait);

// The address as it is opened: "http://" put in front when it has no ":".
// Only http, https and mailto addresses are opened; any other raises
// "Could not execute file "{0}".".
YString YMakeOpenableURL(const YString& address);
// "mailto:" with the address and, when given, "?subject=" and the subject,
// both percent-encoded as UTF-8 (the address keeps its "@").
YString YMakeMailURL(const YString& address, const YString& subject);

// Opens the address with the desktop's handler, without waiting.
void YOpenURL(const YString& address);
void YSendMail(const YString& address, const YString& subject);
