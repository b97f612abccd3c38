#pragma once

#include "framework/dialogs/YDialogWindow.h"
#include "framework/io/YXmlItem.h"

#include <array>

class YBaseStyle;
class YButton;
class YColorSelectButton;

// The "Style configuration" window of a style: the four main colours (each
// a colour select button bound to the style's own colour), colour presets
// (key "ybasestyleconfiguration"), loading and saving the whole style
// definition, OK and Cancel. Every change reaches the style at once and
// lays out again every window that uses it; Cancel applies the
// configuration the style had when the window opened.
class YBaseStyleConfiguration : public YDialogWindow
{
public:
    static constexpr const char* PresetKey = "ybasestyleconfiguration";
    static constexpr int32_t MainColorCount = 4;
    // Each main colour's swatch in the preset list, style units.
    static constexpr int32_t SwatchSize = 24;

    // With buildTree false the window stays empty for a derived window's tree.
    YBaseStyleConfiguration(YControl* owner, YBaseStyle& style, bool buildTree = true);

    // Runs the window for the style: true when it changed the style (also
    // after Cancel, which applies the opening configuration again). The
    // textured style gets the textured window.
    static bool Show(YBaseStyle& style, YControl* owner);
    // Makes Show the styles' configuration window.
    static void Install();

    bool IsChanged() const { return changed; }
    YBaseStyle& GetStyle() const { return style; }
    const YXmlItem& GetOpeningConfiguration() const { return opening; }
    YColorSelectButton& GetColorButton(int32_t index) const { return *colorButtons[index]; }
    YButton& GetOk() const { return *ok; }
    YButton& GetCancel() const { return *cancel; }
    // Null in the textured window.
    YButton* GetLoadButton() const { return loadButton; }
    YButton* GetSaveButton() const { return saveButton; }

    // The main colours go into the style's definition, then the change is
    // finished and the window repaints.
    void ApplyMainColors();
    // Rebuilds the style from its definition, marks the window changed and
    // lays out again every window of the style.
    void FinishChange();
    // A file chosen through YChooseFile: the whole package is read into the
    // style (kept as it was when that fails, with an error message), or
    // written from it.
    void LoadDefinition();
    void SaveDefinition();
    // Puts the opening style back (RestoreOpening), finishes the change and
    // ends the modal loop with the cancel result.
    void Cancel();

    // Preset hooks: "value0" .. "value3"; a missing attribute keeps its colour.
    bool StorePreset(YXmlItem& preset);
    bool LoadPreset(YXmlItem& preset);

protected:
    // The labelled colour buttons in a four-column grid of the parent.
    void AddColorButtons(YControl& parent);
    // The preset bar of the key on the control's caption.
    void AddPresets(YControl& control);
    void AddOkCancel(YControl& parent, YLayout& layout);
    // Reports the exception's message (or the fixed text) over the window.
    void ShowFailure(const YString& message);
    // The opening configuration applied again; where the style cannot apply
    // it (a textured style whose packages are gone), its colours and scales.
    virtual void RestoreOpening();

    YBaseStyle& style;
    bool changed = false;
    YXmlItem opening;
    std::array<YColorSelectButton*, MainColorCount> colorButtons{};
    YButton* ok = nullptr;
    YButton* cancel = nullptr;
    YButton* loadButton = nullptr;
    YButton* saveButton = nullptr;

private:
    void OnColorChanged(const YOnNotifyParams& params);
    void OnLoadClick(const YOnClickParams& params);
    void OnSaveClick(const YOnClickParams& params);
    void OnCancelClick(const YOnClickParams& params);
};

// A colour preset of the style: its four main colours as the attributes
// "value0" to "value3", eight hexadecimal digits each; true.
bool YPresetStoreColors(YXmlItem& element, const YBaseStyle& style);
