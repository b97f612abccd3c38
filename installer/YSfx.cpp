/*
 * Finds a library appended to an executable and presents it as a stream. The layout is program,
 * library, then a footer of magic and length, which WriteFooter produces and Open reads back from
 * the end of the file.
 */
#include "installer/YSfx.h"

#include "framework/core/YException.h"

#include <cstring>
#include <memory>

namespace {

uint64_t ReadUInt64(const uint8_t* bytes)
{
    // Lowest byte first: 05 01 followed by six zeros gives 261.
    uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

} // namespace

YSfx::YSfx(const YString& executable)
{
    Open(executable);
}

YSfx::~YSfx()
{
    // Lets go of the window before closing the file it reads from.
    Release();
    mFile.Close();
}

void YSfx::Open(const YString& executable)
{
    Release();
    mFile.Close();
    mExecutable = executable;
    mFile.Open(executable, YStdFileStream::ReadFlag);
    const int64_t fileSize = mFile.GetSize();
    // Too short for a footer: a plain executable, left not ready without an error.
    if (fileSize < FooterSize)
        return;
    mFile.Seek(-FooterSize, FromEnd);
    uint8_t footer[FooterSize];
    if (mFile.Read(footer, MagicSize) != MagicSize || std::memcmp(footer, Magic, MagicSize) != 0)
        return;
    if (mFile.Read(footer + MagicSize, 8) != 8)
        ThrowShortRead();
    const uint64_t length = ReadUInt64(footer + MagicSize);
    // Checked before the subtraction below, which would wrap around for a larger length.
    if (length > static_cast<uint64_t>(fileSize - FooterSize))
        YThrow("Invalid large resource library format.");
    // With 5000 bytes before the footer and a length of 2000, the library starts at 3000.
    const uint64_t start = static_cast<uint64_t>(fileSize - FooterSize) - length;
    mFile.Seek(static_cast<int64_t>(start), FromStart);
    Attach(&mFile, false, true, start, length);
}

YStream* YSfx::OpenBareImage()
{
    auto file = std::make_unique<YStdFileStream>(mExecutable, YStdFileStream::ReadFlag);
    if (!IsReady())
        return file.release();
    auto* image = new YSizeStream(file.get(), true, false, mStart);
    // Released only after construction, so the file is still freed if that throws.
    file.release();
    return image;
}

void YSfx::WriteFooter(YStream& target, uint64_t libraryLength)
{
    uint8_t footer[FooterSize];
    std::memcpy(footer, Magic, MagicSize);
    for (int i = 0; i < 8; ++i)
        footer[MagicSize + i] = static_cast<uint8_t>(libraryLength >> (8 * i));
    target.Write(footer, FooterSize);
}
