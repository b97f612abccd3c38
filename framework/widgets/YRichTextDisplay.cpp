/*
 * Hands markup from any thread to the user-interface thread through one locked slot, where a newer
 * text replaces one not yet shown.
 */
#include "framework/widgets/YRichTextDisplay.h"

#include "framework/graphics/YWindows.h"
#include "framework/widgets/YContent.h"

YRichTextDisplay::YRichTextDisplay(YControl* parent, const YString& identifier, int32_t preferredWidth,
                                   int32_t preferredHeight)
    : YStatic(parent, identifier, YContent(YString()), true), mPreferredWidth(preferredWidth),
      mPreferredHeight(preferredHeight)
{
    mArrived.Connect(this, &YRichTextDisplay::ApplyPending);
}

void YRichTextDisplay::GetDefaultSize(int32_t& width, int32_t& height)
{
    width = ScaleX(mPreferredWidth);
    height = ScaleY(mPreferredHeight);
}

void YRichTextDisplay::Show(const YString& markup)
{
    {
        YScopedLock hold(&mLock);
        mPending = markup;
        mHasPending = true;
    }
    if (YWindows* windows = YWindows::Get())
        if (mArrived.Post(windows, YOnNotifyParams{}))
            windows->SetPendingFlag();
}

void YRichTextDisplay::ApplyPending(const YOnNotifyParams&)
{
    YString markup;
    {
        YScopedLock hold(&mLock);
        // Several Show calls may post several notifications; the first one delivered takes the
        // newest markup and the others end here.
        if (!mHasPending)
            return;
        markup = mPending;
        mHasPending = false;
    }
    // Parsing runs on the local copy after the lock is released, so a Show on another thread does
    // not wait for it.
    YContent content;
    content.Private().SetSTMLText(markup);
    SetContent(content);
    mShown = markup;
    Invalidate();
}
