#pragma once

#include "framework/controls/YPanel.h"
#include "framework/core/YColor.h"
#include "framework/io/YValue.h"
#include "framework/widgets/YCheckBox.h"

#include <array>

class YCaptionButton;
class YColorButton;
class YColorEditorField;
class YEdit;
class YTracker;
class YXmlItem;
template <typename T, typename C, int Integer>
class YValueNumber;

// The composite colour editor: a palette of sixteen colours, the colour
// plane with its strip, sliders for red, green, blue, alpha and for hue,
// saturation and value (with the choice which of the three the strip
// shows), a hexadecimal field, copy and paste through the clipboard and
// colour presets (key "ycolor"). The area that its children leave free
// shows the edited colour.
//
// Every change made through its own controls, a paste and a loaded preset
// post the editor's notify event; SetColor itself posts nothing.
class YColorEditor : public YPanel
{
public:
    // The sliders, in the order of the slider list.
    enum Component : int32_t
    {
        Red = 0,
        Green,
        Blue,
        Alpha,
        Hue,
        Saturation,
        Value,
        ComponentCount
    };
    static constexpr int32_t PaletteSize = 16;
    static constexpr const char* PresetKey = "ycolor";
    // A preset's swatch in the preset list, style units.
    static constexpr int32_t SwatchWidth = 48;
    static constexpr int32_t SwatchHeight = 24;

    // The colour of an unset reference until SetColor: opaque white.
    static constexpr uint32_t DefaultColor = 0xFFFFFFFFu;

    YColorEditor(YControl* parent, const YString& identifier, const YValueRef<YColor>& colour = YValueRef<YColor>());
    ~YColorEditor() override;

    // Makes the reference the edited colour (a binding edits the outside
    // colour in place) and brings the sliders, the plane (with updatePlane)
    // and the hexadecimal text up to date. Black keeps the hue and
    // saturation, a grey keeps the hue.
    void SetColor(const YValueRef<YColor>& colour, bool updatePlane = true);
    // The colour of the red, green, blue and alpha values.
    YColor GetColor() const;
    // The component values (0..255) the sliders show.
    int32_t GetComponent(Component component) const;

    YColorEditorField& GetField() const { return *field; }
    YTracker& GetSlider(Component component) const { return *sliders[component]; }
    YCheckBox& GetModeBox(int32_t mode) const { return *modeBoxes[mode]; }
    const YRadioGroup& GetModeGroup() const { return modeGroup; }
    YEdit& GetHexField() const { return *hex; }
    YColorButton& GetPaletteButton(int32_t index) const { return *palette[index]; }
    // The shared palette, opaque colours in their fixed order.
    static const std::array<YColor, PaletteSize>& Palette();

    // The handlers of the editor's own controls (public so that owners and
    // tests can drive them like the controls do); each posts the notify event.
    void OnRgbaChanged(const YOnNotifyParams& params);
    void OnHsvChanged(const YOnNotifyParams& params);
    void OnFieldChanged(const YOnNotifyParams& params);
    void OnPaletteClicked(const YOnClickParams& params);
    void OnHexEntered(const YOnNotifyParams& params);
    // The selected hue, saturation or value box becomes the strip's mode.
    void OnModeChanged(const YOnNotifyParams& params);
    // Clipboard errors are swallowed: copy puts nothing, paste changes nothing.
    void Copy();
    void Paste();

    // Preset hooks: "value" is the colour's text; a missing one loads
    // opaque black.
    bool StorePreset(YXmlItem& preset);
    bool LoadPreset(YXmlItem& preset);

    // "color" (RRGGBBAA) when present.
    void LoadProperties(YXmlItem& element) override;
    // The base state, then "color" (always written).
    bool SaveState(YXmlItem& element) override;
    // The colour and the strip's mode only with "savesubcontrolstate" on.
    void LoadState(YXmlItem& element) override;
    // 32 x 32 in style units.
    void GetContentSize(int32_t& width, int32_t& height) override;
    // Fills the content rectangle with the colour (alpha blended).
    void PaintContent(YDrawer& drawer) override;

private:
    using Number = YValueNumber<int32_t, int32_t, 1>;

    void OnCopyButton(const YOnItemParams<YCaptionButton*>& params);
    void OnPasteButton(const YOnItemParams<YCaptionButton*>& params);
    void SetComponent(Component component, uint32_t number);

    std::array<Number*, ComponentCount> values{};
    YValueRef<YColor> colour;
    YColorEditorField* field = nullptr;
    YRadioGroup modeGroup;
    std::array<YCheckBox*, 3> modeBoxes{};
    std::array<YTracker*, ComponentCount> sliders{};
    YEdit* hex = nullptr;
    std::array<YColorButton*, PaletteSize> palette{};
};
