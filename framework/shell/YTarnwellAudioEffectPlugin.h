// The maker-level plug-in object every deliverable creates: the effect
// adapter plus eight active presets (A to H), the up-sampling choice and
// their keys in the host state document, the preset manager of the
// product's preset file and the read-only list of active presets.
//
// A MIDI program change arrives on the audio thread; it only notes the slot
// (no lock, no allocation). The user-interface thread switches to it when it
// calls ApplyPendingProgramChange (the editor's timer does). A program
// change that arrives while no editor is shown is dropped: it switches
// nothing, neither then nor when the editor opens.
#pragma once

#include "framework/io/YXmlItem.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/editors/YPeakMeter.h"
#include "framework/shell/YPresetManagerT.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class YBitmap;
class YControl;
class YEditorFrame;

class YTarnwellAudioEffectPlugin : public YAudioEffectPluginToAudioPluginAdapter, public YPresetOwner
{
public:
    static constexpr int32_t ActivePresetCount = 8;
    static constexpr int32_t MinimumUpsampling = 1;
    static constexpr int32_t MaximumUpsampling = 16;

    YTarnwellAudioEffectPlugin();
    ~YTarnwellAudioEffectPlugin() override;

    // Creates the effect through its entry (throws "Error creating plugin."
    // when that fails), keeps the default editor size, binds MIDI controller
    // 0 to "Dry/wet", loads the user's default settings and the active
    // presets list, and fills the eight active presets with the settings
    // that result. User-interface thread, once.
    void Initialize(const YString& productName, const YString& vendorName, YPluginEntryFunction entry,
                    int32_t editorWidth, int32_t editorHeight);

    // The adapter's keys and live settings, then "upsampling",
    // "hqupsampling", "PresetIndex" and the other slots as "Preset0" ..
    // "Preset7". Loading takes only values in range: an up-sampling factor
    // outside 1..16 and a slot index outside 0..7 leave the current ones.
    // Without up-sampling on offer neither key is stored nor read.
    void Store(YStoreRecord& record) override;

    // Switches to the selected slot when it differs from the current one:
    // the live settings go into the current slot, the selected slot's are
    // loaded. User-interface thread.
    void OnChangePreset();
    // Selects slot 0..7 (others are ignored) and switches to it.
    void SelectActivePreset(int32_t slot);
    // Makes slot 0..7 the current and selected one without storing or
    // loading anything: the live settings become that slot's.
    void AdoptActivePreset(int32_t slot);
    // Reports the value of every parameter to the host.
    void SendAllParameters();

    // The frame's "Morph" button: blends slots A to D in the modal morphing
    // window over the editor. OK keeps the morphed settings live (from slot
    // A to D it offers to continue in slot E, so the four corners stay);
    // anything else restores the settings from before and reports every
    // parameter to the host again. User-interface thread.
    void OnPresetMorph();

    // The editor: under the editor lock, on the first call, the window
    // manager with the product's style (when the process has none yet), the
    // stock dialogs, the editor's root at the default size (the user's,
    // else the product's) and the frame around the effect's panel; true
    // when it built them now, false when the editor existed already or could
    // not be built.
    bool CreateEditor() override;
    // The window manager with the style of "Style.cfg" in the data folder
    // (the product's main colours when it does not read); true when it was
    // created now.
    bool InitializeYWindows();
    YEditorFrame* GetEditorFrame() const { return frame.get(); }
    // Lays the editor out again and re-reads its controls (after a load).
    void InvalidateEditor() override;

    // Takes the up-sampling value as the factor and re-initialises
    // processing (editor lock, then processing lock), then refreshes the
    // frame.
    void UpdateUpsamplingFactor();
    void SetUpsampling(int32_t factor);
    // Channel mode 0..7 under the editor and processing locks, processing
    // initialised again, then the frame's button; others are ignored.
    void SetChannelMode(int32_t mode);
    int32_t GetChannelMode() const { return channelMode; }
    // An edit of the effect's parameter index in the parameter panel (which
    // told the effect already): the effect updates before the next block
    // and the host gets the values of the parameter's adapter.
    void EffectParameterEdited(int32_t effectIndex);

    // The four main colours of the product's style (RRGGBBAA) and its
    // default style package (null: the framework's); set before the first
    // editor.
    const char* mainColors[4] = {"7A87507C", "0A09E8FF", "EDA50BDC", "1277E3A6"};
    const char* defaultStyle = nullptr;

    // The active presets panel's meters: the items in the set's slots (0
    // input, 1 output, 2 gain reduction) and the panel that shows them;
    // from now on the audio path feeds them at every block. Detaching
    // (under the processing lock) stops that before they go.
    void AttachMeters(YControl& panel);
    void DetachMeters();
    YPeakMeter::MeterSet& GetMeters() { return meters; }
    void ProcessBlockBegin(float** inputs, float** outputs, int32_t frames, bool replacing) override;
    void ProcessBlockEnd(float** inputs, float** outputs, int32_t frames, bool replacing) override;
    // Not while the meters take the block.
    bool ProcessWholeBlock(float** inputs, float** outputs, int32_t frames) override;
    void InitProcessing() override;

    // Audio thread: notes the slot of the program number (modulo 8).
    void ProcessProgramChange(int32_t offset, double beat, int32_t channel, int32_t program) override;
    // User-interface thread: switches to the slot of the last program change
    // since the previous call, if any; true when one was pending.
    bool ApplyPendingProgramChange();

    // One entry of "<product>presets.active": the name shown and the stored
    // settings as hexadecimal text (zlib data or plain XML).
    struct ActivePresetEntry
    {
        YString name;
        YString content;
    };
    // MIDI controller 0 moves the parameter whose identifier is "Dry/wet"
    // (accents and case ignored), unless it is assigned already or there is
    // no such parameter. Part of Initialize.
    void BindDryWetController();
    // Reads the list anew (a missing or unreadable file leaves what was read
    // so far); with selectFirst the edit flag is cleared and entry 0 loaded.
    // Initialize reads it, selecting the first entry when the user has no
    // default settings.
    void LoadActivePresetList(bool selectFirst);
    // Loads the entry "CurrentActivePreset" names as the current settings;
    // nothing for an index outside the list. Throws when the entry's text
    // does not decode.
    void LoadActivePreset();
    const std::vector<ActivePresetEntry>& GetActivePresetList() const { return activePresetList; }
    // The picture of the active presets face (the product sets it before
    // the first editor); none, or an empty one, hides the picture.
    std::unique_ptr<YBitmap> facePicture;

    // The preset manager's owner side: the settings of a preset become the
    // live ones and every parameter is reported to the host.
    bool LoadPresetSettings(YXmlItem& preset) override;
    bool StorePresetSettings(YXmlItem& preset) override;
    YPresetManagerT<YTarnwellAudioEffectPlugin>& GetPresetManager() { return presetManager; }

    // The owner of the MIDI controller assignment presets: the live
    // "Controllers" and "NoteControllers" of the plug-in, named presets.
    class ControllerPresets : public YPresetOwner
    {
    public:
        explicit ControllerPresets(YTarnwellAudioEffectPlugin& plugin) : plugin(plugin) {}
        bool LoadPresetSettings(YXmlItem& preset) override;
        bool StorePresetSettings(YXmlItem& preset) override;

    private:
        YTarnwellAudioEffectPlugin& plugin;
    };
    // Key: the product name followed by "Controllers". The controller
    // editor puts its bar up and makes itself the refresh control.
    YPresetManagerT<ControllerPresets>& GetControllerPresetManager() { return controllerPresetManager; }
    const YString& GetProductName() const { return productName; }

    int32_t GetCurrentActivePreset() const { return currentSlot; }
    int32_t GetSelectedActivePreset() const { return selectedActivePreset; }
    int32_t GetPreviousActivePreset() const { return previousActivePreset; }
    YXmlItem& GetActivePreset(int32_t slot) { return activePresets[slot]; }
    int32_t GetUpsampling() const { return upsampling; }
    // False where the deliverable has no up-sampling; set before Initialize.
    bool offersUpsampling = true;
    // The settings window's "Activate surround" switch.
    bool offersSurroundSetting = true;
    const YEditorSize& GetDefaultEditorSize() const { return defaultEditorSize; }

    // The "Random" button of the editor frame, with the window system's
    // modifiers at the click: with Shift the settings before the last
    // randomisation come back (once); otherwise the current settings are
    // kept for that and new ones drawn, only slightly (amount 0.1) with
    // Ctrl. User-interface thread.
    void OnRandomClicked(bool shift, bool control);
    bool HasRandomUndo() const { return randomUndoSaved; }

private:
    friend class YEditorFrame;

    // The slot 0..7 whose settings are live; apart from the adapter's index
    // into its own active-preset list ("CurrentActivePreset").
    int32_t currentSlot = 0;
    int32_t selectedActivePreset = 0;
    int32_t previousActivePreset = -1;
    YXmlItem activePresets[ActivePresetCount];
    int32_t upsampling = MinimumUpsampling;
    YEditorSize defaultEditorSize;
    YString productName;
    YPresetManagerT<YTarnwellAudioEffectPlugin> presetManager;
    ControllerPresets controllerPresets{*this};
    YPresetManagerT<ControllerPresets> controllerPresetManager;
    std::vector<ActivePresetEntry> activePresetList;
    // The settings before the last randomisation.
    YXmlItem randomUndo;
    bool randomUndoSaved = false;
    // While the morphing window runs: the settings the morph started from,
    // which a slot switch stores into the slot it leaves.
    const YXmlItem* morphBackup = nullptr;
    // The slot of the last program change not yet applied; -1 for none.
    std::atomic<int32_t> pendingProgramSlot{-1};
    YPeakMeter::MeterSet meters;
    // Built at the first editor; destroyed after the editor's tree.
    std::unique_ptr<YEditorFrame> frame;
};
