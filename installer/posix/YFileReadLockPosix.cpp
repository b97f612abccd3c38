/*
 * Keeps a file open through a read-only descriptor in mHandle. Acquire gives up the descriptor
 * held before, so after a failed open the object holds none. Release resets the handle, which
 * makes a repeated call harmless.
 */
#include "installer/YFileReadLock.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

bool YFileReadLock::Acquire(const YString& path)
{
    Release();
    const YByteData name = YString::ToUTF8Buffer(path, false);
    const std::string native(reinterpret_cast<const char*>(name.Bytes()), static_cast<size_t>(name.Length()));
    // O_CLOEXEC keeps programs started through exec from inheriting the descriptor.
    const int descriptor = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    mHandle = descriptor;
    return true;
}

void YFileReadLock::Release()
{
    if (mHandle != InvalidHandle)
        ::close(static_cast<int>(mHandle));
    mHandle = InvalidHandle;
}
