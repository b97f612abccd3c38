// The plug-in's editor as the host adapters see it: creating it on demand
// (with the window manager and the editor update thread), preparing it for a
// host, resizing it on the plug-in's request, and its end with the plug-in.
#include "framework/core/YException.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/graphics/YWindows.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YAudioPlugin.h"
#include "framework/plugin/YAutomationUpdateRequestThread.h"
#include "framework/plugin/YPluginEditorWindow.h"

namespace {

// The process's window manager; the first editor makes it, owned by the
// module (which deletes it with itself). Null without a window module.
YWindows* EnsureWindowManager()
{
    if (YWindows* windows = YWindows::Get())
        return windows;
    auto* module = dynamic_cast<YWindowsModule*>(YGetModule());
    if (module == nullptr)
        return nullptr;
    bool created = false;
    YWindows* windows = YWindows::Create(module, nullptr, nullptr, &created);
    // Ownership is marked only when this call made the manager; one that already existed keeps its
    // owner.
    if (created)
        module->ownsWindows = 1;
    return windows;
}

} // namespace

// The base part starts the update thread, or restarts one that has stopped, and answers false
// because it makes no window. The adapter's override makes the window first, ignores this answer
// and returns true.
bool YAudioPlugin::CreateEditor()
{
    if (!updateThread)
        updateThread = std::make_unique<AutomationUpdateRequestThread>();
    if (!updateThread->IsRunning())
        updateThread->StartFor(this);
    return false;
}

// Marks the editor ready even when there is no window, which is why EmbedEditor checks both. With
// a window, the user's default size is applied before the tree is placed, so the layout uses the
// final size.
void YAudioPlugin::ShowEditor()
{
    YScopedLock hold(&editorLock);
    editorFlags[EditorReadyFlag] = 1;
    SetEditorShown(true);
    if (!editorWindow)
        return;
    editorWindow->ResetShownState();
    const YEditorSize size = ReadDefaultSize();
    if (size.width > 0)
        editorWindow->ApplyDefaultSize(YPoint{size.width, size.height});
    editorWindow->PlaceTree();
}

// Creates and shows the editor only when it is not ready yet; later calls return the same window
// untouched.
YPluginEditorWindow* YAudioPlugin::PrepareEditor()
{
    if (!IsEditorReady()) {
        if (!CreateEditor())
            return nullptr;
        ShowEditor();
    }
    return editorWindow.get();
}

YPluginEditorWindow* YAudioPlugin::EmbedEditor(void* hostWindow)
{
    // Unlike PrepareEditor this runs on each call, so embedding again also resets the shown state
    // and applies the default size again.
    if (CreateEditor())
        ShowEditor();
    if (!IsEditorReady() || !editorWindow)
        return nullptr;
    // The parent is set before the window is shown, so that it appears inside the host's window
    // from the start.
    editorWindow->SetNativeParent(hostWindow);
    SetEditorShown(true);
    editorWindow->ShowWindow();
    return editorWindow.get();
}

void YAudioPlugin::DetachEditor()
{
    if (!IsEditorReady())
        return;
    SetEditorShown(false);
    if (editorWindow) {
        // Hidden before it loses its parent, so it is not left visible on its own. The window and
        // the ready flag stay for the next EmbedEditor.
        editorWindow->HideWindow();
        editorWindow->SetNativeParent(nullptr);
    }
}

bool YAudioPlugin::ChangeEditorSize(const YEditorSize& size)
{
    // The host decides first. Without an adapter or with a refusal the window keeps its size, so
    // the two cannot disagree.
    if (hostAdapter == nullptr || !hostAdapter->ChangeEditorSize(size))
        return false;
    if (editorWindow)
        editorWindow->ResizeTo(YPoint{size.width, size.height});
    return true;
}

void YAudioPlugin::DestroyEditorWindow()
{
    // The thread was started for this plug-in, so it is stopped before the window is deleted.
    if (updateThread)
        updateThread->Stop();
    updateThread.reset();
    editorWindow.reset();
    editorFlags[EditorReadyFlag] = 0;
    SetEditorShown(false);
}

bool YAudioEffectPluginToAudioPluginAdapter::CreateEditor()
{
    if (!editorWindow) {
        YWindows* windows = EnsureWindowManager();
        // Fails before the update thread is started, so a plug-in without a window system gets
        // neither window nor thread.
        if (windows == nullptr || windows->WindowSystem() == nullptr)
            return false;
        editorWindow = std::make_unique<YPluginEditorWindow>(
            this, windows->WindowSystem(),
            YPoint{YPluginEditorWindow::DefaultWidth, YPluginEditorWindow::DefaultHeight});
        // The adapters are told once per window; a later call finds the window and goes straight
        // to the base part.
        for (int32_t i = 0; i < GetAutomationAdapterCount(); ++i)
            GetAutomationAdapter(i)->EditorCreated();
    }
    YAudioPlugin::CreateEditor();
    return true;
}
