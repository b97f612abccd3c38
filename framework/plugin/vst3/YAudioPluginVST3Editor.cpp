/*
 * Shows the plug-in's editor window inside a host: the host asks for a size, attaches the view to
 * a native parent window, sends it keys and sizes, and finally removes it. The view owns no
 * window; calls that need one get the plug-in from the adapter and the window from the plug-in,
 * and do nothing or report failure when either is missing. attachedTo, set by a successful attach
 * and cleared by Detach, decides whether there is anything to remove. The view holds a reference
 * on the adapter all its life, while the host's frame is stored in the adapter, where
 * ChangeEditorSize uses it.
 */
#include "framework/plugin/vst3/YAudioPluginVST3Editor.h"

#include "framework/core/YException.h"
#include "framework/plugin/YPluginEditorKeys.h"
#include "framework/plugin/YPluginEditorWindow.h"

#include <algorithm>
#include <cstring>

using namespace Steinberg;

namespace {

// A width or height up to and including the limit is reported as 0 instead of as a tiny real size.
int32 ReportedSize(int32_t size)
{
    return size <= YAudioPluginVST3Adapter::YEditor::SmallestReportedSize ? 0 : size;
}

} // namespace

YAudioPluginVST3Adapter::YEditor::YEditor(YAudioPluginVST3Adapter* adapter) : adapter(adapter)
{
    adapter->addRef();
}

YAudioPluginVST3Adapter::YEditor::~YEditor()
{
    // The guard stops a failing detach from skipping the two steps below. The adapter's release
    // comes last because it may destroy the adapter, which both earlier steps use.
    YEntryGuard("YAudioPluginVST3Adapter::YEditor::~YEditor", [&] { Detach(); });
    adapter->ForgetView(this);
    adapter->release();
}

tresult Y_VST3_API YAudioPluginVST3Adapter::YEditor::queryInterface(const TUID iid, void** obj)
{
    return queryInterfaces<YEditor, IPlugView>(this, iid, obj);
}

uint32 Y_VST3_API YAudioPluginVST3Adapter::YEditor::addRef()
{
    return static_cast<uint32>(++references);
}

uint32 Y_VST3_API YAudioPluginVST3Adapter::YEditor::release()
{
    // The count is copied because the object, and its counter with it, no longer exists after the
    // delete.
    int32_t left = --references;
    if (left == 0)
        delete this;
    return static_cast<uint32>(left);
}

tresult Y_VST3_API YAudioPluginVST3Adapter::YEditor::isPlatformTypeSupported(FIDString type)
{
    return type != nullptr && std::strcmp(type, kPlatformTypeHWND) == 0 ? kResultTrue : kNotImplemented;
}

tresult Y_VST3_API YAudioPluginVST3Adapter::YEditor::attached(void* parent, FIDString type)
{
    return YEntryGuard("YAudioPluginVST3Adapter::YEditor::attached", kResultFalse, [&]() -> tresult {
        // Only a window handle can be a native parent.
        if (parent == nullptr || isPlatformTypeSupported(type) != kResultTrue)
            return kResultFalse;
        YAudioPlugin* plugin = adapter->GetPlugin();
        if (plugin == nullptr || plugin->EmbedEditor(parent) == nullptr)
            return kResultFalse;
        // Recorded only after embedding succeeded, so after a failed attach removed answers
        // failure and the destructor detaches nothing.
        attachedTo = parent;
        return kResultTrue;
    });
}

void YAudioPluginVST3Adapter::YEditor::Detach()
{
    if (attachedTo == nullptr)
        return;
    // Cleared before the plug-in is called, so a nested or later call stops at the check above.
    // That is how the destructor does nothing after a normal removed.
    attachedTo = nullptr;
    if (YAudioPlugin* plugin = adapter->GetPlugin())
        plugin->DetachEditor();
}

// Success only when the view was attached and is now removed.
tresult Y_VST3_API YAudioPluginVST3Adapter::YEditor::removed()
{
    return YEntryGuard("YAudioPluginVST3Adapter::YEditor::removed", kResultFalse, [&]() -> tresult {
        if (attachedTo == nullptr)
            return kResultFalse;
        Detach();
        return kResultTrue;
    });
}

tresult Y_VST3_API YAudioPluginVST3Adapter::YEditor::onWheel(float)
{
    return kResultFalse;
}

tresult YAudioPluginVST3Adapter::YEditor::Key(char16 key, int16 keyCode, bool down)
{
    YAudioPlugin* plugin = adapter->GetPlugin();
    if (plugin == nullptr || !plugin->IsEditorReady())
        return kResultFalse;
    // kResultTrue tells the host that the editor used the key; otherwise the host may handle it
    // itself.
    return ProcessVSTKeyDown(key, keyCode, plugin->GetEditorWindow(), down) ? kResultTrue : kResultFalse;
}

tresult Y_VST3_API YAudioPluginVST3Adapter::YEditor::onKeyDown(char16 key, int16 keyCode, int16)
{
    return YEntryGuard("YAudioPluginVST3Adapter::YEditor::onKeyDown", kResultFalse,
                       [&] { return Key(key, keyCode, true); });
}

tresult Y_VST3_API YAudioPluginVST3Adapter::YEditor::onKeyUp(char16 key, int16 keyCode, int16)
{
    return YEntryGuard("YAudioPluginVST3Adapter::YEditor::onKeyUp", kResultFalse,
                       [&] { return Key(key, keyCode, false); });
}

tresult Y_VST3_API YAudioPluginVST3Adapter::YEditor::getSize(ViewRect* size)
{
    return YEntryGuard("YAudioPluginVST3Adapter::YEditor::YEditor", kResultFalse, [&]() -> tresult {
        if (size == nullptr)
            return kInvalidArgument;
        YAudioPlugin* plugin = adapter->GetPlugin();
        // A host may ask for the size before it attaches the view, so this goes through
        // PrepareEditor instead of relying on an existing window.
        YPluginEditorWindow* window = plugin != nullptr ? plugin->PrepareEditor() : nullptr;
        if (window == nullptr)
            return kResultFalse;
        YPoint current = window->GetSize();
        // Too small a width is not reported at once: PlaceTree runs and the width is read again.
        if (current.x < SmallestReportedSize) {
            window->PlaceTree();
            current.x = window->GetSize().x;
        }
        *size = ViewRect{0, 0, ReportedSize(current.x), ReportedSize(current.y)};
        return kResultTrue;
    });
}

tresult Y_VST3_API YAudioPluginVST3Adapter::YEditor::onSize(ViewRect* newSize)
{
    YEntryGuard("YAudioPluginVST3Adapter::YEditor::YEditor", [&] {
        YAudioPlugin* plugin = adapter->GetPlugin();
        if (newSize == nullptr || plugin == nullptr || !plugin->IsEditorReady())
            return;
        // Only the extent counts, not the position: a rectangle from 10, 20 to 410, 320 resizes
        // the window to 400 by 300.
        if (YPluginEditorWindow* window = plugin->GetEditorWindow())
            window->ResizeTo(YPoint{newSize->right - newSize->left, newSize->bottom - newSize->top});
    });
    return kResultFalse;
}

tresult Y_VST3_API YAudioPluginVST3Adapter::YEditor::onFocus(TBool)
{
    return kResultFalse;
}

tresult Y_VST3_API YAudioPluginVST3Adapter::YEditor::setFrame(IPlugFrame* frame)
{
    // A null frame is stored as it is, and ChangeEditorSize then refuses until a new one is set.
    adapter->SetPlugFrame(frame);
    return kResultFalse;
}

tresult Y_VST3_API YAudioPluginVST3Adapter::YEditor::canResize()
{
    return kResultTrue;
}

tresult Y_VST3_API YAudioPluginVST3Adapter::YEditor::checkSizeConstraint(ViewRect* rect)
{
    return YEntryGuard("YAudioPluginVST3Adapter::YEditor::checkSizeConstraint", kResultFalse, [&]() -> tresult {
        YAudioPlugin* plugin = adapter->GetPlugin();
        YPluginEditorWindow* window = plugin != nullptr ? plugin->GetEditorWindow() : nullptr;
        // A window is found only through a plug-in, so the window check also covers the plug-in
        // pointer used after it.
        if (rect == nullptr || window == nullptr || !plugin->IsEditorReady())
            return kResultFalse;
        YPoint minimal = window->GetMinimalSize();
        // Left and top stay put and only the far edges move out. With a minimum of 300 by 200, a
        // rectangle from 50, 50 to 250, 450 gets right 350 and keeps bottom 450.
        rect->right = std::max(rect->right, rect->left + minimal.x);
        rect->bottom = std::max(rect->bottom, rect->top + minimal.y);
        return kResultTrue;
    });
}
