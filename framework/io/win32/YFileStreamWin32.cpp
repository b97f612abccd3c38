/*
 * Gives file streams their Windows primitives, with wide paths from YWin32Path and 64-bit file
 * offsets. MoveOver puts a finished file in the place of another and rides out short holds by
 * other programs. SameFile asks the file system for identities through FileIdentity and falls back
 * on comparing the full paths from FullPath when either file cannot be opened.
 */
#include "framework/io/YStdFileStream.h"

#include "framework/core/win32/YWin32Text.h"

#include <cstdio>
#include <io.h>
#include <string>
#include <windows.h>

std::FILE* YFileStreamPlatform::Open(const YString& name, const char* mode)
{
    // Holds seven characters and the closing zero; a longer mode is cut. Widening by cast suffices
    // because stdio modes are ASCII.
    wchar_t wideMode[8] = {};
    for (int i = 0; i < 7 && mode[i] != 0; ++i)
        wideMode[i] = static_cast<wchar_t>(mode[i]);
    return _wfopen(YWin32Path(name).c_str(), wideMode);
}

bool YFileStreamPlatform::Seek(std::FILE* file, int64_t offset, int32_t origin)
{
    static const int Origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (origin < 0 || origin > 2)
        return false;
    return _fseeki64(file, offset, Origins[origin]) == 0;
}

int64_t YFileStreamPlatform::Tell(std::FILE* file)
{
    return _ftelli64(file);
}

bool YFileStreamPlatform::Truncate(std::FILE* file, int64_t length)
{
    // A length beyond the current end extends the file with zeros.
    return _chsize_s(_fileno(file), length) == 0;
}

bool YFileStreamPlatform::Sync(std::FILE* file)
{
    // Reaches the system's cache only, so data in the FILE's own buffer has to be flushed before
    // this call.
    HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

bool YFileStreamPlatform::MoveOver(const YString& source, const YString& target)
{
    // While any other handle holds the target open (another host reading the
    // same file, a virus scanner, an indexer, a backup) the replace is
    // refused. Such holds are short, so the replace is retried for a while;
    // a read-only file or a folder in the way is refused at once.
    constexpr DWORD RetryStep = 20, RetryTime = 500;
    const std::wstring from = YWin32Path(source), to = YWin32Path(target);
    // A read-only file is refused, whatever the file system would allow.
    const DWORD existing = GetFileAttributesW(to.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
        return false;
    // Tries at waited = 0, 20, ... 500, which makes 26 attempts with 25 sleeps, about half a
    // second in all plus the time of the moves.
    for (DWORD waited = 0;; waited += RetryStep) {
        // Write-through makes the call return only once the move has reached the disk. Copying is
        // not allowed by these flags, so a target on another volume fails.
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0)
            return true;
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION)
            return false;
        // Access denied can also mean that the target has meanwhile become read-only or a folder;
        // waiting would not help then.
        const DWORD attributes = GetFileAttributesW(to.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
            return false;
        if (waited >= RetryTime)
            return false;
        Sleep(RetryStep);
    }
}

YString YFileStreamPlatform::ReplacedFile(const YString& path)
{
    // Links are not followed here: the path stands for itself.
    return path;
}

namespace {

bool FileIdentity(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& information)
{
    // Asking for no access rights is enough to read the identity and avoids most sharing
    // conflicts. The backup flag is what lets a folder be opened too.
    HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool got = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    return got;
}

std::wstring FullPath(const std::wstring& path)
{
    std::wstring full(MAX_PATH, L'\0');
    DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    // A buffer that is too small yields the needed size with the terminator, success the length
    // without it. For a 300-character result the first call gives 301, which exceeds MAX_PATH
    // (260); the second gives 300, and the resize drops the terminator.
    if (length > full.size()) {
        full.resize(length);
        length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    }
    if (length == 0)
        return path;
    full.resize(length);
    return full;
}

} // namespace

bool YFileStreamPlatform::SameFile(const YString& a, const YString& b)
{
    const std::wstring first = YWin32Path(a), second = YWin32Path(b);
    BY_HANDLE_FILE_INFORMATION one{}, other{};
    // Volume serial and file index together name one file, so different paths to it, hard links
    // included, compare equal.
    if (FileIdentity(first, one) && FileIdentity(second, other))
        return one.dwVolumeSerialNumber == other.dwVolumeSerialNumber && one.nFileIndexHigh == other.nFileIndexHigh &&
               one.nFileIndexLow == other.nFileIndexLow;
    // Full paths need no existing file, so a target not yet written can be compared; case is
    // ignored.
    const std::wstring x = FullPath(first), y = FullPath(second);
    return CompareStringOrdinal(x.c_str(), static_cast<int>(x.size()), y.c_str(), static_cast<int>(y.size()), TRUE) ==
           CSTR_EQUAL;
}

uint32_t YFileStreamPlatform::ProcessId()
{
    return static_cast<uint32_t>(GetCurrentProcessId());
}

bool YFileStreamPlatform::RemoveFile(const YString& path)
{
    return DeleteFileW(YWin32Path(path).c_str()) != 0;
}
