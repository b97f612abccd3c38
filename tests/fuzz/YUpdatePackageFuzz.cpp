// libFuzzer target for a downloaded update package: the signature record at
// its end, then the signed library and its "updateinformation". The first
// byte chooses how the rest arrives: as it is, signed with the maker's key
// (the target's own; the library reader then runs on the bytes), signed
// with another key, or built by the library writer from its parts and
// signed with the maker's key (so that the index behind the library's digest
// is reached). Beyond no crash: only a package signed with the maker's key
// is read, and then what is read is its "updateinformation" (for a built
// one, the same as the library read on its own gives); a package changed
// after signing is refused.
// links: YInstaller
// corpus: updatepackage
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/YSignature.h"
#include "installer/YUpdateSession.h"
#include "installer/YUpdateSettings.h"
#include "tests/fuzz/YInstallerFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Whether the package is read; the information it gave.
bool Read(const std::string& bytes, YXmlItem& information)
{
    YMemoryStream package;
    package.AttachData(bytes.data(), static_cast<int32_t>(bytes.size()));
    try {
        YUpdateSession::ReadVerifiedInformation(package, information);
        return true;
    } catch (const YException&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 18))
        return 0;
    const YFuzzKeys& keys = YFuzzTheKeys();
    const uint8_t mode = data[0] % 4;
    const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
    YXmlItem information;
    if (mode == 0) {
        // Unsigned bytes carry a valid record of the maker only by chance
        // beyond any fuzzer's reach.
        YFuzzExpect(!Read(content, information), "an unsigned package was read");
    } else if (mode == 2) {
        YFuzzExpect(!Read(YFuzzSigned(content, YSignature::Kind::Package, keys.otherSecret), information), "a package of another key was read");
    } else if (mode == 3) {
        const std::string built = YFuzzBuiltLibrary(data + 1, size - 1);
        YMemoryStream alone;
        alone.AttachData(built.data(), static_cast<int32_t>(built.size()));
        YLargeResourceLibrary library;
        YXmlItem* expected = nullptr;
        try {
            library.Load(alone);
            expected = library.GetRoot().FindSubItem("updateinformation");
        } catch (const YException&) {
        }
        const bool read = Read(YFuzzSigned(built, YSignature::Kind::Package, keys.makerSecret), information);
        YFuzzExpect(read == (expected != nullptr), "a signed library reads otherwise than on its own");
        if (read)
            YFuzzExpect(YFuzzDocumentBytes(information) == YFuzzDocumentBytes(*expected),
                        "a signed library gives other update information than on its own");
    } else {
        const std::string package = YFuzzSigned(content, YSignature::Kind::Package, keys.makerSecret);
        if (Read(package, information))
            YFuzzExpect(YXmlItem::SameName(information.GetName(), YString("updateinformation")),
                        "what was read is not the package's update information");
        if (!content.empty()) {
            std::string changed = package;
            changed[content.size() / 2] = static_cast<char>(changed[content.size() / 2] ^ 0x01);
            YXmlItem ignored;
            YFuzzExpect(!Read(changed, ignored), "a package changed after signing was read");
        }
    }
    return 0;
}
