#pragma once

#include "installer/interface/YSetupPage.h"

#include <utility>
#include <vector>

class YCheckBox;
class YXmlItem;

// A page over an event element ("onstart", "onsuccess", "onerror",
// "onabort"): one "info" item after the other, with the "execute" items
// between them run as they come; check boxes let the user switch "execute"
// items off (and, on the success page, the update search on).
class YInfoSetupPage : public YSetupPage
{
public:
    // event may be null: the page then has nothing to show and is passed over.
    YInfoSetupPage(YSetupWindow& window, const YString& identifier, YXmlItem* event, bool offerUpdateSearch);

    // Resets to the first item, then as LeaveForward.
    bool ShouldSkip(Direction direction) override;
    // Shows the next "info" item and stays (false), or leaves when none is left.
    bool LeaveForward() override;
    // Runs the remaining actions; remaining "info" items are dropped.
    void OnAbort() override;

    // Runs the "execute" items from the cursor on and returns the next
    // "info" item, or null when the items are exhausted.
    YXmlItem* NextAction();
    // The title and the text (STML) of an "info" item.
    static std::pair<YString, YString> GetInfoTexts(YXmlItem& item, const YString& installationName);

    YStaticHeader& GetTitle() const { return *mTitle; }
    YStaticMultiLine& GetText() const { return *mText; }
    // The boxes with the elements they switch, in the order made.
    const std::vector<std::pair<YCheckBox*, YXmlItem*>>& GetBoxes() const { return mBoxes; }

private:
    void OnBoxChanged(const YOnNotifyParams& params);
    void AddBox(const YString& markup, YXmlItem& element, bool ticked);

    YStaticHeader* mTitle;
    YStaticMultiLine* mText;
    YXmlItem* mEvent;
    int32_t mCursor = 0;
    std::vector<std::pair<YCheckBox*, YXmlItem*>> mBoxes;
};
