#pragma once

#include "framework/io/YStdFileStream.h"
#include "installer/YSizeStream.h"

#include <cstdint>

// The payload appended to an executable: a seekable window over the library
// that lies between the program image and the 16-byte footer (the magic
// "YSFXYSFX", then the library's length as uint64 little-endian). Without
// the footer the stream stays closed (IsReady is false).
class YSfx : public YSizeStream
{
public:
    static constexpr int32_t FooterSize = 16;
    static constexpr char Magic[] = "YSFXYSFX";
    static constexpr int32_t MagicSize = 8;

    YSfx() = default;
    // Opens the executable ("File ... could not be open." when it cannot);
    // a footer whose length does not fit the file throws "Invalid large
    // resource library format.".
    explicit YSfx(const YString& executable);
    ~YSfx() override;

    void Open(const YString& executable);
    // The program image without library and footer (not seekable) when a
    // payload was found, else the whole file; owned by the caller.
    YStream* OpenBareImage();

    // Appends the footer for a library of the given length.
    static void WriteFooter(YStream& target, uint64_t libraryLength);

private:
    YStdFileStream mFile;
    YString mExecutable;
};
