/*
 * Runs a modal window that edits a style's main colours, loads and saves its definition and
 * handles presets. It works directly on the style it is given, so changes show at once:
 * ApplyMainColors writes the colours into the style's resource index, and FinishChange has the
 * style load its definition again and restyles the windows. The configuration captured in the
 * constructor is what Cancel puts back. Install registers Show with YBaseStyle as the way to open
 * the window.
 */
#include "framework/dialogs/YBaseStyleConfiguration.h"

#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YFileChoice.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/dialogs/YTexturedStyleConfiguration.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YStdFileStream.h"
#include "framework/module/YResourcePackage.h"
#include "framework/styles/YBaseStyle.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YColorSelectButton.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YPresetBarHook.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YWidgetSupport.h"

namespace
{
// Matched to the style's main colours by index. A colour added without a label here would leave a
// null pointer in the table.
const char* const ColorNames[YBaseStyleConfiguration::MainColorCount] = {
    "General control background", "Control title background", "Background of editors", "Highlight of selectors"};
constexpr int32_t ColorButtonHeight = 32;
// Style units of the OK and Cancel buttons.
constexpr int32_t ButtonWidth = 84;
constexpr int32_t ButtonHeight = 28;

// Joins a prefix and a number, so "value" and 2 give "value2". The results name attributes in
// presets and in the style's resource index as well as the colour buttons, so a change here would
// stop stored presets from being found.
YString AttributeName(const char* prefix, int32_t index)
{
    return YString(prefix) + YString::FromInt64(index);
}

// Loading and saving share everything but the caption and the save flag.
YFileRequest DefinitionRequest(bool save)
{
    YFileRequest request;
    request.identifier = YString("BaseStyleLoadDialog");
    request.caption = YTranslate(YString(save ? "Save style definition" : "Load style definition"));
    request.save = save;
    request.filterName = YTranslate(YString("Style definition files"));
    request.extension = YString("yrf");
    return request;
}
} // namespace

// Keeps a reference to style, which therefore has to outlive the window.
YBaseStyleConfiguration::YBaseStyleConfiguration(YControl* owner, YBaseStyle& style, bool buildTree)
    : YDialogWindow("YBaseStyleConfiguration"), style(style)
{
    SetOwner(owner);
    SetCaption(YTranslate(YString("Style configuration")), CaptionNormal);
    SetFlag(FlagMoveToScreenCenter, true);
    SetFlag(FlagAutoSaveState, true);
    SetFlag(FlagSaveSubControlState, false);
    // Taken before any control can alter the style, and ahead of the buildTree test, so that
    // Cancel has a state to return to even when this constructor builds no controls.
    style.GetConfiguration(opening);
    if (!buildTree)
        return;
    AddPresets(*this);
    AddColorButtons(*this);
    auto* row = new YLayoutHorizontal(this);
    loadButton = new YButton(this, "loaddef", YString("Load definition"));
    loadButton->SetHelp(YTranslate(YString("<name>Load definition button</name> loads style resource from a file.")));
    loadButton->OnButtonClick.Connect(this, &YBaseStyleConfiguration::OnLoadClick);
    row->AddControl(loadButton);
    saveButton = new YButton(this, "savedef", YString("Save definition"));
    saveButton->SetHelp(
        YTranslate(YString("<name>Save definition button</name> saves current style resource into a file.")));
    saveButton->OnButtonClick.Connect(this, &YBaseStyleConfiguration::OnSaveClick);
    row->AddControl(saveButton);
    AddOkCancel(*this, *row);
}

// Connects the preset bar to this window through callbacks. They capture this, so they must not be
// called once the window is gone.
void YBaseStyleConfiguration::AddPresets(YControl& control)
{
    YPresetBarOwner presets;
    presets.key = YString(PresetKey);
    presets.load = [this](YXmlItem& preset) { return LoadPreset(preset); };
    presets.store = [this](YXmlItem& preset) { return StorePreset(preset); };
    presets.loaded = [this] { PostNotify(); };
    // Draws a preset as a row of colour swatches. For a colour the preset lacks, the style's
    // current one is shown, which matches LoadPreset, where such a colour stays as it is.
    presets.content = [this](YXmlItem& preset, YContent& content, YControl* host) {
        std::vector<YColor> colours;
        for (int32_t i = 0; i < MainColorCount; ++i) {
            const YString name = AttributeName("value", i);
            colours.push_back(preset.HasAttribute(name) ? YColor::ParseHex(preset.GetAttribute(name, YString()))
                                                        : style.mainColors[i]);
        }
        content = YColorSwatches(colours, SwatchSize, SwatchSize, host);
        return true;
    };
    YAddPresetBar(control, presets);
}

void YBaseStyleConfiguration::AddColorButtons(YControl& parent)
{
    auto* grid = new YLayoutGrid(&parent, 4);
    for (int32_t i = 0; i < MainColorCount; ++i) {
        // The button is bound to the style's own array element, so OnColorChanged finds the new
        // colour already in place and does not need to know which button sent it.
        auto* button = new YColorSelectButton(&parent, AttributeName("maincoloreditor", i),
                                              YValueRef<YColor>::At(&style.mainColors[i]));
        button->SetCaption(YFormat(YTranslate(YString("Main color {0}"))).ArgInt64(i).GetString(),
                           button->GetCaptionType());
        button->SetMinimalClientSize(button->GetMinimalClientWidth(), ColorButtonHeight);
        button->SetFlag(FlagEnableSaveState, false);
        button->SetHelp(
            YTranslate(YString("<name>Color button</name> shows a color editor to configure particular color.")));
        button->OnNotify.Connect(this, &YBaseStyleConfiguration::OnColorChanged);
        auto* label = new YStatic(&parent, button->GetID() + YString("Label"),
                                  YContent(YTranslate(YString(ColorNames[i]))), false);
        label->SetLayoutRatio(0, 0);
        grid->AppendControl(label);
        button->SetEnabledPartner(label);
        grid->AppendControl(button);
        // Remembered so that LoadPreset can redraw the buttons.
        colorButtons[i] = button;
    }
}

void YBaseStyleConfiguration::AddOkCancel(YControl& parent, YLayout& layout)
{
    ok = new YButton(&parent, "ok", YString());
    ok->SetIcon(YParseStdIcon("ok"));
    ok->SetLayoutRatio(ok->GetLayoutRatioX(), 0);
    ok->SetMinimalClientSize(ButtonWidth, ButtonHeight);
    // OK needs no click handler: the edits are already in the style, so the button just ends the
    // dialog with this value.
    ok->modalValue = YButton::ModalOk;
    ok->SetHelp(YTranslate(YString("<name><img icon=ok> button</name> accepts the settings and closes the window.")));
    SetDefaultButton(ok);
    layout.AddControl(ok);
    cancel = new YButton(&parent, "cancel", YString());
    cancel->SetIcon(YParseStdIcon("cancel"));
    cancel->SetLayoutRatio(cancel->GetLayoutRatioX(), 0);
    cancel->SetMinimalClientSize(ButtonWidth, ButtonHeight);
    cancel->SetHelp(YTranslate(YString("<name><img icon=cancel> button</name> cancels any changes.")));
    // Cancel has a handler because the style must be put back before the dialog ends.
    cancel->OnButtonClick.Connect(this, &YBaseStyleConfiguration::OnCancelClick);
    layout.AddControl(cancel);
}

// Opens the window that suits the style and returns after it closes, telling whether the style was
// changed. Both windows live on the stack, so nothing may keep a pointer to them afterwards.
bool YBaseStyleConfiguration::Show(YBaseStyle& style, YControl* owner)
{
    YDialogCursorScope cursor(owner);
    // Tested first, since the plain window would accept a textured style as well.
    if (auto* textured = dynamic_cast<YTexturedStyle*>(&style)) {
        YTexturedStyleConfiguration window(*textured);
        window.SetOwner(owner);
        window.ShowModal();
        return window.IsChanged();
    }
    YBaseStyleConfiguration window(owner, style);
    window.ShowModal();
    return window.IsChanged();
}

void YBaseStyleConfiguration::Install()
{
    YBaseStyle::SetConfigurationWindow(&YBaseStyleConfiguration::Show);
}

// The common last step of a change. The definition is loaded before the windows are restyled, so
// they pick up the new state. If loading throws, changed is not set here and the windows are not
// restyled.
void YBaseStyleConfiguration::FinishChange()
{
    style.LoadDefinition(YWindows::Get());
    changed = true;
    YRestyleWindows(style);
}

void YBaseStyleConfiguration::ApplyMainColors()
{
    YXmlItem& root = style.GetResources().index;
    // Stores the colours as maincolor0, maincolor1 and so on. This has to happen before
    // FinishChange, which makes the style load its definition again.
    for (int32_t i = 0; i < MainColorCount; ++i)
        root.SetAttribute(AttributeName("maincolor", i), style.mainColors[i].ToText());
    FinishChange();
    Invalidate();
}

// Replaces the style's resources with a chosen file, or does nothing if the file dialog is
// cancelled. A file that cannot be read or applied leads back to the resources in use before.
void YBaseStyleConfiguration::LoadDefinition()
{
    YString path;
    if (!YChooseFile(this, DefinitionRequest(false), path))
        return;
    // The package in use, to fall back on when the new one does not define a style.
    YMemoryStream previous;
    // Must be done before LoadResources touches the style, because this copy is the sole way back.
    style.SaveResources(previous);
    try {
        YStdFileStream file(path, YStdFileStream::ReadFlag);
        style.LoadResources(file);
        FinishChange();
    } catch (const YException&) {
        // Putting the old resources back can throw too. That second exception is dropped, so the
        // user still gets the message below.
        try {
            // Saving left the stream at its end, so it has to be rewound before reading.
            previous.Seek(0, YStream::FromStart);
            style.LoadResources(previous);
            // FinishChange is not used here, so going back to the old definition does not itself
            // mark the style as changed.
            style.LoadDefinition(YWindows::Get());
            YRestyleWindows(style);
        } catch (const YException&) {
        }
        ShowFailure(YTranslate(YString("Error loading specified style definition.")));
    }
}

// Writes the style's resources as they are now, including edits not yet confirmed with OK. A
// failure is shown to the user and the window stays open.
void YBaseStyleConfiguration::SaveDefinition()
{
    YString path;
    if (!YChooseFile(this, DefinitionRequest(true), path))
        return;
    try {
        YStdFileStream file(path, YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
        style.SaveResources(file);
    } catch (const YException& error) {
        ShowFailure(YFormat(YTranslate(YString("The style definition could not be saved: {0}")))
                        .ArgString(error.Message())
                        .GetString());
    }
}

// Edits were already visible while the window was open, so it is not enough to close it. The
// opening configuration goes back first, then the definition is loaded and the windows are
// restyled, and the dialog ends last.
void YBaseStyleConfiguration::Cancel()
{
    RestoreOpening();
    FinishChange();
    EndModal(YButton::ModalCancel);
}

void YBaseStyleConfiguration::RestoreOpening()
{
    try {
        style.ApplyConfiguration(opening);
    } catch (const YException&) {
        // The qualified call goes to the base class version even if the style overrides it. When
        // the style's own version throws, the base part of the opening configuration is still put
        // back.
        style.YBaseStyle::ApplyConfiguration(opening);
    }
}

void YBaseStyleConfiguration::ShowFailure(const YString& message)
{
    // A message needs a window system to show it. Without one the failure passes silently.
    if (YWindows* windows = YWindows::Get(); windows != nullptr && windows->WindowSystem() != nullptr)
        YMessageDialogWindow::ShowError(YContent(message), this);
}

// Writes the colours as value0, value1 and so on, the names LoadPreset looks for. The text from
// ToText has to stay readable for YColor::ParseHex, which LoadPreset uses on it.
bool YPresetStoreColors(YXmlItem& element, const YBaseStyle& style)
{
    for (int32_t i = 0; i < YBaseStyleConfiguration::MainColorCount; ++i)
        element.SetAttribute(AttributeName("value", i), style.mainColors[i].ToText());
    return true;
}

bool YBaseStyleConfiguration::StorePreset(YXmlItem& preset)
{
    return YPresetStoreColors(preset, style);
}

// Takes over the colours found in the preset and leaves the others alone, so a preset holding just
// value0 changes one colour. The result is applied to the style at once.
bool YBaseStyleConfiguration::LoadPreset(YXmlItem& preset)
{
    for (int32_t i = 0; i < MainColorCount; ++i) {
        const YString name = AttributeName("value", i);
        if (preset.HasAttribute(name))
            style.mainColors[i] = YColor::ParseHex(preset.GetAttribute(name, YString()));
    }
    // The colours changed behind the buttons, so they must be redrawn. The pointers are null when
    // the window was built without its controls.
    for (YColorSelectButton* button : colorButtons)
        if (button != nullptr)
            button->Invalidate();
    ApplyMainColors();
    return true;
}

void YBaseStyleConfiguration::OnColorChanged(const YOnNotifyParams&)
{
    // The button has already written its colour into the style, so the parameters are not needed.
    ApplyMainColors();
}

void YBaseStyleConfiguration::OnLoadClick(const YOnClickParams&)
{
    LoadDefinition();
}

void YBaseStyleConfiguration::OnSaveClick(const YOnClickParams&)
{
    SaveDefinition();
}

void YBaseStyleConfiguration::OnCancelClick(const YOnClickParams&)
{
    Cancel();
}
