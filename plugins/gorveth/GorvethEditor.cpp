// The limiter's panel: the transfer curve with a marker at the smoothed
// input level, on linear amplitude axes in decibels.
#include "plugins/gorveth/GorvethAudioEffectPlugin.h"

#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YValueText.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/effects/YEffectEditor.h"

namespace {

// Builds the graph panel inside the host's parent control, publishes it through two member
// pointers and repaints it while both are set. Closing clears those pointers and deletes nothing
// here.
constexpr int32_t kMinimalClientWidth = 180;

} // namespace

void GorvethAudioEffectPlugin::CreateEditor(void* areas)
{
    // Without a parent control nothing is built and both pointers stay as they were.
    if (YControl* parent = YEditorParent(areas))
        BuildEditor(*parent);
}

void GorvethAudioEffectPlugin::DestroyEditor(void*)
{
    auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
    editor = nullptr;
    graphEditor = nullptr;
}

void GorvethAudioEffectPlugin::BuildEditor(YControl& parent)
{
    YGraphEditor* shapeEditor = YAddShapeEditor(parent, axis, &YVolumeToText, "");
    // Only the width changes; the height passed is the editor's own current minimum.
    shapeEditor->SetMinimalClientSize(kMinimalClientWidth, shapeEditor->GetMinimalClientHeight());
    shapeEditor->AddGraph(&transferGraph);
    shapeEditor->AddGraph(&markerGraph);
    {
        // Both pointers change under one lock, after the graphs are attached.
        auto hold = YScopedLock::YScopedLockOptional(GetLockPointer());
        graphEditor = shapeEditor;
        editor = shapeEditor;
    }
    // The inner scope has released the lock by now.
    Update();
}

void GorvethAudioEffectPlugin::ProcessUpdate()
{
    YEntryGuard("GorvethAudioEffectPlugin::ProcessUpdate", [this] {
        if (editor != nullptr && graphEditor != nullptr)
            graphEditor->Invalidate();
    });
}
