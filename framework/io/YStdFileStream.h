#pragma once

#include "framework/io/YStream.h"

#include <cstdint>
#include <cstdio>

// A file read and written through the run-time library's buffered files.
// Flags: bit 0 read, bit 1 write, bit 2 create (write + create truncates).
class YStdFileStream : public YStream
{
public:
    enum Flags : int32_t
    {
        ReadFlag = 1,
        WriteFlag = 2,
        CreateFlag = 4,
    };

    YStdFileStream();
    YStdFileStream(const YString& name, int32_t flags);
    ~YStdFileStream() override;
    YStdFileStream(const YStdFileStream&) = delete;
    YStdFileStream& operator=(const YStdFileStream&) = delete;

    // Closes first; an empty name reopens the stored one. Throws code 257
    // when the file cannot be opened or created.
    void Open(const YString& name, int32_t flags);
    virtual void Close();

    int32_t Write(const void* bytes, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    void Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override;
    void Flush() override;
    // Compares with the size taken at open.
    bool IsAtEnd() override;
    void Truncate() override;
    int64_t GetSize() override;
    bool IsReady() override;

    const YString& GetFileName() const { return mFileName; }

    // Flushes the run-time buffers and asks the system to put the bytes on
    // the disk (before a replacing rename).
    void Commit();

protected:
    // Throws "File stream is not initialized." (258) without a handle.
    void CheckOpen() const;

    YString mFileName;
    std::FILE* mReadHandle = nullptr;
    std::FILE* mWriteHandle = nullptr;
    int64_t mSizeAtOpen = 0;
};

// The process's standard input and output; never closes them.
class YConsoleStream : public YStdFileStream
{
public:
    YConsoleStream();
    ~YConsoleStream() override;

    int32_t Write(const void* bytes, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    int32_t ReadLine(char* buffer, int32_t size) override;
    void WriteText(const YString& text) override;
    void WriteLine(const YString& text) override;
    void Close() override;
};

// The system side of the file stream.
namespace YFileStreamPlatform {
// The run-time library's open of the name (wide on Windows, UTF-8 elsewhere).
std::FILE* Open(const YString& name, const char* mode);
bool Seek(std::FILE* file, int64_t offset, int32_t origin);
int64_t Tell(std::FILE* file);
bool Truncate(std::FILE* file, int64_t length);
// Pushes written bytes to the disk.
bool Sync(std::FILE* file);
// Replaces target by source in one step (same folder); false on failure,
// also when target is read-only. The replacement keeps target's access mode.
bool MoveOver(const YString& source, const YString& target);
bool RemoveFile(const YString& path);
// The file that writing path changes: the end of its chain of symbolic
// links (path itself when it is none), so that a replacement goes beside
// the real file and the link stays.
YString ReplacedFile(const YString& path);
// Whether two paths name one file (through links, other spellings, other
// letter case where the system ignores it); for a missing file, whether
// the paths are the same.
bool SameFile(const YString& a, const YString& b);
// Identifies this process in names of temporary files.
uint32_t ProcessId();
} // namespace YFileStreamPlatform
