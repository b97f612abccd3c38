/*
 * Carries out file and folder operations through Win32 calls and C runtime streams, after turning
 * framework paths into backslash form. A folder listing lives in a heap object behind a void
 * pointer: OpenEnumeration creates it, NextEntry walks it and CloseEnumeration frees it. Open
 * files are FILE streams behind void pointers and go back through CloseFile. LastErrorText reads
 * the thread's last error, so it belongs directly after the call that failed.
 */
#include "framework/core/YFileSystemPlatform.h"

#include "framework/core/win32/YWin32Text.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <sys/stat.h>

namespace
{
constexpr int32_t SystemFolderCount = 15;
// Indexed by the id passed to SystemFolder, so entries cannot be moved without changing the ids.
constexpr int SystemCsidl[SystemFolderCount] = {
    CSIDL_COMMON_APPDATA,   CSIDL_APPDATA,          CSIDL_COMMON_DOCUMENTS, CSIDL_PERSONAL,
    CSIDL_PROGRAM_FILES,    CSIDL_PROGRAM_FILES_COMMON, CSIDL_COMMON_STARTMENU, CSIDL_STARTMENU,
    CSIDL_COMMON_PROGRAMS,  CSIDL_PROGRAMS,         CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_DESKTOPDIRECTORY,
    CSIDL_WINDOWS,          CSIDL_FONTS,            0,
};
constexpr DWORD TempPathLength = 260;
constexpr DWORD DriveListLength = 520;

// FindFirstFileW already delivers an entry when it opens the search. first marks that entry as not
// yet handed out, so that NextEntry returns it before it asks for another.
struct Enumeration
{
    HANDLE find;
    WIN32_FIND_DATAW data;
    bool first;
};
}

bool YFileSystemPlatform::Exists(const YString& path)
{
    // Answers for files and folders alike. A failed query, also one refused for lack of access,
    // counts as absent.
    return GetFileAttributesW(YWin32Path(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool YFileSystemPlatform::IsDirectory(const YString& path)
{
    const DWORD attributes = GetFileAttributesW(YWin32Path(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool YFileSystemPlatform::VolumeReady(const YString& path)
{
    if (path.Length() < 2 || path.UnitAt(1) != u':')
        return true; // not a drive path (for example a UNC share): asked through the folder test
    // For "C:/data" this gives "C:\" with its terminator, the root form the volume query needs.
    const wchar_t root[4] = {static_cast<wchar_t>(path.UnitAt(0)), L':', L'\\', 0};
    // Just the success of the call matters, for example whether a removable drive holds a medium,
    // so no output is requested.
    return GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0) != 0;
}

bool YFileSystemPlatform::MakeDirectory(const YString& path)
{
    return CreateDirectoryW(YWin32Path(path).c_str(), nullptr) != 0;
}

bool YFileSystemPlatform::Move(const YString& from, const YString& to)
{
    return MoveFileW(YWin32Path(from).c_str(), YWin32Path(to).c_str()) != 0;
}

bool YFileSystemPlatform::Delete(const YString& path)
{
    const std::wstring native = YWin32Path(path);
    // DeleteFileW refuses read-only files, so that attribute is cleared first.
    SetFileAttributesW(native.c_str(), FILE_ATTRIBUTE_NORMAL);
    return DeleteFileW(native.c_str()) != 0;
}

bool YFileSystemPlatform::RemoveEmptyDirectory(const YString& path)
{
    return RemoveDirectoryW(YWin32Path(path).c_str()) != 0;
}

bool YFileSystemPlatform::IsLink(const YString& path)
{
    // The attributes describe the link itself, not its target. The flag covers symbolic links and
    // junctions, but also other kinds of reparse point.
    const DWORD attributes = GetFileAttributesW(YWin32Path(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool YFileSystemPlatform::RemoveLink(const YString& path)
{
    // A folder link or junction goes with RemoveDirectory, which leaves its
    // target alone; a file link with DeleteFile.
    const std::wstring native = YWin32Path(path);
    const DWORD attributes = GetFileAttributesW(native.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return RemoveDirectoryW(native.c_str()) != 0;
    return DeleteFileW(native.c_str()) != 0;
}

YString YFileSystemPlatform::LastErrorText()
{
    return YWin32LastErrorText();
}

void* YFileSystemPlatform::OpenEnumeration(const YString& path)
{
    auto* state = new Enumeration{};
    // "C:/data" becomes "C:\data\*", which matches the folder's entries rather than the folder
    // itself.
    const std::wstring pattern = YWin32Path(path) + L"\\*";
    state->find = FindFirstFileW(pattern.c_str(), &state->data);
    if (state->find == INVALID_HANDLE_VALUE)
    {
        // A failed open leaves nothing to close. CloseEnumeration and NextEntry use the pointer
        // unchecked, so the null must not reach them.
        delete state;
        return nullptr;
    }
    state->first = true;
    return state;
}

// Returns false at the end of the listing and also on an error, leaving entry untouched. The "."
// and ".." entries are passed on like others, so a caller that descends into folders must skip
// them.
bool YFileSystemPlatform::NextEntry(void* enumeration, YDirectoryEntry& entry)
{
    auto* state = static_cast<Enumeration*>(enumeration);
    if (!state->first && !FindNextFileW(state->find, &state->data))
        return false;
    state->first = false;
    std::u16string name(state->data.cFileName, state->data.cFileName + wcslen(state->data.cFileName));
    entry.name = YString::YStringWide(name.c_str());
    entry.isDirectory = (state->data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
}

void YFileSystemPlatform::CloseEnumeration(void* enumeration)
{
    auto* state = static_cast<Enumeration*>(enumeration);
    FindClose(state->find);
    delete state;
}

bool YFileSystemPlatform::DriveRoots(YStringList& roots)
{
    wchar_t buffer[DriveListLength] = {};
    const DWORD length = GetLogicalDriveStringsW(DriveListLength - 1, buffer);
    if (length == 0 || length >= DriveListLength)
        return true;
    // The list is a run of terminated strings closed by an empty one. "C:\" takes three units and
    // a terminator, so the next root starts four units further on.
    for (const wchar_t* root = buffer; *root != 0; root += wcslen(root) + 1)
    {
        std::u16string text(root, root + wcslen(root));
        roots.Append(YString::YStringWide(text.c_str()));
    }
    return true;
}

bool YFileSystemPlatform::SystemFolder(int32_t id, YString& folder)
{
    if (id < 0 || id >= SystemFolderCount)
    {
        // Set by hand, since no system call has failed here and LastErrorText would otherwise
        // describe an older error.
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (id == YTemporaryFolder)
    {
        wchar_t buffer[TempPathLength + 1] = {};
        const DWORD length = GetTempPathW(TempPathLength, buffer);
        // When the buffer is too small the call returns the size it needs instead of filling it,
        // so a length above TempPathLength means there is no path.
        if (length == 0 || length > TempPathLength)
            return false;
        folder = YWin32FromPath(buffer);
        return true;
    }
    wchar_t buffer[MAX_PATH + 1] = {};
    const HRESULT result = SHGetFolderPathW(nullptr, SystemCsidl[id], nullptr, SHGFP_TYPE_CURRENT, buffer);
    if (result != S_OK)
    {
        // This call returns its error instead of setting the last error, so the code is stored
        // where LastErrorText looks. S_FALSE, given for a folder that does not exist, also ends up
        // here.
        SetLastError(static_cast<DWORD>(result));
        return false;
    }
    folder = YWin32FromPath(buffer);
    return true;
}

void* YFileSystemPlatform::OpenForReading(const YString& path)
{
    return _wfopen(YWin32Path(path).c_str(), L"rb");
}

// Opens path if it names an ordinary file on disk. A short-lived handle rules out devices first;
// size is written on success and otherwise left alone.
void* YFileSystemPlatform::OpenRegularForReading(const YString& path, int64_t& size)
{
    // Devices answer GetFileType with something other than a disk file.
    HANDLE handle = CreateFileW(YWin32Path(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    CloseHandle(handle);
    if (!disk)
        return nullptr;
    std::FILE* file = _wfopen(YWin32Path(path).c_str(), L"rb");
    if (file == nullptr)
        return nullptr;
    struct _stat64 status{};
    // The path was opened a second time, so type and size are read from the very stream that is
    // returned.
    if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG)
    {
        std::fclose(file);
        return nullptr;
    }
    size = static_cast<int64_t>(status.st_size);
    return file;
}

void* YFileSystemPlatform::CreateForWriting(const YString& path)
{
    // This mode creates the file or empties an existing one, and lets the caller read back what
    // was written.
    return _wfopen(YWin32Path(path).c_str(), L"w+b");
}

// Returns the number of bytes read, 0 at the end of the file, or -1 when an error occurs before
// any byte arrives. Bytes read ahead of an error are still returned.
int64_t YFileSystemPlatform::ReadBytes(void* file, void* buffer, int64_t size)
{
    auto* stream = static_cast<std::FILE*>(file);
    const size_t got = std::fread(buffer, 1, static_cast<size_t>(size), stream);
    if (got == 0 && std::ferror(stream))
        return -1;
    return static_cast<int64_t>(got);
}

bool YFileSystemPlatform::WriteBytes(void* file, const void* buffer, int64_t size)
{
    return std::fwrite(buffer, 1, static_cast<size_t>(size), static_cast<std::FILE*>(file)) ==
           static_cast<size_t>(size);
}

bool YFileSystemPlatform::CloseFile(void* file)
{
    // Closing flushes buffered data, so after writing, a false here can mean that the file is
    // incomplete. A null file counts as closed.
    return file == nullptr || std::fclose(static_cast<std::FILE*>(file)) == 0;
}
