#pragma once

#include "framework/core/YString.h"
#include "framework/graphics/YBaseBitmap.h"
#include "framework/graphics/YSystemEvent.h"
#include "framework/graphics/YWindowClient.h"

#include <cstdint>

class YAudioPlugin;
class YBitmap;
class YWindowSystem;

// The root window of a plug-in editor as the host adapters embed it: one
// native window of the window system, made a child of the host's window
// while the host shows the editor. Until the editor's control tree exists it
// paints its own face (background, frame, the last click and a size grip)
// and takes input itself: a click is counted and marked, a drag of the size
// grip asks the plug-in's host for the new size.
//
// A plug-in whose editor is a control tree derives its editor window from
// this class: the derived window keeps no native window of its own here and
// hands the operations below to its tree.
//
// Threads: everything on the host's user-interface thread, which is the
// window system's user-interface thread.
class YPluginEditorWindow : public YWindowClient
{
public:
    // The framework's default editor size.
    static constexpr int32_t DefaultWidth = 450;
    static constexpr int32_t DefaultHeight = 520;
    static constexpr int32_t MinimalWidth = 160;
    static constexpr int32_t MinimalHeight = 120;
    static constexpr int32_t MaximalSize = 0x7FFF;
    // The root's refresh timer: while the editor is shown every tick runs
    // the plug-in's display refresh.
    static constexpr int32_t TimerPeriod = 50;
    // The square at the bottom right corner that resizes the window.
    static constexpr int32_t GripSize = 16;

    // Creates the hidden native window (not embedded) of the given size,
    // not below the minimal size, and starts the refresh timer.
    YPluginEditorWindow(YAudioPlugin* plugin, YWindowSystem* system, YPoint size);
    // Stops the timer and destroys the native window.
    ~YPluginEditorWindow() override;
    YPluginEditorWindow(const YPluginEditorWindow&) = delete;
    YPluginEditorWindow& operator=(const YPluginEditorWindow&) = delete;

    // Makes the native window a child of the host window at its top left
    // corner, or with null releases it again.
    virtual void SetNativeParent(void* host);
    bool IsEmbedded() const { return host != nullptr; }
    void* GetHostWindow() const { return host; }
    virtual void* GetNativeHandle() const;
    YWindowSystem* WindowSystem() const { return system; }

    virtual void ShowWindow();
    virtual void HideWindow();
    bool IsShown() const { return shown; }

    // Applies a size, not below the minimal size; true when it changed.
    virtual bool ResizeTo(YPoint size);
    virtual YPoint GetSize() const { return size; }
    virtual YPoint GetMinimalSize() const { return YPoint{MinimalWidth, MinimalHeight}; }
    // Lays the window out again (the native window takes the current size).
    virtual void PlaceTree();
    // Before a host shows the window again: drops the input state a
    // previous showing left (a press, a hover or a drag that the hiding cut
    // short) and shows the help caption button.
    virtual void ResetShownState();
    // The user's default size: the minimal sizes computed anew, the window
    // marked to keep the size it is given, then resized (not below the
    // minimal size); true when the size changed.
    virtual bool ApplyDefaultSize(YPoint size) { return ResizeTo(size); }

    // What the window took (for hosts and tests).
    int32_t ClickCount() const { return clicks; }
    YPoint LastClick() const { return lastClick; }
    int32_t KeyEventCount() const { return keyEvents; }
    const YSystemEvent& LastKeyEvent() const { return lastKey; }
    int32_t TimerTicks() const { return ticks; }

    // The colours of the face, for hosts that check what was painted.
    static constexpr uint32_t BackgroundColour = 0xFF2B3A4A;
    static constexpr uint32_t FrameColour = 0xFF8FA7BF;
    static constexpr uint32_t GripColour = 0xFFB8C8D8;
    static constexpr uint32_t ClickColour = 0xFFF0B030;
    static constexpr int32_t ClickMarkRadius = 4;

    // YWindowClient
    intptr_t DispatchEvent(const YSystemEvent& event) override;
    void PaintDirty(YBitmap& backBuffer) override;
    void MarkAllDirty() override { dirty = true; }
    YString GetCaption() override;
    YPoint GetEffectiveSize() override { return size; }
    bool SetSize(int32_t width, int32_t height) override;
    void GetSizeLimits(YPoint& minimal, YPoint& maximal) override;
    void OnTimer() override;
    YPoint GetMousePosition() override;
    void Invalidate() override;

protected:
    // For derived windows whose tree has a native window of its own: no
    // native window and no timer are made here.
    struct WithoutNativeWindow
    {
    };
    YPluginEditorWindow(YAudioPlugin* plugin, YWindowSystem* system, YPoint size, WithoutNativeWindow);

    YAudioPlugin* plugin;
    YWindowSystem* system;
    YPoint size;
    void* host = nullptr;
    bool shown = false;

private:
    bool InGrip(int32_t x, int32_t y) const;
    void Repaint();
    void Paint(YBitmap& surface) const;

    bool ownsNativeWindow = true;
    bool dirty = true;
    bool sizing = false;
    YPoint sizingStart;
    YPoint sizingStartSize;
    int32_t clicks = 0;
    YPoint lastClick{-1, -1};
    int32_t keyEvents = 0;
    YSystemEvent lastKey;
    int32_t ticks = 0;
};
