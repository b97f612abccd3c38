/*
 * Keeps one settings object for the whole process, filled from the build's macros on first use,
 * then read or replaced as a whole under one mutex. Readers get their own copy by value.
 */
#include "installer/YUpdateSettings.h"

#include "framework/core/YStringUtilities.h"

#include <cstdint>
#include <mutex>

#ifndef Y_UPDATE_SERVER
#define Y_UPDATE_SERVER ""
#endif
#ifndef Y_UPDATE_WEB_ADDRESS
#define Y_UPDATE_WEB_ADDRESS ""
#endif
#ifndef Y_UPDATE_PUBLIC_KEY
#define Y_UPDATE_PUBLIC_KEY ""
#endif

namespace {

YUpdateSettings BuiltSettings()
{
    YUpdateSettings settings;
    settings.serverAddress = YString(Y_UPDATE_SERVER);
    settings.webAddress = YString(Y_UPDATE_WEB_ADDRESS);
    settings.hasPublicKey =
        YSignature::FromHex(YString(Y_UPDATE_PUBLIC_KEY), settings.publicKey.data(), YSignature::PublicKeySize);
    return settings;
}

std::mutex& SettingsLock()
{
    static std::mutex lock;
    return lock;
}

YUpdateSettings& Settings()
{
    static YUpdateSettings settings = BuiltSettings();
    return settings;
}

} // namespace

YUpdateSettings YGetUpdateSettings()
{
    // The guard lives until the return value has been made, so a reader cannot see a half replaced
    // state.
    std::lock_guard<std::mutex> guard(SettingsLock());
    return Settings();
}

void YSetUpdateSettings(const YUpdateSettings& settings)
{
    std::lock_guard<std::mutex> guard(SettingsLock());
    Settings() = settings;
}
