#pragma once

#include "framework/core/YString.h"

// Shortcut files. A target that contains "://" is a web address and gets an
// internet shortcut ("<link>.url": the lines "[InternetShortcut]" and
// "URL=<target>"); any other target a shell link ("<link>.lnk"). On Windows
// shell links are made through the shell's link object; elsewhere a small
// text stand-in with the same fields is written, so the logic runs natively.

// The fields of a shell link.
struct YFileLinkInfo
{
    YString target;           // "\" separated on Windows
    YString arguments;
    YString description;
    YString workingDirectory;
};

// Creates one link (path without extension); "Could not create file link at
// "{0}" to "{1}"." and the system's error text when the shell link fails,
// the file stream's messages for an internet shortcut.
void YCreateFileLink(const YString& linkPath, const YString& target, const YString& arguments,
                     const YString& description);
// Deletes "<link>.url" when it exists, else "<link>.lnk".
void YDeleteFileLink(const YString& linkPath);
// Reads a shell link file (with its extension) back; false when it cannot.
bool YReadFileLink(const YString& linkFile, YFileLinkInfo& info);

namespace YFileLinkPlatform {
// Writes the shell link file; false with the system's error readable.
bool Create(const YString& linkFile, const YFileLinkInfo& info);
bool Read(const YString& linkFile, YFileLinkInfo& info);
YString LastErrorText();
} // namespace YFileLinkPlatform
