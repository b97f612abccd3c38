#pragma once

#include "framework/core/YThread.h"
#include "framework/dialogs/YDialogWindow.h"
#include "framework/io/YXmlItem.h"

#include <array>
#include <atomic>

class YButton;
class YCheckBox;
class YMultiLineEdit;
class YSetupProgressBar;
class YSetupMessages;
class YStatic;
class YUninstallWindow;

// The removal of one installation, run once per uninstaller window: the
// note (only when the user agreed to send it), then the installed files,
// shortcuts, uninstall entry and "setup.state".
class UninstallThread : public YThread
{
public:
    UninstallThread() = default;
    ~UninstallThread() override;

    int32_t Thread() override;

    YUninstallWindow* owner = nullptr;
    // Filled by the run: failed deletions, and the message of the step that
    // stopped it (empty when it ran to the end).
    std::atomic<int32_t> failures{0};
    YString error;
};

// The installed setup program's uninstaller: asks to confirm, offers the
// reasons and a comment (sent to the maker only when the user ticks the
// send box), removes the installation in its thread and reports the outcome.
// The Update button hands over to the update manager instead.
class YUninstallWindow : public YDialogWindow
{
public:
    static constexpr int32_t ReasonCount = 7;
    // The untranslated reason texts (STML), which the note sends.
    static const std::array<const char*, ReasonCount> Reasons;

    // Reads "setup.state" from the folder (the working folder at start-up).
    // A state that cannot be read is reported through messages and leaves a
    // window whose modal run ends at once with 1; a state without "name" or
    // "mainpath" throws.
    YUninstallWindow(YControl* parent, const YString& folder, YSetupMessages& messages);
    ~YUninstallWindow() override;

    // Ends at once with 1 when the state could not be read.
    int32_t ShowModal() override;
    bool HasState() const { return mHasState; }

    void OnUninstall(const YOnClickParams& params);
    void OnUpdate(const YOnClickParams& params);
    void OnFinished(const YOnThreadNotifyParams& params);

    // The checked reasons, each followed by a line feed, two line feeds and
    // the trimmed comment; empty when neither was given.
    YString NoteText() const;
    YString NoteSubject() const;

    YCheckBox& GetReason(int32_t index) const { return *mReasons[static_cast<size_t>(index)]; }
    YCheckBox& GetSendBox() const { return *mSend; }
    YMultiLineEdit& GetComments() const { return *mComments; }
    YStatic& GetInfo() const { return *mInfo; }
    YSetupProgressBar& GetProgress() const { return *mProgress; }
    YButton& GetUninstallButton() const { return *mUninstall; }
    YButton& GetUpdateButton() const { return *mUpdate; }
    YButton& GetCancelButton() const { return *mCancel; }
    YXmlItem& GetState() { return mState; }
    const YString& GetFolder() const { return mFolder; }
    const UninstallThread& GetThread() const { return mThread; }

private:
    friend class UninstallThread;

    void Build();
    void SetInfo(const YString& text);

    YSetupMessages& mMessages;
    YString mFolder;
    YXmlItem mState;
    bool mHasState = false;
    bool mStarted = false;
    YString mName;
    YString mMainPath;
    // What the thread sends, taken in the user-interface thread.
    YString mNote;
    YStatic* mInfo = nullptr;
    YSetupProgressBar* mProgress = nullptr;
    YMultiLineEdit* mComments = nullptr;
    YCheckBox* mSend = nullptr;
    YButton* mUninstall = nullptr;
    YButton* mUpdate = nullptr;
    YButton* mCancel = nullptr;
    std::array<YCheckBox*, ReasonCount> mReasons{};
    UninstallThread mThread;
};
