/*
 * Gives file streams their POSIX primitives, converting each path to UTF-8 and working on the
 * caller's FILE without owning it. ReplacedFile and MoveOver complement each other: rename
 * replaces a symbolic link itself, so a path resolved first keeps the link and replaces the file
 * behind it.
 */
#include "framework/io/YStdFileStream.h"

#include "framework/core/posix/YPosixText.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

std::FILE* YFileStreamPlatform::Open(const YString& name, const char* mode)
{
    return std::fopen(YPosixUtf8(name).c_str(), mode);
}

bool YFileStreamPlatform::Seek(std::FILE* file, int64_t offset, int32_t origin)
{
    static const int Origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // origin is the table index (0 start, 1 current position, 2 end), so it is checked before use.
    if (origin < 0 || origin > 2)
        return false;
    return fseeko(file, static_cast<off_t>(offset), Origins[origin]) == 0;
}

int64_t YFileStreamPlatform::Tell(std::FILE* file)
{
    return static_cast<int64_t>(ftello(file));
}

bool YFileStreamPlatform::Truncate(std::FILE* file, int64_t length)
{
    // Acts on the descriptor below the FILE; bytes still in the stdio buffer count only once
    // flushed. The same holds for Sync.
    return ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
}

bool YFileStreamPlatform::Sync(std::FILE* file)
{
    return fsync(fileno(file)) == 0;
}

bool YFileStreamPlatform::MoveOver(const YString& source, const YString& target)
{
    const std::string to = YPosixUtf8(target);
    const std::string from = YPosixUtf8(source);
    struct stat old{};
    if (::stat(to.c_str(), &old) == 0) {
        // A file nobody may write is refused, as on Windows (also for root,
        // whom the system would let through).
        constexpr mode_t AnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
        if (!S_ISREG(old.st_mode) || (old.st_mode & AnyWrite) == 0)
            return false;
        // rename brings the source's own mode along, so the target's is copied first: 0100640 &
        // 07777 gives 0640.
        if (::chmod(from.c_str(), old.st_mode & 07777) != 0)
            return false;
    }
    return std::rename(from.c_str(), to.c_str()) == 0;
}

YString YFileStreamPlatform::ReplacedFile(const YString& path)
{
    std::string current = YPosixUtf8(path);
    // As many links as the system itself follows.
    for (int hop = 0; hop < 40; ++hop) {
        struct stat link{};
        if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            break;
        // The extra byte lets a completely filled buffer mean that the text was cut; a reported
        // size of 0 takes 4096 instead.
        std::string content(static_cast<size_t>(link.st_size > 0 ? link.st_size : 4096) + 1, '\0');
        const ssize_t length = ::readlink(current.c_str(), content.data(), content.size());
        if (length <= 0 || static_cast<size_t>(length) >= content.size())
            break;
        content.resize(static_cast<size_t>(length));
        // A relative link counts from its own folder: "/a/b/x" leading to "../c/y" becomes
        // "/a/b/../c/y".
        if (content[0] != '/') {
            const size_t slash = current.rfind('/');
            content = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + content;
        }
        current = content;
    }
    return YPosixFromUtf8(current.c_str());
}

bool YFileStreamPlatform::SameFile(const YString& a, const YString& b)
{
    struct stat first{}, second{};
    // Device and inode match across hard and symbolic links; if either file cannot be examined,
    // the resolved paths are compared instead.
    if (::stat(YPosixUtf8(a).c_str(), &first) == 0 && ::stat(YPosixUtf8(b).c_str(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return YPosixUtf8(ReplacedFile(a)) == YPosixUtf8(ReplacedFile(b));
}

uint32_t YFileStreamPlatform::ProcessId()
{
    return static_cast<uint32_t>(::getpid());
}

bool YFileStreamPlatform::RemoveFile(const YString& path)
{
    return std::remove(YPosixUtf8(path).c_str()) == 0;
}
