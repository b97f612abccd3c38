/*
 * Connects the host's editor calls to the plug-in's window. The host asks for the size, opens the
 * editor inside a parent window, calls idle regularly and closes it again; key events are passed
 * on in between. Each of these calls fetches the plug-in from the adapter, which owns it, and
 * gives up when there is none. Resizing runs the other way, from the plug-in to the host.
 */
#include "framework/plugin/vst2/YAudioPluginVSTEditor.h"

#include "framework/core/YException.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/plugin/YPluginEditorKeys.h"
#include "framework/plugin/YPluginEditorWindow.h"
#include "framework/plugin/vst2/YVSTHostWindows.h"

namespace Vst2 {

namespace {

// The low byte of a host character, as the key events carry it.
constexpr int32_t CharacterMask = 0xFF;

// A size at or below the limit is reported as 0. The result is narrowed to the 16 bits of the
// host's rectangle.
VstInt16 ReportedSize(int32_t size)
{
    return static_cast<VstInt16>(size <= YAudioPluginVSTAdapter::YEditor::SmallestReportedSize ? 0 : size);
}

} // namespace

YAudioPluginVSTAdapter::YEditor::YEditor(YAudioPluginVSTAdapter* adapter) : AEffEditor(adapter), adapter(adapter)
{
}

bool YAudioPluginVSTAdapter::YEditor::getRect(ERect** result)
{
    return YEntryGuard("YAudioPluginVSTAdapter::YEditor::getRect", false, [&] {
        YAudioPlugin* plugin = adapter->GetPlugin();
        if (plugin == nullptr)
            return false;
        YPluginEditorWindow* window = plugin->PrepareEditor();
        if (window == nullptr)
            return false;
        YPoint size = window->GetSize();
        // Only the width is tested. A window this narrow is laid out first and then measured
        // again.
        if (size.x < SmallestReportedSize) {
            window->PlaceTree();
            size = window->GetSize();
        }
        // The rectangle is a member because the host receives a pointer to it and reads it after
        // this call has returned.
        rect.top = 0;
        rect.left = 0;
        rect.right = ReportedSize(size.x);
        rect.bottom = ReportedSize(size.y);
        *result = &rect;
        return true;
    });
}

bool YAudioPluginVSTAdapter::YEditor::open(void* parent)
{
    return YEntryGuard("YAudioPluginVSTAdapter::YEditor::open", false, [&] {
        systemWindow = parent;
        YAudioPlugin* plugin = adapter->GetPlugin();
        return plugin != nullptr && plugin->EmbedEditor(parent) != nullptr;
    });
}

void YAudioPluginVSTAdapter::YEditor::close()
{
    YEntryGuard("YAudioPluginVSTAdapter::YEditor::close", [&] {
        if (YAudioPlugin* plugin = adapter->GetPlugin())
            plugin->DetachEditor();
    });
}

void YAudioPluginVSTAdapter::YEditor::idle()
{
    YAudioPlugin* plugin = adapter->GetPlugin();
    if (plugin == nullptr)
        return;
    // A failure here ends the tick before window events and AfterIdle. A YException ends it
    // silently, anything else is reported.
    try {
        plugin->ProcessUpdate();
        plugin->ReportPendingLatency();
    } catch (const YException&) {
        return;
    } catch (...) {
        YReportSystemException("YAudioPluginVSTAdapter::YEditor::idle");
        return;
    }
    // Has a guard of its own, so a failing event handler does not keep AfterIdle from running.
    YEntryGuard("YWindowProc (events)", [] {
        if (YWindows* windows = YWindows::Get())
            windows->ProcessEvents();
    });
    YEntryGuard("YAudioPluginVSTAdapter::YEditor::idle", [&] { AfterIdle(); });
}

bool YAudioPluginVSTAdapter::YEditor::ProcessKey(const VstKeyCode& keyCode, bool down)
{
    YAudioPlugin* plugin = adapter->GetPlugin();
    if (plugin == nullptr || !plugin->IsEditorReady())
        return false;
    // The mask keeps the low byte: 0x141 becomes 0x41, and a negative character such as -1 becomes
    // 255.
    return ProcessVSTKeyDown(keyCode.character & CharacterMask, keyCode.virt, plugin->GetEditorWindow(), down);
}

bool YAudioPluginVSTAdapter::YEditor::onKeyDown(VstKeyCode& keyCode)
{
    return YEntryGuard("YAudioPluginVSTAdapter::YEditor::onKeyDown", false, [&] { return ProcessKey(keyCode, true); });
}

bool YAudioPluginVSTAdapter::YEditor::onKeyUp(VstKeyCode& keyCode)
{
    return YEntryGuard("YAudioPluginVSTAdapter::YEditor::onKeyUp", false, [&] { return ProcessKey(keyCode, false); });
}

} // namespace Vst2

namespace Vst2 {

bool YAudioPluginVSTAdapter::ChangeEditorSize(const YEditorSize& size)
{
    return YEntryGuard("YAudioPluginVSTAdapter::ChangeEditorSize", false, [&] {
        YPluginEditorWindow* window = plugin != nullptr ? plugin->GetEditorWindow() : nullptr;
        // Without a shown editor the host is not asked at all.
        if (window == nullptr || !plugin->IsEditorShown())
            return false;
        // A non-zero answer means the host resized its window itself; only otherwise are the
        // native windows changed directly.
        if (audioMaster != nullptr &&
            audioMaster(&cEffect, audioMasterSizeWindow, size.width, size.height, nullptr, 0.0f) != 0)
            return true;
        // Other threads' messages wait while the host's windows change.
        MessageLoopCounter count(window->WindowSystem(), false);
        return YResizeHostWindows(window->GetNativeHandle(), size.width, size.height);
    });
}

} // namespace Vst2
