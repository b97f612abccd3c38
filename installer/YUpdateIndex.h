#pragma once

#include "framework/core/YString.h"
#include "framework/io/YStream.h"
#include "framework/io/YXmlItem.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

// Where the update requests of one installation go: host, port and the
// request path prefix (ending in "?" or "&").
struct YUpdateServerAddress
{
    YString host;
    uint16_t port = 80;
    YString path;

    // From the state root: its "updateaddress" (host[:port] and a folder),
    // else the configured update server with "/downloadupdate/?name={id}&".
    // Throws "Sorry. This software does not support automatic updates."
    // when neither an address nor an "id" is there.
    static YUpdateServerAddress FromState(YXmlItem& stateRoot);
};

// The requests to the update server: one HTTP/1.0 GET each, at most five
// redirects, the reply body into a stream.
class YUpdateClient
{
public:
    static constexpr int32_t Redirects = 5;
    static constexpr int32_t BlockSize = 1024;
    // The ceiling of one update package, whatever its index entry states.
    static constexpr int64_t MaximumPackageBytes = int64_t{4} * 1024 * 1024 * 1024;
    // done and total bytes after each block.
    using Progress = std::function<void(int64_t done, int64_t total)>;

    explicit YUpdateClient(const YUpdateServerAddress& address) : mAddress(address) {}

    // Throws the connection message when the server cannot be reached and
    // "Could not download a file from the update server." when the reply is
    // not a success. With a limit (bytes; negative: the network settings'
    // bound) a longer body throws "The update is larger than the update
    // index states." before its bytes reach the output.
    void Download(const YString& query, YStream& output, const Progress& progress = {}, int64_t limit = -1);
    // "op=getindex", signature-checked, parsed. Throws "Could not connect the
    // server. Please try again later." when the reply is no signed XML.
    void LoadIndex(YXmlItem& index);
    // The signature check and parse of LoadIndex on a reply already read;
    // throws the same messages.
    static void ReadIndex(YStream& reply, YXmlItem& index);

    const YUpdateServerAddress& GetAddress() const { return mAddress; }

private:
    YUpdateServerAddress mAddress;
};

// Seconds of a release time ("2011-10-25 14:58:34"); throws "Invalid
// datetime format." when the text is not a valid date and time.
int64_t YUpdateTimeSeconds(const YString& text);
// The installed time of a state root: its "time", or the earliest possible
// when it is missing or invalid (every update is then newer).
int64_t YInstalledTimeSeconds(YXmlItem& stateRoot);
constexpr int64_t YEarliestTime = std::numeric_limits<int64_t>::min();

// One "update" element of the index.
struct YUpdateEntry
{
    YXmlItem* item = nullptr;
    YString name;
    YString timeText;
    int64_t seconds = 0;
    int64_t size = 0;
    YString fileName;
    bool package = false;
    YString description;

    // Reads the required "name", "time", "size" and "filename".
    static YUpdateEntry FromItem(YXmlItem& item);
    // The most bytes its download may have: the stated size (when there is
    // one) under the package ceiling.
    int64_t DownloadLimit() const;
    // The download key: the file name without folder and extension.
    YString FileTitle() const;
};

// The offered updates (newer than the installation) and packages (not yet
// installed) of an index, in index order.
struct YUpdateOffer
{
    std::vector<YUpdateEntry> updates;
    std::vector<YUpdateEntry> packages;

    // Throws on an entry without a required attribute or with an invalid time.
    void Build(YXmlItem& indexRoot, YXmlItem& stateRoot);
    bool IsEmpty() const { return updates.empty() && packages.empty(); }
};

// Whether the state records an installed package with this time text.
bool YIsPackageInstalled(YXmlItem& stateRoot, const YString& timeText);

// "10239 B", "10 kB", "10239 kB", "10 MB", "1 GB".
YString YUpdateSizeText(int64_t bytes);
// The list row of an entry (rich text).
YString YUpdateRowText(const YUpdateEntry& entry);

struct YUpdateSummary
{
    int32_t updateCount = 0;
    int64_t updateSize = 0;
    int32_t packageCount = 0;
    int32_t packagesListed = 0;
    int64_t packageSize = 0;

    int32_t EntriesToProcess() const { return updateCount + packageCount; }
    bool CanProcess() const { return EntriesToProcess() > 0; }
    YString Text() const;
    // All updates, and the packages whose check mark is set.
    static YUpdateSummary Of(const YUpdateOffer& offer, const std::vector<bool>& packageChecked);
};
