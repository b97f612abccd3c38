// libFuzzer target for the reply reader of the online preset exchange, with
// the merge into a preset document and the stamping that follow it. The
// first byte chooses what the rest is: the reply as it comes (even), or the
// bytes of the document it carries, which the target writes as the
// reply's hexadecimal digits (odd), so that the document reader is reached.
// links: YShell
// corpus: exchangereply
#include "framework/core/YException.h"
#include "framework/io/YHexaStream.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/shell/YPresetExchange.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1u << 19))
        return 0;
    YMemoryStream body;
    if (data[0] % 2 == 0) {
        body.Write(data + 1, static_cast<int32_t>(size - 1));
    } else {
        YHexaStream digits(body);
        digits.Write(data + 1, static_cast<int32_t>(size - 1));
    }
    body.Seek(0, YStream::FromStart);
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
