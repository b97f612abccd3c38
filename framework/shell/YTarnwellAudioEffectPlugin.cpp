#include "framework/shell/YTarnwellAudioEffectPlugin.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YSynchronizer.h"
#include "framework/shell/YPresetBars.h"
#include "framework/shell/YPresetExchange.h"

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
    this->productName = productName;
    presetManager.key = productName;
    presetManager.SetOwner(this);
    // The preset window exchanges presets only once the user turned it on.
    presetManager.exchangeAddress = YPresetExchange::IsEnabled() ? YPresetExchange::DefaultAddress() : YString();
    controllerPresetManager.key = productName + YString("Controllers");
    controllerPresetManager.SetOwner(&controllerPresets);
    // The editors of the lower libraries get their preset bars from here.
    YInstallPresetBars();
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
            if (offersUpsampling) {
                item.SetAttributeInt(kUpsamplingKey, upsampling);
                item.SetAttributeInt(kHighQualityKey, highQualityOversampling ? 1 : 0);
            }
            item.SetAttributeInt(kPresetIndexKey, currentSlot);
            for (int32_t slot = 0; slot < ActivePresetCount; ++slot) {
                if (slot == currentSlot)
                    continue;
                item.AddSubItem(SlotName(slot))->Assign(activePresets[slot]).name = SlotName(slot);
            }
            return;
        }
        if (offersUpsampling) {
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

void YTarnwellAudioEffectPlugin::OnChangePreset()
{
    YEntryGuard("OnChangePreset", [&] {
        if (currentSlot == selectedActivePreset)
            return;
        YXmlItem& current = activePresets[currentSlot];
        current.ClearChildren();
        current.ClearAttributes();
        current.text = YString();
        YStoreRecord store{true, &current};
        StoreSettings(store);
        previousActivePreset = currentSlot;
        currentSlot = selectedActivePreset;
        YStoreRecord load{false, &activePresets[currentSlot]};
        StoreSettings(load);
    });
}

void YTarnwellAudioEffectPlugin::SelectActivePreset(int32_t slot)
{
    if (slot < 0 || slot >= ActivePresetCount)
        return;
    selectedActivePreset = slot;
    OnChangePreset();
}

void YTarnwellAudioEffectPlugin::ProcessProgramChange(int32_t offset, double beat, int32_t channel, int32_t program)
{
    YAudioEffectPluginToAudioPluginAdapter::ProcessProgramChange(offset, beat, channel, program);
    pendingProgramSlot.store(((program % ActivePresetCount) + ActivePresetCount) % ActivePresetCount,
                             std::memory_order_release);
}

bool YTarnwellAudioEffectPlugin::ApplyPendingProgramChange()
{
    const int32_t slot = pendingProgramSlot.exchange(-1, std::memory_order_acq_rel);
    if (slot < 0)
        return false;
    SelectActivePreset(slot);
    return true;
}

void YTarnwellAudioEffectPlugin::LoadActivePresetList(bool selectFirst)
{
    if (selectFirst)
        editMode = false;
    YEntryGuard("LoadActivePresetList", [&] {
        YXmlItem list;
        list.LoadFromFile(YJoinPath(YGetSystemPath(YUserAppData), productName + YString("presets.active")));
        YXmlItemIterator entries(&list, YString("preset"));
        while (YXmlItem* entry = entries.Next())
            activePresetList.push_back(ActivePresetEntry{entry->GetAttribute(YString("Name")), entry->text});
    });
    if (selectFirst) {
        currentActivePreset = 0;
        YEntryGuard("LoadActivePreset", [&] { LoadActivePreset(); });
    }
}

void YTarnwellAudioEffectPlugin::LoadActivePreset()
{
    if (currentActivePreset < 0 || currentActivePreset >= static_cast<int32_t>(activePresetList.size()))
        return;
    YXmlItem holder;
    holder.text = activePresetList[static_cast<size_t>(currentActivePreset)].content;
    holder.SetAttribute(YString("compressed"), YString("1"));
    YXmlItem settings;
    YPresetManagerBase::DecodePreset(holder, settings, YXmlItem::GetLimits().maxDocumentBytes);
    YStoreRecord load{false, &settings};
    StoreSettings(load);
}

bool YTarnwellAudioEffectPlugin::LoadPresetSettings(YXmlItem& preset)
{
    YStoreRecord load{false, &preset};
    StoreSettings(load);
    SendAllParameters();
    return true;
}

void YTarnwellAudioEffectPlugin::SendAllParameters()
{
    const int32_t count = GetNumberOfParameters();
    for (int32_t index = 0; index < count; ++index)
        YAudioPlugin::SendAutomation(index, GetParameter(index));
}

void YTarnwellAudioEffectPlugin::AdoptActivePreset(int32_t slot)
{
    if (slot < 0 || slot >= ActivePresetCount)
        return;
    currentSlot = slot;
    selectedActivePreset = slot;
    InvalidateEditor();
}

bool YTarnwellAudioEffectPlugin::StorePresetSettings(YXmlItem& preset)
{
    YStoreRecord store{true, &preset};
    StoreSettings(store);
    return true;
}

bool YTarnwellAudioEffectPlugin::ControllerPresets::LoadPresetSettings(YXmlItem& preset)
{
    YStoreRecord load{false, &preset};
    plugin.StoreControllers(load);
    return true;
}

bool YTarnwellAudioEffectPlugin::ControllerPresets::StorePresetSettings(YXmlItem& preset)
{
    YStoreRecord store{true, &preset};
    plugin.StoreControllers(store);
    return true;
}

void YTarnwellAudioEffectPlugin::OnRandomClicked(bool shift, bool control)
{
    constexpr double Slight = 0.1;
    YEntryGuard("YTarnwellAudioEffectPlugin::OnRandomClicked", [&] {
        if (shift) {
            if (!randomUndoSaved)
                return;
            randomUndoSaved = false;
            YStoreRecord restore{false, &randomUndo};
            StoreSettings(restore);
            return;
        }
        randomUndo.ClearChildren();
        randomUndo.ClearAttributes();
        YStoreRecord keep{true, &randomUndo};
        StoreSettings(keep);
        randomUndoSaved = true;
        GenerateRandomSettings(control ? Slight : 1.0);
        InvalidateEditor();
    });
}
