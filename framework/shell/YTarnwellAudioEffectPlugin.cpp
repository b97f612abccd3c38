#include "framework/shell/YTarnwellAudioEffectPlugin.h"

#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YSynchronizer.h"

namespace {

const char* const kUpsamplingKey = "upsampling";
const char* const kHighQualityKey = "hqupsampling";
const char* const kPresetIndexKey = "PresetIndex";
const char* const kPresetPrefix = "Preset";

YString SlotName(int32_t slot) { return YString(kPresetPrefix) + YString::FromInt64(slot); }

}  // namespace

YTarnwellAudioEffectPlugin::YTarnwellAudioEffectPlugin()
{
    wantsTimeInfo = false;
    oversampling = upsampling;
}

YTarnwellAudioEffectPlugin::~YTarnwellAudioEffectPlugin() = default;

void YTarnwellAudioEffectPlugin::Initialize(const YString& productName, const YString& vendorName,
                                            YPluginEntryFunction entry, int32_t editorWidth, int32_t editorHeight)
{
    YAudioEffectPluginToAudioPluginAdapter::Initialize(entry, productName, vendorName);
    defaultEditorSize = {editorWidth, editorHeight};
    currentSlot = 0;
    selectedActivePreset = 0;
    previousActivePreset = -1;
    YStoreRecord record{true, &activePresets[0]};
    StoreSettings(record);
    for (int32_t slot = 1; slot < ActivePresetCount; ++slot)
        activePresets[slot].Assign(activePresets[0]);
}

void YTarnwellAudioEffectPlugin::Store(YStoreRecord& record)
{
    YAudioEffectPluginToAudioPluginAdapter::Store(record);
    YEntryGuard("Store", [&] {
        if (record.item == nullptr)
            return;
        YXmlItem& item = *record.item;
        if (record.store) {
            item.SetAttributeInt(kUpsamplingKey, upsampling);
            item.SetAttributeInt(kHighQualityKey, highQualityOversampling ? 1 : 0);
            item.SetAttributeInt(kPresetIndexKey, currentSlot);
            for (int32_t slot = 0; slot < ActivePresetCount; ++slot) {
                if (slot == currentSlot)
                    continue;
                item.AddSubItem(SlotName(slot))->Assign(activePresets[slot]).name = SlotName(slot);
            }
            return;
        }
        if (item.HasAttribute(kUpsamplingKey)) {
            const int64_t factor = YString::ToInt64(item.GetCachedAttribute());
            if (factor >= MinimumUpsampling && factor <= MaximumUpsampling)
                upsampling = static_cast<int32_t>(factor);
        }
        int64_t quality = 1;
        if (item.HasAttribute(kHighQualityKey))
            quality = YString::ToInt64(item.GetCachedAttribute());
        const bool highQuality = (quality & 0xFF) != 0;
        // The adapter's part has initialised processing with the previous
        // factor and flag; either one changing needs it again.
        if (oversampling != upsampling || highQualityOversampling != highQuality) {
            YScopedLock holdEditor(&editorLock);
            YScopedLock holdProcessing(&processingLock);
            oversampling = upsampling;
            highQualityOversampling = highQuality;
            InitProcessing();
        }
        if (item.HasAttribute(kPresetIndexKey)) {
            const int64_t slot = YString::ToInt64(item.GetCachedAttribute());
            if (slot >= 0 && slot < ActivePresetCount)
                currentSlot = static_cast<int32_t>(slot);
        }
        selectedActivePreset = currentSlot;
        for (int32_t slot = 0; slot < ActivePresetCount; ++slot)
            if (YXmlItem* stored = item.FindSubItem(SlotName(slot)))
                activePresets[slot].Assign(*stored);
    });
}
