#include "framework/io/YStdFileStream.h"

#include "framework/core/posix/YPosixText.h"

#include <cstdio>
#include <sys/types.h>
#include <unistd.h>

std::FILE* YFileStreamPlatform::Open(const YString& name, const char* mode)
{
    return std::fopen(YPosixUtf8(name).c_str(), mode);
}

bool YFileStreamPlatform::Seek(std::FILE* file, int64_t offset, int32_t origin)
{
    static const int Origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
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
    return ftruncate(fileno(file), static_cast<off_t>(length)) == 0;
}

bool YFileStreamPlatform::Sync(std::FILE* file)
{
    return fsync(fileno(file)) == 0;
}

bool YFileStreamPlatform::MoveOver(const YString& source, const YString& target)
{
    return std::rename(YPosixUtf8(source).c_str(), YPosixUtf8(target).c_str()) == 0;
}

bool YFileStreamPlatform::RemoveFile(const YString& path)
{
    return std::remove(YPosixUtf8(path).c_str()) == 0;
}
