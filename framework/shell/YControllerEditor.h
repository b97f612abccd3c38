// The MIDI controller editor: sixteen controller rows and four note rows
// over the plug-in's live assignments, with MIDI learn and controller
// presets (the plug-in's controller preset manager, its bar in the
// window's caption). OK keeps the live assignments; any other end copies
// back the tables taken when the window opened.
#pragma once

#include "framework/dialogs/YDialogWindow.h"
#include "framework/plugin/YMIDIController.h"
#include "framework/plugin/YSettingsBinding.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class YPresetManager;
class YTarnwellAudioEffectPlugin;
class YButton;
class YLayoutGrid;
class YStringList;
class YSwitcher;

class YControllerEditor : public YDialogWindow
{
public:
    static constexpr int32_t Rows = YMIDIControllerCount;
    static constexpr int32_t NoteRows = YNoteControllerCount;
    // The height the controller rows show (style units); more scroll.
    static constexpr int32_t RowsHeight = 400;
    static constexpr int32_t ControllerCount = 130;

    explicit YControllerEditor(YTarnwellAudioEffectPlugin& plugin);
    ~YControllerEditor() override;

    // "74 - Brightness", "3", "Aftertouch" (128), "Pitch-bend" (129).
    static YString ControllerName(int32_t number);
    // "All" (0), "1" .. "16".
    static YString ChannelName(int32_t channel);

    // The plug-in's learn event: every learning row takes the channel and
    // the controller last moved.
    void OnMIDILearn(const YOnNotifyParams& params);
    // The parameter buttons: the selector over the row's parameter.
    void OnControllerParameter(const YOnClickParams& params);
    void OnNoteControllerParameter(const YOnClickParams& params);
    // Copies the tables taken at opening back into the plug-in.
    void RestoreAssignments();

    // A controller preset was applied: every row shows its values again.
    void OnPresetChanged(const YOnNotifyParams& params);
    // A settings load replaced the assignments: they are the new starting
    // point (Cancel returns to them) and every row shows them.
    void OnSettingsLoaded();
    YPresetManager& GetPresetManager() const;

    // One learn flag per controller row (not stored).
    bool learn[Rows] = {};

    YButton* GetParameterButton(int32_t row) const { return parameterButtons[static_cast<size_t>(row)]; }
    YButton* GetNoteParameterButton(int32_t row) const { return noteButtons[static_cast<size_t>(row)]; }
    YButton* GetLearnButton(int32_t row) const { return learnButtons[static_cast<size_t>(row)]; }
    YSwitcher* GetChannelSwitcher(int32_t row) const { return channelSwitchers[static_cast<size_t>(row)]; }
    YSwitcher* GetControllerSwitcher(int32_t row) const { return controllerSwitchers[static_cast<size_t>(row)]; }

private:
    void BuildControllerRows();
    void BuildNoteRows();
    // The enable box and the parameter button of a row.
    YButton* AddTarget(YControl& panel, YLayoutGrid& grid, const YString& identifier, bool& enabled, int32_t& target,
                       YString& targetName);
    YSwitcher* ChannelSwitcher(YControl& panel, const YString& identifier, int32_t& channel);
    // The row of a button among the buttons, or -1.
    template <size_t N>
    static int32_t RowOf(const std::array<YButton*, N>& buttons, const YControl* sender);
    void ChooseParameter(int32_t& target, YString& targetName, YButton& button);
    // Shows every row's values again (after a preset load).
    void RefreshRows();

    YTarnwellAudioEffectPlugin& plugin;
    std::array<YSwitcher*, Rows> channelSwitchers{};
    std::array<YSwitcher*, Rows> controllerSwitchers{};
    std::array<YButton*, Rows> parameterButtons{};
    std::array<YButton*, Rows> learnButtons{};
    std::array<YButton*, NoteRows> noteButtons{};
    YMIDIController savedControllers[Rows];
    YNoteController savedNotes[NoteRows];
    std::unique_ptr<YStringList> controllerNames;
    std::unique_ptr<YStringList> channelNames;
    YSettingsBinding binding;
};

// The settings menu's "MIDI settings": the editor runs modally over the
// owner; the answer is the modal result (1 for OK).
int32_t YShowControllerEditor(YTarnwellAudioEffectPlugin& plugin, YControl* owner);
