#pragma once

#include "framework/controls/YWindow.h"
#include "framework/core/YString.h"
#include "framework/graphics/YBitmap.h"
#include "installer/YPathMacros.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class YButton;
class YInfoSetupPage;
class YLargeResourceLibrary;
class YLayoutSwitch;
class YSetupPage;
class YStream;
class YStringList;

// What the wizard asks of the system beyond the definition; tests supply
// their own forms.
struct YSetupWindowServices
{
    // Runs a program, document or address, waiting for its end when told;
    // throws a YException when it cannot start. Default: YExecute.
    std::function<void(const YString& file, const YStringList* arguments, const YString& folder, bool wait)> execute;
    // The running program without its payload, for the installed setup program.
    std::function<std::unique_ptr<YStream>()> programImage;
    // The system folders of the path macros (null: the system's).
    YPathMacros::FolderSource folders = nullptr;
    // Whether the system runs 64-bit programs. Default: YIs64BitSystem.
    std::function<bool()> is64BitSystem;
    // Lets the user choose a folder, starting at the given one; false when
    // the user cancels. Default: the folder chooser window.
    std::function<bool(YControl& owner, const YString& start, YString& chosen)> chooseFolder;
};

// The installation wizard over a loaded payload: one window showing one
// page at a time, "< Previous", "Next >" and "Exit" below. Its modal result
// is 1 when the user went past the last page and 2 when the user closed a
// final page. Removes earlier products named by the definition first.
class YSetupWindow : public YWindow
{
public:
    static constexpr int32_t DefaultWidth = 750;
    static constexpr int32_t DefaultHeight = 400;
    static constexpr int32_t ResultFinished = 1;
    static constexpr int32_t ResultLeft = 2;

    // Builds the whole window; a YException (a missing required attribute,
    // an unreadable licence or image) is passed on.
    YSetupWindow(YLargeResourceLibrary& definition, YSetupWindowServices services);
    ~YSetupWindow() override;

    // A close request acts as "Exit".
    bool QueryClose() override;

    YXmlItem& GetRoot() const;
    YLargeResourceLibrary& GetDefinition() const { return mDefinition; }
    const YSetupWindowServices& GetServices() const { return mServices; }
    const YString& GetInstallationName() const { return mInstallationName; }

    // Pages: the chain in order, then the abort and the error page.
    const std::vector<YSetupPage*>& GetPages() const { return mPages; }
    YSetupPage* GetCurrentPage() const { return mCurrentPage; }
    void SetCurrentPage(YSetupPage* page) { mCurrentPage = page; }
    YInfoSetupPage& GetErrorPage() const { return *mErrorPage; }
    YInfoSetupPage& GetAbortPage() const { return *mAbortPage; }
    YButton& GetNextButton() const { return *mNextButton; }
    YButton& GetPreviousButton() const { return *mPreviousButton; }
    YButton& GetExitButton() const { return *mExitButton; }
    // Shows one page of the switch layout, or none.
    void ShowPage(YSetupPage* page);

    // Path macros: the system folders (64-bit form when the flag is set),
    // then the directories the processing page adds.
    void CreatePathMacros();
    YString ExpandPathMacros(const YString& text) const;
    YPathMacros& GetPathMacros() { return mMacros; }

    // The installation state the pages set.
    YString chosenConfiguration;
    int32_t setupFlag = 1;
    int32_t x64Flag = 0;
    int32_t administratorFlag = 0;
    // Set by the installation thread once the setup program is installed.
    YString installedSetupProgram;

private:
    void OnNextClick(const YOnClickParams& params);
    void OnPreviousClick(const YOnClickParams& params);
    void OnExitClick(const YOnClickParams& params);
    void RemoveEarlierProducts();
    void AddPage(YSetupPage* page, bool linked);

    YLargeResourceLibrary& mDefinition;
    YSetupWindowServices mServices;
    YBitmap mLeftImage;
    YBitmap mTopImage;
    std::vector<YSetupPage*> mPages;
    YButton* mExitButton = nullptr;
    YButton* mNextButton = nullptr;
    YButton* mPreviousButton = nullptr;
    YInfoSetupPage* mErrorPage = nullptr;
    YInfoSetupPage* mAbortPage = nullptr;
    YSetupPage* mCurrentPage = nullptr;
    YString mInstallationName;
    YPathMacros mMacros;
    YLayoutSwitch* mSwitch = nullptr;
};
