// The settings menu of the editor frame's "settings" button: processing
// settings, MIDI set-up, style, default size and settings, the update check
// and the maker's pages. The network work (update check, contact note) runs
// on a thread of its own; its outcome is shown on the editor's next tick
// after it ended.
#pragma once

#include "framework/core/YString.h"
#include "framework/shell/YMakerServer.h"

#include <cstdint>
#include <memory>

class YControl;
class YMenu;
class YNetworkJob;
class YTarnwellAudioEffectPlugin;

namespace YSettingsMenuEntry {
constexpr int32_t MIDISettings = 0;
constexpr int32_t Style = 1;
constexpr int32_t Home = 10;
constexpr int32_t Contact = 11;
constexpr int32_t Mail = 12;
constexpr int32_t Tutorials = 13;
constexpr int32_t Updates = 15;
constexpr int32_t Settings = 20;
constexpr int32_t DefaultSize = 21;
constexpr int32_t DefaultSettings = 22;
} // namespace YSettingsMenuEntry

class YSettingsMenu
{
public:
    explicit YSettingsMenu(YTarnwellAudioEffectPlugin& plugin);
    ~YSettingsMenu();
    YSettingsMenu(const YSettingsMenu&) = delete;
    YSettingsMenu& operator=(const YSettingsMenu&) = delete;

    // The entries in menu order, "Set default editor size" only for an
    // editor that can be resized.
    static void Fill(YMenu& menu, bool resizable);
    // Runs the menu over the editor and performs the chosen entry.
    void Show(YControl& editor);
    // Performs one entry over the editor; other values do nothing. Errors
    // are shown over the editor.
    void Perform(int32_t entry, YControl& editor);
    // The style configuration: shown modally, then written to "Style.cfg"
    // (also when nothing changed) and the host asked for the editor's size.
    void EditStyle(YControl& editor);
    // Shows the outcome of network work that ended; nothing otherwise.
    void Tick(YControl& editor);
    bool IsBusy() const { return job != nullptr; }

private:
    enum class Work { None, UpdateCheck, Note };
    void StartUpdateCheck();
    void ShowContactForm(YControl& editor);

    YTarnwellAudioEffectPlugin& plugin;
    std::unique_ptr<YNetworkJob> job;
    Work work = Work::None;
    // Written by the update check's job, which shares it.
    std::shared_ptr<YUpdateCheckResult> update = std::make_shared<YUpdateCheckResult>();
};
