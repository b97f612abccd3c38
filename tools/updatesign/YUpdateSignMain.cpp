// yupdatesign keygen PUBLIC-KEY-FILE SECRET-KEY-FILE
// yupdatesign sign package|index|installer FILE (--key-file SECRET-KEY-FILE | --key HEX) [--detached SIGNATURE-FILE]
// Makes the maker's key pair, or signs an update package, an update index
// or a downloadable installer (the signature appended, or in a file of its
// own with --detached).
#include "framework/core/YEncoding.h"
#include "framework/core/YException.h"
#include "tools/updatesign/YUpdateSign.h"

#include <cstdio>
#include <cstring>

namespace {

// The argument's bytes are read as UTF-8. strlen leaves the terminating null out of the copy, so
// it does not become part of the string.
YString FromArgument(const char* text)
{
    return YEncoding::UTF8Codec::Instance.Decode(YByteData::Copy(text, static_cast<int32_t>(std::strlen(text))));
}

int Usage()
{
    std::fprintf(stderr, "usage: yupdatesign keygen PUBLIC-KEY-FILE SECRET-KEY-FILE\n"
                         "       yupdatesign sign package|index|installer FILE (--key-file SECRET-KEY-FILE | --key HEX)"
                         " [--detached SIGNATURE-FILE]\n");
    return 2;
}

// Returns the exit status: 0 when done, 2 after a usage error. Failures thrown by the key and
// signing functions pass through to main, which turns a YException into 1.
int Run(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "keygen") == 0) {
        YWriteKeyPair(FromArgument(argv[2]), FromArgument(argv[3]));
        return 0;
    }
    // Six is the shortest signing command: program name, "sign", kind, file, one key option and
    // its value. The options therefore start at index 4.
    if (argc < 6 || std::strcmp(argv[1], "sign") != 0)
        return Usage();
    YSignature::Kind kind{};
    if (!YParseSignatureKind(FromArgument(argv[2]), kind))
        return Usage();
    const YString file = FromArgument(argv[3]);
    YSignature::SecretKey key{};
    bool haveKey = false;
    YString detached;
    // Each option takes the next argument as its value and ++i steps over it. An option left
    // without a value falls through to the usage text, and a repeated option overrides the earlier
    // one.
    for (int i = 4; i < argc; ++i) {
        if (std::strcmp(argv[i], "--key-file") == 0 && i + 1 < argc) {
            key = YReadSecretKeyFile(FromArgument(argv[++i]));
            haveKey = true;
        } else if (std::strcmp(argv[i], "--key") == 0 && i + 1 < argc) {
            key = YParseSecretKey(FromArgument(argv[++i]));
            haveKey = true;
        } else if (std::strcmp(argv[i], "--detached") == 0 && i + 1 < argc) {
            detached = FromArgument(argv[++i]);
        } else {
            return Usage();
        }
    }
    // The count alone does not prove a key was given: "sign index FILE --detached OUT" also has
    // six arguments.
    if (!haveKey)
        return Usage();
    YSignFile(file, kind, key, detached);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        return Run(argc, argv);
    } catch (const YException& e) {
        // The precision limits the output to the buffer's length, so the text needs no terminating
        // null.
        const YByteData text = YString::ToUTF8Buffer(e.Message(), false);
        std::fprintf(stderr, "yupdatesign: %.*s\n", static_cast<int>(text.Length()),
                     reinterpret_cast<const char*>(text.Bytes()));
        return 1;
    }
}
