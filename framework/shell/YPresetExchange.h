// The online preset exchange with the maker's server: fetch the presets the
// maker publishes for a preset key, add those the user does not have to the
// preset file, and upload the user's own new presets, but only when the
// user agrees. One exchange is one blocking call; run it in a YNetworkJob.
#pragma once

#include "framework/core/YDateTime.h"
#include "framework/core/YString.h"
#include "framework/io/YXmlItem.h"
#include "framework/shell/YPresetManager.h"

#include <cstdint>
#include <functional>

class YControl;
class YStream;

// What an exchange asks of its caller; both run on the exchange's thread.
struct YExchangeCallbacks
{
    // Stage 0 to 5 of the exchange and the text of its progress row.
    std::function<void(int32_t stage, const YString& message)> progress;
    // Shown the document of presets about to be uploaded; only a true answer
    // uploads them. Without this callback nothing is ever uploaded.
    std::function<bool(YXmlItem& sendDocument)> confirmUpload;
};

struct YExchangeOutcome
{
    // Presets added to the preset file.
    int32_t added = 0;
    // Whether the preset file was written (an open preset window reads it
    // again then).
    bool saved = false;
    // Whether presets were uploaded.
    bool sent = false;
};

class YPresetExchange
{
public:
    static constexpr char Script[] = "/yonlinepresetexchange.php";

    // "http://" + the maker's server + the script.
    static YString DefaultAddress();
    // "OnlinePresetExchange" of the global configuration: off unless the
    // user turned it on.
    static bool IsEnabled();
    // Writes the switch into the global configuration and gives the manager
    // the exchange address when it is on, the empty text when it is off.
    static void SetEnabled(YPresetManagerBase& manager, bool on);

    // Whether an automatic exchange is due for a preset document: no
    // readable "LastOnlineExchange", one in the future, or one more than
    // intervalDays ago.
    static bool IsDue(YXmlItem& document, const YDateTime& now, int32_t intervalDays);

    // The automatic exchange of a preset window that opened with document:
    // runs one at the manager's address when it has one and one is due;
    // failures are swallowed. True when the exchange wrote the preset file,
    // so that the window reads it again (also when nothing was added, so
    // that its next save keeps the exchange's stamps).
    static bool RunAutomatic(YPresetManagerBase& manager, YXmlItem& document, const YExchangeCallbacks& callbacks);
    // An exchange for the user: on a network job under its overall deadline,
    // with a progress window over `over` whose Cancel ends it; before
    // anything is uploaded askUpload (on the user-interface thread, given
    // the presets to send) must agree. The preset file is the one of key.
    // Returns what was done (saved also after a failure that wrote the
    // file); error holds the message of a failure, else stays empty.
    using UploadQuestion = std::function<bool(YControl& over, YXmlItem& sendDocument)>;
    static YExchangeOutcome RunForUser(const YString& key, const YString& address, YControl* over,
                                       const UploadQuestion& askUpload, YString& error);
    // The question RunForUser asks by default: how many and which presets
    // would be shared; true only for "Yes".
    static bool AskUploadConsent(YControl& over, YXmlItem& sendDocument);

    // The message "Exchange now!" shows for an outcome.
    static YString ResultMessage(const YExchangeOutcome& outcome);

    // Runs one exchange for the manager's key at the address. Throws
    // YException on failure; see the table in the source for what is saved.
    static YExchangeOutcome Run(YPresetManagerBase& manager, const YString& address,
                                const YExchangeCallbacks& callbacks,
                                const YPresetTreeLimits& limits = YPresetTreeLimits());

    // The reply to "receive": hexadecimal digit pairs of a zlib or plain XML
    // preset document. The document is checked against the limits; every
    // preset in it must carry "name" and every folder "Name". Throws on
    // anything else; an empty reply leaves the document empty.
    static void ReadReceiveReply(YStream& body, YXmlItem& received, const YPresetTreeLimits& limits);
    // Whether the reply to "send" begins with the line "OK" (case ignored).
    static bool IsSendAccepted(YStream& body);

    // Adds the presets of received folder F that local folder L has no
    // preset of the same name for (case ignored), stamped with index;
    // folders L lacks are added whole. Returns the presets added.
    static int32_t MergeReceivedPresets(YXmlItem& local, YXmlItem& received, int32_t index);
    // Sets "ExchangeIndex" = index on the presets of the element and its
    // folders that have none (all of them with force). Returns the count.
    static int32_t StampExchangeIndex(YXmlItem& element, bool force, const YString& index);

private:
    // Run, filling outcome as it goes (so that a failure still tells
    // whether the file was written).
    static void Exchange(YPresetManagerBase& manager, const YString& address, const YExchangeCallbacks& callbacks,
                         const YPresetTreeLimits& limits, YExchangeOutcome& outcome);
};
