/*
 * Builds the maker's web and mail addresses, opens them, asks the server for a newer version and
 * sends feedback notes. The web functions go through YMakerAddress, which gets the host from
 * YMakerServer: the network settings come first, then the address built in. With neither it
 * throws, so callers must expect an exception before a page opens or a request goes out. The
 * update check reads two lines of the reply and leaves the decision to YCompareVersions.
 */
#include "framework/shell/YMakerServer.h"

#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YShell.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YHTTPStream.h"
#include "framework/io/YSocketStream.h"
#include "framework/io/YWebForm.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>
#include <vector>

#ifndef Y_MAKER_WEB_ADDRESS
#define Y_MAKER_WEB_ADDRESS ""
#endif
#ifndef Y_MAKER_MAIL_ADDRESS
#define Y_MAKER_MAIL_ADDRESS ""
#endif

namespace {

const char* const kUpdateScript = "/updatecheck.php";

// The parts of a version as numbers; false when a part is not a number.
bool VersionParts(const YString& text, std::vector<int64_t>& parts)
{
    YString trimmed = text;
    YString::Trim(trimmed);
    if (trimmed.IsEmpty())
        return false;
    // Each round takes the digits up to the next dot or the end. "5.05" gives 5 and 5, since
    // leading zeros vanish; "5..1" and "5." fail on an empty part. Parts read before a failure
    // stay in the vector, so it counts only when the result is true.
    int32_t start = 0;
    for (;;) {
        int32_t dot = trimmed.Find(u'.', start);
        const int32_t end = dot < 0 ? trimmed.Length() : dot;
        if (end == start)
            return false;
        int64_t value = 0;
        for (int32_t i = start; i < end; ++i) {
            const char16_t c = trimmed.UnitAt(i);
            // The limit is tested before the multiplication: 100000000 may still take one more
            // digit, giving at most 1000000009, far inside 64 bits.
            if (c < u'0' || c > u'9' || value > 100000000)
                return false;
            value = value * 10 + (c - u'0');
        }
        parts.push_back(value);
        if (dot < 0)
            return true;
        start = dot + 1;
    }
}

} // namespace

YString YMakerServer()
{
    const YString configured = YGetNetworkSettings().serverAddress;
    // A configured address is returned as it stands; only the built-in one is split.
    if (!configured.IsEmpty())
        return configured;
    YString host;
    YString path;
    uint16_t port = 80;
    const YString built(Y_MAKER_WEB_ADDRESS);
    if (built.IsEmpty())
        return YString();
    YSplitURL(built, host, path, port);
    // Port 80 is left out, while 8080 gives "host:8080". A path in the built-in address is
    // dropped.
    if (port != 80)
        host = host + YString(":") + YString::FromInt64(port);
    return host;
}

YString YMakerAddress(const YString& path)
{
    const YString server = YMakerServer();
    if (server.IsEmpty())
        YThrow("No server of the maker is configured.", YException::General);
    return YString("http://") + server + path;
}

YString YProductPageAddress(const YString& productName)
{
    return YMakerAddress(YString("/brackenfold/") + YString::ToLower(productName) + YString(".php"));
}

YString YTutorialsAddress()
{
    return YMakerAddress(YString("/audiotutorials/"));
}

YString YDownloadPageAddress(const YString& productName)
{
    // Encoded because the name sits in the query, where a space or an ampersand would break it.
    return YMakerAddress(YString(kUpdateScript) + YString("?cmd=redirect&product=") +
                         YHTTPStream::PercentEncode(productName));
}

YString YSupportMailAddress()
{
    return YString(Y_MAKER_MAIL_ADDRESS);
}

void YOpenProductPage(const YString& productName)
{
    YOpenURL(YProductPageAddress(productName));
}

void YOpenTutorials()
{
    YOpenURL(YTutorialsAddress());
}

void YOpenDownloadPage(const YString& productName)
{
    YOpenURL(YDownloadPageAddress(productName));
}

void YOpenSupportMail(const YString& productName)
{
    const YString address = YSupportMailAddress();
    if (address.IsEmpty())
        YThrow("No mail address of the maker is configured.", YException::General);
    YSendMail(address, productName);
}

int32_t YCompareVersions(const YString& a, const YString& b)
{
    std::vector<int64_t> left;
    std::vector<int64_t> right;
    const bool leftValid = VersionParts(a, left);
    const bool rightValid = VersionParts(b, right);
    // An unreadable version ranks below a readable one, and two unreadable ones are equal.
    if (!leftValid || !rightValid)
        return leftValid ? 1 : (rightValid ? -1 : 0);
    const size_t count = std::max(left.size(), right.size());
    for (size_t i = 0; i < count; ++i) {
        // A missing part counts as 0, so "5" equals "5.0" and lies below "5.1".
        const int64_t l = i < left.size() ? left[i] : 0;
        const int64_t r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

YUpdateCheckResult YCheckForUpdate(const YString& productName, const YString& ownVersion)
{
    YString host;
    YString path;
    uint16_t port = 80;
    // Splitting the full address separates a port written into the configured server from its
    // host.
    YSplitURL(YMakerAddress(YString(kUpdateScript)), host, path, port);
    YHTTPFields query;
    query.Append(YHTTPField{YString("cmd"), YString("check")});
    query.Append(YHTTPField{YString("product"), productName});
    YHTTPStream http;
    http.Get(host, path, query, port);
    http.SendRequest(YHTTPStream::NoRedirects);  // the maker's scripts answer themselves
    YUpdateCheckResult result;
    YString status = YStream::ReadTextLine(http);
    YString::Trim(status);
    // Without "OK" on the first line no version is read and the result goes back as constructed.
    if (!YXmlItem::SameName(status, YString("OK")))
        return result;
    result.version = YStream::ReadTextLine(http);
    YString::Trim(result.version);
    // An unreadable reply is not newer, as it ranks below or equal to ownVersion.
    result.newer = YCompareVersions(result.version, ownVersion) > 0;
    return result;
}

YString YUpdateCheckMessage(const YUpdateCheckResult& result)
{
    if (!result.newer)
        return YTranslate(YString("No new updates have been found."));
    // The text is translated with {0} still in place and filled in afterwards, so one translation
    // serves every version.
    YFormat format(
        YTranslate(YString("There is a newer version {0} available. Would you like to proceed to the download page?")));
    format.ArgString(result.version);
    return format.GetString();
}

YString YUpdateCheckFailedMessage()
{
    return YTranslate(YString("Couldn't connect to Tarnwell server. Please check your internet connection."));
}

void YSubmitNote(const YString& productName, const YString& note, const YString& email)
{
    const YString text = productName + YString(" (prog)");
    YString subject;
    // A product named "Abc" gets the subject "ABC (PROG)".
    for (int32_t i = 0; i < text.Length(); ++i)
        subject.Append(YString::FromChar(YStringUtil::YAsciiUpper(text.UnitAt(i))));
    YFeedbackForm form;
    form.note = note;
    form.email = email;
    form.SendNote(YMakerAddress(YString(YSubmissionScript)), subject, YSubmissionCheckText());
}
