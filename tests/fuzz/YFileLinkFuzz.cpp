// libFuzzer target for the shell link stand-in of the POSIX installer (the
// uninstaller reads the links it made to remove them). Beyond no crash: a
// link that reads, written again with its fields (to a target that exists),
// reads back to the same fields.
// links: YInstaller
// corpus: filelink
#include "installer/YFileLink.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    static const std::string path = YFuzzScratchFile("read.lnk");
    static const YString written = YString::YStringCopy8Bit(YFuzzScratchFile("written.lnk").c_str());
    YFuzzWriteFile(path, data, size);
    YFileLinkInfo info;
    if (!YReadFileLink(YString::YStringCopy8Bit(path.c_str()), info))
        return 0;
    // The stand-in only links to items that exist.
    info.target = YString::YStringCopy8Bit(path.c_str());
    YFuzzExpect(YFileLinkPlatform::Create(written, info), "a link could not be written again");
    YFileLinkInfo again;
    YFuzzExpect(YReadFileLink(written, again), "a written link does not read");
    YFuzzExpect(YString::SameUnits(again.target, info.target) && YString::SameUnits(again.arguments, info.arguments) &&
                    YString::SameUnits(again.description, info.description) &&
                    YString::SameUnits(again.workingDirectory, info.workingDirectory),
                "a written link reads back with other fields");
    return 0;
}
