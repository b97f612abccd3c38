#pragma once

#include "framework/core/YFileSystem.h"

// The system side of the file functions. Each call answers whether the system
// did it; the caller raises the error, taking the system's text at once.
namespace YFileSystemPlatform
{
bool Exists(const YString& path);
bool IsDirectory(const YString& path);
// Whether the volume holding the path answers.
bool VolumeReady(const YString& path);
bool MakeDirectory(const YString& path);
bool Move(const YString& from, const YString& to);
// Clears read-only attributes first.
bool Delete(const YString& path);
bool RemoveEmptyDirectory(const YString& path);
// A symbolic link or junction (any reparse point), whatever it points to.
bool IsLink(const YString& path);
// Removes the link itself, never what it points to.
bool RemoveLink(const YString& path);
// The system's description of the calling thread's last error.
YString LastErrorText();

// Raw enumeration of a folder, "." and ".." included; null when refused.
void* OpenEnumeration(const YString& path);
bool NextEntry(void* enumeration, YDirectoryEntry& entry);
void CloseEnumeration(void* enumeration);
// The drive roots ("C:"); false where the system has no drives.
bool DriveRoots(YStringList& roots);

// The folder of a system folder identifier; false when the system has none.
bool SystemFolder(int32_t id, YString& folder);

// Byte file access for copying.
void* OpenForReading(const YString& path);
// Opens a regular file (a link to one included) with its size; null for
// anything else (a folder, a FIFO, a device), without waiting on it.
void* OpenRegularForReading(const YString& path, int64_t& size);
void* CreateForWriting(const YString& path);
// Bytes read, 0 at the end, -1 on failure.
int64_t ReadBytes(void* file, void* buffer, int64_t size);
bool WriteBytes(void* file, const void* buffer, int64_t size);
bool CloseFile(void* file);
}
