// The wave shaper's panel: the drawn transfer curve in square-root
// amplitude coordinates, edited in place.
#include "plugins/xandril/XandrilAudioEffectPlugin.h"

#include "framework/core/YSynchronizer.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/effects/YEffectEditor.h"
#include "framework/plugin/YPluginCallRecord.h"

namespace {

constexpr const char* kGraphHelp = "<name>Signal graph</name> defines the wave shaping envelope. On the X axis you can "
                                   "read source signal values and corresponding Y ones are the results.";

} // namespace

void XandrilAudioEffectPlugin::OnShapeChange()
{
    YPluginCallRecord record;
    CallHost(YPluginHostCall::Call1, &record);
    Update();
}

void XandrilAudioEffectPlugin::CreateEditor(void* areas)
{
    // Without a parent control nothing is built and graphEditor keeps its value.
    if (YControl* parent = YEditorParent(areas))
        BuildEditor(*parent);
}

void XandrilAudioEffectPlugin::DestroyEditor(void*)
{
    // Only the pointer is dropped, under the effect lock; the editor object itself is not deleted
    // here.
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    graphEditor = nullptr;
}

void XandrilAudioEffectPlugin::BuildEditor(YControl& parent)
{
    YGraphEditor* editor = YAddShapeEditor(parent, axis, &YSquaredVolumeText, kGraphHelp);
    // The graph is a member of the effect and goes in by address, so a later editor can show the
    // same graph again.
    editor->AddGraph(&shapeGraph);
    // The panel is built before the lock is taken, so audio blocks are held up only while these
    // two pointers are set.
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    shapeGraph.lock = GetLockPointer();
    graphEditor = editor;
}
