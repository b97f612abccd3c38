#pragma once

#include "framework/controls/YPanel.h"
#include "framework/core/YTranslate.h"
#include "framework/widgets/YStatic.h"

#include "framework/widgets/YCheckBox.h"

class YSetupWindow;

// A check box whose content is rich text.
class YMarkupCheckBox : public YCheckBox
{
public:
    YMarkupCheckBox(YControl* parent, const YString& identifier, const YString& markup, bool ticked);
};

// A page title: rich text over the page's width.
class YStaticHeader : public YStaticMultiLine
{
public:
    static constexpr int32_t MinimalWidth = 200;

    YStaticHeader(YControl* page, const YString& identifier, const YString& markup);
    void SetMarkup(const YString& markup);
    const YString& GetMarkup() const { return mMarkup; }

private:
    YString mMarkup;
};

// The base of the wizard's pages and their navigation rules. A page is
// hidden when made; the window shows one page at a time.
class YSetupPage : public YPanel
{
public:
    enum Direction
    {
        Forward,
        Backward,
    };

    YSetupPage(YSetupWindow& window, const YString& identifier);

    // Asked when the page is entered: true passes over it in that direction.
    virtual bool ShouldSkip(Direction direction) { return false; }
    virtual bool CanGoNext() { return true; }
    virtual bool CanGoBack() { return true; }
    // False hides "Exit".
    virtual bool IsExitEnabled() { return true; }
    // Asked before leaving; false keeps the page.
    virtual bool LeaveForward() { return true; }
    virtual bool LeaveBack() { return true; }
    // The wizard is left through "Exit".
    virtual void OnAbort() {}

    // Enters the page, or passes over it when it asks to be skipped. A
    // YException shows the error page and then the message.
    void Activate(Direction direction);
    void UpdateButtons();
    bool IsFirst() const;
    bool IsLast() const;

    // The navigation buttons' handlers.
    void OnNext();
    void OnPrevious();
    void OnExit();

    YSetupWindow& GetWindow() const { return mWindow; }

    YSetupPage* next = nullptr;
    YSetupPage* previous = nullptr;
    // The page ends the wizard (success, error and abort pages).
    bool final = false;

protected:
    // A title in the pages' header form (an empty title shows nothing).
    static YString HeaderForm(const YString& title);
    // A fixed instruction, translated, in the header form.
    static YString HeaderMarkup(const char* instruction) { return HeaderForm(YTranslate(instruction)); }
    // Shows the page and makes it the window's current page.
    void Enter();
    void Leave();

private:
    YSetupWindow& mWindow;
};
