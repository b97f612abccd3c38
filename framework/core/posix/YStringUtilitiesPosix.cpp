/*
 * Gets the current folder and the text of the last system error, both decoded from UTF-8.
 */
#include "framework/core/YStringUtilities.h"

#include "framework/core/YEncoding.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

YString FromUtf8(const char* text)
{
    return YEncoding::UTF8Codec::Instance.Decode(YByteData::Static(text, static_cast<int32_t>(std::strlen(text))));
}

} // namespace

YString YStringUtilPlatform::CurrentDirectory()
{
    std::string buffer(512, '\0');
    for (;;) {
        if (getcwd(buffer.data(), buffer.size()))
            return FromUtf8(buffer.c_str());
        // ERANGE means that the buffer is too small, so it doubles: 512, 1024, 2048. Another
        // error, such as a deleted folder, gives the empty string.
        if (errno != ERANGE)
            return YString();
        buffer.resize(buffer.size() * 2);
    }
}

YString YStringUtilPlatform::LastErrorText()
{
    // Read before another call can change it.
    int error = errno;
    char buffer[512];
    // The GNU form returns the text, which may or may not be in the buffer.
    const char* text = strerror_r(error, buffer, sizeof(buffer));
    if (!text || !*text)
        return "No error description available.";
    return FromUtf8(text);
}
