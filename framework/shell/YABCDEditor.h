// Morphing between the active presets A to D: a square pad whose corners
// are the four slots; every parameter follows the bilinear blend of its
// four stored values at the handle's position, live.
#pragma once

#include "framework/controls/YControl.h"
#include "framework/dialogs/YDialogWindow.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YSettingsBinding.h"

#include <array>
#include <cstdint>
#include <vector>

class YABCDEditor;
class YTarnwellAudioEffectPlugin;

// The pad: guide lines, the four lettered corner boxes and the handle. A
// press moves the handle under the pointer (unless it hits the handle), a
// drag keeps the grabbed point under the pointer; each move morphs.
class YABCDPad : public YControl
{
public:
    // Sizes at 100 %.
    static constexpr int32_t Margin = 8;
    static constexpr int32_t HandleRadius = 8;
    static constexpr int32_t CornerBox = 16;

    YABCDPad(YABCDEditor& editor, const YString& identifier);

    // The handle's centre (control coordinates) for the current position.
    YPoint HandleCentre() const;
    bool IsDragging() const { return dragging; }

    void GetContentSize(int32_t& width, int32_t& height) override;
    void PaintContent(YDrawer& drawer) override;
    intptr_t OnEvent(const YSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, YCursor*& custom) override;

private:
    // Pixels at 100 % in the style's scale.
    int32_t Scaled(int32_t pixels) const;
    // The inner area where the handle's centre moves.
    YRect Inner() const;
    bool InHandle(int32_t x, int32_t y) const;
    // Moves the handle centre to a control point (clamped) and morphs.
    void MoveTo(int32_t x, int32_t y);

    YABCDEditor& editor;
    bool dragging = false;
    int32_t grabX = 0;
    int32_t grabY = 0;
};

// The modal morphing window. Constructing it reads the four corner values
// of every parameter (the slots are loaded one after another under the
// editor and processing locks, so no audio block hears them, and without
// preparing processing anew, so the running state goes on) and keeps the
// live settings as its backup. A settings load while it is open (a program
// change, a host state) makes the loaded settings the new backup and the
// loaded slots the corners.
class YABCDEditor : public YDialogWindow
{
public:
    YABCDEditor(YControl* owner, YTarnwellAudioEffectPlugin& plugin);

    // Writes the blend at the handle into the plug-in under its processing
    // lock: parameters that move by more than 1e-5 are set and reported to
    // the host; the next block takes the values without gliding.
    void ApplyMorph();
    // Loads the settings from before the window and sends every parameter
    // to the host again.
    void RestoreBackup();
    // The settings the morph started from (those of the current slot).
    const YXmlItem& GetBackup() const { return backup; }
    void OnSettingsLoaded();

    // 0 = left column (A, C), 1 = right column (B, D).
    double morphX = 0.5;
    // 0 = top row (A, B), 1 = bottom row (C, D).
    double morphY = 0.5;

    // Values in slots A, B, C, D per parameter.
    const std::vector<std::array<double, 4>>& GetCornerValues() const { return cornerValues; }
    YABCDPad* GetPad() const { return pad; }
    YTarnwellAudioEffectPlugin& GetPlugin() const { return plugin; }

private:
    // The backup from the live settings, then the corner values.
    void ReadCorners();

    YTarnwellAudioEffectPlugin& plugin;
    YABCDPad* pad;
    bool reading = false;
    std::vector<std::array<double, 4>> cornerValues;
    YXmlItem backup;
    YSettingsBinding binding;
};
