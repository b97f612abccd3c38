// libFuzzer target for the update server's index: the signature record at
// its end, the index document, the offer against an installation state, the
// list rows and the summary. The first byte chooses how the rest arrives:
// as it is, signed with the maker's key (the target's own), or signed with
// another key or for another kind. Beyond no crash: only the maker's index
// is read, and it reads as the signed bytes read on their own; the offer is
// built from what was read (from the bytes themselves when they come as
// they are). Touches no file or network.
// links: YInstaller
// corpus: updateindex
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "installer/YSignature.h"
#include "installer/YUpdateIndex.h"
#include "tests/fuzz/YInstallerFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Whether the reply reads as the maker's index.
bool ReadReply(const std::string& reply, YXmlItem& index)
{
    YMemoryStream stream;
    stream.AttachData(reply.data(), static_cast<int32_t>(reply.size()));
    try {
        YUpdateClient::ReadIndex(stream, index);
        return true;
    } catch (const YException&) {
        return false;
    }
}

void Offer(YXmlItem& index)
{
    YXmlItem state("install");
    state.SetAttribute("time", "2011-10-25 14:58:34");
    state.AddSubItem("package")->SetAttribute("time", "2012-01-01 00:00:00");
    YUpdateOffer offer;
    try {
        offer.Build(index, state);
    } catch (const YException&) {
        return;
    }
    std::vector<bool> checked;
    for (const YUpdateEntry& entry : offer.packages) {
        checked.push_back(checked.size() % 2 == 0);
        YUpdateRowText(entry);
        entry.FileTitle();
    }
    for (const YUpdateEntry& entry : offer.updates) {
        YUpdateRowText(entry);
        entry.FileTitle();
    }
    YUpdateSummary::Of(offer, checked).Text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const YFuzzKeys& keys = YFuzzTheKeys();
    const uint8_t mode = data[0] % 4;
    const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);
    YXmlItem alone;
    const bool readsAlone = YFuzzReadDocument(data + 1, size - 1, alone);
    YXmlItem index;
    if (mode == 0) {
        // Unsigned bytes carry a valid record of the maker only by chance
        // beyond any fuzzer's reach.
        YFuzzExpect(!ReadReply(content, index), "an unsigned index was read");
        if (readsAlone)
            Offer(alone);
    } else if (mode == 1) {
        const bool read = ReadReply(YFuzzSigned(content, YSignature::Kind::Index, keys.makerSecret), index);
        YFuzzExpect(read == readsAlone, "a signed index reads otherwise than its bytes on their own");
        if (read) {
            YFuzzExpect(YFuzzDocumentBytes(index) == YFuzzDocumentBytes(alone),
                        "a signed index reads to another document than its bytes on their own");
            Offer(index);
        }
    } else if (mode == 2) {
        YFuzzExpect(!ReadReply(YFuzzSigned(content, YSignature::Kind::Index, keys.otherSecret), index),
                    "an index signed with another key was read");
    } else {
        YFuzzExpect(!ReadReply(YFuzzSigned(content, YSignature::Kind::Package, keys.makerSecret), index),
                    "a package signature passed for an index");
    }
    return 0;
}
