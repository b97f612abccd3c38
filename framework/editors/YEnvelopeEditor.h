#pragma once

#include "framework/dialogs/YDialogWindow.h"
#include "framework/editors/YEnvelopeEditorControl.h"

class YButton;
class YGraphEditor;
class YSynchronizer;

// The modal window that edits an envelope in place with OK and Cancel: a
// graph editor "graph" with one envelope graph, the envelope presets, and
// Cancel (or any end but OK) puts back the points, ranges and the three
// switches the envelope had when the window opened. Every change the
// graph announces queues the window's notify event.
class YEnvelopeEditor : public YDialogWindow
{
public:
    // The envelope stays the caller's. When another thread evaluates it,
    // lock is the lock that guards it: every edit, the presets' loads and
    // Cancel then hold it.
    YEnvelopeEditor(const YString& identifier, const YString& caption, YEnvelope& envelope,
                    YSynchronizer* lock = nullptr);
    ~YEnvelopeEditor() override;

    int32_t ShowModal() override;

    YEnvelopeGraph& Graph() { return mGraph; }
    YGraphEditor* Editor() const { return mEditor; }
    YButton* CancelButton() const { return mCancel; }
    // Puts the backup back (the Cancel button's action).
    void Restore();

private:
    void OnCancel(const YOnClickParams&);

    YEnvelope mBackup;
    YEnvelopeGraph mGraph;
    YGraphEditor* mEditor = nullptr;
    YButton* mCancel = nullptr;
};
