// The oscillator's own editor controls: the signal graph of the drawn shape
// and the piano that picks the note.
#include "plugins/tessari/TessariAudioEffectPlugin.h"

#include "framework/controls/YControl.h"
#include "framework/controls/YLayoutClient.h"
#include "framework/core/YSynchronizer.h"
#include "framework/editors/YSignalGeneratorEditor.h"
#include "framework/graphics/YControlInvalidator.h"
#include "framework/plugin/YPluginCallRecord.h"
#include "framework/widgets/YPiano.h"

namespace
{
// Where the piano opens: the octave labelled 0 at the left edge (110
// pixels per octave).
constexpr int32_t PianoScrollPosition = 200;
} // namespace

// Repaints the piano for the invalidator; the audio thread only marks it.
class TessariAudioEffectPlugin::PianoRepaint : public YRepaintTarget
{
public:
    YPoint GetEffectiveSize() override { return piano != nullptr ? piano->GetEffectiveSize() : YPoint{0, 0}; }
    void InvalidateRect(const YRect& rect) override
    {
        if (piano != nullptr)
            piano->InvalidateRect(rect);
    }
    YPiano* piano = nullptr;
};

// The change handler of both controls.
class TessariAudioEffectPlugin::EditorEvents : public YEventTarget
{
public:
    explicit EditorEvents(TessariAudioEffectPlugin& effect) : effect(effect) {}
    void OnChanged(const YOnNotifyParams&) { effect.OnEditorChanged(); }
    TessariAudioEffectPlugin& effect;
};

TessariAudioEffectPlugin::EditorParts::EditorParts(TessariAudioEffectPlugin& effect)
    : repaint(std::make_unique<PianoRepaint>()), events(std::make_unique<EditorEvents>(effect)),
      invalidator(std::make_unique<YControlInvalidator>())
{
}

TessariAudioEffectPlugin::EditorParts::~EditorParts()
{
    invalidator->SetControl(nullptr);
}

void TessariAudioEffectPlugin::CreateEditor(void* areas)
{
    // The first word of the (user area, side area) pair opening the editor
    // hands over.
    YControl* parent = areas != nullptr ? *static_cast<YControl* const*>(areas) : nullptr;
    if (parent == nullptr)
        return;
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    auto* layout = new YLayoutVertical(parent);
    auto* graph = new YSignalGeneratorEditor(parent, "signaleditor", &generator);
    graph->OnNotify.Connect(editorParts.events.get(), &EditorEvents::OnChanged);
    graph->SetHelp(YString("<name>Signal graph</name> defines oscillator shape."));
    layout->AddControl(graph);
    editor = graph;

    auto* piano = new YPiano(parent, "piano", false);
    piano->BindSelectedKey(YValueRef<int32_t>::At(&note));
    piano->OnNotify.Connect(editorParts.events.get(), &EditorEvents::OnChanged);
    piano->SetLayoutRatio(piano->GetLayoutRatioX(), 0);
    piano->SetScrollPosition(PianoScrollPosition);
    layout->AddControl(piano);
    editorParts.repaint->piano = piano;
    editorParts.invalidator->SetControl(editorParts.repaint.get());
}

void TessariAudioEffectPlugin::DestroyEditor(void*)
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    editorParts.invalidator->SetControl(nullptr);
    editorParts.repaint->piano = nullptr;
    editor = nullptr;
}

void TessariAudioEffectPlugin::RedrawPiano()
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    editorParts.invalidator->InvalidateAll();
}

YPiano* TessariAudioEffectPlugin::Piano() const
{
    return editorParts.repaint->piano;
}

void TessariAudioEffectPlugin::OnEditorChanged()
{
    // Host operation 1: an edit happened (no host handles it so far).
    YPluginCallRecord record;
    CallHost(1, &record);
    Update();
}
