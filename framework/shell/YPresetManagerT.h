// The user-interface side of a preset manager: the modal preset window,
// the preset menu, previous/next and the preset bar (three caption buttons
// on a host control). Everything here runs in the user-interface thread
// and reads the preset file anew on each use.
#pragma once

#include "framework/controls/YControl.h"
#include "framework/core/YEvent.h"
#include "framework/core/YEventTarget.h"
#include "framework/shell/YPresetManager.h"

#include <functional>

class YCaptionButton;
class YControl;
class YPresetTreeItem;
class YPresetWindow;

// What the preset window asks of the user. Stock() uses the framework's
// dialogs; tests put their own answers in.
struct YPresetPrompts
{
    // A line of text (text holds the default on entry); false when cancelled.
    std::function<bool(YControl& over, const YString& prompt, YString& text)> askText;
    // True only for "Yes".
    std::function<bool(YControl& over, const YString& question)> askQuestion;
    std::function<void(YControl& over, const YString& message)> showError;
    // The file of a preset directory to write (save) or read; false when
    // none was chosen.
    std::function<bool(YControl& over, bool save, YString& path)> choosePath;

    static YPresetPrompts Stock();
};

// The event target comes first: event connections address it at the
// object's start.
class YPresetManager : public YEventTarget, public YPresetManagerBase
{
public:
    // The identifier of the menu's "Edit" entry.
    static constexpr int32_t EditEntry = 100000;

    YPresetManager();
    ~YPresetManager() override;

    // Loads a preset into the owner; when taken, posts OnPresetChanged (data:
    // the owner) and lays out the refresh control. Decoding errors throw.
    bool ApplyPreset(YXmlItem& preset) { return LoadPreset(preset); }

    // The preset window, modal over parent; true when a preset was loaded
    // in it.
    bool ShowPresetWindow(YControl* parent);
    // The presets at the top of the preset file and "Edit" (with the
    // description) as a popup menu over host; a chosen preset is applied.
    // True when the caller is to open the preset window: "Edit" was chosen
    // or the file cannot be read.
    bool ShowPresetMenu(YControl& host, const YString& description);
    // Appends "presetbutton", "presetprevious" and "presetnext" to the
    // host's caption buttons; with menu the first shows the preset menu.
    void CreatePresetBar(YControl& host, bool menu);

    void OnPresetButton(const YOnItemParams<YCaptionButton*>& params);
    void OnPresetMenuButton(const YOnItemParams<YCaptionButton*>& params);
    void OnPreviousPreset(const YOnItemParams<YCaptionButton*>& params);
    void OnNextPreset(const YOnItemParams<YCaptionButton*>& params);

    // Laid out again after a preset was applied; none when null.
    YControl* refreshControl = nullptr;
    YPresetPrompts prompts;
    // The automatic exchange of an opening preset window (document: what it
    // read; over: where its progress shows); true when it wrote the preset
    // file. The default runs one when it is due (YPresetExchange::IsDue) as
    // YPresetExchange::RunForUser: on a network job with a progress window
    // and Cancel, asking before anything is uploaded; failures are
    // swallowed.
    std::function<bool(YPresetManagerBase& manager, YXmlItem& document, YControl* over)> automaticExchange;
    YNotifyEvent OnPresetChanged;

protected:
    void OnPresetApplied() override;
};

// The preset manager of one owner type.
template <class Owner>
class YPresetManagerT : public YPresetManager
{
public:
    using PresetWindow = YPresetWindow;
    using PresetTree = YPresetTreeItem;

    void SetOwner(Owner* newOwner)
    {
        typedOwner = newOwner;
        owner = newOwner;
    }
    Owner* GetOwner() const { return typedOwner; }

private:
    Owner* typedOwner = nullptr;
};
