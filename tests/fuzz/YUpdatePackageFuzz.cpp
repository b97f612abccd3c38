// libFuzzer target for a downloaded update package: the signature record at
// its end, then the signed library and its "updateinformation". The first
// byte chooses how the rest arrives: as it is, signed with the maker's key
// (the library reader then runs on the bytes), or signed with another key.
// Beyond no crash: only a package signed with the maker's key is read, and
// then what is read is its "updateinformation"; a package changed after
// signing is refused.
// links: YInstaller
// corpus: updatepackage
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "installer/YSignature.h"
#include "installer/YUpdateSession.h"
#include "installer/YUpdateSettings.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <sodium.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct Keys
{
    YSignature::PublicKey makerPublic{};
    YSignature::SecretKey makerSecret{};
    YSignature::PublicKey otherPublic{};
    YSignature::SecretKey otherSecret{};
};

// Both pairs from fixed seeds: an input then signs to the same bytes in
// every run, and a finding reproduces in another process.
void SeededKeyPair(uint8_t seedByte, YSignature::PublicKey& publicKey, YSignature::SecretKey& secretKey)
{
    unsigned char seed[crypto_sign_SEEDBYTES];
    std::memset(seed, seedByte, sizeof seed);
    YFuzzExpect(sodium_init() >= 0 && crypto_sign_seed_keypair(publicKey.data(), secretKey.data(), seed) == 0,
                "no key pair");
}

const Keys& TheKeys()
{
    static const Keys keys = [] {
        Keys made;
        SeededKeyPair(0x4d, made.makerPublic, made.makerSecret);
        SeededKeyPair(0x6f, made.otherPublic, made.otherSecret);
        YUpdateSettings settings = YGetUpdateSettings();
        settings.publicKey = made.makerPublic;
        settings.hasPublicKey = true;
        YSetUpdateSettings(settings);
        return made;
    }();
    return keys;
}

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

std::string Signed(const std::string& content, const YSignature::SecretKey& key)
{
    YMemoryStream stream;
    if (!content.empty())
        stream.Write(content.data(), static_cast<int32_t>(content.size()));
    YSignature::AppendRecord(stream, YSignature::Kind::Package, key);
    return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.Size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 18))
        return 0;
    const Keys& keys = TheKeys();
    const uint8_t mode = data[0] % 3;
    const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
    YXmlItem information;
    if (mode == 0) {
        // Unsigned bytes carry a valid record of the maker only by chance
        // beyond any fuzzer's reach.
        YFuzzExpect(!Read(content, information), "an unsigned package was read");
    } else if (mode == 2) {
        YFuzzExpect(!Read(Signed(content, keys.otherSecret), information), "a package of another key was read");
    } else {
        const std::string package = Signed(content, keys.makerSecret);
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
