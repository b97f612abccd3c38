/*
 * A modal dialog in which the sequence, the count tracker and the bar graph all point at the same
 * count and values. An edit through one of them is therefore seen by the others at once, and the
 * handlers just need to repaint and queue the notify event. The constructor takes the backup to
 * which the sequence returns when the dialog ends without OK.
 */
#include "framework/editors/YStepSequencerEditor.h"

#include "framework/core/YTranslate.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YPresetBarHook.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YTracker.h"

// The same null test appears three times so that each user gets the same count. mOwnCount is
// declared before them and thus already holds 8 when the backup reads it.
YStepSequencerEditor::YStepSequencerEditor(const YString& identifier, const YString& caption, int32_t* count,
                                           float* values)
    : YDialogWindow(identifier), mSequence(count != nullptr ? count : &mOwnCount, values),
      mCountValue(YValueRef<int32_t>::At(count != nullptr ? count : &mOwnCount), YStepSequenceMinSteps,
                  YStepSequenceMaxSteps),
      mBars(count != nullptr ? count : &mOwnCount, values)
{
    SetCaption(caption, CaptionNormal);
    SetCaptionOptions(CaptionHelpButton);
    mCountValue.increment = 1;
    mCountValue.largestStep = 4;
    mCountValue.defaultNumber = 8;
    // Taken once, at construction: showing the same window again would still go back to this
    // state, not to the one at the later ShowModal.
    mSequence.Backup();
    mBars.minimum = -1;
    mBars.maximum = 1;
    mBars.base = 0;
    mBars.onChange = [this] { OnBars(); };

    mTracker = new YTracker(this, "Count", &mCountValue, false);
    YAddLabeledControl(*this, YContent(YTranslate("Number of steps")), *mTracker);
    mTracker->OnNotify.Connect(this, &YStepSequencerEditor::OnCount);

    mGraph = new YGraphEditor(this, "graph");
    mGraph->AddGraph(&mBars);
    mGraph->SetMinimalClientSize(300, 200);
    mGraph->Area().flags &= ~(YGraphArea::ZoomX | YGraphArea::ZoomY | YGraphArea::BottomAxis);
    // The labels show the step values, -100 % to 100 %.
    mGraph->Area().yMinimum = -1;
    mGraph->Area().yMaximum = 1;
    SetClientControl(mGraph);

    // The lookup below has to follow directly, since another child added in between would become
    // the last one. If the cast fails, OnCancel stays unconnected, but ShowModal still restores.
    AddOkCancelButtons(true);
    // The Cancel button is the last one added.
    mCancel = dynamic_cast<YButton*>(Children().back());
    if (mCancel != nullptr)
        mCancel->OnButtonClick.Connect(this, &YStepSequencerEditor::OnCancel);

    YPresetBarOwner presets;
    presets.key = "StepSequence";
    presets.load = [this](YXmlItem& preset) { return LoadPreset(preset); };
    presets.store = [this](YXmlItem& preset) { return StorePreset(preset); };
    presets.named = true;
    YAddPresetBar(*this, presets);
}

// Members are destroyed before the base class, so children left to it would outlive mBars.
YStepSequencerEditor::~YStepSequencerEditor()
{
    // The graph editor, a child, still refers to the bars while it goes.
    DeleteChildren(0);
}

void YStepSequencerEditor::OnBars()
{
    mGraph->Invalidate();
    PostNotify();
}

// The tracker edits the count through mCountValue; the bars pick up the new number at their next
// paint.
void YStepSequencerEditor::OnCount(const YOnNotifyParams&)
{
    mGraph->Invalidate();
    PostNotify();
}

int32_t YStepSequencerEditor::ShowModal()
{
    const int32_t result = YDialogWindow::ShowModal();
    // After a click on Cancel the sequence may be restored twice, here and in OnCancel; copying
    // the same backup again changes nothing.
    if (result != YButton::ModalOk)
        mSequence.Restore();
    return result;
}

void YStepSequencerEditor::OnCancel(const YOnClickParams&)
{
    mSequence.Restore();
}

bool YStepSequencerEditor::StorePreset(YXmlItem& preset)
{
    mSequence.StorePreset(preset);
    return true;
}

bool YStepSequencerEditor::LoadPreset(YXmlItem& preset)
{
    // If this throws, neither the notification nor the repaints happen. The tracker is repainted
    // too, because the count changes without passing through it.
    mSequence.LoadPreset(preset);
    PostNotify();
    mTracker->Invalidate();
    mGraph->Invalidate();
    return true;
}
