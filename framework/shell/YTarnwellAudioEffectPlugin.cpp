/*
 * Connects the effect adapter to eight switchable settings slots, the preset managers, the meters
 * and the editor window. One slot's settings are live at a time while the slots hold XML copies;
 * StoreSettings moves data between the two, and a switch saves the slot being left before it loads
 * the selected one. The audio callbacks only note a slot number in an atomic or feed the meters,
 * and the editor's tick acts on the number later. Changes to the processing setup take the editor
 * lock first and the processing lock second. Initialize has to come before CreateEditor, which
 * uses its product name and default size.
 */
#include "framework/shell/YTarnwellAudioEffectPlugin.h"

#include "framework/dialogs/YDialogXmlTypes.h"
#include "framework/editors/YEditorXmlTypes.h"

#include "framework/graphics/YBitmap.h"

#include "framework/core/YException.h"

#include <algorithm>
#include <optional>
#include "framework/core/YFileSystem.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YSynchronizer.h"
#include "framework/dialogs/YDialogWindow.h"
#include "framework/graphics/YWindows.h"
#include "framework/module/YConfiguration.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/plugin/YPluginHost.h"
#include "framework/shell/YEditorFrame.h"
#include "framework/shell/YPluginEditorRoot.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/shell/YPresetBars.h"
#include "framework/shell/YPresetExchange.h"

namespace {

// These names are part of saved host states: renaming one makes the states saved so far lose that
// value on loading.
const char* const kUpsamplingKey = "upsampling";
const char* const kHighQualityKey = "hqupsampling";
const char* const kPresetIndexKey = "PresetIndex";
const char* const kPresetPrefix = "Preset";

// Slot 3 gives "Preset3". Store writes and looks up the slots through this one function, so the
// two sides cannot drift apart.
YString SlotName(int32_t slot) { return YString(kPresetPrefix) + YString::FromInt64(slot); }

}  // namespace

YTarnwellAudioEffectPlugin::YTarnwellAudioEffectPlugin()
{
    wantsTimeInfo = false;
    // The factor in use starts equal to the chosen one, so that Store finds a difference only once
    // a loaded state brings another factor.
    oversampling = upsampling;
}

// The meters are detached first, under the processing lock, so that no block feeds an item of the
// editor tree while that tree is being destroyed.
YTarnwellAudioEffectPlugin::~YTarnwellAudioEffectPlugin()
{
    // The tree goes before the frame that receives its events.
    DetachMeters();
    DestroyEditorWindow();
    frame.reset();
}

void YTarnwellAudioEffectPlugin::Initialize(const YString& productName, const YString& vendorName,
                                            YPluginEntryFunction entry, int32_t editorWidth, int32_t editorHeight)
{
    // The pins are surround ones when the user turned surround on, except in
    // a product that offers no such switch.
    YAudioEffectPluginToAudioPluginAdapter::Initialize(entry, productName, vendorName,
                                                       offersSurroundSetting && YGetSurroundSetting() != 0);
    // Every control type a window description may name, once per module
    // (the first instance of a deliverable is made here).
    static const bool descriptionTypes = [] {
        YDialogXmlTypes::Install();
        YEditorXmlTypes::Install();
        return true;
    }();
    (void)descriptionTypes;
    // Set before the steps that build on it: the keys of both preset managers, the path of the
    // active presets list and, later, the name of the editor root.
    this->productName = productName;
    presetManager.key = productName;
    presetManager.SetOwner(this);
    // The preset window exchanges presets only once the user turned it on.
    presetManager.exchangeAddress = YPresetExchange::IsEnabled() ? YPresetExchange::DefaultAddress() : YString();
    // The host's list of presets: the user's preset file when there is one.
    LoadPresetFile(presetManager.GetPresetFilePath());
    controllerPresetManager.key = productName + YString("Controllers");
    controllerPresetManager.SetOwner(&controllerPresets);
    // The editors of the lower libraries get their preset bars from here.
    YInstallPresetBars();
    // Kept unscaled; CreateEditor applies the style's factors when it falls back to this size.
    defaultEditorSize = {editorWidth, editorHeight};
    BindDryWetController();
    // The user's default settings; a product with active presets opens on
    // its first one when there are none.
    const bool defaults = LoadDefaultSettings();
    LoadActivePresetList(!defaults);
    // Default settings loaded above may have brought a slot index and slot contents of their own.
    // The reset and the copies below make all eight slots start from the live settings, with slot
    // 0 current and no previous slot.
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
    // The bound windows hear of a load once the slots are read too.
    std::optional<YSettingsBindings::Load> loading;
    if (!record.store)
        loading.emplace(settingsBindings);
    YAudioEffectPluginToAudioPluginAdapter::Store(record);
    YEntryGuard("Store", [&] {
        // Without an item there is no document to write to or read from, so only the adapter's
        // part has run.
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
                // The live settings of the current slot are in the adapter's part already, and its
                // copy in activePresets may be older than they are. With slot 2 current the
                // document gets Preset0, Preset1 and Preset3 to Preset7.
                if (slot == currentSlot)
                    continue;
                // The name is set after the copy, so that loading finds the item by its slot
                // number whatever name the copied settings carry.
                item.AddSubItem(SlotName(slot))->Assign(activePresets[slot]).name = SlotName(slot);
            }
            return;
        }
        if (offersUpsampling) {
            if (item.HasAttribute(kUpsamplingKey)) {
                // GetCachedAttribute takes no name: it yields what the HasAttribute call just
                // before it found, so no other lookup may come between the two.
                const int64_t factor = YString::ToInt64(item.GetCachedAttribute());
                if (factor >= MinimumUpsampling && factor <= MaximumUpsampling)
                    upsampling = static_cast<int32_t>(factor);
            }
            // A state without the key counts as high quality; unlike the factor, the flag does not
            // keep its current value.
            int64_t quality = 1;
            if (item.HasAttribute(kHighQualityKey))
                quality = YString::ToInt64(item.GetCachedAttribute());
            // Only the low byte decides: 256 reads as false, 257 as true.
            const bool highQuality = (quality & 0xFF) != 0;
            // The adapter's part has initialised processing with the previous
            // factor and flag; either one changing needs it again.
            if (oversampling != upsampling || highQualityOversampling != highQuality) {
                // Set before the call, because UpdateUpsamplingFactor initialises processing again
                // and both values have to be in place by then.
                highQualityOversampling = highQuality;
                UpdateUpsamplingFactor();
            }
        }
        if (item.HasAttribute(kPresetIndexKey)) {
            const int64_t slot = YString::ToInt64(item.GetCachedAttribute());
            if (slot >= 0 && slot < ActivePresetCount)
                currentSlot = static_cast<int32_t>(slot);
        }
        // Selected and current agree after a load, so a later OnChangePreset does not take the
        // loaded index for a switch still to be made.
        selectedActivePreset = currentSlot;
        // A slot without an item keeps its content. That is the normal case for the current slot,
        // which storing leaves out; its copy is renewed when OnChangePreset leaves it.
        for (int32_t slot = 0; slot < ActivePresetCount; ++slot)
            if (YXmlItem* stored = item.FindSubItem(SlotName(slot)))
                activePresets[slot].Assign(*stored);
    });
}

// Carries out a selection made beforehand in selectedActivePreset. With slot 0 current and slot 3
// selected, slot 0 takes the live settings, slot 3 is loaded and previousActivePreset becomes 0.
void YTarnwellAudioEffectPlugin::OnChangePreset()
{
    YEntryGuard("OnChangePreset", [&] {
        if (currentSlot == selectedActivePreset)
            return;
        YXmlItem& current = activePresets[currentSlot];
        if (morphBackup != nullptr) {
            // The unconfirmed morph stays out of the slot.
            current.Assign(*morphBackup);
        } else {
            // Emptied first, so that nothing from the slot's earlier content survives beside the
            // settings stored now.
            current.ClearChildren();
            current.ClearAttributes();
            current.text = YString();
            YStoreRecord store{true, &current};
            StoreSettings(store);
        }
        previousActivePreset = currentSlot;
        currentSlot = selectedActivePreset;
        YStoreRecord load{false, &activePresets[currentSlot]};
        StoreSettings(load);
    });
}

// Selecting the slot that is already current does not reload it: OnChangePreset returns at its
// comparison and the live edits stay.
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
    // Without a shown editor the change has no effect, neither now nor
    // when an editor opens later.
    if (!IsEditorShown())
        return;
    // The second modulo brings negative numbers into range as well: program 10 gives slot 2, and
    // -3 gives (-3 + 8) % 8 = 5. A later program change overwrites one not yet applied, so the
    // last one wins.
    pendingProgramSlot.store(((program % ActivePresetCount) + ActivePresetCount) % ActivePresetCount,
                             std::memory_order_release);
}

bool YTarnwellAudioEffectPlugin::ApplyPendingProgramChange()
{
    // Reading and clearing are one atomic step. A program change arriving at the same time is
    // either returned here or left for the next call, never lost between a load and a separate
    // store.
    const int32_t slot = pendingProgramSlot.exchange(-1, std::memory_order_acq_rel);
    if (slot < 0)
        return false;
    SelectActivePreset(slot);
    return true;
}

void YTarnwellAudioEffectPlugin::BindDryWetController()
{
    YMIDIController& first = controllers[0];
    if (first.enabled)
        return;
    const YString name("Dry/wet");
    const int32_t index = TranslateParameterName(name);
    const YString identifier = GetParameterID(index);
    // The identifier found at the returned index is compared with the name once more, so
    // controller 0 is bound only to a parameter that really matches.
    if (YString::CompareRegion(identifier, 0, name, 0) != 0)
        return;
    // The whole entry is replaced, so that no field of an earlier, disabled assignment remains in
    // force.
    first = YMIDIController();
    first.owner = this;
    first.enabled = true;
    first.target = index;
    first.targetName = identifier;
}

void YTarnwellAudioEffectPlugin::LoadActivePresetList(bool selectFirst)
{
    activePresetList.clear();
    if (selectFirst)
        editMode = false;
    YEntryGuard("LoadActivePresetList", [&] {
        YXmlItem list;
        list.LoadFromFile(YJoinPath(YGetSystemPath(YUserAppData), productName + YString("presets.active")));
        YXmlItemIterator entries(&list, YString("preset"));
        while (YXmlItem* entry = entries.Next())
            activePresetList.push_back(ActivePresetEntry{entry->GetAttribute(YString("Name")), entry->text});
    });
    // Tried even when reading the file stopped early; LoadActivePreset returns at its range check
    // if the list stayed empty.
    if (selectFirst) {
        currentActivePreset = 0;
        YEntryGuard("LoadActivePreset", [&] { LoadActivePreset(); });
    }
}

void YTarnwellAudioEffectPlugin::LoadActivePreset()
{
    if (currentActivePreset < 0 || currentActivePreset >= static_cast<int32_t>(activePresetList.size()))
        return;
    // DecodePreset expects an item, so the entry's text is wrapped in one and marked as
    // compressed. The settings are decoded completely before StoreSettings runs, so a text that
    // throws leaves the live settings as they were.
    YXmlItem holder;
    holder.text = activePresetList[static_cast<size_t>(currentActivePreset)].content;
    holder.SetAttribute(YString("compressed"), YString("1"));
    YXmlItem settings;
    YPresetManagerBase::DecodePreset(holder, settings, YXmlItem::GetLimits().maxDocumentBytes);
    // Stored settings carry an active-preset state of their own; the entry
    // the user chose stays chosen.
    const int32_t chosen = currentActivePreset;
    const bool edit = editMode;
    YStoreRecord load{false, &settings};
    StoreSettings(load);
    {
        // The quick panel's multiparameters get their controllers; the MIDI
        // path reads the assignments under the processing lock.
        YMultiParameter* const all[YMultiParameterCount] = {&multiParameters[0], &multiParameters[1],
                                                           &multiParameters[2], &multiParameters[3]};
        YScopedLock hold(&processingLock);
        YSetDefaultMIDIControllers(controllers, all);
    }
    currentActivePreset = chosen;
    editMode = edit;
}

bool YTarnwellAudioEffectPlugin::LoadPresetSettings(YXmlItem& preset)
{
    YStoreRecord load{false, &preset};
    StoreSettings(load);
    // Comes after the load, because SendAllParameters reads back each current value with
    // GetParameter.
    SendAllParameters();
    return true;
}

void YTarnwellAudioEffectPlugin::SendAllParameters()
{
    const int32_t count = GetNumberOfParameters();
    // The qualified name selects the YAudioPlugin version even where a class in between has a
    // SendAutomation of its own.
    for (int32_t index = 0; index < count; ++index)
        YAudioPlugin::SendAutomation(index, GetParameter(index));
}

// Setting both indices keeps OnChangePreset from seeing a switch. The slot's stored copy stays out
// of date until the slot is left, when it is overwritten.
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

// Goes through StoreControllers rather than StoreSettings and, unlike the plug-in's own loader,
// reports no parameter values to the host.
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
        // Shift is tested first, so Ctrl has no effect when both are held.
        if (shift) {
            if (!randomUndoSaved)
                return;
            // Cleared before the restore, so one randomisation can be taken back only once.
            randomUndoSaved = false;
            YStoreRecord restore{false, &randomUndo};
            StoreSettings(restore);
            return;
        }
        // There is a single level of undo. Two random clicks leading from settings A to B to C
        // keep only B, and a Shift click then returns to B.
        randomUndo.ClearChildren();
        randomUndo.ClearAttributes();
        YStoreRecord keep{true, &randomUndo};
        StoreSettings(keep);
        randomUndoSaved = true;
        GenerateRandomSettings(control ? Slight : 1.0);
        InvalidateEditor();
    });
}

void YTarnwellAudioEffectPlugin::UpdateUpsamplingFactor()
{
    {
        // SetChannelMode takes the two locks in the same order. Taking them the other way round
        // elsewhere could leave two threads waiting for each other.
        YScopedLock holdEditor(&editorLock);
        YScopedLock holdProcessing(&processingLock);
        oversampling = upsampling;
        InitProcessing();
    }
    // Refreshed after both locks are released; without a built editor there is no frame to
    // refresh.
    if (frame)
        frame->RefreshBottomBar();
}

void YTarnwellAudioEffectPlugin::SetUpsampling(int32_t factor)
{
    // A factor out of range is dropped, not clamped: 17 leaves the current factor and does not
    // initialise processing.
    if (!offersUpsampling || factor < MinimumUpsampling || factor > MaximumUpsampling)
        return;
    upsampling = factor;
    UpdateUpsamplingFactor();
}

void YTarnwellAudioEffectPlugin::SetChannelMode(int32_t mode)
{
    if (mode < 0 || mode >= YChannelMode::Count)
        return;
    {
        YScopedLock holdEditor(&editorLock);
        YScopedLock holdProcessing(&processingLock);
        // Without surround pins "Surround" runs as the stereo mode, as a
        // loaded state does.
        channelMode = RunnableChannelMode(mode);
        InitProcessing();
    }
    if (frame)
        frame->UpdateChannelModeButton();
}

void YTarnwellAudioEffectPlugin::EffectParameterEdited(int32_t effectIndex)
{
    YEntryGuard("YAudioEffectPluginToAudioPluginAdapter::PluginParametersExt::SendParameterAutomation", [&] {
        if (effect != nullptr)
            effect->RequestUpdate();
        // Leads from the effect's own parameter index to the adapter that reports to the host;
        // where none is found, only the effect hears of the edit.
        if (AutomationAdapter* adapter = FindParameterObject(effectIndex))
            adapter->SendAllAutomation();
    });
}

bool YTarnwellAudioEffectPlugin::InitializeYWindows()
{
    return YEntryGuard("YAudioPluginVSTAdapter::InitializeYWindows", false, [&] {
        // The window manager is shared by the process, so an existing one is kept and false means
        // that nothing was created here.
        if (YWindows::Get() != nullptr)
            return false;
        YString path("Style.cfg");
        if (YModule* module = YGetModule())
            path = YJoinPath(module->DataPath(), path);
        std::unique_ptr<YTexturedStyle> style =
            YTexturedStyle::CreateEditorStyle(path, mainColors, defaultStyle, nullptr);
        auto* module = dynamic_cast<YWindowsModule*>(YGetModule());
        bool created = false;
        YWindows* windows = YWindows::Create(module, style.get(), nullptr, &created);
        if (windows == nullptr)
            return false;
        style.release();
        // Only a module whose call really made the window manager is marked as its owner.
        if (created && module != nullptr)
            module->ownsWindows = 1;
        return true;
    });
}

bool YTarnwellAudioEffectPlugin::CreateEditor()
{
    // Every opening by a host passes here: a change noted before the editor
    // was last hidden stays unapplied.
    pendingProgramSlot.store(-1, std::memory_order_release);
    YScopedLock hold(&editorLock);
    if (editorWindow)
        return false;
    const bool built = YEntryGuard("Main CreateEditor", false, [&] {
        if (YWindows::Get() == nullptr)
            InitializeYWindows();
        YWindows* windows = YWindows::Get();
        if (windows == nullptr || windows->WindowSystem() == nullptr)
            return false;
        static const bool dialogsInstalled = [] {
            YDialogWindow::InstallStockDialogs();
            return true;
        }();
        (void)dialogsInstalled;
        // The user's default size is in pixels; the product's is scaled by
        // the style's size factors.
        YEditorSize size = ReadDefaultSize();
        // One unusable dimension discards the whole user size, so width and height come from the
        // same source: 800 by 0 gives the product's default for both.
        if (size.width <= 0 || size.height <= 0) {
            size = defaultEditorSize;
            if (auto* style = dynamic_cast<YStyle*>(windows->Style())) {
                size.width = style->ScaleX(size.width);
                size.height = style->ScaleY(size.height);
            }
        }
        auto root = std::make_unique<YPluginEditorRoot>(*this, productName + YString("Editor"));
        root->SetSizeX(size.width);
        root->SetSizeY(size.height);
        // The old frame is destroyed before the new one is constructed; the assignment alone would
        // have both alive for a moment.
        frame.reset();
        frame = std::make_unique<YEditorFrame>(*this);
        frame->Build(*root);
        // A pending slot switch is applied and the editor refreshed before the frame's own tick,
        // which then works on the new settings. The callback holds a plain pointer to the plug-in,
        // so the root must not outlive it.
        root->onTick = [this] {
            if (ApplyPendingProgramChange() && frame)
                frame->RefreshEditor();
            if (frame)
                frame->Tick();
        };
        // Moving the pointer changes the owner of the root but not its address, so what the frame
        // built on it stays valid.
        editorWindow = std::make_unique<YPluginEditorRootWindow>(this, windows->WindowSystem(), std::move(root));
        for (int32_t i = 0; i < GetAutomationAdapterCount(); ++i)
            GetAutomationAdapter(i)->EditorCreated();
        YAudioPlugin::CreateEditor();
        return true;
    });
    // A failure can come after the frame was made. Dropping it lets the frame checks in the other
    // methods see that there is no editor.
    if (!built)
        frame.reset();
    return built;
}

void YTarnwellAudioEffectPlugin::InvalidateEditor()
{
    if (frame)
        frame->RefreshEditor();
}

// Channel count and rate are set before the panel, all under the processing lock, so that the
// meters are prepared when blocks start to reach them. The caller puts the items into the set.
void YTarnwellAudioEffectPlugin::AttachMeters(YControl& panel)
{
    YScopedLock holdProcessing(&processingLock);
    meters.SetChannelCount(GetProcessedChannelCount());
    meters.SetRate(hostSampleRate);
    meters.SetPanel(&panel);
}

// Repeating this only sets null again, so the destructor can call it whether or not meters were
// attached.
void YTarnwellAudioEffectPlugin::DetachMeters()
{
    YScopedLock holdProcessing(&processingLock);
    meters.SetPanel(nullptr);
    for (int32_t slot = 0; slot < 3; ++slot)
        meters.SetItem(slot, nullptr);
}

void YTarnwellAudioEffectPlugin::InitProcessing()
{
    // The adapter goes first, so that the meters get the channel count of the new setup, for
    // instance after a change of channel mode. Meters attached later get theirs in AttachMeters.
    YAudioEffectPluginToAudioPluginAdapter::InitProcessing();
    if (meters.IsAttached()) {
        meters.SetChannelCount(GetProcessedChannelCount());
        meters.SetRate(hostSampleRate);
    }
}

void YTarnwellAudioEffectPlugin::ProcessBlockBegin(float** inputs, float** outputs, int32_t frames, bool replacing)
{
    YAudioEffectPluginToAudioPluginAdapter::ProcessBlockBegin(inputs, outputs, frames, replacing);
    // The input has to be measured before processing, since a host may pass the same buffers for
    // input and output.
    if (meters.IsAttached() && inputs != nullptr)
        meters.FeedInput(inputs, GetInputChannels(), frames);
}

bool YTarnwellAudioEffectPlugin::ProcessWholeBlock(float** inputs, float** outputs, int32_t frames)
{
    // With meters attached the adapter's version is not even called, so the block is not taken
    // whole and the begin and end steps can feed the meters.
    return !meters.IsAttached() && YAudioEffectPluginToAudioPluginAdapter::ProcessWholeBlock(inputs, outputs, frames);
}

void YTarnwellAudioEffectPlugin::ProcessBlockEnd(float** inputs, float** outputs, int32_t frames, bool replacing)
{
    // One call feeds both the processed output and the gain factors gathered during the block.
    if (meters.IsAttached() && outputs != nullptr)
        meters.FeedOutput(outputs, GetOutputChannels(), frames, GetGainReductionValues());
    // After the feed: the base step resets the block's gain factors.
    YAudioEffectPluginToAudioPluginAdapter::ProcessBlockEnd(inputs, outputs, frames, replacing);
}
