#pragma once

#include "framework/controls/YControl.h"
#include "framework/styles/YStyledControl.h"

#include <functional>

class YValue;
class YXmlItem;

// The base of the controls that show and edit one value (or a range of two
// values on one scale): the shown text, stepping, positions 0..1, reset to
// the default, the typed entry, XML properties and the window state. Every
// change that alters a value refreshes the text and posts the notify event.
class YControlValue : public YControl, public YStyledControl
{
public:
    // The modal text prompt of the typed entry: called with the prompt and
    // the initial text, answers true (OK) with the edited text in text.
    using TextPrompt = std::function<bool(YControl& over, const YString& prompt, YString& text)>;

    YControlValue(YControl* parent, const YString& identifier, YValue* value, bool ownsValue,
                  YValue* maxValue = nullptr, bool ownsMaxValue = false);
    ~YControlValue() override;

    YValue* GetValue() const { return value; }
    YValue* GetMaxValue() const { return maxValue; }
    // The text the control shows.
    YString GetText() const;
    bool ChoicesEnabled() const { return choicesEnabled; }
    void SetChoicesEnabled(bool enabled) { choicesEnabled = enabled; }

    // Rebuilds the shown text (a range is put in order first) and repaints.
    virtual void Refresh();
    void OnPlaced() override;

    void StepValue(int32_t steps, bool upper);
    // The position is clamped into 0..1.
    void SetPercents(double position, bool upper);
    void ResetToDefault();
    // Asks for a new value as text over the control; OK sets it (and
    // notifies even when the text did not parse), Cancel changes nothing.
    void EditValueAsText(bool upper);

    // The base keys, then the sub-elements "value" and "maxvalue" create
    // the values by their "type" (owned by the control).
    void LoadProperties(YXmlItem& element) override;
    bool SaveState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;

    // YStyledControl: positions of the value (and the upper value).
    double GetValueFraction() override;
    void GetValueRange(double& low, double& high) override;

    // The process's text prompt (none until one is set: the dialogs library
    // installs its text-entry dialog); without one the typed entry is cancelled.
    static void SetTextPrompt(TextPrompt prompt);

    // Called at once after LoadState (the notify event is not posted).
    YNotifyEvent OnStateLoaded;

protected:
    // End, Home and the arrow keys: to the ends or one step; their key-ups
    // are taken too. False for any other key or event.
    bool HandleValueKeys(const YSystemEvent& event, bool upper);
    YValue* Chosen(bool upper) const { return upper && maxValue != nullptr ? maxValue : value; }
    // Stretches horizontally only (trackers, switchers, progress bars).
    static constexpr int32_t HorizontalOnly = ResizeX;
    // A drag that holds the (hidden) pointer where it started: after each
    // move the pointer goes back to the start point, so the drag never
    // reaches the screen's edge; where the window system cannot move it,
    // the start point follows the pointer instead.
    void HoldPointer(int32_t x, int32_t y);

    // Control coordinates where a held drag started.
    int32_t dragStartX = 0;
    int32_t dragStartY = 0;

private:
    void DeleteOwnedValues();
    void Changed();

    YValue* value;
    YValue* maxValue;
    bool ownsValue;
    bool ownsMaxValue;
    bool choicesEnabled = true;
    YString text;
};
