#pragma once

#include "framework/dialogs/YDialogWindow.h"
#include "framework/editors/YStepBarGraph.h"
#include "framework/editors/YStepSequence.h"
#include "framework/io/YValueNumber.h"

class YButton;
class YGraphEditor;
class YTracker;

// The modal window that edits a step sequence in place: a bar graph to
// draw the steps with the mouse, a tracker for the number of steps (2 to
// 32), presets under "StepSequence", OK and Cancel. Every change goes
// straight into the caller's count and values and queues the window's
// notify event; Cancel puts back the count and all 32 values it found.
class YStepSequencerEditor : public YDialogWindow
{
public:
    // count and values (32 of them) stay the caller's; a null count edits
    // a count of the window's own.
    YStepSequencerEditor(const YString& identifier, const YString& caption, int32_t* count, float* values);
    ~YStepSequencerEditor() override;

    // Runs the window; any end but OK (Cancel, Escape, closing) puts the
    // sequence back.
    int32_t ShowModal() override;

    // "Count" and all 32 "Item" values.
    bool StorePreset(YXmlItem& preset);
    // A stored count is held inside 2 ... 32; all 32 values are replaced.
    bool LoadPreset(YXmlItem& preset);

    YStepBarGraph& Bars() { return mBars; }
    YGraphEditor* GraphEditor() const { return mGraph; }
    YTracker* CountTracker() const { return mTracker; }
    YButton* CancelButton() const { return mCancel; }

private:
    void OnBars();
    void OnCount(const YOnNotifyParams&);
    void OnCancel(const YOnClickParams&);

    int32_t mOwnCount = 8;
    YStepSequence mSequence;
    YValueInt mCountValue;
    YStepBarGraph mBars;
    YGraphEditor* mGraph = nullptr;
    YTracker* mTracker = nullptr;
    YButton* mCancel = nullptr;
};
