/*
 * Builds the modal dialog that edits the analyser's settings in place, and passes each reported
 * change to the graph editor. Controls are bound to the addresses of the settings, through value
 * objects the window owns in mValues and through entries in mBindings that pair a control with a
 * reaction. A notification reaches OnBinding, which finds the entry, stores a check box's state
 * and calls React; React lets the editor apply the change and then enables or disables the curve
 * groups. Smoothness, the colour map and the prefilter curve have handlers of their own. Prepare
 * has to run before the window is shown.
 */
#include "framework/editors/YSpectralAnalyzerSettingsWindow.h"

#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YLayoutSwitch.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/editors/YColorMapEditor.h"
#include "framework/editors/YEnvelopeEditorControl.h"
#include "framework/editors/YEnvelopeGraph.h"
#include "framework/editors/YGraphEditor.h"
#include "framework/io/YValueEnum.h"
#include "framework/io/YValueNumber.h"
#include "framework/io/YValueUnits.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YColorSelectButton.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YTabSet.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"

namespace {

constexpr int32_t kToggleRowHeight = 32;
constexpr int32_t kGroupToggleHeight = 24;
constexpr int32_t kBorder = 6;
// The left column's width: the basic settings' four-column grid.
constexpr int32_t kLeftColumnWidth = 480;
constexpr int32_t kPrefilterWidth = 500;
constexpr int32_t kPrefilterHeight = 300;
constexpr int32_t kPrefilterLevelStep = 10;

// Derives the steps from the value's range, so the limits must be set first. A range of 0 to 1
// gives an increment of 0.01 and a largest step of 0.1.
void SetSteps(YValueDouble& value, double reset)
{
    value.increment = (value.maximum - value.minimum) / 100;
    value.largestStep = (value.maximum - value.minimum) / 10;
    value.defaultNumber = reset;
}

// Searches depth first and tests a control before its children, so the first match wins.
// Identifiers such as ShowPeaks occur once per curve group, and a search from the window finds
// just the first of them.
YControl* FindIn(YControl* root, const YString& identifier)
{
    if (root == nullptr)
        return nullptr;
    if (YStringUtil::Equal(root->GetID(), identifier))
        return root;
    for (YControl* child : root->Children())
        if (YControl* found = FindIn(child, identifier))
            return found;
    return nullptr;
}

// A container whose controls are stacked from the top, each in a strip of
// its own.
YContainer* Column(YControl& parent, const char* identifier)
{
    auto* column = new YContainer(&parent, identifier);
    return column;
}

// Adds a new top layout to the column for this one control, so the order of the Stack calls is the
// order from the top down.
void Stack(YControl& column, YControl& control)
{
    (new YLayoutTop(&column))->AddControl(&control);
}

// A framed panel with a border, its caption in the caption band.
YPanel* Captioned(YControl& parent, const YString& identifier, const char* caption)
{
    auto* panel = new YPanel(&parent, identifier, true);
    panel->SetCaption(YTranslate(caption), YCaptionSmall);
    new YLayoutOccupyBorder(panel, kBorder, kBorder, kBorder, kBorder);
    return panel;
}

} // namespace

YSpectralAnalyzerSettingsWindow::YSpectralAnalyzerSettingsWindow(YSpectralAnalyzerGraphEditor& editor, bool full)
    : YWindow("AnalyzerSettings"), mEditor(editor), mFull(full),
      mPrefilterFrequencies(YSpectralAnalyzerSettings::kPrefilterXMin, YSpectralAnalyzerSettings::kPrefilterXMax),
      mPrefilterLevels(YSpectralAnalyzerSettings::kPrefilterYMin, YSpectralAnalyzerSettings::kPrefilterYMax,
                       kPrefilterLevelStep, false)
{
    SetCaption(YTranslate("Analyzer settings"), 2);
    SetSizeX(Width);
    YSpectralAnalyzerAdvanced& analyzer = mEditor.Analyzer();
    YSpectralAnalyzerSettings& s = analyzer.settings;

    // The short window leaves out Enable, Freeze and Normalize here, and Averaging and Smoothness
    // further down. Code that looks one of them up with Find must then expect null.
    if (mFull) {
        auto* row = new YContainer(this, "Switches");
        auto* layout = new YLayoutHorizontal(row);
        layout->AddControl(Toggle(*row, "enabled", "Enable", s.enabled, Reaction::Enable,
                                  "<name>Enable button</name> enables the analyzer."));
        // Freeze and Normalize react with None: the button writes the setting itself and the
        // editor just repaints.
        YButton* freeze = Toggle(*row, "freeze", "Freeze", s.freeze, Reaction::None,
                                 "<name>Freeze button</name> stops processing temporarily.");
        freeze->SetIcon(40);
        layout->AddControl(freeze);
        YButton* normalize = Toggle(*row, "normalize", "Normalize", s.normalize, Reaction::None,
                                    "<name>Normalize button</name> makes the loudest frequency reach 0dB.");
        normalize->SetIcon(38);
        layout->AddControl(normalize);
        // The row is as high as its buttons.
        for (YControl* button : row->Children())
            button->SetMinimalClientSize(0, kToggleRowHeight);
        Stack(*this, *row);
    }

    auto* main = new YContainer(this, "Main");
    new YLayoutOccupyBorder(main, kBorder, kBorder, kBorder, kBorder);
    new YLayoutGrid(main, 2, 0);
    auto* opacity = Own<YValuePercents>(YValueRef<double>::At(&s.alpha), 0.0, 1.0);
    SetSteps(*opacity, 0.5);
    Tracker(*main, "Opacity", "Opacity", opacity, Reaction::Appearance,
            "<name>Opacity</name> controls opacity of all analyzer graphs.");
    if (mFull) {
        auto* averaging = Own<YValueTimeMS>(YValueRef<double>::At(&s.averageLength), 0.0, 1.0);
        // Steps are set by hand because SetSteps would give 0.01 and 0.1 for this range, ten times
        // coarser than wanted.
        averaging->increment = 0.001;
        averaging->largestStep = 0.01;
        averaging->defaultNumber = 0.1;
        Tracker(*main, "Averaging", "Averaging", averaging, Reaction::ApplyResetup,
                "<name>Averaging</name> makes the analyser show mean values over a specified period of time, which "
                "makes the values \"jump\" less and display more user-friendly value, which is however not so "
                "accurate in the time-domain.");
        auto* smoothness =
            Own<YValuePercents>(YValueRef<double>::At(&s.smoothness), 0.0, YSpectralAnalyzerSettings::kSmoothnessMaximum);
        SetSteps(*smoothness, 0.01);
        // Smoothness has two listeners. The binding made by Tracker reacts with None and so just
        // repaints, while OnSmoothness hands the new value to the analyser, which needs no full
        // apply for it.
        YControlValue* tracker = Tracker(
            *main, "Smoothness", "Smoothness", smoothness, Reaction::None,
            "<name>Smoothness</name> makes the analyser smooth out the curve, so it contains less buming. It "
            "approximates energy in each frequency and resulting graph may be easier to understand.");
        tracker->OnNotify.Connect(this, &YSpectralAnalyzerSettingsWindow::OnSmoothness);
    }
    Stack(*this, *main);

    mTabs = new YTabSet(this, "Header", true);
    Stack(*this, *mTabs);
    auto* pages = new YContainer(this, "Pages");
    auto* switcher = new YLayoutSwitch(pages);
    // The pages take the room that the stacked rows above leave free.
    SetClientControl(pages);
    auto* settingsPage = Column(*pages, "SettingsPage");
    auto* prefilterPage = Column(*pages, "PrefilterPage");
    switcher->AddControl(settingsPage);
    switcher->AddControl(prefilterPage);
    BuildSettingsTab(*settingsPage);
    BuildPrefilterTab(*prefilterPage);
    // Tabs are added in the order in which the switch layout received its pages, and the first one
    // is selected below.
    mTabs->AddTab(YTranslate("Settings"), settingsPage);
    mTabs->AddTab(YTranslate("Prefilter"), prefilterPage);
    mTabs->SetSelected(0, false);
    // Comes last because it needs the panels that BuildSettingsTab stored in mGroups, and it lays
    // the window out with the finished contents.
    RefreshGroupStates();
}

// Members are destroyed before the base class. Left to the base class, the controls would outlive
// mValues and mBindings, whose objects they point to, so they are deleted here while both still
// exist.
YSpectralAnalyzerSettingsWindow::~YSpectralAnalyzerSettingsWindow()
{
    // The controls refer to the window's values while they go.
    DeleteChildren(0);
}

// Takes ownership of a value made by one of the YValueEnums factories and returns the same
// pointer, so the call can be written inside the argument list of a control.
YValue* YSpectralAnalyzerSettingsWindow::Adopt(YValue* value)
{
    mValues.emplace_back(value);
    return value;
}

// Creates a value that lives as long as the window and returns a plain pointer for a control to
// use. The pointer stays good when mValues grows, because growth moves the owning pointers and not
// the values.
template <class Value, class... Arguments>
Value* YSpectralAnalyzerSettingsWindow::Own(Arguments&&... arguments)
{
    auto value = std::make_unique<Value>(std::forward<Arguments>(arguments)...);
    Value* raw = value.get();
    mValues.push_back(std::move(value));
    return raw;
}

// Every control here is given the reaction its setting needs. Settings such as FFT size, overlap
// and channel mode ask for a resetup, slope and gain for a plain apply, and opacity or the dB
// range just for restyling the curves. A new control with too weak a reaction would change its
// setting without the analyser taking it up.
void YSpectralAnalyzerSettingsWindow::BuildSettingsTab(YControl& page)
{
    YSpectralAnalyzerAdvanced& analyzer = mEditor.Analyzer();
    YSpectralAnalyzerSettings& s = analyzer.settings;

    // Basic and Sonogram in the left column, Appearance at the right: the
    // window stays within a screen's height.
    auto* left = Column(page, "SettingsLeft");
    left->SetMinimalClientSize(kLeftColumnWidth, 0);
    auto* right = Column(page, "SettingsRight");
    (new YLayoutLeft(&page))->AddControl(left);
    // The left column has a minimum width, and the right one takes the remaining width as the
    // page's client.
    page.SetClientControl(right);

    // Basic.
    YPanel* basic = Captioned(*left, "Basic", "Basic");
    Stack(*basic, *Check(*basic, "SuperResolution", "Super-resolution mode", s.superResolution, Reaction::ApplyResetup,
                         "<name>Super-resolution mode</name> activates a special processing algorithm, which "
                         "provides high resolution even in low frequency spectrum. Using standard FFT algorithms you "
                         "can increase FFT size to get better bass resolution, but which also slows down response. "
                         "Super-resolution mode performs complicated processing, which keeps quick response to high "
                         "frequencies as they are naturally quicker, but also highly enhances bass spectrum "
                         "resolution. It may require much more CPU power."));
    // No apply is needed, as the curves read this flag through a pointer and the repaint that
    // follows None is enough.
    Stack(*basic, *Check(*basic, "MaximizedSmoothing", "Analytical smoothing", s.maximizedSmoothing, Reaction::None,
                         "<name>Analytical smoothing mode</name> activates a more complicated smoothing algorithm, "
                         "which provides more accurate results, however it may require much more CPU power. Unlike "
                         "normal smoothing this method doesn't change proportions of frequencies with higher "
                         "magnitudes."));
    auto* grid = new YContainer(basic, "BasicGrid");
    new YLayoutGrid(grid, 4, 0);
    basic->SetClientControl(grid);

    auto* slope = Own<YValueDouble>(YValueRef<double>::At(&s.slope), -YSpectralAnalyzerSettings::kSlopeLimit,
                                    YSpectralAnalyzerSettings::kSlopeLimit);
    slope->format = YString("{0;.1} dB");
    SetSteps(*slope, 3.0);
    Tracker(*grid, "Slope", "Slope", slope, Reaction::Apply,
            "<name>Slope</name> makes the analyser increase magnitude of higher frequencies, since they are "
            "typically lower in energy. 3dB per octave is a typical value, which makes pink noise horizontal as pink "
            "noise contains equal energy in each octave. Therefore if you set slope to 3dB, the response would be "
            "the same for the FFT and 1/3 octave graphs.");
    auto* deharmonize = Own<YValueDouble>(YValueRef<double>::At(&s.deharmonize), 0.0, 1.0);
    deharmonize->format = YString("{0;.2}");
    SetSteps(*deharmonize, 0.0);
    Tracker(*grid, "Deharmonize", "Deharmonize", deharmonize, Reaction::Apply,
            "<name>Deharmonize</name> tries to remove harmonics in the content and leave only fundamentals. This may "
            "help you find the dominant frequencies in the signal.");
    // The limits are symmetric around the default of 0, so the control's middle means no change.
    auto* gain = Own<YValueDouble>(YValueRef<double>::At(&s.gain), -YSpectralAnalyzerSettings::kGainLimit,
                                   YSpectralAnalyzerSettings::kGainLimit);
    gain->format = YString("{0;.1} dB");
    SetSteps(*gain, 0.0);
    Tracker(*grid, "Gain", "Gain", gain, Reaction::Apply,
            "<name>Gain</name> makes all frequencies change magnitude by specified amount. This has no meaning when "
            "normalization is enabled.");
    auto* resolution = Own<YValueInt>(YValueRef<int32_t>::At(&s.resolutionDb),
                                      YSpectralAnalyzerSettings::kResolutionMinimum,
                                      YSpectralAnalyzerSettings::kResolutionMaximum);
    resolution->format = YString("{0} dB");
    resolution->increment = 1;
    resolution->largestStep = 10;
    // The setting is the bottom of the display in dB with 0 at the top, which is why its values
    // are negative.
    resolution->defaultNumber = -60;
    YControlValue* resolutionTracker = Tracker(*grid, "Resolution", "Resolution", resolution, Reaction::Appearance,
                                               "<name>Resolution</name> defines vertical range on the display.");
    // A new dB range cannot switch a curve group on or off, so this binding skips
    // RefreshGroupStates and the layout pass at its end. The entry is looked up by control because
    // Tracker returns the control and not its Binding.
    for (Binding& binding : mBindings)
        if (binding.control == resolutionTracker)
            binding.groupStates = false;
    Switcher(*grid, "ChannelMode", "Channel mode",
             Adopt(YValueEnums::SpectralAnalyzerChannelMode(YValueRef<int32_t>::At(&s.channelMode))),
             Reaction::ApplyResetup, "<name>Channel mode</name> defines which channels should be analyzed.");
    auto* overlap = Own<YValueInt>(YValueRef<int32_t>::At(&s.overlap), YSpectralAnalyzerSettings::kOverlapMinimum,
                                   YSpectralAnalyzerSettings::kOverlapMaximum);
    overlap->format = YString("{0}x");
    overlap->increment = 1;
    overlap->largestStep = 1;
    overlap->defaultNumber = 2;
    Switcher(*grid, "Overlap", "Overlap", overlap, Reaction::ApplyResetup,
             "<name>Overlapping</name> makes the analyser perform multiple FFT processing on the same data which "
             "results in better precision at the cost of higher CPU impact.");
    Switcher(*grid, "FFTSize", "FFT size",
             Adopt(YValueEnums::SpectralAnalyzerFFTSize(YValueRef<int32_t>::At(&s.fftSize))),
             Reaction::ApplyResetup, "<name>FFT size</name> defines FFT processing block size.");
    Switcher(*grid, "WindowType", "Window type",
             Adopt(YValueEnums::SignalWindowType(YValueRef<int32_t>::At(&s.windowType))), Reaction::Apply,
             "<name>Window type</name> defines type of the window used to preprocess source samples. This has "
             "several consequences in the frequency response, but if you do not have specific requirements you can "
             "just leave this default.");
    Stack(*left, *basic);

    // Appearance.
    YPanel* appearance = Captioned(*right, "Appearance", "Appearance");
    auto* groups = new YContainer(appearance, "Groups");
    auto* groupGrid = new YLayoutGrid(groups, 2, 0);
    // The position in this list is the processor kind: the same index picks the settings and the
    // place in mGroups, so reordering the captions would label the wrong curves.
    const char* const captions[kYSpectralProcessorKinds] = {"Average", "Average (infinite)", "Maximum",
                                                            "Maximum (infinite)"};
    for (int32_t kind = 0; kind < kYSpectralProcessorKinds; ++kind)
        groupGrid->AppendControl(Group(*groups, kind, captions[kind], s.processors[kind], s.processors[kind].enabled));
    Stack(*appearance, *groups);
    auto* comparison = new YContainer(appearance, "ComparisonRow");
    auto* comparisonRow = new YLayoutHorizontal(comparison);
    auto* copy = new YButton(comparison, "comparecopy", YTranslate("Copy"));
    copy->SetLayoutRatio(0, 0);
    copy->SetIcon(YParseStdIcon("clipboardcopy"));
    copy->SetHelp(YTranslate("<name><img icon=clipboardcopy> button</name> copies current state into a clipboard so you can "
                     "paste into another analyzer for comparison."));
    copy->OnButtonClick.Connect(this, &YSpectralAnalyzerSettingsWindow::OnCopy);
    comparisonRow->AddControl(copy);
    // The comparison is built like the processor groups, but its switch is the separate
    // comparisonEnable setting, so the switch is passed beside the curve settings.
    comparisonRow->AddControl(Group(*comparison, kComparisonGroup, "Comparison", s.comparison, s.comparisonEnable));
    auto* paste = new YButton(comparison, "comparepaste", YTranslate("Paste"));
    paste->SetLayoutRatio(0, 0);
    paste->SetIcon(YParseStdIcon("clipboardpaste"));
    paste->SetHelp(YTranslate("<name><img icon=clipboardpaste> button</name> pastes a comparison from system clipboard."));
    paste->OnButtonClick.Connect(this, &YSpectralAnalyzerSettingsWindow::OnPaste);
    comparisonRow->AddControl(paste);
    Stack(*appearance, *comparison);
    Stack(*right, *appearance);

    // Sonogram.
    YPanel* sonogram = Captioned(*left, "SonogramPanel", "Sonogram");
    // The editor control works on the analyser's own colour map, so there is nothing to copy back;
    // OnColours just has to trigger the redraw.
    mColours = new YColorMapEditor(sonogram, "Colors", &analyzer.sonogramColourMap);
    mColours->OnNotify.Connect(this, &YSpectralAnalyzerSettingsWindow::OnColours);
    Stack(*sonogram, *mColours);
    auto* sonogramGrid = new YContainer(sonogram, "SonogramGrid");
    new YLayoutGrid(sonogramGrid, 2, 0);
    auto* sonogramAlpha = Own<YValuePercents>(YValueRef<double>::At(&s.sonogramAlpha), 0.0, 1.0);
    SetSteps(*sonogramAlpha, 0.5);
    Tracker(*sonogramGrid, "SonogramOpacity", "Opacity", sonogramAlpha, Reaction::Appearance,
            "<name>Opacity</name> controls opacity of the sonogram.");
    Stack(*sonogram, *sonogramGrid);
    // Stacked after the Basic panel and therefore below it in the left column, although Appearance
    // was built in between.
    Stack(*left, *sonogram);
}

// Depth goes through an ordinary binding, while the curve editor reports to OnPrefilter. The grid
// is stacked first and the curve editor then becomes the client, so it fills what is left of the
// page.
void YSpectralAnalyzerSettingsWindow::BuildPrefilterTab(YControl& page)
{
    YSpectralAnalyzerSettings& s = mEditor.Analyzer().settings;
    auto* grid = new YContainer(&page, "PrefilterGrid");
    new YLayoutOccupyBorder(grid, kBorder, kBorder, kBorder, kBorder);
    new YLayoutGrid(grid, 2, 0);
    auto* depth = Own<YValuePercents>(YValueRef<double>::At(&s.depth), 0.0, 1.0);
    SetSteps(*depth, 1.0);
    Tracker(*grid, "Depth", "Depth", depth, Reaction::Apply, "");
    Stack(page, *grid);
    // Edits the prefilter curve directly in the settings, so by the time OnPrefilter runs the new
    // shape is already there to be applied.
    mPrefilter =
        new YEnvelopeEditorControl(&page, "Prefiltering", &s.prefiltering, YString(PrefilterPresetKey), true, true);
    mPrefilter->Editor()->SetMinimalClientSize(kPrefilterWidth, kPrefilterHeight);
    YGraphArea& area = mPrefilter->Editor()->Area();
    // The axis renderers are members of the window and the graph area keeps their addresses. They
    // outlast the curve editor because the destructor deletes the controls before the members go.
    area.horizontal = &mPrefilterFrequencies;
    area.vertical = &mPrefilterLevels;
    area.valueToTextX = [](double v) { return YGraphLogFrequencyText(v); };
    area.valueToTextY = [](double v) { return YGraphDecibelText(v); };
    mPrefilter->OnNotify.Connect(this, &YSpectralAnalyzerSettingsWindow::OnPrefilter);
    page.SetClientControl(mPrefilter);
}

// Builds one curve's switch with a panel of options under it and records the panel under index for
// RefreshGroupStates. The index must lie below kGroupCount: processor kinds use their own number
// and the comparison uses kComparisonGroup.
YContainer* YSpectralAnalyzerSettingsWindow::Group(YControl& parent, int32_t index, const char* caption,
                                            YSpectralCurveSettings& curve, bool& enabled)
{
    auto* group = new YContainer(&parent, YString(caption));
    // The switch belongs to the container and not to the panel. RefreshGroupStates disables the
    // panel when the curve is off, and a switch inside it could then not turn the curve on again.
    YButton* toggle = Toggle(*group, "Enable", "Enable", enabled, Reaction::Enable, "");
    toggle->SetMinimalClientSize(0, kGroupToggleHeight);
    Stack(*group, *toggle);
    YPanel* panel = Captioned(*group, YString(caption) + YString("Panel"), caption);
    Stack(*panel, *Check(*panel, "ShowPeaks", "Show peaks", curve.peaks, Reaction::Appearance,
                         "<name>Show peaks</name> enables detection of frequencies with highest magnitudes. Displayed "
                         "are those frequencies, which are at most 20dB lower than the maximum, and there may be at "
                         "most 8 of them. Note that this takes additional CPU power. "));
    Stack(*panel, *Check(*panel, "ShowColorValues", "Show sonogram", curve.showColorValues, Reaction::Appearance,
                         "<name>Show sonogram</name> displays a small single-state sonogram in the bottom of the "
                         "graph. This may help you compare relevant frequencies."));
    Stack(*panel, *Check(*panel, "FillInterior", "Fill interior", curve.fill, Reaction::Appearance,
                         "<name>Fill interior</name> makes the resulting graph filled. Note that this takes "
                         "additional CPU power."));
    Stack(*panel, *Check(*panel, "OverrideColor", "Override color", curve.overrideColor, Reaction::Appearance,
                         "<name>Override color</name> changes color of the graph to the one editable below."));
    auto* colour = new YColorSelectButton(panel, "Color", YValueRef<YColor>::At(&curve.color));
    // The colour button writes the colour through its own reference, so a plain binding is enough.
    // The colour shows in the graph just while Override color is set, since ApplyAppearance
    // ignores it otherwise.
    Bind(*colour, Reaction::Appearance);
    Stack(*panel, *colour);
    group->SetClientControl(panel);
    mGroups[index] = panel;
    return group;
}

// Registers a control whose setting is written by the control itself; setting is left alone, so
// OnBinding has nothing to copy for it. The returned reference lets a caller adjust the entry, and
// mBindings must keep its elements in place as it grows, because check boxes point into them.
YSpectralAnalyzerSettingsWindow::Binding& YSpectralAnalyzerSettingsWindow::Bind(YControl& control, Reaction reaction,
                                                                                  bool groupStates)
{
    Binding& binding = mBindings.emplace_back();
    binding.control = &control;
    binding.reaction = reaction;
    binding.groupStates = groupStates;
    control.OnNotify.Connect(this, &YSpectralAnalyzerSettingsWindow::OnBinding);
    return binding;
}

// The button reads and writes the setting through its address, so the setting has the new state
// before the reaction runs, and a value changed elsewhere shows after a repaint.
YButton* YSpectralAnalyzerSettingsWindow::Toggle(YControl& parent, const char* identifier, const char* caption,
                                                 bool& setting, Reaction reaction, const char* help)
{
    auto* button = new YButton(&parent, identifier, YTranslate(caption));
    button->switchable = button->unswitchable = true;
    button->SetSwitchedVariable(YValueRef<bool>::At(&setting));
    // The group switches and Depth pass an empty text; help is then not set at all instead of
    // being set to an empty string.
    if (help[0] != 0)
        button->SetHelp(YTranslate(help));
    Bind(*button, reaction);
    return button;
}

// A check box works on an int8_t state while the setting is a bool, so it cannot be bound
// directly. The binding holds the state in between: it is filled from the setting here, and
// OnBinding writes it back after a click.
YCheckBox* YSpectralAnalyzerSettingsWindow::Check(YControl& parent, const char* identifier, const char* caption,
                                                  bool& setting, Reaction reaction, const char* help)
{
    Binding& binding = mBindings.emplace_back();
    binding.setting = &setting;
    binding.state = setting ? YCheckBox::On : YCheckBox::Off;
    binding.reaction = reaction;
    // The box keeps the address of the state inside the binding, so this entry must neither move
    // nor be removed while the box exists.
    auto* box = new YCheckBox(&parent, identifier, YTranslate(caption), YValueRef<int8_t>::At(&binding.state));
    box->SetHelp(YTranslate(help));
    binding.control = box;
    box->OnNotify.Connect(this, &YSpectralAnalyzerSettingsWindow::OnBinding);
    return box;
}

// The value must outlive the tracker, which is why callers pass one made with Own. The caption is
// added through the parent's labelled layout, so the parent needs its grid before this is called.
YControlValue* YSpectralAnalyzerSettingsWindow::Tracker(YControl& parent, const char* identifier,
                                                        const char* caption, YValue* value, Reaction reaction,
                                                        const char* help)
{
    auto* tracker = new YTracker(&parent, identifier, value, false);
    if (help[0] != 0)
        tracker->SetHelp(YTranslate(help));
    YAddLabeledControl(parent, YContent(YTranslate(caption)), *tracker);
    Bind(*tracker, reaction);
    return tracker;
}

// Used for settings with a few distinct choices, where a tracker serves the continuous ones. The
// value comes from Own or, for the enumerations, from Adopt.
YControlValue* YSpectralAnalyzerSettingsWindow::Switcher(YControl& parent, const char* identifier,
                                                         const char* caption, YValue* value, Reaction reaction,
                                                         const char* help)
{
    auto* switcher = new YSwitcher(&parent, identifier, value, false);
    switcher->SetHelp(YTranslate(help));
    YAddLabeledControl(parent, YContent(YTranslate(caption)), *switcher);
    Bind(*switcher, reaction);
    return switcher;
}

// Gives the window the style of the control it opens over; an owner without a style leaves the
// window's own in place. ShowSettings calls this between construction and ShowModal.
void YSpectralAnalyzerSettingsWindow::Prepare(YControl& owner)
{
    if (YStyle* style = YWidgetStyleOf(owner))
        YSetWidgetStyle(*this, style);
    SetOwner(&owner);
}

// Starts at the window's children, so the window's own identifier is not matched. The result is
// null when nothing fits, and the pointer is valid just while the window keeps its controls.
YControl* YSpectralAnalyzerSettingsWindow::Find(const char* identifier) const
{
    for (YControl* child : Children())
        if (YControl* found = FindIn(child, YString(identifier)))
            return found;
    return nullptr;
}

// Enables each option panel according to its curve's switch. The comparison index has to be tested
// first, because it takes its state from comparisonEnable and not from the processors array.
// Panels that have not been built are skipped.
void YSpectralAnalyzerSettingsWindow::RefreshGroupStates()
{
    const YSpectralAnalyzerSettings& s = mEditor.Analyzer().settings;
    for (int32_t i = 0; i < kGroupCount; ++i)
        if (mGroups[i] != nullptr)
            mGroups[i]->SetEnabled(i == kComparisonGroup ? s.comparisonEnable : s.processors[i].enabled);
    UpdateLayout();
}

// The editor goes first, so the settings are applied before the panels follow them. An exception
// from the editor leaves the lambda at once, and the panels then keep their former state.
void YSpectralAnalyzerSettingsWindow::React(Reaction reaction, bool groupStates)
{
    YEntryGuard("YSpectralAnalyzerSettingsWindow::React", [&] {
        mEditor.React(reaction);
        // The other reactions come from settings that do not switch a group, so they are spared
        // the layout pass.
        if (groupStates && (reaction == Reaction::Appearance || reaction == Reaction::Enable))
            RefreshGroupStates();
    });
}

// One handler serves all the bound controls. It goes through mBindings for the sender and stops at
// the first match; a sender that is not in the list is ignored.
void YSpectralAnalyzerSettingsWindow::OnBinding(const YOnNotifyParams& params)
{
    // The notification carries its sender as untyped data. The cast relies on that being a
    // YControl pointer, since reinterpret_cast does not adjust a pointer to another base class.
    auto* control = reinterpret_cast<YControl*>(params.data);
    for (Binding& binding : mBindings)
        if (binding.control == control) {
            // Check box states are copied into the setting before React runs, as the editor would
            // otherwise apply the previous value. Anything but Off counts as true. Controls that
            // write their own setting have no pointer here.
            if (binding.setting != nullptr)
                *binding.setting = binding.state != YCheckBox::Off;
            React(binding.reaction, binding.groupStates);
            return;
        }
}

// The tracker has already stored the new number in the settings; this passes it to the analyser.
// At the repaint the editor's UpdateKernel compares the smoothing width and rebuilds the kernel if
// it differs.
void YSpectralAnalyzerSettingsWindow::OnSmoothness(const YOnNotifyParams&)
{
    YSpectralAnalyzerAdvanced& analyzer = mEditor.Analyzer();
    analyzer.SetSmoothness(analyzer.settings.smoothness);
    mEditor.Invalidate();
}

// The sonogram compares the map's colours at its next paint and renders its rows again when one
// has changed, so the reaction need not touch the sonogram itself.
void YSpectralAnalyzerSettingsWindow::OnColours(const YOnNotifyParams&)
{
    React(Reaction::Appearance, true);
}

// Applies without a resetup. The prefilter has no bearing on the curve groups, so no group refresh
// is asked for.
void YSpectralAnalyzerSettingsWindow::OnPrefilter(const YOnNotifyParams&)
{
    React(Reaction::Apply, false);
}

// The editor's handler already runs under a guard, so none is added here.
void YSpectralAnalyzerSettingsWindow::OnCopy(const YOnClickParams& params)
{
    mEditor.OnCompareCopy(params);
}

// The editor's handler catches a failed paste itself, so the steps below run in that case too and
// simply show the settings as they are. The bound controls are invalidated because the settings
// were changed behind their backs, without a notification from them.
void YSpectralAnalyzerSettingsWindow::OnPaste(const YOnClickParams& params)
{
    mEditor.OnComparePaste(params);
    // The pasted comparison switched its group on.
    for (Binding& binding : mBindings)
        if (binding.control != nullptr)
            binding.control->Invalidate();
    // Needed because pasting does not pass through this window's React, which would otherwise
    // bring the option panels in line with the switches.
    RefreshGroupStates();
}
