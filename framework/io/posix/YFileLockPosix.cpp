/*
 * Holds an exclusive lock for the object's lifetime by means of flock on a separate ".lock" file,
 * polled until it is free or the timeout passes; the lock file stays on disk afterwards.
 */
#include "framework/io/YFileLock.h"

#include "framework/core/YException.h"
#include "framework/core/posix/YPosixText.h"
#include "framework/io/YIOSupport.h"
#include "framework/io/YStdFileStream.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

YFileLock::YFileLock(const YString& path, int32_t timeoutMs)
{
    const YString lockPath = YFileStreamPlatform::ReplacedFile(path) + YString(".lock");
    // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and with it the
    // lock.
    const int fd = ::open(YPosixUtf8(lockPath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        YIOSupport::ThrowFormatted("File \"{0}\" could not be created.", lockPath, YException::OpenError);
    // flock belongs to the open file, so two holders in one process exclude
    // each other as well.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // The deadline is checked after an attempt, so a timeout of 0 still tries once.
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
            ::close(fd);
            YIOSupport::ThrowFormatted("File \"{0}\" is in use by another program. Please try again.", path,
                                       YException::OpenError);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    mHandle = fd;
}

YFileLock::~YFileLock()
{
    // Closing the descriptor releases the lock.
    if (mHandle >= 0)
        ::close(static_cast<int>(mHandle));
}
