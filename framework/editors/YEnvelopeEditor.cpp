/*
 * Edits the caller's envelope directly in a modal window and keeps a copy taken at construction.
 * Graph changes go straight into the envelope and post the notify event; any result but OK assigns
 * the copy back under the graph's lock.
 */
#include "framework/editors/YEnvelopeEditor.h"

#include "framework/editors/YEnvelopeGraphMenu.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/editors/YSharedEnvelope.h"
#include "framework/widgets/YButton.h"

YEnvelopeEditor::YEnvelopeEditor(const YString& identifier, const YString& caption, YEnvelope& envelope,
                                 YSynchronizer* lock)
    : YDialogWindow(identifier), mBackup(envelope)
{
    SetCaption(caption, CaptionNormal);
    SetCaptionOptions(CaptionHelpButton);
    mGraph.SetPoints(&envelope, false);
    mGraph.lock = lock;
    mGraph.onChange = [this] { PostNotify(); };

    mEditor = new YGraphEditor(this, "graph");
    mEditor->AddGraph(&mGraph, true);
    mEditor->SetMinimalClientSize(300, 200);
    SetClientControl(mEditor);
    YAttachEnvelopeMenu(*mEditor, mGraph);

    AddOkCancelButtons(true);
    // The Cancel button is the last one added.
    mCancel = dynamic_cast<YButton*>(Children().back());
    if (mCancel != nullptr)
        mCancel->OnButtonClick.Connect(this, &YEnvelopeEditor::OnCancel);
    YAddPresetBar(*this, YEnvelopePresets(mGraph));
}

// The graph is a member and is destroyed before the base class, so the graph editor that refers to
// it has to be deleted here.
YEnvelopeEditor::~YEnvelopeEditor()
{
    DeleteChildren(0);
}

int32_t YEnvelopeEditor::ShowModal()
{
    const int32_t result = YDialogWindow::ShowModal();
    // Covers closing without the Cancel button. After a Cancel click this assigns the same backup
    // a second time.
    if (result != YButton::ModalOk)
        Restore();
    return result;
}

void YEnvelopeEditor::Restore()
{
    YSharedEnvelope(mGraph.GetEnvelope(), mGraph.lock).Assign(mBackup);
}

void YEnvelopeEditor::OnCancel(const YOnClickParams&)
{
    Restore();
}
