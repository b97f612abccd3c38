// The maker-level plug-in object every deliverable creates: the effect
// adapter plus eight active presets (A to H), the up-sampling choice and
// their keys in the host state document. The editor frame is not part of
// this build; without it a program change switches nothing (the selection
// travels through the frame's preset selector).
#pragma once

#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"

#include <cstdint>

class YTarnwellAudioEffectPlugin : public YAudioEffectPluginToAudioPluginAdapter
{
public:
    static constexpr int32_t ActivePresetCount = 8;
    static constexpr int32_t MinimumUpsampling = 1;
    static constexpr int32_t MaximumUpsampling = 16;

    YTarnwellAudioEffectPlugin();
    ~YTarnwellAudioEffectPlugin() override;

    // Creates the effect through its entry (throws "Error creating plugin."
    // when that fails), keeps the default editor size and fills the eight
    // active presets with the initial settings. User-interface thread, once.
    void Initialize(const YString& productName, const YString& vendorName, YPluginEntryFunction entry,
                    int32_t editorWidth, int32_t editorHeight);

    // The adapter's keys and live settings, then "upsampling",
    // "hqupsampling", "PresetIndex" and the other slots as "Preset0" ..
    // "Preset7". Loading takes only values in range: an up-sampling factor
    // outside 1..16 and a slot index outside 0..7 leave the current ones.
    void Store(YStoreRecord& record) override;

    int32_t GetCurrentActivePreset() const { return currentSlot; }
    int32_t GetSelectedActivePreset() const { return selectedActivePreset; }
    int32_t GetPreviousActivePreset() const { return previousActivePreset; }
    YXmlItem& GetActivePreset(int32_t slot) { return activePresets[slot]; }
    int32_t GetUpsampling() const { return upsampling; }
    const YEditorSize& GetDefaultEditorSize() const { return defaultEditorSize; }

private:
    // The slot 0..7 whose settings are live; apart from the adapter's index
    // into its own active-preset list ("CurrentActivePreset").
    int32_t currentSlot = 0;
    int32_t selectedActivePreset = 0;
    int32_t previousActivePreset = -1;
    YXmlItem activePresets[ActivePresetCount];
    int32_t upsampling = MinimumUpsampling;
    YEditorSize defaultEditorSize;
};
