// ysetuppack DEFINITION SOURCE-FOLDER OUTPUT [--stub SETUP-PROGRAM] [--flags N]
// Packs the definition and the files its "source" attributes name into a
// payload library (with --stub: appended to a copy of the setup program).
#include "framework/core/YEncoding.h"
#include "framework/core/YException.h"
#include "tools/setuppack/YSetupPack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

YString FromArgument(const char* text)
{
    return YEncoding::UTF8Codec::Instance.Decode(YByteData::Copy(text, static_cast<int32_t>(std::strlen(text))));
}

int Usage()
{
    std::fprintf(stderr, "usage: ysetuppack DEFINITION SOURCE-FOLDER OUTPUT [--stub SETUP-PROGRAM] [--flags N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    YSetupPackOptions options;
    options.definition = FromArgument(argv[1]);
    options.sourceFolder = FromArgument(argv[2]);
    options.output = FromArgument(argv[3]);
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stub") == 0 && i + 1 < argc)
            options.stub = FromArgument(argv[++i]);
        else if (std::strcmp(argv[i], "--flags") == 0 && i + 1 < argc)
            options.flags = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else
            return Usage();
    }
    try {
        YSetupPack(options);
    } catch (const YException& e) {
        const YByteData text = YString::ToUTF8Buffer(e.Message(), false);
        std::fprintf(stderr, "ysetuppack: %.*s\n", static_cast<int>(text.Length()),
                     reinterpret_cast<const char*>(text.Bytes()));
        return 1;
    }
    return 0;
}
