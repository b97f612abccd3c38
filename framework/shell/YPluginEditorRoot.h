// The control-tree editor of a plug-in: its root window, embedded by the
// host adapters into the host's editor area, and the editor window the
// adapters hold for it.
#pragma once

#include "framework/controls/YWindow.h"
#include "framework/plugin/YPluginEditorWindow.h"
#include "framework/styles/YStyledControl.h"

#include <functional>
#include <memory>

class YAudioPlugin;

// The root of an editor's control tree. While the plug-in's editor is shown
// every tick of its 50 ms timer runs the plug-in's display refresh and then
// the tick hook (the shell's user-interface work of the audio thread: program
// changes). The timer starts when the root is shown (it needs the native
// window).
class YPluginEditorRoot : public YWindow, public YStyledControl
{
public:
    static constexpr int32_t TimerPeriod = 50;

    YPluginEditorRoot(YAudioPlugin& plugin, const YString& identifier);

    YAudioPlugin& GetPlugin() const { return plugin; }
    // Counts the ticks that ran the refresh (for tests and hosts).
    int32_t RefreshTicks() const { return refreshTicks; }

    void OnTimer() override;
    YString GetCaptionText() override { return GetCaption(); }
    // The style's caption panel (the caption buttons) is placed first.
    void OnPlaced() override;

    std::function<void()> onTick;

private:
    YAudioPlugin& plugin;
    int32_t refreshTicks = 0;
};

// What the host adapters hold for a control-tree editor: the window
// operations of YPluginEditorWindow carried out on the root, which has the
// native window. Owns the root.
class YPluginEditorRootWindow : public YPluginEditorWindow
{
public:
    YPluginEditorRootWindow(YAudioPlugin* plugin, YWindowSystem* system, std::unique_ptr<YPluginEditorRoot> root);
    ~YPluginEditorRootWindow() override;

    YPluginEditorRoot& Root() const { return *root; }

    void SetNativeParent(void* host) override;
    void* GetNativeHandle() const override;
    void ShowWindow() override;
    void HideWindow() override;
    bool ResizeTo(YPoint size) override;
    YPoint GetMinimalSize() const override;
    // The root's size, also after the tree resized itself.
    YPoint GetSize() const override;
    void PlaceTree() override;
    void ResetShownState() override;
    bool ApplyDefaultSize(YPoint size) override;

    // Keys the host hands over go into the tree.
    intptr_t DispatchEvent(const YSystemEvent& event) override;
    // Only the tree's dirty areas; all of it when the back buffer is new.
    void PaintDirty(YBitmap& backBuffer) override;
    void MarkAllDirty() override;
    YPoint GetMousePosition() override;
    void Invalidate() override;

private:
    void TakeSize();

    std::unique_ptr<YPluginEditorRoot> root;
};
