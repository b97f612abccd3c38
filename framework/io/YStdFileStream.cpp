/*
 * Reads and writes files through the C library's buffered FILE handles and offers the process's
 * console through the same interface. Open puts one handle in both the read and the write slot, so
 * both directions share a position and a buffer, while the console keeps stdin and stdout there.
 * Reading, writing and seeking test for a handle first and throw without one. Opening by name,
 * seeking, truncating and syncing go through YFileStreamPlatform.
 */
#include "framework/io/YStdFileStream.h"

#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/io/YIOSupport.h"

#include <cstring>

YStdFileStream::YStdFileStream() = default;

YStdFileStream::YStdFileStream(const YString& name, int32_t flags)
{
    Open(name, flags);
}

YStdFileStream::~YStdFileStream()
{
    // A console stream arrives here with both handles already null, so nothing is closed for it.
    if (mReadHandle) {
        std::fclose(mReadHandle);
        if (mWriteHandle && mWriteHandle != mReadHandle)
            std::fclose(mWriteHandle);
    } else if (mWriteHandle) {
        std::fclose(mWriteHandle);
    }
    mReadHandle = mWriteHandle = nullptr;
}

void YStdFileStream::Open(const YString& name, int32_t flags)
{
    // The old file is closed before the new one is tried, so a failed Open leaves the stream
    // without a handle, though the new name stays stored.
    Close();
    if (!name.IsEmpty())
        mFileName = name;
    // Flags 2 and 3 give r+b, which needs an existing file; 6 and 7 give w+b, which creates or
    // empties it. Create has no effect on the mode without write: 5 opens read-only, and 4 leaves
    // the mode empty and ends in the exception below.
    const char* mode = "";
    if (flags & WriteFlag)
        mode = (flags & CreateFlag) ? "w+b" : "r+b";
    else if (flags & ReadFlag)
        mode = "rb";
    std::FILE* file = nullptr;
    if (!mFileName.IsEmpty() && *mode != 0)
        file = YFileStreamPlatform::Open(mFileName, mode);
    if (!file) {
        if (flags & CreateFlag)
            YIOSupport::ThrowFormatted("File \"{0}\" could not be created. Make sure there is no write-protected "
                                       "file already existing.",
                                       mFileName, YException::OpenError);
        YIOSupport::ThrowFormatted("File \"{0}\" could not be open. Make sure it exists.", mFileName,
                                   YException::OpenError);
    }
    mReadHandle = mWriteHandle = file;
    // GetSize works on the read handle, so this has to follow the assignment above.
    mSizeAtOpen = GetSize();
}

void YStdFileStream::Close()
{
    if (mReadHandle)
        std::fclose(mReadHandle);
    // Open stores the same handle twice, and closing a FILE twice is undefined.
    if (mWriteHandle && mWriteHandle != mReadHandle)
        std::fclose(mWriteHandle);
    mReadHandle = mWriteHandle = nullptr;
}

void YStdFileStream::CheckOpen() const
{
    if (!mReadHandle && !mWriteHandle)
        YThrow("File stream is not initialized.", YException::NotInitialized);
}

// A return means that the C library took the bytes; a full disk may show only when Commit empties
// the buffer. On a file open for both directions, the caller must seek or flush before reading
// what follows.
int32_t YStdFileStream::Write(const void* bytes, int32_t count)
{
    CheckOpen();
    const auto* cursor = static_cast<const uint8_t*>(bytes);
    int32_t left = count;
    while (left > 0) {
        size_t written = std::fwrite(cursor, 1, static_cast<size_t>(left), mWriteHandle);
        // A partial write goes on from where it stopped; only a call that takes no byte at all is
        // an error.
        if (written == 0)
            YIOSupport::ThrowFormatted("Error writing to file \"{0}\". Probably disk full.", mFileName,
                                       YException::DataError);
        cursor += written;
        left -= static_cast<int32_t>(written);
    }
    return count;
}

int32_t YStdFileStream::Read(void* buffer, int32_t count)
{
    CheckOpen();
    if (count <= 0)
        return 0;
    size_t got = std::fread(buffer, 1, static_cast<size_t>(count), mReadHandle);
    // A short count at the end of the file is normal and is returned, 0 when nothing is left. Only
    // an error without the end-of-file flag throws.
    if (got < static_cast<size_t>(count) && !std::feof(mReadHandle) && std::ferror(mReadHandle))
        YIOSupport::ThrowFormatted("Error reading from file \"{0}\".", mFileName, YException::DataError);
    return static_cast<int32_t>(got);
}

void YStdFileStream::Seek(int64_t offset, int32_t origin)
{
    CheckOpen();
    if (!YFileStreamPlatform::Seek(mReadHandle, offset, origin))
        YThrow("Could not perform file seek.", YException::DataError);
}

int64_t YStdFileStream::GetPosition()
{
    CheckOpen();
    return YFileStreamPlatform::Tell(mReadHandle);
}

void YStdFileStream::Flush()
{
    CheckOpen();
    std::fflush(mWriteHandle);
}

void YStdFileStream::Commit()
{
    CheckOpen();
    // The order matters: fflush hands the buffered bytes to the system, and Sync can push only
    // what has arrived there.
    if (std::fflush(mWriteHandle) != 0 || !YFileStreamPlatform::Sync(mWriteHandle))
        YIOSupport::ThrowFormatted("Error writing to file \"{0}\". Probably disk full.", mFileName,
                                   YException::DataError);
}

bool YStdFileStream::IsAtEnd()
{
    return GetPosition() >= mSizeAtOpen;
}

void YStdFileStream::Truncate()
{
    CheckOpen();
    // Bytes still in the buffer would otherwise be written after the cut and could lengthen the
    // file again.
    std::fflush(mWriteHandle);
    if (!YFileStreamPlatform::Truncate(mWriteHandle, GetPosition()))
        YIOSupport::ThrowFormatted("Error writing to file \"{0}\". Probably disk full.", mFileName,
                                   YException::DataError);
}

int64_t YStdFileStream::GetSize()
{
    CheckOpen();
    // The size is found by moving to the end, so the position is saved here and restored before
    // returning; reads and writes then go on where they were.
    int64_t position = YFileStreamPlatform::Tell(mReadHandle);
    if (!YFileStreamPlatform::Seek(mReadHandle, 0, FromEnd))
        YThrow("Could not perform file seek.", YException::DataError);
    int64_t size = YFileStreamPlatform::Tell(mReadHandle);
    if (!YFileStreamPlatform::Seek(mReadHandle, position, FromStart))
        YThrow("Could not perform file seek.", YException::DataError);
    return size;
}

bool YStdFileStream::IsReady()
{
    return mReadHandle || mWriteHandle;
}

YConsoleStream::YConsoleStream()
{
    mReadHandle = stdin;
    mWriteHandle = stdout;
}

// Runs before the base destructor, which would otherwise close stdin and stdout.
YConsoleStream::~YConsoleStream()
{
    // The standard handles belong to the process.
    mReadHandle = mWriteHandle = nullptr;
}

// Only lets go of the handles; reads and writes after it throw from CheckOpen.
void YConsoleStream::Close()
{
    mReadHandle = mWriteHandle = nullptr;
}

int32_t YConsoleStream::Write(const void* bytes, int32_t count)
{
    CheckOpen();
    const auto* cursor = static_cast<const uint8_t*>(bytes);
    for (int32_t i = 0; i < count; ++i)
        std::fputc(cursor[i], mWriteHandle);
    return count;
}

int32_t YConsoleStream::Read(void* buffer, int32_t count)
{
    CheckOpen();
    auto* cursor = static_cast<uint8_t*>(buffer);
    int32_t got = 0;
    // Waits for the full count or the end of input; a line feed does not end the read.
    while (got < count) {
        int c = std::fgetc(mReadHandle);
        if (c == EOF)
            break;
        cursor[got++] = static_cast<uint8_t>(c);
    }
    return got;
}

int32_t YConsoleStream::ReadLine(char* buffer, int32_t size)
{
    CheckOpen();
    if (size < 1)
        return LineBufferFull;
    if (!std::fgets(buffer, size, mReadHandle)) {
        // fgets may leave the buffer untouched here, and ReadLineText scans it for a terminator.
        buffer[0] = 0;
        return LineNoData;
    }
    size_t length = std::strlen(buffer);
    // The line feed goes first and uncovers the carriage return: "ab\r\n" shrinks from 4
    // characters to 2. A carriage return elsewhere in the line stays.
    if (length > 0 && buffer[length - 1] == '\n')
        buffer[--length] = 0;
    if (length > 0 && buffer[length - 1] == '\r')
        buffer[--length] = 0;
    return LineComplete;
}

void YConsoleStream::WriteText(const YString& text)
{
    // The console takes the UTF-8 form on every platform.
    CheckOpen();
    YByteData bytes = YString::ToUTF8Buffer(text, false);
    if (bytes.Length() > 0)
        std::fwrite(bytes.Bytes(), 1, static_cast<size_t>(bytes.Length()), mWriteHandle);
}

void YConsoleStream::WriteLine(const YString& text)
{
    WriteText(text);
    // WriteText has already checked the handle, also for an empty text.
    std::fputc('\n', mWriteHandle);
}
