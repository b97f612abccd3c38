#pragma once

#include "framework/controls/YControl.h"
#include "framework/editors/YEnvelopeGraph.h"
#include "framework/widgets/YPresetBarHook.h"

class YGraphEditor;

// The envelope presets ("yenvelope") of an envelope graph: a load posts
// the graph's change.
YPresetBarOwner YEnvelopePresets(YEnvelopeGraph& graph);

// A control that edits an envelope in place: a graph editor "Graph" with
// one envelope graph (its menu on the right button) and the envelope
// preset buttons in its caption. Every change the graph announces queues
// the control's notify event. Without an envelope it shows an empty one
// and is disabled.
class YEnvelopeEditorControl : public YControl
{
public:
    // The envelope stays the caller's and must outlive the control.
    YEnvelopeEditorControl(YControl* parent, const YString& identifier, YEnvelope* envelope);
    ~YEnvelopeEditorControl() override;

    // Another envelope (borrowed) enables the control; null shows an empty
    // one and disables it. Nothing is posted.
    void SetEnvelope(YEnvelope* envelope);

    YEnvelopeGraph& Graph() { return mGraph; }
    YGraphEditor* Editor() const { return mEditor; }

private:
    YEnvelopeGraph mGraph;
    YGraphEditor* mEditor = nullptr;
};
