#pragma once

#include "framework/core/YEvent.h"
#include "framework/core/YSynchronizer.h"
#include "framework/widgets/YStatic.h"

// A static that shows rich text (STML) an effect formats on another thread:
// Show keeps the newest markup under a lock and posts; the user-interface
// thread parses it and makes it the content. Its preferred size is given in
// style units; it takes the whole width its parent's layout gives it.
class YRichTextDisplay : public YStatic
{
public:
    YRichTextDisplay(YControl* parent, const YString& identifier, int32_t preferredWidth, int32_t preferredHeight);

    // Any thread.
    void Show(const YString& markup);
    // User-interface thread: the newest markup becomes the content.
    void ApplyPending(const YOnNotifyParams& params = YOnNotifyParams{});
    // The markup the content was last made from.
    const YString& Shown() const { return mShown; }

    void GetDefaultSize(int32_t& width, int32_t& height) override;

private:
    int32_t mPreferredWidth;
    int32_t mPreferredHeight;
    YLock mLock;
    YString mPending;
    bool mHasPending = false;
    YString mShown;
    YNotifyEvent mArrived;
};
