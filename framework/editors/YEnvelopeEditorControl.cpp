#include "framework/editors/YEnvelopeEditorControl.h"

#include "framework/editors/YEnvelopeGraphMenu.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/styles/YStyleTypes.h"

YEnvelopeEditorControl::YEnvelopeEditorControl(YControl* parent, const YString& identifier, YEnvelope* envelope)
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
    YAddPresetBar(*this, YEnvelopePresets(mGraph));
}

YPresetBarOwner YEnvelopePresets(YEnvelopeGraph& graph)
{
    YPresetBarOwner owner;
    owner.key = "yenvelope";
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
    if (envelope != nullptr)
        mGraph.SetPoints(envelope, false);
    else
        mGraph.ResetPoints();
    SetEnabled(envelope != nullptr);
}
