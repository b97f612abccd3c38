// The setup program built for the tests that drive it: the maker's public
// key is the one the driving test made, handed over in Y_TEST_UPDATE_KEY
// (64 hexadecimal digits) before anything is verified.
#include "installer/YSignature.h"
#include "installer/YUpdateSettings.h"

#include <cstdlib>

namespace {

const bool TestKeySet = [] {
    const char* hex = std::getenv("Y_TEST_UPDATE_KEY");
    if (hex == nullptr)
        return false;
    YUpdateSettings settings = YGetUpdateSettings();
    settings.hasPublicKey = YSignature::FromHex(YString(hex), settings.publicKey.data(), YSignature::PublicKeySize);
    YSetUpdateSettings(settings);
    return settings.hasPublicKey;
}();

} // namespace
