#pragma once

#include "framework/widgets/YCheckBox.h"
#include "installer/interface/YSetupPage.h"

#include <vector>

class YXmlItem;

// Chooses one "configuration" of the definition; passed over when there is
// only one, which is then chosen all the same.
class YConfigurationSetupPage : public YSetupPage
{
public:
    YConfigurationSetupPage(YSetupWindow& window, const YString& identifier);

    bool ShouldSkip(Direction direction) override;
    bool CanGoNext() override;
    // Takes the chosen configuration's id and flags into the window; a
    // 64-bit configuration on a 32-bit system is refused.
    bool LeaveForward() override;

    const std::vector<std::pair<YCheckBox*, YXmlItem*>>& GetBoxes() const { return mBoxes; }

private:
    void OnBoxChanged(const YOnNotifyParams& params);

    YRadioGroup mGroup;
    std::vector<std::pair<YCheckBox*, YXmlItem*>> mBoxes;
};
