#pragma once

#include "framework/controls/YControl.h"
#include "framework/io/YValue.h"

class YXmlItem;

// The push button: shows a text and raises its click event when clicked
// with the left button or with Enter. Also the switch button (toggles on
// each click, with an optional second text while switched), the member of a
// radio ring (buttons sharing one integer), the default button of a dialog
// and the dialog button that ends a modal loop with its modal value.
class YButton : public YControl
{
public:
    // YModalValue.
    static constexpr int32_t ModalNone = 0;
    static constexpr int32_t ModalOk = 1;
    static constexpr int32_t ModalCancel = 2;
    static constexpr int32_t ModalYes = 3;
    static constexpr int32_t ModalNo = 4;
    // Standard dialog button kinds.
    enum Kind : int32_t
    {
        KindOk = 0,
        KindCancel = 1,
        KindClose = 2,
        KindYes = 3,
        KindNo = 4,
        KindProcess = 5,
    };

    YButton(YControl* parent, const YString& identifier, const YString& text);
    YButton(YControl* parent, const YString& identifier, Kind kind);

    // The text shown now: the switched text while switched (when one is set).
    YString GetContentText() const;
    void SetText(const YString& text);
    YString GetText() const { return text; }
    // The standard icon of a dialog button kind (YStdIcon), -1 for none.
    int32_t GetIcon() const { return icon; }
    void SetIcon(int32_t standardIcon);

    bool IsSwitched() const;
    void SetSwitched(bool switched);
    void SetSwitchedValue(int32_t value);
    void SetUnswitchedValue(int32_t value);
    // An outside bool binds the state to it; a self-contained set reference
    // stores its value; an unset one binds back to the own state.
    void SetSwitchedVariable(const YValueRef<bool>& binding);
    void SetSwitchedContent(const YString& text);
    void ClearSwitchedContent();
    // Bold font; Enter the window leaves unhandled clicks it.
    void SetDefault();
    bool IsDefault() const { return defaultButton; }
    // Joins the ring of integer: the button follows member in the links.
    void JoinRing(int32_t* ring, YButton* member = nullptr);

    int32_t GetDrawState() override;
    void Paint(YDrawer& drawer) override;
    void PaintContent(YDrawer& drawer) override;
    intptr_t OnFrameEvent(const YSystemEvent& event) override;
    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t, int32_t, YCursor*&) override { return CursorLink; }
    void GetContentSize(int32_t& width, int32_t& height) override;
    bool SaveState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    // The base keys, then the button's own.
    void LoadProperties(YXmlItem& element) override;

    // Window coordinates of the input event.
    virtual void OnClick(int32_t x, int32_t y);
    virtual void OnPress(int32_t x, int32_t y) {}
    virtual void OnMouseRelease(int32_t x, int32_t y);
    virtual void OnKeyPress(int32_t x, int32_t y) {}
    virtual void OnKeyClick(int32_t x, int32_t y) { OnClick(x, y); }

    // "none", "ok", "cancel", "yes", "no"; anything else is none.
    static int32_t ParseModalValue(const YString& name);

    int32_t modalValue = ModalNone;
    bool switchable = false;
    bool unswitchable = false;
    YClickEvent OnButtonClick;

protected:
    bool PressedByMouse() const { return pressedByMouse; }
    bool PressedByKey() const { return pressedByKey; }

private:
    YBitmap* IconBitmap();
    void KeyDown(const YSystemEvent& event);
    void KeyUp(const YSystemEvent& event);

    YString text;
    YString switchedText;
    int32_t icon = -1;
    bool ownSwitched = false;
    bool* switchedVariable = &ownSwitched;
    int32_t* ring = nullptr;
    int32_t switchedValue = 0;
    int32_t unswitchedValue = -1;
    YButton* nextRingMember = nullptr;
    bool usesSwitchedContent = false;
    bool defaultButton = false;
    bool pressedByMouse = false;
    bool pressedByKey = false;
};

// Clicks at once on a press and then repeatedly while held: first after
// 200 ms, then each interval 0.9 times the last (truncated) down to 40 ms.
// It does not click on the release.
class YRepeaterButton : public YButton
{
public:
    YRepeaterButton(YControl* parent, const YString& identifier, const YString& text);

    void OnTimer() override;
    void OnPress(int32_t x, int32_t y) override { StartRepeat(x, y); }
    void OnKeyPress(int32_t x, int32_t y) override { StartRepeat(x, y); }
    void OnMouseRelease(int32_t, int32_t) override { StopRepeat(); }
    void OnKeyClick(int32_t, int32_t) override { StopRepeat(); }

    // The interval of the running timer (milliseconds).
    int32_t GetInterval() const { return interval; }
    bool IsRepeating() const { return repeating; }

    int32_t minimalInterval = 40;
    int32_t firstDelay = 200;

private:
    void StartRepeat(int32_t x, int32_t y);
    void StopRepeat();

    int32_t interval = 0;
    bool repeating = false;
};
