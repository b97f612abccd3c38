// libFuzzer target for the reply reader of the online preset exchange, with
// the merge into a preset document and the stamping that follow it.
// links: YShell
// corpus: exchangereply
#include "framework/core/YException.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/shell/YPresetExchange.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    YMemoryStream body;
    body.AttachData(data, static_cast<int32_t>(size));
    YPresetTreeLimits limits;
    limits.maxDocumentBytes = 1 << 20;
    limits.maxPresetBytes = 1 << 16;
    YXmlItem received;
    try {
        YPresetExchange::ReadReceiveReply(body, received, limits);
    } catch (const YException&) {
        return 0;
    }
    YXmlItem local(YString("presets"));
    YXmlItem* folder = local.AddSubItem(YString("Directory"));
    folder->SetAttribute(YString("Name"), YString("Bass"));
    folder->AddSubItem(YString("preset"))->SetAttribute(YString("name"), YString("Sub"));
    try {
        YPresetExchange::MergeReceivedPresets(local, received, 7);
        YPresetExchange::StampExchangeIndex(local, false, YString("0"));
    } catch (const YException&) {
    }
    body.Seek(0, YStream::FromStart);
    try {
        YPresetExchange::IsSendAccepted(body);
    } catch (const YException&) {
    }
    return 0;
}
