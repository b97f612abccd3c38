// libFuzzer target for the installation state ("setup.state" beside the
// installed setup program) as the update manager reads it, then offers a
// fixed index against it. Beyond no crash: a state is taken only with a
// "mainpath"; the offer holds exactly the index's updates newer than the
// installed time the state gave, and exactly its packages the state does
// not record.
// links: YInstaller
// corpus: setupstate
#include "framework/core/YException.h"
#include "framework/io/YXmlItem.h"
#include "installer/YUpdateIndex.h"
#include "installer/YUpdateSession.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

const char IndexText[] =
    "<index>"
    "<update name=\"Old\" time=\"2010-01-01 00:00:00\" size=\"10\" filename=\"old.exe\"/>"
    "<update name=\"Mid\" time=\"2012-06-01 12:00:00\" size=\"20\" filename=\"mid.exe\"/>"
    "<update name=\"New\" time=\"2030-01-01 00:00:00\" size=\"30\" filename=\"new.exe\"/>"
    "<update name=\"Pack\" time=\"2011-10-25 14:58:34\" size=\"40\" filename=\"pack.exe\" package=\"1\"/>"
    "<update name=\"Pack2\" time=\"2013-03-03 03:03:03\" size=\"50\" filename=\"pack2.exe\" package=\"1\"/>"
    "</index>";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    static YXmlItem& index = *[] {
        auto* made = new YXmlItem();
        YFuzzExpect(YFuzzReadDocument(reinterpret_cast<const uint8_t*>(IndexText), sizeof IndexText - 1, *made),
                    "the index does not read");
        return made;
    }();
    static const std::string path = YFuzzScratchFile("setup.state");
    YFuzzWriteFile(path, data, size);
    std::unique_ptr<YUpdateSession> session;
    try {
        session = std::make_unique<YUpdateSession>(YString::YStringCopy8Bit(YFuzzScratchFolder().c_str()));
    } catch (const YException&) {
        return 0;
    }
    YFuzzExpect(session->GetState().HasAttribute("mainpath"), "a state without a main path was taken");
    YUpdateOffer offer;
    try {
        offer.Build(index, session->GetState());
    } catch (const YException&) {
        YFuzzExpect(false, "a valid index was refused against a state");
    }
    const int64_t installed = session->GetInstalledSeconds();
    size_t newer = 0, missing = 0;
    for (int32_t i = 0; i < index.GetSubItemCount(); ++i) {
        const YUpdateEntry entry = YUpdateEntry::FromItem(*index.GetSubItem(i));
        if (entry.package)
            missing += YIsPackageInstalled(session->GetState(), entry.timeText) ? 0 : 1;
        else
            newer += entry.seconds > installed ? 1 : 0;
    }
    YFuzzExpect(offer.updates.size() == newer, "the offer's updates are not those newer than the installation");
    for (const YUpdateEntry& entry : offer.updates)
        YFuzzExpect(entry.seconds > installed && !entry.package, "an update no newer than the installation is offered");
    YFuzzExpect(offer.packages.size() == missing, "the offer's packages are not those the state lacks");
    for (const YUpdateEntry& entry : offer.packages)
        YFuzzExpect(entry.package && !YIsPackageInstalled(session->GetState(), entry.timeText),
                    "an installed package is offered");
    return 0;
}
