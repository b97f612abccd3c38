// libFuzzer target for the update server's index: the signature record at
// its end, the index document, the offer against an installation state, the
// list rows and the summary. Touches no file or network.
// links: YInstaller
// corpus: updateindex
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "installer/YSignature.h"
#include "installer/YSizeStream.h"
#include "installer/YUpdateIndex.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    YMemoryStream source;
    source.AttachData(data, static_cast<int32_t>(size));
    YSignature::PublicKey key{};
    key[0] = 1;
    try {
        YSignature::VerifiedLength(source, YSignature::Kind::Index, key);
    } catch (const YException&) {
    }
    source.Seek(0, YStream::FromStart);
    YXmlItem index;
    try {
        if (!index.LoadComplete(source))
            return 0;
    } catch (const YException&) {
        return 0;
    }
    YXmlItem state("install");
    state.SetAttribute("time", "2011-10-25 14:58:34");
    state.AddSubItem("package")->SetAttribute("time", "2012-01-01 00:00:00");
    YUpdateOffer offer;
    try {
        offer.Build(index, state);
    } catch (const YException&) {
        return 0;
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
    return 0;
}
