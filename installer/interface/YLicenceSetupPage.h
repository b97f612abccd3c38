#pragma once

#include "installer/interface/YSetupPage.h"

class YMultiLineEdit;
class YXmlItem;

// The licence text carried in the payload, read only; "Next >" is enabled
// only while the agreement box is ticked.
class YLicenceSetupPage : public YSetupPage
{
public:
    // Reads the licence entry whole; a YException when it cannot be read.
    YLicenceSetupPage(YSetupWindow& window, const YString& identifier, YXmlItem& licence);

    bool CanGoNext() override;

    YCheckBox& GetAgreement() const { return *mAgreement; }
    YMultiLineEdit& GetText() const { return *mText; }

private:
    void OnAgreementChanged(const YOnNotifyParams& params);

    YCheckBox* mAgreement;
    YMultiLineEdit* mText;
};
