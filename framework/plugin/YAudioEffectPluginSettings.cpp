// What the effect adapter writes into a settings item and reads back: the
// whole state (Store) and the settings without the plug-in-wide switches
// (StoreSettings). One operation serves both directions.
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YSynchronizer.h"
#include "framework/io/YXmlItem.h"
#include "framework/plugin/YPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr double SameReal = 1e-50;
constexpr double DefaultSwitchTime = 1.0;
constexpr double DefaultMultiValue = 0.5;

YString Numbered(const char* text, int32_t n)
{
    return YString(text) + YString::FromInt64(n);
}

YString Text(YXmlItem& item, const char* key)
{
    return item.GetAttribute(YString(key), YString());
}

// The fallback applies only when the attribute is absent; one that is present is parsed whatever
// it contains.
int64_t Integer(YXmlItem& item, const char* key, int64_t missing)
{
    YString k(key);
    return item.HasAttribute(k) ? YString::ToInt64(item.GetAttribute(k)) : missing;
}

double Real(YXmlItem& item, const char* key, double missing)
{
    YString k(key);
    return item.HasAttribute(k) ? YString::ToDouble(item.GetAttribute(k)) : missing;
}

// With omit set, a value equal to the default is expressed by having no attribute. The omitted
// value must therefore match the fallback given to Integer on loading, or the setting would come
// back changed. The attribute is removed, not just skipped, because the item may still hold one
// from an earlier save.
void PutInteger(YXmlItem& item, const char* key, int64_t value, int64_t omitted, bool omit)
{
    if (omit && value == omitted)
        item.RemoveAttribute(YString(key));
    else
        item.SetAttributeInt64(YString(key), value);
}

void PutReal(YXmlItem& item, const char* key, double value, double omitted, bool omit)
{
    if (!omit)
        item.SetAttributeDouble(YString(key), value);
    else if (std::fabs(value - omitted) < SameReal)
        item.RemoveAttribute(YString(key));
    else
        item.SetAttributeDoubleOrOmit(YString(key), value, omitted);
}

// An empty text leaves no attribute, which Text reads back as empty.
void PutText(YXmlItem& item, const char* key, const YString& value)
{
    if (value.IsEmpty())
        item.RemoveAttribute(YString(key));
    else
        item.SetAttribute(YString(key), value);
}

// An unknown name reads as mode 0.
int32_t ParseChannelMode(const YString& text)
{
    for (int32_t m = 0; m < YChannelMode::Count; ++m)
        if (YStringUtil::Equal(text, YString(YChannelMode::Name(m))))
            return m;
    return YChannelMode::LeftRight;
}

} // namespace

// Saves or loads the whole state: the version, then everything StoreSettings covers, then the
// channel mode, bypass and modulation block limit. Without an item it does nothing.
void YAudioEffectPluginToAudioPluginAdapter::Store(YStoreRecord& record)
{
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::Store", [&] {
        if (record.item == nullptr)
            return;
        // Declared before the locks: the bound windows hear of the load
        // after they are released.
        std::optional<YSettingsBindings::Load> loading;
        if (!record.store)
            loading.emplace(settingsBindings);
        // The plug-in-wide switches are read by the audio thread too: they
        // change only while no block runs.
        YScopedLock holdEditor(&editorLock);
        // The order is editor lock, then processing lock, as in StoreSettings. StoreSettings takes
        // both again while they are held here, so they must admit a thread that already owns them.
        YScopedLock holdProcessing(&processingLock);
        YXmlItem& item = *record.item;
        if (record.store)
            item.SetAttributeInt(YString("Version"), version);
        else
            version = static_cast<int32_t>(Integer(item, "Version", OldStateVersion));

        StoreSettings(record);

        YString modeKey("ChannelMode");
        if (record.store) {
            item.SetAttribute(modeKey, YString(YChannelMode::Name(channelMode)));
        } else {
            // Without this attribute the current mode stays.
            if (item.HasAttribute(modeKey))
                channelMode = ParseChannelMode(item.GetAttribute(modeKey));
            YString surroundKey("EnableSurroundProcessing");
            // When present, this attribute overrules ChannelMode: non-zero selects Surround and
            // zero selects LeftRight, whatever mode was named above.
            if (item.HasAttribute(surroundKey)) {
                channelMode = YString::ToInt64(item.GetAttribute(surroundKey)) != 0 ? YChannelMode::Surround
                                                                                        : YChannelMode::LeftRight;
                UpdatePassThroughDelay();
            }
        }
        // Replaces a mode that cannot run at present by the one RunnableChannelMode offers, and
        // brings the pass-through delay in line with it.
        if (RunnableChannelMode(channelMode) != channelMode) {
            channelMode = RunnableChannelMode(channelMode);
            UpdatePassThroughDelay();
        }

        if (record.store) {
            PutInteger(item, "Bypass", YLoadRelaxed(bypass) ? 1 : 0, 0, true);
            PutInteger(item, "MaxLFOBlockSize", maxLFOBlockSize, DefaultMaxLFOBlockSize, true);
        } else {
            YStoreRelaxed(bypass, Integer(item, "Bypass", 0) != 0);
            maxLFOBlockSize = static_cast<int32_t>(Integer(item, "MaxLFOBlockSize", DefaultMaxLFOBlockSize));
            // A stored 0 or negative limit falls back to the default, since sub-blocks need at
            // least one frame.
            if (maxLFOBlockSize < 1)
                maxLFOBlockSize = DefaultMaxLFOBlockSize;
        }
    });
}

// Handles the effect's own parameters, the standard settings and then the base class part. It can
// be called directly as well as through Store, so it makes its own null check, load notice and
// locks.
void YAudioEffectPluginToAudioPluginAdapter::StoreSettings(YStoreRecord& record)
{
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::StoreSettings", [&] {
        if (record.item == nullptr)
            return;
        std::optional<YSettingsBindings::Load> loading;
        if (!record.store)
            loading.emplace(settingsBindings);
        {
            YScopedLock holdEditor(&editorLock);
            YScopedLock holdProcessing(&processingLock);
            if (effect != nullptr) {
                if (record.store) {
                    // Clearing has to come first: the effect's parameters and all the groups
                    // written afterwards are added below this same item.
                    record.item->ClearChildren();
                    effect->StoreParameters(*record.item);
                } else {
                    effect->LoadParameters(*record.item);
                }
            }
            StoreStandardSettings(record);
            interpolationFresh = true;
            // Runs after all settings above are in, still under both locks, so no block can run
            // between the new values and the preparation for them. A caller that sets
            // keepProcessing gets the values without it.
            if (!record.store && !record.keepProcessing)
                InitProcessing();
        }
        // Lies outside the inner scope, so on a direct call both locks are already released. When
        // Store is the caller, it still holds them.
        YAudioPlugin::Store(record);
    });
}

void YAudioEffectPluginToAudioPluginAdapter::StoreStandardSettings(YStoreRecord& record)
{
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::StoreStandardSettings", [&] {
        StoreLFO(record);
        StoreControllers(record);
        StoreMultiParameters(record);
        StoreActivePresets(record);
        YString key("CurrentPresetIndex");
        // The index is written in every save, and an item without it leaves the current index
        // unchanged.
        if (record.store) {
            record.item->SetAttributeInt(key, currentPresetIndex);
        } else if (record.item->HasAttribute(key)) {
            // The preset manager validates the index when it uses it.
            currentPresetIndex = static_cast<int32_t>(YString::ToInt64(record.item->GetAttribute(key)));
        }
        if (offersSinc)
            StoreSincSetting(record);
    });
}

void YAudioEffectPluginToAudioPluginAdapter::StoreSincSetting(YStoreRecord& record)
{
    YString key("Sinc");
    if (record.store) {
        record.item->SetAttributeInt(key, highQualitySinc != 0 ? 1 : 0);
        return;
    }
    // GetCachedAttribute below takes no key and depends on this lookup, so no other attribute
    // access may come between the two.
    if (!record.item->HasAttribute(key))
        return;
    // Loading prepares processing anew afterwards (StoreSettings), so the
    // effect's lines and latency follow the flag.
    YStoreRelaxed(highQualitySinc, static_cast<uint8_t>(YString::ToInt64(record.item->GetCachedAttribute()) != 0));
}

// Handles the two controller groups by number. Loading uses GetOrAddSubItem, so it can add empty
// groups and items to the record being read; each controller then reads its item, whether found or
// new.
void YAudioEffectPluginToAudioPluginAdapter::StoreControllers(YStoreRecord& record)
{
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::StoreControllers", [&] {
        YXmlItem* group = record.item->GetOrAddSubItem(YString("Controllers"));
        for (int32_t n = 0; n < YMIDIControllerCount; ++n) {
            YString itemName = Numbered("Controller", n);
            YXmlItem* item = record.store ? group->AddSubItem(itemName) : group->GetOrAddSubItem(itemName);
            controllers[n].Store(*item, record.store);
        }
        YXmlItem* notes = record.item->GetOrAddSubItem(YString("NoteControllers"));
        for (int32_t n = 0; n < YNoteControllerCount; ++n) {
            YString itemName = Numbered("NoteController", n);
            YXmlItem* item = record.store ? notes->AddSubItem(itemName) : notes->GetOrAddSubItem(itemName);
            noteControllers[n].Store(*item, record.store);
        }
    });
}

void YAudioEffectPluginToAudioPluginAdapter::StoreMultiParameters(YStoreRecord& record)
{
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::StoreMultiParameters", [&] {
        YXmlItem* group = record.item->GetOrAddSubItem(YString("MultiParameters"));
        for (int32_t n = 0; n < YMultiParameterCount; ++n) {
            YString itemName = Numbered("MultiParameter", n);
            YXmlItem* item = record.store ? group->AddSubItem(itemName) : group->GetOrAddSubItem(itemName);
            StoreMultiParameter(multiParameters[n], *item, record.store);
        }
    });
}

// Saves or loads one multiparameter. Name, group, info, switch time, default value and the enabled
// flag are left out when they equal their defaults, and the loading half supplies those same
// defaults.
void YAudioEffectPluginToAudioPluginAdapter::StoreMultiParameter(YMultiParameter& mp, YXmlItem& item, bool store)
{
    if (store) {
        PutText(item, "Name", mp.name);
        PutInteger(item, "Enabled", YLoadRelaxed(mp.enableSwitch.boolean.value) != 0 ? 1 : 0, 0, true);
        PutText(item, "Group", mp.group);
        PutText(item, "Info", mp.info);
        item.SetAttribute(YString("Mode"), YMultiParameterModeName(mp.mode));
        item.SetAttribute(YString("ValueMode"), YMultiParameterValueModeName(mp.valueMode));
        PutReal(item, "SwitchTime", YLoadRelaxed(mp.switchTime.real.value), DefaultSwitchTime, true);
        // Written even at its default, because loading treats a missing value as "keep the current
        // one" and not as 0.5.
        item.SetAttributeDouble(YString("Value"), YLoadRelaxed(mp.value.real.value));
        PutReal(item, "DefaultValue", mp.value.real.defaultValue, DefaultMultiValue, true);
        // The lock covers the target list, which learning and pruning change under the same lock.
        YScopedLock hold(&YMultiParameterLock());
        for (auto& target : mp.targets)
            target->Store(*item.AddSubItem(YString("Parameter")), true, this);
        return;
    }
    mp.name = Text(item, "Name");
    // The switch, the switch time and the value are host parameters.
    YStoreRelaxed(mp.enableSwitch.boolean.value, static_cast<uint8_t>(Integer(item, "Enabled", 0) != 0 ? 1 : 0));
    mp.group = Text(item, "Group");
    mp.info = Text(item, "Info");
    mp.mode = YParseMultiParameterMode(Text(item, "Mode"));
    mp.valueMode = YParseMultiParameterValueMode(Text(item, "ValueMode"));
    YStoreRelaxed(mp.switchTime.real.value, std::clamp(Real(item, "SwitchTime", DefaultSwitchTime),
                                                       mp.switchTime.real.minimum, mp.switchTime.real.maximum));
    // Out-of-range numbers are pulled to the nearest end: a stored 1.7 loads as 1, and -0.2 as 0.
    YStoreRelaxed(mp.value.real.value, std::clamp(Real(item, "Value", YLoadRelaxed(mp.value.real.value)), 0.0, 1.0));
    mp.value.real.defaultValue = std::clamp(Real(item, "DefaultValue", DefaultMultiValue), 0.0, 1.0);
    {
        YScopedLock hold(&YMultiParameterLock());
        // Read into a new list first, so a failure keeps the old targets.
        std::vector<std::unique_ptr<YMultiParameterTarget>> loaded;
        YXmlItemIterator it(&item, YString("Parameter"));
        while (YXmlItem* child = it.Next()) {
            auto target = std::make_unique<YMultiParameterTarget>();
            target->Store(*child, false, this);
            loaded.push_back(std::move(target));
        }
        // With no Parameter children, one target is read from the attributes of the item itself.
        // This also guarantees that loaded has a front element for the copy below.
        if (loaded.empty()) {
            auto target = std::make_unique<YMultiParameterTarget>();
            target->Store(item, false, this);
            loaded.push_back(std::move(target));
        }
        // The first target object stays (its parts back host parameters).
        *mp.targets.front() = *loaded.front();
        // Only the surplus old targets go. With two old and three loaded targets, the first object
        // takes loaded[0], the old second is freed, and loaded[1] and loaded[2] are moved in
        // behind. The list must already hold one target on entry, since front() is used.
        mp.targets.resize(1);
        for (size_t i = 1; i < loaded.size(); ++i)
            mp.targets.push_back(std::move(loaded[i]));
    }
    // A load ends a learn or a switch in progress, and the position jumps straight to the end
    // matching the loaded value: 0.5 gives 1, 0.49 gives 0.
    mp.learning = false;
    mp.switching = false;
    mp.switchPosition = YLoadRelaxed(mp.value.real.value) >= 0.5 ? 1.0 : 0.0;
}

void YAudioEffectPluginToAudioPluginAdapter::StoreActivePresets(YStoreRecord& record)
{
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::StoreActivePresets", [&] {
        YString key("ActivePreset");
        if (record.store) {
            YXmlItem* item = record.item->GetOrAddSubItem(key);
            PutInteger(*item, "Edit", editMode ? 1 : 0, 0, true);
            PutInteger(*item, "CurrentActivePreset", currentActivePreset, 0, true);
            return;
        }
        // An absent item and an absent attribute mean different things. Without the item, edit
        // mode goes on and the current preset stays; with the item but no Edit attribute, edit
        // mode goes off, because saving omits a zero.
        if (!record.item->HasSubItem(key)) {
            editMode = true;
            return;
        }
        YXmlItem* item = record.item->GetOrAddSubItem(key);
        editMode = Integer(*item, "Edit", 0) != 0;
        // An index into the active-preset list: LoadActivePreset checks it
        // against the list; one that is negative or beyond 32 bits is kept out.
        int64_t index = Integer(*item, "CurrentActivePreset", 0);
        // A rejected index leaves the previous one in place, while a missing attribute was read as
        // 0 and is accepted.
        if (index >= 0 && index <= INT32_MAX)
            currentActivePreset = static_cast<int32_t>(index);
    });
}
