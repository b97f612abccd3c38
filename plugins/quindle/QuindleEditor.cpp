/*
 * Builds the equalizer's window, a response graph under a button bar with a grid of per-band
 * controls below, and keeps the controls, the engine's bands and the graph in step. The controls
 * are bound straight to fields of the engine, so a click handler finds the new value already
 * written and only has to pass it on. For a band edit that means sending it to automation,
 * redesigning the filters and applying the graph view again. The refresh methods go the other way
 * and show band values that changed elsewhere. Shared handlers learn which band and parameter they
 * serve from tags stored on the controls, so a control must be tagged before it can report
 * anything.
 */
#include "plugins/quindle/QuindleEditor.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YException.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/editors/YAreasEditor.h"
#include "framework/editors/YAxisRenderer.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/styles/YStyle.h"
#include "framework/module/YModule.h"
#include "framework/shell/YPresetBars.h"
#include "framework/shell/YPresetManagerT.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"
#include "plugins/quindle/QuindleAudioEffectPlugin.h"
#include "plugins/quindle/QuindleBandWindow.h"
#include "plugins/quindle/QuindleValues.h"

#include <algorithm>

namespace {

using Band = QuindleModel::BandPoint;
using Adapter = QuindleModel::AutomationAdapterType;

constexpr int32_t kLabelFont = 3;
constexpr int32_t kTrackerHeight = 20;
constexpr int32_t kImageGap = 4;
// Passed through ScaleX, 100 comes back as the current scale in percent, so a style at one and a
// half times gives 150. The image sets are prepared with that number.
constexpr int32_t kPercent = 100;
constexpr int32_t kCaptionNormal = 2;
// Added to the measured width of a bar button, in style units.
constexpr int32_t kBarButtonPadding = 16;
constexpr int32_t kBarButtonHeight = 18;
// The trackers share the panel's width; below this they do not shrink.
constexpr int32_t kTrackerMinimalWidth = 56;

const char* const kGraphHelp =
    "<name>Equalizer shape graph</name> defines the frequency response. You can use it to edit each eq band or you "
    "can use the separate editors underneath. Double-click on a band point to enable or disable it. Click using the "
    "right mouse button on a band point to edit additional settings.";
// BuildGraph appends these to kGraphHelp in array order, so their order here is the order in the
// help text.
const char* const kGraphItemHelp[] = {
    "<controlitem><control>Left mouse button</control> can be used to drag a <i>point</i> or <i>point width</i>. "
    "Hold <control>Ctrl</control> for more accuracy. Hold <control>Shift</control> to keep X coordinate and move just "
    "with Y. Hold <control>Alt</control> to keep Y coordinate and move just with X.</controlitem>",
    "<controlitem><control>Left mouse button double-click</control> enables or disables the point.</controlitem>",
    "<controlitem><control>Mouse wheel</control> modifies a <i>point width</i>. Hold <control>Ctrl</control> for "
    "more accuracy.</controlitem>",
    "<controlitem><control>Right mouse button</control> can be used to change filter type of a band.</controlitem>",
};
const char* const kAreasHelp =
    "<name>Areas button</name> displays settings of visual areas, which are useful for better orientation in the "
    "frequency spectrum.";
const char* const kAutoListenHelp =
    "<name>Auto-listen button</name> enables auto-listen feature, which temporarily changes the equalizer shape when "
    "dragging a band to let you show what the particular band is actually doing. For example, when dragging a peak "
    "filter, the equalizer disables other bands and changes this one to a band pass filter, so that you would listen "
    "to the frequencies the peak filter is modifying.";
const char* const kAnalyserHelp = "<name>Analyzer button</name> enables or disables the analyzer.";
const char* const kSettingsHelp = "<name>Settings button</name> shows settings of the analyzer and sonogram.";
const char* const kResetHelp = "<name>Reset button</name> restores the original equalizer settings.";

// Identifiers count bands from 1 while the code counts from 0: base "freq" and band 0 give
// "freq1".
YString Id(const char* base, int32_t band) { return YString(base) + YString::FromInt64(band + 1); }

// One handler serves many controls, so each control carries its own band and parameter. The
// handlers read them back with -1 as the band's default and ignore a control without a band tag.
void Tag(YControl& control, int32_t band, int32_t parameter)
{
    control.Properties().Set(QuindleEditor::BandTag, band);
    control.Properties().Set(QuindleEditor::ParameterTag, parameter);
}

}  // namespace

// ---- Image button

void QuindleImageButton::PaintContent(YDrawer& drawer)
{
    // Without a usable image the plain button painting takes over, which is how a numbered or
    // named button appears.
    if (image == nullptr || image->Width() <= 0) {
        YButton::PaintContent(drawer);
        return;
    }
    YRect rect = GetClientRect();
    const YString shown = GetContentText();
    const int32_t w = image->Width(), h = image->Height();
    const int32_t textWidth = shown.IsEmpty() ? 0 : YMeasureWidgetText(*this, shown).x;
    const int32_t gap = shown.IsEmpty() ? 0 : drawer.ScaleX(kImageGap);
    // Image, gap and text are centred as one block. Rectangle edges are inclusive, hence the + 1
    // here and the - 1 on right and bottom edges. In a client area from 0 to 99, a 20 pixel image,
    // a gap of 4 and 30 pixels of text make 54, so left is 23, the image covers 23 to 42 and the
    // text 47 to 76.
    const int32_t left = rect.left + (rect.right - rect.left + 1 - (w + gap + textWidth)) / 2;
    const int32_t top = rect.top + (rect.bottom - rect.top + 1 - h) / 2;
    // The bitmap parameter is not const, so the cast is needed to pass the shared image. A
    // disabled button blends with 96 instead of 255 and looks fainter.
    drawer.FillWithBitmap(YRect{left, top, left + w - 1, top + h - 1}, const_cast<YBitmap&>(*image), YRect{0, 0, w - 1, h - 1}, 0,
                          IsEnabled() ? 255 : 96, YColorOp::Alphablend);
    if (!shown.IsEmpty()) {
        rect.left = left + w + gap;
        rect.right = rect.left + textWidth - 1;
        YDrawWidgetText(drawer, rect, shown, YWidgetCenteredText);
    }
}

// The base class measures the button without its image; the image then adds to the width, while
// the height is the larger of the two. The image test matches the one in PaintContent, so room is
// kept only for an image that gets drawn.
void QuindleImageButton::GetContentSize(int32_t& width, int32_t& height)
{
    YButton::GetContentSize(width, height);
    if (image != nullptr && image->Width() > 0) {
        width += image->Width() + (GetText().IsEmpty() ? 0 : kImageGap);
        height = std::max(height, image->Height());
    }
}

// ---- Caption panel

QuindleCaptionPanel::QuindleCaptionPanel(YControl* parent, const YString& identifier, const YString& caption)
    : YPanel(parent, identifier, true)
{
    SetCaption(caption, kCaptionNormal);
    // The editor's help covers the panel; its caption takes no help button.
    SetCaptionOptions(static_cast<uint8_t>(GetCaptionOptions() & ~CaptionHelpButton));
}

// ---- Graph editor

QuindleGraphEditor::QuindleGraphEditor(YControl* parent, QuindleAudioEffectPlugin& effect)
    : YSpectralAnalyzerGraphEditor(parent, effect.GetAnalyzer()), effect(effect)
{
    // The analyser sets its level axis, the equalizer the main ones.
    levelOnRight = true;
    ApplyAppearance();
}

void QuindleGraphEditor::PaintContent(YDrawer& drawer)
{
    // The point images and the areas graph get this drawer's font before the base class paints,
    // because the editor's constructor could only prepare the images without one.
    YGlyphSource* font = drawer.GetStdFont(kLabelFont);
    QuindlePointImages::Get().Prepare(font, drawer.ScaleX(kPercent));
    effect.GetAreasGraph().font = font;
    YSpectralAnalyzerGraphEditor::PaintContent(drawer);
}

// ---- Editor

const YBitmap* QuindleEditor::TypeImage(int32_t type) { return QuindleTypeImages::Get().Image(type); }

// The order matters. The images are prepared first because the band panel asks for them while it
// creates its buttons, and the graph panel must exist before it is made the client control.
QuindleEditor::QuindleEditor(QuindleAudioEffectPlugin& effect, YControl& parent) : effect(effect)
{
    // A parent without a style is treated as unscaled, at 100 percent.
    YStyle* style = YWidgetStyleOf(parent);
    const int32_t percent = style != nullptr ? style->ScaleX(kPercent) : kPercent;
    QuindleTypeImages::Get().Prepare(percent);
    // No drawer exists yet, so there is no font to give; the graph's PaintContent prepares the set
    // again with one.
    QuindlePointImages::Get().Prepare(nullptr, percent);
    BuildGraph(parent);
    bandPanel = new QuindleCaptionPanel(&parent, "editors", YString("Bands"));
    (new YLayoutBottom(&parent))->AddControl(bandPanel);
    BuildBandPanel(*bandPanel);
    resetButton = new YCaptionButton("Reset", YString("Reset"), -1, false);
    resetButton->help = kResetHelp;
    resetButton->OnClick.Connect(this, &QuindleEditor::OnResetClick);
    bandPanel->AddCaptionButton(resetButton);
    // The band panel is docked at the bottom, and the graph panel is set as the control for the
    // parent's client area.
    parent.SetClientControl(graphPanel);
    for (int32_t b = 0; b < QuindleModel::Bands; ++b)
        RefreshBand(b);
}

QuindleEditor::~QuindleEditor() = default;

// The bar and the graph editor are created before the buttons, since the buttons are children of
// the bar and several of them connect their clicks to the graph editor.
void QuindleEditor::BuildGraph(YControl& parent)
{
    // The analyser's panel: the graph editor under its top bar.
    graphPanel = new YPanel(&parent, "AnalyzerPanel", true);
    topBar = new YContainer(graphPanel, "buttons");
    (new YLayoutTop(graphPanel))->AddControl(topBar);
    graphEditor = new QuindleGraphEditor(graphPanel, effect);
    graphPanel->SetClientControl(graphEditor);
    effect.AttachToGraphEditor(*graphEditor);
    YString help(kGraphHelp);
    for (const char* item : kGraphItemHelp)
        help = help + YString(item);
    graphEditor->SetHelp(help);

    // The analyser's switch, settings and source at the left (the settings
    // window holds the rest of its options), the equalizer's buttons at the
    // right: the bar fits the product's width.
    AddBarButton("AutoListen", "Auto-listen", kAutoListenHelp, true);
    AddBarButton("Areas", "Areas", kAreasHelp, false);
    auto* analyser = new YButton(topBar, "Analyzer", YString("Analyzer"));
    analyser->switchable = analyser->unswitchable = true;
    // The button works on the analyser's own flag by address, so the analyser has to outlive the
    // button.
    analyser->SetSwitchedVariable(YValueRef<bool>::At(&effect.GetAnalyzer().settings.enabled));
    analyser->SetHelp(kAnalyserHelp);
    // The handler belongs to the base class, so the object is cast to that class to match the
    // member pointer.
    analyser->OnButtonClick.Connect(static_cast<YSpectralAnalyzerGraphEditor*>(graphEditor),
                                    &YSpectralAnalyzerGraphEditor::OnEnable);
    auto* settings = new YButton(topBar, "Settings", YString("Settings"));
    settings->SetHelp(kSettingsHelp);
    settings->OnButtonClick.Connect(static_cast<YSpectralAnalyzerGraphEditor*>(graphEditor),
                                    &YSpectralAnalyzerGraphEditor::OnShowSettingsFull);
    // The equalizer feeds its analyser the input instead of the output
    // while "Pre" is on.
    YButton* pre = static_cast<YSpectralAnalyzerGraphEditor*>(graphEditor)->CreatePreButton(*topBar);
    for (YButton* button : {analyser, settings, pre})
        (new YLayoutLeft(topBar))->AddControl(button);
    // Runs after all the buttons have been created, because a button added to the bar later would
    // get no minimal size here.
    for (YControl* button : topBar->Children()) {
        // Room for the text and the button's face; the text is measured in
        // pixels of the style's scale, minimal sizes are in style units.
        int32_t width = 0, height = 0;
        button->GetContentSize(width, height);
        // At a scale of one and a half, a content width of 60 pixels becomes 40 units, and the
        // padding makes it 56. A content height of 12 units is raised to 18. Without a style the
        // pixel values are used as they are.
        if (YStyle* style = YWidgetStyleOf(*button)) {
            width = YStyleUnits(*style, false, width);
            height = YStyleUnits(*style, true, height);
        }
        button->SetMinimalClientSize(width + kBarButtonPadding, std::max(height, kBarButtonHeight));
    }
}

// Cells are filled strictly in the order of the append calls. The header row is two skipped cells
// and four titles, and each band then adds six controls: enable, type, frequency, Q, gain and
// harmonics. A new column therefore needs a change in the header list and in the band loop at the
// same position.
void QuindleEditor::BuildBandPanel(YControl& panel)
{
    auto& engine = effect.GetEngine();
    // Needed only for the frequency default, which differs from band to band; the other values do
    // not take theirs from here.
    Band defaults[QuindleModel::Bands];
    QuindleModel::DefaultBands(defaults);
    auto* grid = new YLayoutGrid(&panel, Columns, 0);
    // Above the enable and type buttons.
    grid->SkipCells(2);
    for (auto [id, text] : {std::pair<const char*, const char*>{"headerfreq", "Frequency"},
                            {"headerq", "Q"},
                            {"headergain", "Gain"},
                            {"headerharmonics", "Harmonics"}}) {
        auto* header = new YStaticMultiLine(&panel, id, YString(text), YTextCenter | YTextVCenter);
        grid->AppendControl(header);
    }
    for (int32_t b = 0; b < QuindleModel::Bands; ++b) {
        // The controls below keep addresses of this band's fields, so the engine's band array must
        // stay in place for as long as the controls exist.
        Band& band = engine.bands[b];
        BandControls& c = controls[b];

        c.enable = new QuindleImageButton(&panel, Id("enable", b), YString());
        c.enable->switchable = true;
        c.enable->SetSwitchedVariable(YValueRef<bool>::At(&band.enabled));
        // The button holds a pointer into the shared image set, not a copy, so the bitmap must
        // remain valid while the button can paint.
        c.enable->image = QuindlePointImages::Get().HasImages() ? &QuindlePointImages::Get().Image(b) : nullptr;
        // Without images the button shows the band's number, counted from 1.
        if (c.enable->image == nullptr)
            c.enable->SetText(YString::FromInt64(b + 1));
        Tag(*c.enable, b, Adapter::Enable);
        c.enable->OnButtonClick.Connect(this, &QuindleEditor::OnEnableClick);
        c.enable->OnRightClick.Connect(this, &QuindleEditor::OnEnableRightClick);
        grid->AppendControl(c.enable);

        c.type = new QuindleImageButton(&panel, Id("type", b), YString());
        Tag(*c.type, b, Adapter::FilterType);
        c.type->OnButtonClick.Connect(this, &QuindleEditor::OnTypeClick);
        grid->AppendControl(c.type);

        // The bound field holds log10 of the frequency, so the limits are about 1.301 for 20 Hz
        // and 4.301 for 20000 Hz.
        auto* frequency = new YValueFrequencyLog(YValueRef<double>::At(&band.frequency),
                                                 QuindleBand::MinimumFrequencyLog, QuindleBand::MaximumFrequencyLog);
        frequency->defaultNumber = defaults[b].frequency;
        c.frequency = new YTracker(&panel, Id("freq", b), frequency, true);
        Tag(*c.frequency, b, Adapter::Frequency);
        c.q = new YTracker(&panel, Id("q", b), new QuindleValueQ(YValueRef<double>::At(&band.width)), true);
        Tag(*c.q, b, Adapter::Q);
        c.gain = new YTracker(&panel, Id("gain", b), QuindleNewGainValue(band.gain), true);
        Tag(*c.gain, b, Adapter::Gain);
        auto* depth = new YValuePercents(YValueRef<double>::At(&band.harmonicsDepth), -1.0, 1.0);
        depth->defaultNumber = 0.0;
        c.harmonics = new YTracker(&panel, Id("harmonics", b), depth, true);
        Tag(*c.harmonics, b, Adapter::Harmonics);
        // The list order is the column order under the headers. All four share one handler, which
        // tells them apart by the tags set above.
        for (YTracker* t : {c.frequency, c.q, c.gain, c.harmonics}) {
            t->SetMinimalClientSize(kTrackerMinimalWidth, kTrackerHeight);
            t->SetLayoutRatio(YControl::DefaultLayoutRatio, 0);
            t->OnNotify.Connect(this, &QuindleEditor::OnControlChange);
            grid->AppendControl(t);
        }
    }
    for (int32_t b = 0; b < QuindleModel::Bands; ++b)
        RefreshBand(b);
}

// Brings one band's buttons and enabled states in line with its fields; it changes nothing in the
// band. A band number out of range is ignored.
void QuindleEditor::RefreshBand(int32_t b)
{
    if (b < 0 || b >= QuindleModel::Bands)
        return;
    const Band& band = effect.GetEngine().bands[b];
    BandControls& c = controls[b];
    // Before the panel is built there is nothing to show. Only the type button is tested although
    // the trackers are used below, so a call must not come while a band's row is half built.
    if (c.type == nullptr)
        return;
    // The host and the audio thread's automation set the band meanwhile.
    const auto type = YLoadRelaxed(band.type);
    c.type->image = TypeImage(type);
    // The name stands in when the type has no image; otherwise the text is cleared so that the
    // image stands alone.
    c.type->SetText(c.type->image == nullptr ? YString(QuindleBand::DisplayName(type)) : YString());
    // Order 0 is one step of slope, hence the + 1: a type with 12 dB per octave per step and order
    // 2 is captioned 36 dB/oct.
    c.type->SetHelp(QuindleBand::Caption(type, YString(" "), band.order + 1));
    const bool on = YLoadRelaxed(band.enabled);
    // A switched-off band has its type button and trackers disabled. The enable button is left
    // alone, as it is the way to switch the band on again.
    c.type->SetEnabled(on);
    c.frequency->SetEnabled(on);
    c.harmonics->SetEnabled(on);
    // Gain matters only for the peak and the two shelf types, so its tracker is off for the others
    // even while the band is on.
    c.gain->SetEnabled(on && QuindleBand::HasGain(type));
    c.q->SetEnabled(on && QuindleBand::HasQ(type));
    // The button shows the band's own flag: written back here, a value the
    // audio thread's automation set meanwhile would be undone.
    c.enable->Invalidate();
    c.q->Refresh();
    c.type->Invalidate();
}

// For changes that did not come through the trackers, such as Reset. It only updates what is
// shown, including an open band window; redesigning the filters is left to the caller.
void QuindleEditor::RefreshBands()
{
    for (BandControls& c : controls) {
        for (YTracker* t : {c.frequency, c.q, c.gain, c.harmonics})
            if (t != nullptr)
                t->Refresh();
    }
    graphEditor->ApplyView();
    for (int32_t b = 0; b < QuindleModel::Bands; ++b)
        RefreshBand(b);
    if (bandWindow != nullptr)
        bandWindow->Refresh();
}

// The common path after an edit, called once the band field holds its new value. A negative
// parameter stands for all of the band's parameters.
void QuindleEditor::BandEdited(int32_t band, int32_t parameter)
{
    const int32_t first = parameter < 0 ? 0 : parameter;
    const int32_t count = parameter < 0 ? QuindleModel::ParametersPerBand : 1;
    // Parameters are numbered through all bands, seven to a band. Band 2 with parameter 3 sends
    // one value at 2 x 7 + 3 = 17; band 2 with a negative parameter sends the seven from 14 on.
    effect.GetEngine().adapter.SendChanges(band * QuindleModel::ParametersPerBand + first, count);
    // The redesign comes before the view is applied, so that the graph is brought up to date with
    // the new filters.
    effect.Update();
    graphEditor->ApplyView();
}

void QuindleEditor::OnControlChange(const YOnNotifyParams& params)
{
    // The notification carries its control as an untyped value, so this handler may only be
    // connected to notifiers that put a YControl pointer there.
    auto* control = reinterpret_cast<YControl*>(params.data);
    if (control == nullptr)
        return;
    const auto band = static_cast<int32_t>(control->Properties().Get(BandTag, -1));
    const auto parameter = static_cast<int32_t>(control->Properties().Get(ParameterTag, NoParameter));
    if (band < 0 || band >= QuindleModel::Bands)
        return;
    BandEdited(band, parameter);
}

void QuindleEditor::OnEnableClick(const YOnClickParams& params)
{
    if (params.sender == nullptr)
        return;
    const auto band = static_cast<int32_t>(params.sender->Properties().Get(BandTag, -1));
    if (band < 0 || band >= QuindleModel::Bands)
        return;
    // The click has already flipped the band's flag through the bound variable, so flipping it
    // here would undo it.
    BandEdited(band, Adapter::Enable);
    for (int32_t b = 0; b < QuindleModel::Bands; ++b)
        RefreshBand(b);
}

void QuindleEditor::OnEnableRightClick(const YOnClickParams& params)
{
    // A sender without a tag yields -1, which ShowBandWindow turns away.
    if (params.sender != nullptr)
        ShowBandWindow(static_cast<int32_t>(params.sender->Properties().Get(BandTag, -1)));
}

void QuindleEditor::OnTypeClick(const YOnClickParams& params)
{
    if (params.sender != nullptr)
        ShowBandWindow(static_cast<int32_t>(params.sender->Properties().Get(BandTag, -1)));
}

void QuindleEditor::ShowBandWindow(int32_t band)
{
    // A set bandWindow means that a window is already open, and a second one is refused.
    if (band < 0 || band >= QuindleModel::Bands || bandWindow != nullptr)
        return;
    try {
        // The window lives on this stack frame, and ShowModal returns only once it is closed. The
        // bandWindow pointer is valid just for that time and lets RefreshBands reach the open
        // window.
        QuindleBandWindow window(*this, effect, band);
        window.SetOwner(graphEditor);
        bandWindow = &window;
        window.ShowModal();
        bandWindow = nullptr;
    } catch (const YException&) {
        // The window is already destroyed when a handler runs. The pointer must be cleared on each
        // way out, or RefreshBands would use a dead object and no band window could be opened
        // again.
        bandWindow = nullptr;
    } catch (...) {
        bandWindow = nullptr;
        YReportSystemException("BandWindow DoModal");
    }
}

void QuindleEditor::Reset()
{
    try {
        {
            // The lock keeps processing from seeing half-reset bands. Its scope ends before the
            // controls are refreshed and the filters redesigned.
            auto hold = YScopedLock::YScopedLockOptional(effect.GetLockPointer());
            // Force is needed, because without it nothing happens while the bands exist.
            effect.GetEngine().ResetBands(true);
        }
        RefreshBands();
        effect.Update();
        // RefreshBands applied the view before the redesign, so it is applied once more with the
        // new filters in place.
        graphEditor->ApplyView();
    } catch (const YException& error) {
        YMessageDialogWindow::ShowError(YContent(error.Message()), graphEditor);
    }
}

void QuindleEditor::ShowAreasEditor()
{
    // The menu and the window open from the Areas button, or from the graph while that button does
    // not exist.
    YControl* opener = areasButton != nullptr ? static_cast<YControl*>(areasButton) : graphEditor;
    YAreasEditor editor(opener, "QuindleAreasEditor", effect.GetAreas(), effect.GetSettingsBindings());
    editor.OnNotify.Connect(this, &QuindleEditor::OnAreasChange);
    // The stored area sets first: one is loaded at once, "Edit" (or a
    // preset file that cannot be read) opens the window.
    YPresetManager* presets = YPresetBarManager(editor);
    if (presets == nullptr ||
        presets->ShowPresetMenu(*opener, YTranslate(YString("Shows a preset editor providing additional features."))))
        editor.ShowModal();
    // A set picked from the menu changes the areas without the window being shown, so the graph is
    // repainted in either case.
    graphEditor->Invalidate();
}

void QuindleEditor::OnResetClick(const YOnItemParams<YCaptionButton*>&) { Reset(); }

void QuindleEditor::OnAreasClick(const YOnClickParams&) { ShowAreasEditor(); }

void QuindleEditor::OnAutoListenClick(const YOnClickParams&)
{
    // The button wrote the switch; the engine designs with it from now on.
    effect.Update();
}

// The toggle flag decides more than the look: true wires the button to the auto-listen switch,
// false to the areas editor. A further button of either kind would need its own wiring.
void QuindleEditor::AddBarButton(const char* identifier, const char* text, const char* help, bool toggle)
{
    auto* button = new YButton(topBar, identifier, YString(text));
    button->SetHelp(help);
    if (toggle) {
        button->switchable = true;
        button->SetSwitchedVariable(YValueRef<bool>::At(&effect.GetEngine().autoListen));
        button->OnButtonClick.Connect(this, &QuindleEditor::OnAutoListenClick);
        autoListenButton = button;
    } else {
        button->OnButtonClick.Connect(this, &QuindleEditor::OnAreasClick);
        areasButton = button;
    }
    (new YLayoutRight(topBar))->AddControl(button);
}

// Repaints while the areas are being edited; they are visual only, so no redesign is asked for.
void QuindleEditor::OnAreasChange(const YOnNotifyParams&) { graphEditor->Invalidate(); }
