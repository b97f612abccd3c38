#pragma once

#include "framework/controls/YControl.h"
#include "framework/editors/YEnvelopeGraph.h"
#include "framework/widgets/YPresetBarHook.h"

class YGraphEditor;

// The envelope presets of an envelope graph (key "yenvelope" unless
// another is given; named presets ask for a name): a load posts the graph's
// change.
YPresetBarOwner YEnvelopePresets(YEnvelopeGraph& graph, const YString& key = YString("yenvelope"),
                                 bool named = false);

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
    // The same with presets of their own (see YEnvelopePresets); with
    // presetMenu the bar's presets button shows the preset menu first.
    YEnvelopeEditorControl(YControl* parent, const YString& identifier, YEnvelope* envelope,
                           const YString& presetKey, bool namedPresets, bool presetMenu = false);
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
