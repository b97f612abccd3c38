/*
 * Fetches a signed list of updates over HTTP and works out which of them to offer for an installed
 * state. YUpdateServerAddress::FromState supplies host, port and a path prefix, to which Download
 * appends the query. LoadIndex downloads the reply into memory, and ReadIndex checks its signature
 * before any of it is parsed. YUpdateOffer::Build then sorts the entries into updates and packages
 * by comparing them with the state, and the summary and text functions prepare the result for
 * display. Entries keep a pointer to their index item, so the index tree must outlive the use of
 * that pointer.
 */
#include "installer/YUpdateIndex.h"

#include "framework/core/YDateTime.h"
#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YHTTPStream.h"
#include "framework/io/YMemoryStream.h"
#include "installer/YSignature.h"
#include "installer/YSizeStream.h"
#include "installer/YUpdateSettings.h"

#include <algorithm>
#include <limits>

namespace {

// host[:port] into its parts; the port is 80 when none (or no valid one) is given.
void SplitHostPort(const YString& text, YString& host, uint16_t& port)
{
    host = text;
    port = 80;
    const int32_t colon = text.FindReverse(u':');
    if (colon < 0)
        return;
    const YString digits = text.Mid(colon + 1, text.Length());
    int32_t used = 0;
    const int64_t value = YString::ToInt64(digits, 10, &used);
    host = text.Mid(0, colon);
    // All characters after the last colon must be digits of a number in range. "host:8080" gives
    // port 8080, while "host:99999" and "host:80x" keep port 80; the host is cut at the colon in
    // all three cases.
    if (used == digits.Length() && value > 0 && value <= 65535)
        port = static_cast<uint16_t>(value);
}

YString ConnectionMessage()
{
    YFormat format(YTranslate("Could not connect to the update server. The computer probably does not have internet "
                              "access. Please check {0} for potential updates."));
    format.ArgString(YGetUpdateSettings().webAddress);
    return format.GetString();
}

bool ValidTime(const YDateTime& t)
{
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour < 24 && t.minute < 60 &&
           t.second < 60;
}

// Sizes are never negative; an index may still give sums past the range, which stop at its end.
int64_t AddSize(int64_t total, int64_t size)
{
    // The comparison is made before adding, so the addition itself cannot overflow. This relies on
    // both values being non-negative.
    return size > std::numeric_limits<int64_t>::max() - total ? std::numeric_limits<int64_t>::max() : total + size;
}

} // namespace

YUpdateServerAddress YUpdateServerAddress::FromState(YXmlItem& stateRoot)
{
    YUpdateServerAddress address;
    // An address in the state takes precedence over the configured server. "host:8080/dir" gives
    // the path "/dir/?", and "host" alone gives "/?".
    if (stateRoot.HasAttribute("updateaddress")) {
        const YString text = stateRoot.GetAttribute("updateaddress");
        const int32_t slash = text.Find(u'/');
        const YString host = slash < 0 ? text : text.Mid(0, slash);
        address.path = slash < 0 ? YString() : text.Mid(slash, text.Length());
        SplitHostPort(host, address.host, address.port);
        if (address.path.IsEmpty() || address.path.UnitAt(address.path.Length() - 1) != u'/')
            address.path.AppendLiteral("/");
        address.path.AppendLiteral("?");
    } else {
        const YString server = YGetUpdateSettings().serverAddress;
        if (!stateRoot.HasAttribute("id") || server.IsEmpty())
            YThrowText(YTranslate("Sorry. This software does not support automatic updates."));
        SplitHostPort(server, address.host, address.port);
        // This path ends in "&" and the other one in "?", so a query such as "op=getindex" can be
        // appended directly in both cases. Encoding the id keeps characters such as "&" in it from
        // splitting the query.
        address.path = YString("/downloadupdate/?name=") + YHTTPStream::PercentEncode(stateRoot.GetAttribute("id")) +
                       YString("&");
    }
    // Covers both ways of finding the host, for instance an address text that begins with "/".
    if (address.host.IsEmpty())
        YThrowText(YTranslate("Sorry. This software does not support automatic updates."));
    return address;
}

void YUpdateClient::Download(const YString& query, YStream& output, const Progress& progress, int64_t limit)
{
    if (progress)
        progress(0, 100);
    YHTTPStream http;
    // The caller's bound is checked here, with its own message.
    if (limit >= 0)
        http.SetReplyBodyLimit(0);
    bool success = false;
    try {
        http.Get(mAddress.host, mAddress.path + query, YHTTPFields(), mAddress.port);
        success = http.SendRequest(Redirects);
    } catch (const YException&) {
        // An exception while connecting or sending becomes the connection message, whereas a
        // request that returns false gets the separate message below.
        YThrowText(ConnectionMessage());
    }
    if (!success)
        YThrow("Could not download a file from the update server.");
    // The announced length allows a refusal before anything is written. The test in the loop
    // counts the bytes received and so does not depend on that announcement.
    if (limit >= 0 && http.GetContentLength() > limit)
        YThrow("The update is larger than the update index states.");
    uint8_t block[BlockSize];
    int64_t done = 0;
    for (;;) {
        const int32_t got = http.Read(block, BlockSize);
        if (got <= 0)
            break;
        // Tested before writing, so the output never gets more than limit bytes: with limit 100
        // and 90 done, a block of 11 throws. The earlier blocks are already in the output then,
        // and the caller has to deal with them.
        if (limit >= 0 && got > limit - done)
            YThrow("The update is larger than the update index states.");
        output.Write(block, got);
        done += got;
        if (progress)
            progress(done, http.GetContentLength());
    }
}

void YUpdateClient::LoadIndex(YXmlItem& index)
{
    YMemoryStream reply;
    Download(YString("op=getindex"), reply);
    ReadIndex(reply, index);
}

void YUpdateClient::ReadIndex(YStream& reply, YXmlItem& index)
{
    const YUpdateSettings settings = YGetUpdateSettings();
    // Without a configured public key the length is -1, so the index is refused just like one with
    // a bad signature.
    const int64_t length = settings.hasPublicKey
                               ? YSignature::VerifiedLength(reply, YSignature::Kind::Index, settings.publicKey)
                               : -1;
    if (length < 0)
        YThrow("The update index is not signed by the maker. Please try again later.");
    reply.Seek(0, YStream::FromStart);
    // The window ends where the signed bytes end, so the parser does not see the signature record.
    // It starts at the base's current position, which is why the rewind above is needed. The reply
    // stays owned by the caller.
    YSizeStream document(&reply, false, true, static_cast<uint64_t>(length));
    bool loaded = false;
    try {
        loaded = index.LoadComplete(document);
    } catch (const YException&) {
        // A parser exception and an incomplete document end in the same message below.
        loaded = false;
    }
    if (!loaded)
        YThrow("Could not connect the server. Please try again later.");
}

int64_t YUpdateTimeSeconds(const YString& text)
{
    const YDateTime time = YDateTime::Parse(text);
    // The fields are checked before the conversion, so ToSeconds only gets values within these
    // ranges.
    if (!ValidTime(time))
        YThrow("Invalid datetime format.");
    return time.ToSeconds();
}

int64_t YInstalledTimeSeconds(YXmlItem& stateRoot)
{
    // A missing or unreadable time counts as the earliest one, so that updates are offered rather
    // than held back.
    if (!stateRoot.HasAttribute("time"))
        return YEarliestTime;
    try {
        return YUpdateTimeSeconds(stateRoot.GetAttribute("time"));
    } catch (const YException&) {
        return YEarliestTime;
    }
}

YUpdateEntry YUpdateEntry::FromItem(YXmlItem& item)
{
    YUpdateEntry entry;
    entry.item = &item;
    entry.name = item.GetRequiredAttribute("name");
    entry.timeText = item.GetRequiredAttribute("time");
    // An invalid time throws here, so an entry that has been returned holds a usable number of
    // seconds.
    entry.seconds = YUpdateTimeSeconds(entry.timeText);
    // A negative size becomes 0, which DownloadLimit treats as not stated. It also keeps the sums
    // in AddSize non-negative.
    entry.size = std::max<int64_t>(YString::ToInt64(item.GetRequiredAttribute("size")), 0);
    entry.fileName = item.GetRequiredAttribute("filename");
    // A missing attribute counts as 0 and makes the entry an ordinary update; a number other than
    // 0 makes it a package.
    entry.package = YString::ToInt64(item.GetAttribute("package", YString("0"))) != 0;
    entry.description = item.GetText();
    return entry;
}

int64_t YUpdateEntry::DownloadLimit() const
{
    // A stated size is itself the limit, so a download may not exceed what the index says, and the
    // maximum caps it in both cases.
    return size > 0 ? std::min(size, YUpdateClient::MaximumPackageBytes) : YUpdateClient::MaximumPackageBytes;
}

YString YUpdateEntry::FileTitle() const
{
    // Either separator may come last. When neither occurs, both searches give -1 and the name
    // starts at 0.
    const int32_t slash = std::max(fileName.FindReverse(u'/'), fileName.FindReverse(u'\\'));
    const YString name = fileName.Mid(slash + 1, fileName.Length());
    const int32_t dot = name.FindReverse(u'.');
    // Only the last extension is removed: "dir/setup.exe" gives "setup" and "a.tar.gz" gives
    // "a.tar". A leading dot is no extension, so ".exe" stays whole.
    return dot <= 0 ? name : name.Mid(0, dot);
}

bool YIsPackageInstalled(YXmlItem& stateRoot, const YString& timeText)
{
    for (int32_t i = 0; i < stateRoot.GetSubItemCount(); ++i) {
        YXmlItem* child = stateRoot.GetSubItem(i);
        // A package is recognised by its time text alone. The texts are compared without parsing,
        // so the state must hold the time as the index writes it.
        if (YXmlItem::SameName(child->GetName(), YString("package")) &&
            YString::CompareRegion(child->GetAttribute("time"), 0, timeText, 0) == 0)
            return true;
    }
    return false;
}

void YUpdateOffer::Build(YXmlItem& indexRoot, YXmlItem& stateRoot)
{
    // Clearing first lets the same offer be built again for another index or state.
    updates.clear();
    packages.clear();
    const int64_t installed = YInstalledTimeSeconds(stateRoot);
    for (int32_t i = 0; i < indexRoot.GetSubItemCount(); ++i) {
        YXmlItem* item = indexRoot.GetSubItem(i);
        if (!YXmlItem::SameName(item->GetName(), YString("update")))
            continue;
        // An entry with a missing or invalid value throws and ends the whole build, leaving the
        // lists with what was added before it.
        YUpdateEntry entry = YUpdateEntry::FromItem(*item);
        if (entry.package) {
            // Packages are offered when the state does not list them, whatever their age. Updates
            // are offered only when strictly newer than the installed time, so the installed one
            // is not offered again. Both lists keep the order of the index.
            if (!YIsPackageInstalled(stateRoot, entry.timeText))
                packages.push_back(entry);
        } else if (entry.seconds > installed) {
            updates.push_back(entry);
        }
    }
}

YString YUpdateSizeText(int64_t bytes)
{
    // Each unit is used from ten times its size, so larger units show at least two digits: 10239
    // stays "10239 B" and 10240 becomes "10 kB". The division drops the remainder.
    if (bytes < 10240)
        return YString::FromInt64(bytes) + YString(" B");
    if (bytes < 10485760)
        return YString::FromInt64(bytes / 1024) + YString(" kB");
    if (bytes < 10737418240LL)
        return YString::FromInt64(bytes / 1048576) + YString(" MB");
    return YString::FromInt64(bytes / 1073741824LL) + YString(" GB");
}

YString YUpdateRowText(const YUpdateEntry& entry)
{
    YString description = entry.description;
    YString::ReplaceChar(description, u'\n', YString());
    YDateTime time = YDateTime::Parse(entry.timeText);
    YFormat format(YString("<tr><td valign=center width=140><center>{0}<center><i>{1}</i></td><td><justify><b>{2}</b>"
                           "</justify>{3}</td></tr>"));
    format.ArgString(YUpdateSizeText(entry.size));
    format.ArgString(time.ToText());
    format.ArgString(entry.name);
    format.ArgString(description);
    return format.GetString();
}

YString YUpdateSummary::Text() const
{
    YFormat format(YTranslate("<tr><td><p>Number of updates: {0}<p>Size: {1}</td><td><p>Number of packages: {2} of "
                              "{3}<p>Size: {4}</td><td valign=center><p><b>To download: <cred>{5}</cred></b>"));
    format.ArgInt64(updateCount);
    format.ArgString(YUpdateSizeText(updateSize));
    format.ArgInt64(packageCount);
    format.ArgInt64(packagesListed);
    format.ArgString(YUpdateSizeText(packageSize));
    // The total is added with the same capped sum, so huge stated sizes cannot turn it negative.
    format.ArgString(YUpdateSizeText(AddSize(updateSize, packageSize)));
    return format.GetString();
}

YUpdateSummary YUpdateSummary::Of(const YUpdateOffer& offer, const std::vector<bool>& packageChecked)
{
    YUpdateSummary summary;
    for (const YUpdateEntry& entry : offer.updates) {
        // Updates count without a choice; only packages depend on the check marks.
        ++summary.updateCount;
        summary.updateSize = AddSize(summary.updateSize, entry.size);
    }
    summary.packagesListed = static_cast<int32_t>(offer.packages.size());
    for (size_t i = 0; i < offer.packages.size(); ++i) {
        // The marks belong to the packages by index, so they must follow the order of
        // offer.packages. Packages beyond the end of a shorter list count as not checked.
        if (i < packageChecked.size() && packageChecked[i]) {
            ++summary.packageCount;
            summary.packageSize = AddSize(summary.packageSize, offer.packages[i].size);
        }
    }
    return summary;
}
