/*
 * Wraps a graph editor and one envelope graph into a control, and builds the preset callbacks that
 * other envelope windows use too. The control owns the graph but only borrows the envelope, and
 * passes the graph's changes on as its notify event.
 */
#include "framework/editors/YEnvelopeEditorControl.h"

#include "framework/editors/YEnvelopeGraphMenu.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/styles/YStyleTypes.h"

YEnvelopeEditorControl::YEnvelopeEditorControl(YControl* parent, const YString& identifier, YEnvelope* envelope)
    : YEnvelopeEditorControl(parent, identifier, envelope, YString("yenvelope"), false)
{
}

YEnvelopeEditorControl::YEnvelopeEditorControl(YControl* parent, const YString& identifier, YEnvelope* envelope,
                                               const YString& presetKey, bool namedPresets, bool presetMenu)
    : YControl(parent, identifier)
{
    mEditor = new YGraphEditor(this, "Graph");
    mEditor->SetControlType(YControlTypeNoBackground);
    mEditor->SetMinimalClientSize(300, 200);
    SetClientControl(mEditor);
    SetEnvelope(envelope);
    mGraph.onChange = [this] { PostNotify(); };
    mEditor->AddGraph(&mGraph, true);
    YAttachEnvelopeMenu(*mEditor, mGraph);
    YPresetBarOwner presets = YEnvelopePresets(mGraph, presetKey, namedPresets);
    // YEnvelopePresets leaves the menu switch alone, so it is set on the result before the bar is
    // built.
    presets.menu = presetMenu;
    YAddPresetBar(*this, presets);
}

// The callbacks hold a reference to the graph, which must therefore outlive whatever keeps the
// returned owner.
YPresetBarOwner YEnvelopePresets(YEnvelopeGraph& graph, const YString& key, bool named)
{
    YPresetBarOwner owner;
    owner.key = key;
    owner.named = named;
    owner.load = [&graph](YXmlItem& preset) { return graph.LoadPreset(preset); };
    owner.store = [&graph](YXmlItem& preset) { return graph.StorePreset(preset); };
    return owner;
}

YEnvelopeEditorControl::~YEnvelopeEditorControl()
{
    // The graph editor, a child, still refers to the graph while it goes.
    DeleteChildren(0);
}

void YEnvelopeEditorControl::SetEnvelope(YEnvelope* envelope)
{
    // Null is replaced by an empty envelope owned by the graph, because the graph's methods use
    // their envelope without a null check.
    if (envelope != nullptr)
        mGraph.SetPoints(envelope, false);
    else
        mGraph.ResetPoints();
    SetEnabled(envelope != nullptr);
}
