/*
 * Shows the licence text from the installer's payload and holds the user back until the agreement
 * box is ticked. The constructor reads the whole text, then lays out the header, the box and the
 * read-only field; afterwards each change of the box refreshes the buttons, with CanGoNext giving
 * the condition.
 */
#include "installer/interface/YLicenceSetupPage.h"

#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/core/YEncoding.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YMultiLineEdit.h"
#include "installer/YLargeResourceLibrary.h"
#include "installer/interface/YSetupWindow.h"

#include <memory>
#include <vector>

namespace {

// The entry's bytes as UTF-8 text.
YString ReadText(YLargeResourceLibrary& library, YXmlItem& element)
{
    std::unique_ptr<YLargeResourceLibraryStream> entry(YLargeResourceLibraryStream::Open(library, element, false));
    std::vector<uint8_t> bytes;
    uint8_t block[4096];
    for (;;) {
        // A read may deliver less than a full block, so only the bytes received are appended. With
        // full blocks, 10000 bytes arrive as 4096, 4096 and 1808.
        const int32_t got = entry->Read(block, static_cast<int32_t>(sizeof block));
        if (got <= 0)
            break;
        bytes.insert(bytes.end(), block, block + got);
    }
    // Decoding waits for the last block, since a multi-byte character may straddle two blocks.
    return YEncoding::UTF8Codec::Instance.Decode(YByteData::Copy(bytes.data(), static_cast<int32_t>(bytes.size())));
}

} // namespace

YLicenceSetupPage::YLicenceSetupPage(YSetupWindow& window, const YString& identifier, YXmlItem& licence)
    : YSetupPage(window, identifier)
{
    // Read before any control is made, so a failure ends the construction early.
    const YString text = ReadText(window.GetDefinition(), licence);
    auto* header = new YStaticHeader(
        this, YString("header"),
        HeaderMarkup("Please read the following Licence Agreement. Use the scrollbar to view the rest of the agreement."));
    (new YLayoutTop(this))->AppendControl(header);
    mAgreement = new YMarkupCheckBox(this, YString("licenceagree"),
                                     licence.GetAttribute("agreetext", "I agree to the licence terms."), false);
    mAgreement->SetLayoutBorder(0, 6);
    mAgreement->OnNotify.Connect(this, &YLicenceSetupPage::OnAgreementChanged);
    (new YLayoutBottom(this))->AppendControl(mAgreement);
    mText = new YMultiLineEdit(this, YString("licenceedit"), text);
    mText->SetReadOnly(true);
    (new YLayoutVertical(this))->AppendControl(mText);
}

bool YLicenceSetupPage::CanGoNext()
{
    return mAgreement->GetCheck() == YCheckBox::On;
}

void YLicenceSetupPage::OnAgreementChanged(const YOnNotifyParams&)
{
    // The buttons are shared by all pages, so a change arriving while another page is current must
    // not touch them.
    if (GetWindow().GetCurrentPage() == this)
        UpdateButtons();
}
