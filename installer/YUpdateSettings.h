#pragma once

#include "framework/core/YString.h"
#include "installer/YSignature.h"

// Settings of the update manager, the update packages and the web
// downloader. The defaults are the build's settings; tests and the program's
// start-up may replace them before any network use.
struct YUpdateSettings
{
    // The maker's update server as host[:port].
    YString serverAddress;
    // The web address named in the connection error.
    YString webAddress;
    // The maker's public key; without one every signature check fails.
    YSignature::PublicKey publicKey{};
    bool hasPublicKey = false;
};

YUpdateSettings YGetUpdateSettings();
void YSetUpdateSettings(const YUpdateSettings& settings);
