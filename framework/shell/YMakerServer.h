// The maker's web server as the shell uses it: its address (a setting), the
// pages the settings menu opens, the update check and the note form. Every
// request here blocks until the server answered or the client's time-outs
// ran out; the editor runs them in a YNetworkJob.
#pragma once

#include "framework/core/YString.h"

#include <cstdint>

// The product's own version, offered updates must be greater.
inline constexpr char YOwnVersion[] = "5.05";

// host[:port] of the maker's server: the network settings' server address,
// else the host of the build's maker web address; empty when neither is set.
YString YMakerServer();
// "http://" + server + path. Throws "No server of the maker is configured."
// when there is none.
YString YMakerAddress(const YString& path);
// The pages of the settings menu.
YString YProductPageAddress(const YString& productName);
YString YTutorialsAddress();
YString YDownloadPageAddress(const YString& productName);

// The maker's support mail address (a setting of the build); empty when
// none is set.
YString YSupportMailAddress();

// The web and mail actions of the settings menu: the desktop opens the
// product page, the tutorials page, the download page or a mail to support
// with the product name as subject. Only http and https addresses are
// opened. Failures throw (the editor shows them).
void YOpenProductPage(const YString& productName);
void YOpenTutorials();
void YOpenDownloadPage(const YString& productName);
void YOpenSupportMail(const YString& productName);

// Compares dotted version numbers part by part as decimal numbers ("5.10"
// after "5.9"; missing parts count as 0): negative, 0 or positive. A text
// that is not such a number is never greater than any version.
int32_t YCompareVersions(const YString& a, const YString& b);

struct YUpdateCheckResult
{
    bool newer = false;
    // The newest version the server named (empty when it knows none).
    YString version;
};

// GET "/updatecheck.php?cmd=check&product=..." on the maker's server; the
// reply's line 1 "OK" (case ignored) and line 2 the newest version. Only a
// greater version than ownVersion counts as newer. Throws YException when
// the server cannot be reached or the reply ends early.
YUpdateCheckResult YCheckForUpdate(const YString& productName, const YString& ownVersion = YString(YOwnVersion));
// The message the editor shows for a result (the question of the download
// page for a newer version).
YString YUpdateCheckMessage(const YUpdateCheckResult& result);
// The message of a failed check.
YString YUpdateCheckFailedMessage();

// Posts a note of the contact form to the maker's note script, with the
// subject product name + " (prog)" in upper case.
void YSubmitNote(const YString& productName, const YString& note, const YString& email);
