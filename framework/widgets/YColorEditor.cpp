/*
 * Edits one colour through several controls that are kept in step by SetColor. A control's handler
 * builds a new colour from what the user changed, passes it to SetColor and then posts the notify
 * event; the strip's mode boxes only switch the field. SetColor writes the colour to its own or
 * the bound variable, then refreshes the slider numbers, the field and the text. The slider
 * numbers are the working state: GetColor is composed from the red, green, blue and alpha numbers,
 * while hue, saturation and value are kept beside them because black and greys cannot express
 * them.
 */
#include "framework/widgets/YColorEditor.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/core/YException.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YClipboardTransfer.h"
#include "framework/graphics/YDrawer.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YValueNumber.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YColorButton.h"
#include "framework/widgets/YColorEditorField.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YPresetBarHook.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"

namespace
{
// Indexed by Component, so the order must match that enum. The names are also the slider
// identifiers and, with "label" added, those of the labels.
const char* const ComponentNames[YColorEditor::ComponentCount] = {"Red",  "Green",      "Blue", "Alpha",
                                                                  "Hue",  "Saturation", "Value"};
constexpr int32_t SliderMinimalWidth = 64;
// Room for the eight digits of the text form.
constexpr int32_t HexMinimalWidth = 80;
} // namespace

const std::array<YColor, YColorEditor::PaletteSize>& YColorEditor::Palette()
{
    static const std::array<YColor, PaletteSize> colours = {
        YColor(0xFF808080u), YColor(0xFFFF0000u), YColor(0xFFFFFF00u), YColor(0xFF00FF00u),
        YColor(0xFF00FFFFu), YColor(0xFF0000FFu), YColor(0xFFFF00FFu), YColor(0xFFFFFFFFu),
        YColor(0xFF000000u), YColor(0xFF800000u), YColor(0xFF808000u), YColor(0xFF008000u),
        YColor(0xFF008080u), YColor(0xFF000080u), YColor(0xFF800080u), YColor(0xFF404040u),
    };
    return colours;
}

// Builds the controls first and applies the reference last, because SetColor writes to the slider
// numbers, the field and the text without testing for null.
YColorEditor::YColorEditor(YControl* parent, const YString& identifier, const YValueRef<YColor>& reference)
    : YPanel(parent, identifier, true), colour(YValueRef<YColor>(YColor(DefaultColor)))
{
    auto* copy = new YCaptionButton("copy", YString(), YParseStdIcon("clipboardcopy"), false);
    copy->OnClick.Connect(this, &YColorEditor::OnCopyButton);
    AddCaptionButton(copy);
    auto* paste = new YCaptionButton("paste", YString(), YParseStdIcon("clipboardpaste"), false);
    paste->OnClick.Connect(this, &YColorEditor::OnPasteButton);
    AddCaptionButton(paste);
    YPresetBarOwner presets;
    presets.key = YString(PresetKey);
    presets.load = [this](YXmlItem& preset) { return LoadPreset(preset); };
    presets.store = [this](YXmlItem& preset) { return StorePreset(preset); };
    // LoadPreset posts nothing itself; this hook tells the owner once a preset is loaded.
    presets.loaded = [this] { PostNotify(); };
    presets.content = [](YXmlItem& preset, YContent& content, YControl* host) {
        content = YColorSwatches({YColor::ParseHex(preset.GetAttribute(YString("value"), YString()))}, SwatchWidth,
                                 SwatchHeight, host);
        return true;
    };
    YAddPresetBar(*this, presets);

    auto* paletteGrid = new YLayoutGrid(this, 8);
    for (int32_t i = 0; i < PaletteSize; ++i) {
        // The button gets a copy of the entry, not a binding, so later changes to a button leave
        // the shared palette alone.
        palette[i] = new YColorButton(this, YString(), YValueRef<YColor>(Palette()[i]));
        palette[i]->OnButtonClick.Connect(this, &YColorEditor::OnPaletteClicked);
        paletteGrid->AppendControl(palette[i]);
    }

    field = new YColorEditorField(this, "field");
    (new YLayoutLeft(this))->AddControl(field);
    field->OnNotify.Connect(this, &YColorEditor::OnFieldChanged);

    auto* grid = new YLayoutGrid(this, 2);
    for (int32_t i = 0; i < ComponentCount; ++i) {
        auto* number = new Number(YValueRef<int32_t>(255), 0, 255);
        number->increment = 1;
        number->largestStep = 255;
        number->defaultNumber = 128;
        // The slider below gets this same object, so a number the user drags is what GetComponent
        // reads, with no transfer step.
        values[i] = number;
        const YString name(ComponentNames[i]);
        YControl* label = nullptr;
        if (i < Hue) {
            label = new YStatic(this, name + YString("label"), YContent(name), false);
        } else {
            // Turns the component into the field's mode: Hue 4 - 4 = 0, Saturation 1, Value 2. The
            // box keeps it in property 0, where OnModeChanged finds it.
            const int32_t mode = i - Hue;
            auto* box = new YCheckBox(this, name + YString("label"), name);
            box->Properties().Set(0, mode);
            box->SetLayoutRatio(0, box->GetLayoutRatioY());
            // The box of the field's current mode starts on, so the group and the strip agree
            // before the first click.
            if (field->GetSliderMode() == mode)
                box->SetCheck(YCheckBox::On);
            modeGroup.Add(box);
            box->OnNotify.Connect(this, &YColorEditor::OnModeChanged);
            modeBoxes[mode] = box;
            label = box;
        }
        if (i < Hue)
            label->SetLayoutRatio(0, 0);
        grid->AppendControl(label);
        auto* slider = new YTracker(this, name, number, true);
        slider->SetMinimalClientSize(SliderMinimalWidth, 0);
        slider->SetFlag(FlagUseParentHelp, true);
        slider->SetLayoutRatio(DefaultLayoutRatio, slider->GetLayoutRatioY());
        slider->SetEnabledPartner(label);
        // The handler decides which numbers are the source: the first four sliders recompute hue,
        // saturation and value, the last three recompute red, green and blue.
        slider->OnNotify.Connect(this, i < Hue ? &YColorEditor::OnRgbaChanged : &YColorEditor::OnHsvChanged);
        grid->AppendControl(slider);
        sliders[i] = slider;
    }
    hex = new YEdit(this, "hex");
    hex->SetMinimalClientSize(HexMinimalWidth, 0);
    YAddLabeledControl(*this, YContent(YString("Hex")), *hex);
    hex->OnEnter.Connect(this, &YColorEditor::OnHexEntered);

    // A small caption carries the copy, paste and preset buttons.
    SetCaptionType(YCaptionSmall);
    SetFlag(FlagTabStop, false);
    // While this flag is off, LoadState stops after the base state and ignores a saved colour.
    SetFlag(FlagSaveSubControlState, false);
    SetCaptionOptions(static_cast<uint8_t>(GetCaptionOptions() & ~CaptionHelpButton));

    SetColor(reference.IsSelfContained() && !reference.set ? YValueRef<YColor>(YColor(DefaultColor)) : reference);
}

// The mode group is a member and is destroyed before the YPanel base, so its destructor detaches
// the boxes that are still alive.
YColorEditor::~YColorEditor() = default;

// Changes only the number behind a slider. Neither a repaint nor a notify follows here; SetColor
// invalidates all sliders after its last call.
void YColorEditor::SetComponent(Component component, uint32_t number)
{
    Number& value = *values[component];
    if (value.Number() == static_cast<int32_t>(number))
        return;
    value.Number() = static_cast<int32_t>(number);
    value.value.set = true;
}

// A binding replaces the reference, a set value is written through it, and an unset reference
// keeps the colour but still refreshes every control. An owner that changed its bound colour can
// use the last case to have it read again.
void YColorEditor::SetColor(const YValueRef<YColor>& reference, bool updatePlane)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    if (!reference.IsSelfContained())
        colour = reference;
    else if (reference.set)
        colour.Number() = reference.Number();
    const YColor now = colour.Number();
    SetComponent(Red, now.Red());
    SetComponent(Green, now.Green());
    SetComponent(Blue, now.Blue());
    SetComponent(Alpha, now.Alpha());
    uint32_t h = 0, s = 0, v = 0;
    now.GetHSV(h, s, v);
    SetComponent(Value, v);
    // Black has no saturation and a grey no hue, so the old numbers stay. With hue 120 and
    // saturation 200, dragging the value to 0 gives black but keeps 120 and 200, and raising the
    // value again brings the same tint back.
    if (v > 0) {
        SetComponent(Saturation, s);
        if (s > 0)
            SetComponent(Hue, h);
    }
    for (YTracker* slider : sliders)
        slider->Invalidate();
    if (updatePlane) {
        // Takes the slider numbers instead of h, s and v, so the plane also keeps its position for
        // black and greys.
        field->SetHSV(static_cast<uint8_t>(GetComponent(Hue)), static_cast<uint8_t>(GetComponent(Saturation)),
                      static_cast<uint8_t>(GetComponent(Value)));
        field->SetColor(now);
    }
    hex->SetText(now.ToText());
    Invalidate();
}

// The mask wraps rather than clamps, 256 would give 0; the sliders' range of 0 to 255 keeps that
// from mattering. Takes no lock itself.
int32_t YColorEditor::GetComponent(Component component) const
{
    return values[component]->Number() & 0xFF;
}

// Reads the slider numbers, not the bound variable, so an outside write to that variable shows up
// only after the next SetColor.
YColor YColorEditor::GetColor() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return YColor(static_cast<uint8_t>(GetComponent(Red)), static_cast<uint8_t>(GetComponent(Green)),
                  static_cast<uint8_t>(GetComponent(Blue)), static_cast<uint8_t>(GetComponent(Alpha)));
}

// The slider has already stored its new number, so GetColor returns the changed colour and
// SetColor carries it to the reference and the other controls.
void YColorEditor::OnRgbaChanged(const YOnNotifyParams&)
{
    SetColor(YValueRef<YColor>(GetColor()));
    PostNotify();
}

void YColorEditor::OnHsvChanged(const YOnNotifyParams&)
{
    {
        // Held from the read to the write so that no other thread changes the colour in between.
        // The block ends before PostNotify, which therefore runs after this lock is released.
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        YColor next = GetColor();
        // SetHSV is given no alpha, so it works on the colour taken from GetColor.
        next.SetHSV(GetComponent(Hue), GetComponent(Saturation), GetComponent(Value));
        SetColor(YValueRef<YColor>(next));
    }
    PostNotify();
}

void YColorEditor::OnFieldChanged(const YOnNotifyParams&)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        YColor next = GetColor();
        field->GetColor(next);
        // Stored before SetColor because it leaves hue or saturation untouched for black and
        // greys; the field's choice would otherwise be lost there.
        SetComponent(Hue, field->GetHue());
        SetComponent(Saturation, field->GetSaturation());
        SetComponent(Value, field->GetValue());
        // The field is the source here, so false keeps its position from being replaced by one
        // recomputed from the colour.
        SetColor(YValueRef<YColor>(next), false);
    }
    PostNotify();
}

void YColorEditor::OnPaletteClicked(const YOnClickParams& params)
{
    auto* button = dynamic_cast<YColorButton*>(params.sender);
    if (button == nullptr)
        return;
    // Passed as a value, so the editor is not bound to the button. The palette colours are opaque,
    // which also moves alpha to 255.
    SetColor(YValueRef<YColor>(button->GetColor()));
    PostNotify();
}

void YColorEditor::OnHexEntered(const YOnNotifyParams&)
{
    // "FF000080" gives red 255 and alpha 128. SetColor then rewrites the field with the text of
    // the parsed colour.
    SetColor(YValueRef<YColor>(YColor::ParseHex(hex->GetText())));
    PostNotify();
}

// Ignores its parameter, which lets LoadState call it directly. The colour stays the same and no
// notify is posted.
void YColorEditor::OnModeChanged(const YOnNotifyParams&)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const YCheckBox* selected = modeGroup.GetSelected();
    if (selected == nullptr)
        return;
    field->SetSliderMode(static_cast<int32_t>(selected->Properties().Get(0)));
}

void YColorEditor::Copy()
{
    try {
        YClipboardSetColor(GetColor());
    } catch (const YException&) {
    }
}

void YColorEditor::Paste()
{
    YColor pasted;
    try {
        YClipboardGetColor(pasted);
    } catch (const YException&) {
        // Leaves before SetColor and PostNotify, so a failed read neither changes the colour nor
        // reports a change.
        return;
    }
    SetColor(YValueRef<YColor>(pasted));
    PostNotify();
}

void YColorEditor::OnCopyButton(const YOnItemParams<YCaptionButton*>&)
{
    Copy();
}

void YColorEditor::OnPasteButton(const YOnItemParams<YCaptionButton*>&)
{
    Paste();
}

bool YColorEditor::StorePreset(YXmlItem& preset)
{
    preset.SetAttribute(YString("value"), GetColor().ToText());
    return true;
}

bool YColorEditor::LoadPreset(YXmlItem& preset)
{
    SetColor(YValueRef<YColor>(YColor::ParseHex(preset.GetAttribute(YString("value"), YString()))));
    return true;
}

void YColorEditor::LoadProperties(YXmlItem& element)
{
    YPanel::LoadProperties(element);
    if (element.HasAttribute(YString("color")))
        SetColor(YValueRef<YColor>(YColor::ParseHex(element.GetAttribute(YString("color"), YString()))));
}

bool YColorEditor::SaveState(YXmlItem& element)
{
    YPanel::SaveState(element);
    element.SetAttribute(YString("color"), GetColor().ToText());
    return true;
}

void YColorEditor::LoadState(YXmlItem& element)
{
    YPanel::LoadState(element);
    if (!GetFlag(FlagSaveSubControlState))
        return;
    // Without a saved "color" the current colour's own text is parsed, which keeps the colour.
    SetColor(YValueRef<YColor>(YColor::ParseHex(element.GetAttribute(YString("color"), GetColor().ToText()))));
    // Brings the strip in line with the box that is selected after the base state has been loaded.
    OnModeChanged(YOnNotifyParams{nullptr, 0});
}

void YColorEditor::GetContentSize(int32_t& width, int32_t& height)
{
    YStyle* style = YWidgetStyleOf(*this);
    width = style != nullptr ? style->ScaleX(32) : 32;
    height = style != nullptr ? style->ScaleY(32) : 32;
}

void YColorEditor::PaintContent(YDrawer& drawer)
{
    // Uses the colour with its own alpha, so a translucent colour lets the background show
    // through.
    drawer.FillRectangle(GetClientRect(), GetColor().value, YColorOp::Alphablend);
}
