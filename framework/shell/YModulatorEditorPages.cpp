// The five mode pages of the modulator editor and their page rules' handlers.
#include "framework/shell/YModulatorEditor.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutOccupyBorder.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YLayoutSwitch.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YTranslate.h"
#include "framework/editors/YADSREditor.h"
#include "framework/editors/YSignalGeneratorEditor.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YValueEnum.h"
#include "framework/plugin/YAudioEffectPluginToAudioPluginAdapter.h"
#include "framework/plugin/YModulator.h"
#include "framework/shell/YHostSyncPanel.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YScroller.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTabSet.h"
#include "framework/widgets/YTracker.h"

#include <algorithm>
#include <cmath>

namespace
{
// Passed as one border of the container that SubPanel puts around each panel, so the spacing is
// part of that container and the panel itself needs no margin.
constexpr int32_t SubPanelGap = 12;
constexpr int32_t FrequencyWidth = 250;
// One entry for "All" plus the sixteen MIDI channels, 1 + 16 = 17. It sizes ChannelNames and is
// also the count handed to the channel list, so the two cannot drift apart.
constexpr int32_t MIDIChannelNames = 17;

// A value over a number the modulator keeps, with its reset default.
template <class Value>
Value* Over(double& number, double minimum, double maximum, double defaultNumber)
{
    // The value is built on the address of the number, so editing it writes straight into the
    // modulator's settings. The number must therefore stay at the same address for as long as the
    // value lives.
    auto* v = new Value(YValueRef<double>::At(&number), minimum, maximum);
    v->defaultNumber = defaultNumber;
    return v;
}

// The same over a descriptor's real value, its reset default the
// descriptor's.
template <class Value>
Value* OverDescriptor(YParameterDescriptor& d, double minimum, double maximum)
{
    // Only the number and its default come from the descriptor. The range is the caller's, so a
    // control may offer limits other than those the descriptor stores.
    return Over<Value>(d.real.value, minimum, maximum, d.real.defaultValue);
}

// Wraps a value so that the control works on the squared scale while the inner value keeps its own
// range and default. Callers hand only the returned wrapper to Row or to values, never the inner
// one as well.
YValue* Squared(YValue* inner)
{
    return new YValueScaleSqr(inner, 1);
}

// Does the same as Over for a plain double, then sets the text format, which carries the unit or
// the sign. "{+0.2} dB" is used for the follower levels and "{+0.1}" for cents.
YValueDouble* Formatted(double& number, double minimum, double maximum, double defaultNumber, const char* format)
{
    auto* v = Over<YValueDouble>(number, minimum, maximum, defaultNumber);
    v->format = YString(format);
    return v;
}

// The order matters: entry 0 is "All" and entry n is the text of channel n, so the position in the
// list and the channel number agree, for example entry 10 reads "10".
const char* const ChannelNames[MIDIChannelNames] = {"All", "1", "2",  "3",  "4",  "5",  "6",  "7", "8",
                                                     "9",   "10", "11", "12", "13", "14", "15", "16"};
// The list on the follower page is built with YLFOFollowerMode::Count and not with the size of
// this array. A new mode therefore needs its name added here, at the position of its enum value.
const char* const FollowerModes[] = {"Linear", "Squared", "Logarithmic"};
// Paired with YLFOEnvelopeMode::Count in the same way, so names and enum values have to be kept in
// step.
const char* const EnvelopeModes[] = {"MIDI", "Audio"};

const char* const ModeHelp =
    "<name>Mode</name> defines the way the modulator works. <control>Normal</control> mode uses a standard oscillator "
    "to drive the parameters. <control>Follower</control> mode uses level of input signal and maps it to the "
    "oscillator shape. For example, with low-pass filter effect you can use a modulator in follower mode to create "
    "an auto-wah filter. The higher the input level is, the more right in the oscillator curve you are, so you can "
    "just map the modulator to filter frequency, which is then moved higher with higher input level. "
    "<control>Envelope</control> generates an envelope using MIDI notes or transients in input signal. "
    "<control>Random</control> generates randomized output which is however the same everytime you render the song.";
// A pattern with one %s, which each page fills with its own source, such as "by the follower". It
// has to go through Filled before it is shown.
const char* const ProjectHelp =
    "<name>Project onto the LFO shape panel</name> contains parameters of projection onto the LFO oscillator shape, "
    "which takes the value generated %s and puts it onto the oscillator shape. This features is useful for several "
    "creative effects.";
const char* const ProjectEnableHelp =
    "<name><img icon=enable> button</name> enables or disables the projection onto the LFO oscillator shape.";
const char* const PhaseHelp =
    "<name>Phase</name> defines offset of zero on the signal curve. By default it is 75%, because when you look at "
    "common oscillator shapes, such as a sine or triangle, at position 75% its value is minimal. Then when you look "
    "at the right side, the value is growing up to the 25%, where it becomes maximum.";
const char* const IntervalHelp =
    "<name>Interval</name> defines size of the interval from the oscillator shape in addition to "
    "<control>Phase</control>. As a result, phase defines where you start on the shape and interval specifies size "
    "of the window on the shape. Default value is 50% as for example sine grows from minimum to maximum on 50% of "
    "the period.";
// Starts with a space because it is appended directly to the sentence that explains Level min or
// Level max.
const char* const LevelExample =
    " For example when you set the range to -50dB..-20dB, then input level of -50dB or lower results results in value "
    "0% and input level at -20dB or above results in 100%.";
// A pattern with two %s, both naming what drives the modulator. Filled replaces them from left to
// right, so the first argument goes to the first place.
const char* const LFOModulationHelp =
    "<name>LFO modulation</name> defines how the amount of LFO modulation in addition to the %s. With 0% the "
    "modulator uses only the %s, with 100% the modulator does the same job as being in <value>normal</value> mode. "
    "Switch to normal mode temporarily to set LFO features.";

// Puts the given words into the %s places of a help pattern and translates the result. The words
// go in before the translation, so YTranslate receives the finished sentence and each filling is a
// text of its own. Do not translate the returned string again.
YString Filled(const char* pattern, const char* first, const char* second = nullptr)
{
    std::string text(pattern);
    // Each turn replaces the first %s still left, because the earlier one is already gone. With "a
    // %s b %s" and the parts "x" and "y", the text becomes "a x b %s" and then "a x b y".
    for (const char* part : {first, second})
    {
        // A pattern with a single place is called without the second part, which ends the loop
        // here.
        if (part == nullptr)
            break;
        // A pattern with fewer places than parts is left as it is, and the surplus part is
        // dropped.
        const size_t at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, part);
    }
    return YTranslate(text.c_str());
}
} // namespace

// Builds one labelled tracker for a value, and is the usual way a page adds a numeric setting. It
// takes over the value, so the caller must pass a newly created one and must not add it to values
// itself. The returned tracker lets the caller set a composed help text, connect a handler or keep
// the pointer in a member.
YTracker* YModulatorEditor::Row(YControl& parent, const char* id, const char* label, YValue* shown, const char* help,
                                bool refreshed)
{
    // The editor keeps the value in values, while the tracker gets only the raw pointer. For a
    // wrapped value it is the outer wrapper that is stored here.
    values.emplace_back(shown);
    auto* tracker = new YTracker(&parent, YString(id), shown, false);
    YAddLabeledControl(parent, YContent(YTranslate(label)), *tracker);
    // Null means that the caller sets the help itself. This is done for texts made by Filled,
    // which are translated already and would otherwise pass through YTranslate twice.
    if (help != nullptr)
        tracker->SetHelp(YTranslate(help));
    // Passing false keeps the tracker out of refreshList, as is done for the MIDI reset phase.
    if (refreshed)
        refreshList.push_back(tracker);
    return tracker;
}

// Adds a captioned panel with a two-column grid to the page. The panel sits inside a container
// that carries the spacing, and that container, not the panel, is what the page's layout places.
// Panels appear in the order of the calls.
YPanel* YModulatorEditor::SubPanel(YControl& page, const char* id, const YString& caption)
{
    // The container needs an id of its own, so it takes the panel's id with a suffix: "Advanced"
    // gives "AdvancedGap".
    auto* gap = new YContainer(&page, YString(id) + YString("Gap"));
    new YLayoutOccupyBorder(gap, 0, SubPanelGap, 0, 0);
    auto* panel = new YPanel(gap, YString(id), true);
    panel->SetCaption(caption, CaptionNormal);
    gap->SetClientControl(panel);
    (new YLayoutTop(&page))->AddControl(gap);
    // The grid is the last layout added to the panel. BuildFollowerPage relies on this when it
    // fetches the grid back from the panel's layouts. The two columns hold a label and its
    // control.
    new YLayoutGrid(panel, 2);
    return panel;
}

// Adds a switch to the panel's caption that is bound directly to the given flag. The handler then
// brings the panel's look in line with the flag.
YCaptionButton* YModulatorEditor::EnableButton(YPanel& panel, bool& flag, const char* help,
                                               void (YModulatorEditor::*handler)())
{
    auto* button = new YCaptionButton(YString("enabled"), YString(), YParseStdIcon("enable"), true,
                                      YValueRef<bool>::At(&flag));
    if (help != nullptr)
        button->help = YTranslate(help);
    // Every button made here reports to the same OnCaptionButton and has the same id, so the
    // button's pointer is what tells them apart.
    button->OnClick.Connect(this, &YModulatorEditor::OnCaptionButton);
    // Records which handler belongs to which button. A caption button connected without an entry
    // here would have no handler on record.
    enableButtons.emplace_back(button, handler);
    panel.AddCaptionButton(button);
    return button;
}

// Builds the projection panel shared by the follower, envelope and random pages. The caller passes
// its own mode's flag and numbers and must store the result in the matching place of
// projectPanels, since OnProjectEnable addresses the panels by index.
YPanel* YModulatorEditor::ProjectPanel(YControl& page, bool& project, double& phase, double& interval,
                                       const char* help)
{
    YPanel* panel = SubPanel(page, "Project", YTranslate("Project onto the LFO shape"));
    panel->SetHelp(YString::YStringCopy8Bit(help));
    EnableButton(*panel, project, ProjectEnableHelp, &YModulatorEditor::OnProjectEnable);
    // The range 0 to 1 is one whole period shown in degrees, so the default of 0.75 reads as 270
    // degrees, the 75% position that the help text describes.
    Row(*panel, "Phase", "Phase", Over<YValueDegreesFrom01>(phase, 0, 1, 0.75), PhaseHelp);
    // The upper limit is 2, so the window may span two whole periods of the shape. The default of
    // 0.5 is half a period, on which a sine can rise from its minimum to its maximum.
    Row(*panel, "Interval", "Interval", Over<YValueDegreesFrom01>(interval, 0, 2, 0.5), IntervalHelp);
    return panel;
}

// Builds the right side of the editor from top to bottom: the shape editor, the mode tabs and a
// scrolled area with the pages. All five pages are built at once and a switch layout holds them,
// so the panel pointers used by the enable handlers are set whichever mode is selected.
void YModulatorEditor::BuildPages(YControl& right)
{
    auto* stack = new YLayoutVertical(&right);
    signalGenerator = new YSignalGeneratorEditor(&right, "SignalGenerator", &modulator.generator);
    signalGenerator->SetCaption(YTranslate("Modulator shape"), CaptionNormal);
    signalGenerator->SetControlType(YControlTypePanel);
    // A vertical ratio of 0 keeps the shape editor, and likewise the tabs below, from taking a
    // share of spare height. That share goes to the scroller, which gets DefaultLayoutRatio.
    signalGenerator->SetLayoutRatio(signalGenerator->GetLayoutRatioX(), 0);
    signalGenerator->SetHelp(YTranslate("<name>Signal generator</name> defines modulation LFO shape."));
    stack->AddControl(signalGenerator);

    // All five tabs share the width.
    modeTabs = new YTabSet(&right, "Mode", true);
    modeTabs->SetFont(YStdFontLarge1);
    modeTabs->SetLayoutRatio(modeTabs->GetLayoutRatioX(), 0);
    modeTabs->SetHelp(YTranslate(ModeHelp));
    modeTabs->OnNotify.Connect(this, &YModulatorEditor::OnModeTab);
    stack->AddControl(modeTabs);

    // The pages scroll where the window is lower than the tallest of them
    // (the envelope's), so the window fits a screen of 768 lines.
    auto* pageScroller = new YScroller(&right, "ModeScroller", YScroller::VerticalBar, YControlTypeEmpty);
    pageScroller->SetLayoutRatio(pageScroller->GetLayoutRatioX(), DefaultLayoutRatio);
    stack->AddControl(pageScroller);
    // The pages go into the scroller's inner container and not into the scroller itself, so that
    // they move with the scroll bar.
    auto* modePanel = new YPanel(pageScroller->GetContainer(), "ModePanel");
    pageScroller->GetContainer()->SetClientControl(modePanel);
    auto* pages = new YLayoutSwitch(modePanel);
    // Pairs each page with the method that fills it. The order here is the order of the tabs, and
    // each id serves both as the page's control id and, translated, as the tab's caption.
    const struct
    {
        const char* id;
        void (YModulatorEditor::*build)(YControl&);
    } kinds[] = {{"Normal", &YModulatorEditor::BuildNormalPage},
                 {"Follower", &YModulatorEditor::BuildFollowerPage},
                 {"Envelope", &YModulatorEditor::BuildEnvelopePage},
                 {"Random", &YModulatorEditor::BuildRandomPage},
                 {"Pitch", &YModulatorEditor::BuildPitchPage}};
    for (const auto& kind : kinds)
    {
        auto* page = new YContainer(modePanel, YString(kind.id));
        // The page joins the switch layout first, is then filled, and only then gets its tab, so a
        // tab is never added for an empty page.
        pages->AddControl(page);
        (this->*kind.build)(*page);
        modeTabs->AddTab(YTranslate(kind.id), page);
    }
}

// Fills the page for the plain oscillator: speed on top, then the high-speed box, then the host
// sync and MIDI reset panels in a column of their own.
void YModulatorEditor::BuildNormalPage(YControl& page)
{
    page.SetHelp(YTranslate("<name>Normal panel</name> configures the normal mode, in which the modulator works as a standard "
                    "oscillator."));
    auto* top = new YContainer(&page, "NormalRows");
    (new YLayoutTop(&page))->AddControl(top);
    new YLayoutGrid(top, 2);
    // The tracker is kept in a member, unlike most rows, because code outside this method needs to
    // reach it. The range 0.001 to 1 is set here, while the reset default comes from the
    // descriptor.
    frequencyTracker = Row(*top, "Frequency", "Frequency", OverDescriptor<YValueFrequency>(modulator.frequency, 0.001, 1),
                           "<name>Frequency</name> defines modulation speed, thus how quickly is the target value "
                           "changed.");
    // Only the minimal width is raised. The height is read back and passed on unchanged.
    frequencyTracker->SetMinimalClientSize(FrequencyWidth, frequencyTracker->GetMinimalClientHeight());
    highSpeedBox = new YCheckBox(&page, "High-speed", YTranslate("High-speed"), YBoolBinding(modulator.highSpeed));
    highSpeedBox->SetHelp(YTranslate("<name>High-speed</name> checkbox makes the modulator 10x faster."));
    (new YLayoutTop(&page))->AddControl(highSpeedBox);

    auto* panels = new YContainer(&page, "SyncAndReset");
    panels->SetLayoutRatio(panels->GetLayoutRatioX(), 0);
    (new YLayoutTop(&page))->AddControl(panels);
    auto* column = new YLayoutVertical(panels);
    syncPanel = new YPanel(panels, "Sync", true);
    syncPanel->SetLayoutRatio(syncPanel->GetLayoutRatioX(), 0);
    new YLayoutGrid(syncPanel, 2);
    // The sync settings build their own controls inside the panel, so the grid has to be there
    // before this call.
    YCreateHostSyncPanel(modulator.sync, *syncPanel);
    // A change in the sync settings can come from controls this class did not create, so the
    // editor listens to the settings object and refreshes from there.
    modulator.sync.changed.Connect(this, &YModulatorEditor::OnRefreshEvent);
    column->AddControl(syncPanel);

    midiResetPanel = new YPanel(panels, "MIDIReset", true);
    midiResetPanel->SetCaption(YTranslate("MIDI reset"), CaptionNormal);
    midiResetPanel->SetLayoutRatio(midiResetPanel->GetLayoutRatioX(), 0);
    midiResetPanel->SetHelp(
        YTranslate("<name>MIDI reset panel</name> configures MIDI reset feature, which will reset modulator when a MIDI note "
           "is received. This way you can make the modulator \"in-sync\" with your playing. Note that once you enable "
           "it, the modulator will not be in phase-sync with the host (tempo will remain synchronized though)."));
    new YLayoutGrid(midiResetPanel, 2);
    // No help is given for this button. The panel's own help already explains what enabling does.
    EnableButton(*midiResetPanel, modulator.midiResetEnabled, nullptr, &YModulatorEditor::OnMIDIResetEnable);
    column->AddControl(midiResetPanel);

    // Two values share one tracker, which then edits a range. The defaults are 0 and 1, so after a
    // reset to default the range covers all velocities from 0% to 100%.
    auto* low = Over<YValuePercents>(modulator.midiResetMinVelocity, 0, 1, 0);
    auto* high = Over<YValuePercents>(modulator.midiResetMaxVelocity, 0, 1, 1);
    // Both ends are stored by hand because Row takes just one value. The tracker is given only raw
    // pointers to them.
    values.emplace_back(low);
    values.emplace_back(high);
    auto* velocity = new YTracker(midiResetPanel, "Velocity", low, false, high, false);
    YAddLabeledControl(*midiResetPanel, YContent(YTranslate("Velocity range")), *velocity);
    velocity->SetHelp(YTranslate("<name>Velocity range</name> defines velocity range of notes, that would reset the "
                         "modulator."));
    // The list edits the channel number in place, using the names and the count from the top of
    // the file.
    auto* channels = new YValueList(YValueRef<int32_t>::At(&modulator.midiResetChannel), ChannelNames,
                                    MIDIChannelNames);
    values.emplace_back(channels);
    auto* channel = new YSwitcher(midiResetPanel, "Channel", channels, false);
    YAddLabeledControl(*midiResetPanel, YContent(YTranslate("Channel")), *channel);
    channel->SetHelp(YTranslate("<name>Channel</name> defines note MIDI channel to reset the modulator."));
    Row(*midiResetPanel, "Phase", "Phase", Over<YValueDegreesFrom01>(modulator.midiResetPhase, 0, 1, 0),
        "<name>Phase</name> defines initial modulator phase after reset.", false);
}

// Fills the page for the mode driven by the input level. It adds, in this order, the follower's
// times and levels, an optional side-chain box, and the advanced, projection and bandpass panels.
void YModulatorEditor::BuildFollowerPage(YControl& page)
{
    YModulator::FollowerSettings& f = modulator.follower;
    page.SetHelp(YTranslate("<name>Follower panel</name> configures the follower mode, in which the modulator is driven by a "
                    "follower of the input audio, hence the current state depends on input audio level. Note that the "
                    "modulator shape still defines the transformation from current state into parameter values."));
    auto* top = new YContainer(&page, "FollowerRows");
    (new YLayoutTop(&page))->AddControl(top);
    new YLayoutGrid(top, 2);
    // Attack and release differ only in names, descriptor and help, so one loop makes both rows.
    // The descriptor is kept as a pointer, so the trackers edit the modulator's settings and not
    // copies in the tuple.
    for (auto [id, label, descriptor, help] :
         {std::tuple{"Attack", "Attack", &f.attack,
                     "<name>Attack</name> defines envelope follower attack time, thus how quickly the envelope can "
                     "increase its value."},
          std::tuple{"Release", "Release", &f.release,
                     "<name>Release</name> defines envelope follower release time, thus how quickly the envelope can "
                     "decrease its value."}})
    {
        auto* time = OverDescriptor<YValueTimeMS>(*descriptor, 0, 1);
        YTracker* tracker = Row(*top, id, label, Squared(time), help);
        // These two rows also notify the plugin through OnFollowerTimeChanged. The other rows on
        // this page just write their number.
        tracker->OnNotify.Connect(this, &YModulatorEditor::OnFollowerTimeChanged);
    }
    // The joined help string is a temporary that lives until the end of this statement, which is
    // long enough because Row translates it during the call.
    Row(*top, "LevelMin", "Level min", Formatted(f.levelMin.real.value, -120, 0, -50, "{+0.2} dB"),
        (std::string("<name>Level min</name> defines the minimum input level transformed into 0%.") + LevelExample)
            .c_str());
    Row(*top, "LevelMax", "Level max", Formatted(f.levelMax.real.value, -120, 0, 0, "{+0.2} dB"),
        (std::string("<name>Level max</name> defines the maximum input level transformed into 100%.") + LevelExample)
            .c_str());
    Row(*top, "LFOAmount", "LFO modulation", Over<YValuePercents>(f.lfoModulation.real.value, 0, 1, 0), nullptr)
        ->SetHelp(Filled(LFOModulationHelp, "follower", "follower"));
    // A side-chain needs a second input group. With a single group the box is not created and
    // sideChainBox is not assigned here, so code that uses it has to allow for that.
    if (plugin.GetInputGroups() >= 2)
    {
        sideChainBox = new YCheckBox(&page, "SideChain", YTranslate("Use side-chain"), YBoolBinding(modulator.sideChain));
        sideChainBox->SetHelp(YTranslate("<name>Use side-chain</name> makes the any detection in follower or envelope modes "
                                 "use side-chain instead of regular input."));
        (new YLayoutTop(&page))->AddControl(sideChainBox);
    }

    YPanel* advanced = SubPanel(page, "Advanced", YTranslate("Advanced"));
    auto* modes = new YValueList(YValueRef<int32_t>::At(&f.mode), FollowerModes, YLFOFollowerMode::Count);
    values.emplace_back(modes);
    auto* mode = new YSwitcher(advanced, "Mode", modes, false);
    YAddLabeledControl(*advanced, YContent(YTranslate("Mode")), *mode);
    mode->SetHelp(YTranslate(
        "<name>Mode</name> controls the way the audio level is treated. <value>Linear</value> mode takes the audio "
        "level and uses it directly. This often tends to result in very low values. <value>Squared</value> mode treats "
        "the squared levels. This is some kind of compromise between linear and logarithmic modes. "
        "<value>Logarithmic</value> mode is usually the most natural as it emulates the human logarithmic audition "
        "system behaviour.<p><example>For example, let's say your audio level is now -40dB. Then in linear mode it is "
        "treated as 1%, because the value of -40dB equals 0.01. In squared mode it becomes 10%. And finally in "
        "logarithmic mode it is 33%, because -40dB is in 33% from -60dB to 0dB."));
    // Fetches the grid that SubPanel added last, to place a checkbox where a label would normally
    // stand. No other layout may be added to this panel before this line, or the cast would not
    // find the grid.
    auto* grid = dynamic_cast<YLayoutGrid*>(advanced->GetLayouts().back());
    auto* maximize = new YCheckBox(advanced, "Maximize", YTranslate("Maximize"), YBoolBinding(f.maximize));
    // A horizontal ratio of 0 keeps the checkbox from taking spare width, which leaves that to the
    // threshold tracker beside it.
    maximize->SetLayoutRatio(0, maximize->GetLayoutRatioY());
    grid->AppendControl(maximize);
    auto* threshold = OverDescriptor<YValueVolume>(f.threshold, 0, 1);
    // This repeats what Row does, without the label: the wrapper is stored in values, the tracker
    // gets the pointer just stored, and the tracker is added to refreshList further down. Nothing
    // may be added to values between this line and the next, because back() has to be this
    // wrapper.
    values.emplace_back(Squared(threshold));
    auto* thresholdTracker = new YTracker(advanced, "Threshold", values.back().get(), false);
    thresholdTracker->SetHelp(YTranslate(
        "<name>Maximize</name> enables threshold-based maximization. Normally the input signal is used to drive the "
        "envelope follower. In this mode however each input sample is treated as 0 or 1, depending on if it is above "
        "the threshold. As a result you can get very fast and sharp transitions."));
    // Checkbox and threshold are appended one after the other, so they fill the two columns of the
    // same grid row.
    grid->AppendControl(thresholdTracker);
    refreshList.push_back(thresholdTracker);

    // Index 0 belongs to the follower, 1 to the envelope and 2 to the randomizer. OnProjectEnable
    // lists its flags in the same order.
    projectPanels[0] = ProjectPanel(page, f.project, f.phase.real.value, f.interval.real.value, nullptr);
    projectPanels[0]->SetHelp(Filled(ProjectHelp, "by the follower"));

    YPanel* band = SubPanel(page, "BandPass", YTranslate("Bandpass"));
    // Limits and defaults of the logarithmic frequency values are given as base-10 logarithms: 20
    // Hz is about 1.301 and 20 kHz about 4.301. Passing plain hertz here would put the limits far
    // out of range.
    const double low = std::log10(20.0), high = std::log10(20000.0);
    // The defaults are the outer limits, low for the minimum and high for the maximum, which is
    // the setting the help text describes as bandpass disabled.
    Row(*band, "Minimum", "Minimum", Over<YValueFrequencyLog>(f.bandMin.real.value, low, high, low),
        "<name>Minimum</name> defines the high-pass filter cutoff frequency. The bandpass is disabled if both "
        "frequencies are set to their limits, thus from 20Hz to 20kHz.");
    Row(*band, "Maximum", "Maximum", Over<YValueFrequencyLog>(f.bandMax.real.value, low, high, high),
        "<name>Maximum</name> defines the low-pass filter cutoff frequency.The bandpass is disabled if both "
        "frequencies are set to their limits, thus from 20Hz to 20kHz.");
    // The default is 1 divided by the square root of 2, the Q of a second-order Butterworth
    // filter. The value is wrapped in a fourth-power scale, and only the wrapper goes to Row.
    auto* q = Over<YValueDouble>(f.bandQ.real.value, 0.05, 10, 0.7071067811865476);
    Row(*band, "Q", "Q", new YValueScalePower<4>(q, 1),
        "<name>Q</name> defines the bandwidth for the high-pass and low-pass filters. Default value is the same as the "
        "one used for analog crossovers in multiband plugins.");
}

// Fills the page for the mode driven by an ADSR envelope. The rows and the projection panel are
// stacked from the top, and the shape editor is the page's client control.
void YModulatorEditor::BuildEnvelopePage(YControl& page)
{
    YModulator::EnvelopeSettings& e = modulator.envelope;
    page.SetHelp(YTranslate("<name>Envelope panel</name> configures the envelope mode, in which the modulator is driven by an "
                    "ADSR envelope triggered by incoming audio or MIDI. Note that the modulator shape still defines "
                    "the transformation from current envelope state into parameter values."));
    auto* top = new YContainer(&page, "EnvelopeRows");
    (new YLayoutTop(&page))->AddControl(top);
    new YLayoutGrid(top, 2);
    auto* modes = new YValueList(YValueRef<int32_t>::At(&e.trigger), EnvelopeModes, YLFOEnvelopeMode::Count);
    values.emplace_back(modes);
    auto* mode = new YSwitcher(top, "Mode", modes, false);
    YAddLabeledControl(*top, YContent(YTranslate("Mode")), *mode);
    // A change of the trigger refreshes the editor, because other controls can depend on whether
    // MIDI or audio starts the envelope.
    mode->OnNotify.Connect(this, &YModulatorEditor::OnRefreshEvent);
    // Both threshold trackers are kept in members so that they can be reached after the page is
    // built. The defaults are 0.5 for on and 0.25 for off. With the off level lower, a signal
    // hovering around the on level does not start and release the envelope over and over.
    thresholdOnTracker =
        Row(*top, "Threshold On", "Threshold On", Squared(Over<YValueVolume>(e.thresholdOn.real.value, 0, 1, 0.5)),
            "<name>Threshold On</name> defines level, which when reached starts the envelope, thus it reacts like "
            "note-on event.");
    thresholdOffTracker =
        Row(*top, "Threshold Off", "Threshold Off", Squared(Over<YValueVolume>(e.thresholdOff.real.value, 0, 1, 0.25)),
            "<name>Threshold Off</name> defines note off level. When input level reaches <reference>threshold "
            "on</reference>, the envelope is started. Then it stays in sustain until the level goes below this "
            "threshold off, when the release stage is initiated.");
    Row(*top, "RMSLength", "RMS length", Squared(Over<YValueTimeMS>(e.rmsLength.real.value, 0, 0.1, 0.01)),
        "<name>RMS length</name> defines window length used for smoothing the input. In most the input waveform "
        "contains lots of separate peaks and short transients. All of them would cause generate note on events and "
        "spaces between them would similarly cause note offs. Therefore RMS is used to smoothen the input. The longer "
        "the window is, the longer interval it takes and the longer delay it exhibits. If it is too short, an "
        "unpredictable behaviour can be expected.");
    Row(*top, "LFOAmount", "LFO modulation", Over<YValuePercents>(e.lfoModulation.real.value, 0, 1, 0), nullptr)
        ->SetHelp(Filled(LFOModulationHelp, "envelope", "follower"));
    projectPanels[1] = ProjectPanel(page, e.project, e.phase.real.value, e.interval.real.value, nullptr);
    projectPanels[1]->SetHelp(Filled(ProjectHelp, "by the envelope"));

    adsrEditor = new YADSREditor(&page, "Envelope.ADSR", YValueRef<YADSR>::At(&e.adsr), false, false);
    adsrEditor->SetCaption(YTranslate("Shape"), CaptionNormal);
    adsrEditor->SetControlType(YControlTypePanel);
    // Being the client control, the shape editor gets the room left by the controls placed from
    // the top.
    page.SetClientControl(adsrEditor);
}

// Fills the page for the random mode: three rows and the projection panel stored at index 2.
void YModulatorEditor::BuildRandomPage(YControl& page)
{
    YModulator::RandomizerSettings& r = modulator.randomizer;
    page.SetHelp(YTranslate("<name>Random panel</name> configures the random mode, in which the modulator is driven by random "
                    "generator, which however produces smooth signal and it is the same everytime you play the song, "
                    "unless you change the parameters."));
    auto* top = new YContainer(&page, "RandomRows");
    (new YLayoutTop(&page))->AddControl(top);
    new YLayoutGrid(top, 2);
    // Speed is an offset around the song's tempo, so it runs both ways from its default of 0. The
    // limits of -10 and 10 read as -1000% and 1000%.
    Row(*top, "Speed", "Speed", Over<YValuePercents>(r.speed.real.value, -10, 10, 0),
        "<name>Speed</name> defines speed of the random changes proportional to the current tempo. 0% means the speed "
        "is the same as your songs tempo.");
    Row(*top, "Smoothness", "Smoothness", Over<YValuePercents>(r.smoothness.real.value, 0, 1, 1.0),
        "<name>Smoothness</name> defines amount of smoothing of the randomizer curve in order to minimize abrupt "
        "edges.");
    Row(*top, "LFOAmount", "LFO modulation", Over<YValuePercents>(r.lfoModulation.real.value, 0, 1, 0), nullptr)
        ->SetHelp(Filled(LFOModulationHelp, "random generator", "randomizer"));
    projectPanels[2] = ProjectPanel(page, r.project, r.phase.real.value, r.interval.real.value, nullptr);
    projectPanels[2]->SetHelp(Filled(ProjectHelp, "by the randomizer"));
}

// Fills the page for the mode driven by the detected pitch. The first rows set the range mapped to
// the parameters, and the detector, shift and auto-tune panels follow. This page has no projection
// panel, which is why projectPanels is used for three modes only.
void YModulatorEditor::BuildPitchPage(YControl& page)
{
    YModulator::PitchSettings& p = modulator.pitch;
    const double low = std::log10(20.0), high = std::log10(20000.0);
    page.SetHelp(YTranslate("<name>Pitch panel</name> configures the pitch detection mode, in which the modulator is driven by "
                    "input signal's pitch. Obviously this mode is designed for monophonic audio (vocals, bass "
                    "guitar...) only."));
    auto* top = new YContainer(&page, "PitchRows");
    (new YLayoutTop(&page))->AddControl(top);
    new YLayoutGrid(top, 2);
    // These two limits map pitch to parameter values. They are separate from the detector's limits
    // of the same label below, which decide what counts as a valid pitch, hence the different ids
    // with "Rec".
    Row(*top, "MinFrequency", "Min frequency", Over<YValueFrequencyLog>(p.minFrequency.real.value, low, high, low),
        "<name>Min frequency</name> defines the minimum frequency assumed on the input. When the input frequency is "
        "equal or less than this value, the parameter values will be minimum. This basically manipulates the range of "
        "the parameters, but it is based on frequency rather than parameter values.");
    Row(*top, "MaxFrequency", "Max frequency", Over<YValueFrequencyLog>(p.maxFrequency.real.value, low, high, high),
        "<name>Max frequency</name> defines the maximum frequency assumed on the input. When the input frequency is "
        "equal or greater than this value, the parameter values will be maximum. This basically manipulates the range "
        "of the parameters, but it is based on frequency rather than parameter values.");
    Row(*top, "LFOAmount", "LFO modulation", Over<YValuePercents>(p.lfoModulation.real.value, 0, 1, 0), nullptr)
        ->SetHelp(Filled(LFOModulationHelp, "pitch detector", "pitch detector"));

    YPanel* detector = SubPanel(page, "Detector", YTranslate("Detector"));
    detector->SetHelp(YTranslate("<name>Detector panel</name> contains parameters affecting the pitch detection. These you "
                         "can use to make the detector work well with your audio material."));
    Row(*detector, "MinFrequencyRec", "Min frequency",
        Over<YValueFrequencyLog>(p.minRecognized.real.value, low, high, std::log10(50.0)),
        "<name>Min frequency</name> defines the minimum recognizable frequency. Any frequency below this value will be "
        "considered an error an ignored. For example male vocals fundamental frequency rarely goes below 100 Hz, so it "
        "may be useful to set this value to this limit to ensure the detector won't pick hum or vocal tract noises.");
    Row(*detector, "MaxFrequencyRec", "Max frequency",
        Over<YValueFrequencyLog>(p.maxRecognized.real.value, low, high, std::log10(2000.0)),
        "<name>Max frequency</name> defines the maximum recognizable frequency. Any frequency above this value will be "
        "considered an error an ignored. For example male vocals fundamental frequency rarely goes above 2kHz, so it "
        "may be useful to set this value to this limit to ensure the detector won't noises, breathing and similar "
        "unimportant frequencies.");
    YParameterDescriptor& s = p.stabilization;
    // If the descriptor's minimum is above its maximum, the smaller of the two is used, so the
    // range shrinks to a single point instead of being reversed.
    auto* stabilization = OverDescriptor<YValueTimeMS>(s, std::min(s.real.minimum, s.real.maximum), s.real.maximum);
    // Divides the range into a thousand steps: a range from 0 to 0.5 gives an increment of 0.0005.
    // An empty range would give 0, so 1 is used instead to keep the increment positive.
    const double step = (stabilization->maximum - stabilization->minimum) / 1000;
    stabilization->increment = step > 0 ? step : 1;
    Row(*detector, "Stabilization", "Stabilization", stabilization,
        "<name>Stabilization</name> specifies how quickly can the pitch make bigger changes. This can be useful for "
        "more complicated material, such as voice, which often contains short pieces of inharmonic material, which "
        "would normally make the detector jump too quickly.");
    Row(*detector, "Accuracy", "Accuracy", OverDescriptor<YValuePercents>(p.accuracy, 0, 1),
        "<name>Accuracy</name> defines how quickly and accurately the detector will work at the the expense of higher "
        "CPU usage.");
    Row(*detector, "Threshold", "Threshold", OverDescriptor<YValueVolume>(p.threshold, 0, 1),
        "<name>Threshold</name> controls the minimum input level for the pitch to change. This is provided to "
        "minimize artifacts caused by beginning and ending sections of vocals for example, where the pitch usually "
        "fluctuates a lot.");

    YPanel* shift = SubPanel(page, "Shift", YTranslate("Shift"));
    shift->SetHelp(YTranslate("<name>Shift panel</name> lets you shift the detected frequency by specified different amounts. "
                      "All parameters do basically the same thing, but it different units."));
    // Octaves and semitones are whole numbers, so the rows use the descriptor's integer value and
    // not its real one. Each limit applies both ways, giving -10 to 10 octaves and -24 to 24
    // semitones. The id doubles as the label.
    for (auto [id, descriptor, limit, help] :
         {std::tuple{"Octaves", &p.octaves, 10,
                     "<name>Octaves</name> shifts the detected pitch by specified number of octaves."},
          std::tuple{"Semitones", &p.semitones, 24,
                     "<name>Semitones</name> shifts the detected pitch by specified number of semitones."}})
    {
        auto* v = new YValueInt(YValueRef<int32_t>::At(&descriptor->integer.value), -limit, limit);
        // Over works on doubles only, so the default and the signed format are set by hand for
        // these integer values.
        v->defaultNumber = 0;
        v->format = YString("{+0}");
        Row(*shift, id, id, v, help);
    }
    // Cents cover one semitone in either direction, filling the gap between the whole steps of the
    // semitone row.
    Row(*shift, "Cents", "Cents", Formatted(p.cents.real.value, -100, 100, 0, "{+0.1}"),
        "<name>Cents</name> shifts the detected pitch by specified number of cents of a semitone.");

    autoTunePanel = SubPanel(page, "Auto-tune", YTranslate("Auto-tune"));
    autoTunePanel->SetHelp(
        YTranslate("<name>Auto-tune panel</name> provides automatic tuner parameters. When the pitch detector computes the "
           "pitch of the input signal, it can further adjust this value the same way an auto-tune plugin works. Note "
           "that there are no modifications in the input signal, only the pitch is detected differently."));
    // The auto-tune switch shares OnProjectEnable with the projection panels, because that handler
    // also updates autoTunePanel.
    EnableButton(*autoTunePanel, p.autoTune,
                 "<name><img icon=enable> button</name> enables or disables the auto-tuner.",
                 &YModulatorEditor::OnProjectEnable);
    // A pattern shared by both rows below, where %s is the name of the row.
    const char* const tuneHelp =
        "<name>%s</name> defines how quickly the plugin adjusts, when a note has been changed. Higher speed makes the "
        "results immediately in tune, but can cause less natural results.";
    Row(*autoTunePanel, "Speed", "Speed", Over<YValuePercents>(p.autoTuneSpeed.real.value, 0, 1, 0.5), nullptr)
        ->SetHelp(Filled(tuneHelp, "Speed"));
    Row(*autoTunePanel, "Depth", "Depth", Over<YValuePercents>(p.autoTuneDepth.real.value, 0, 1, 0.5), nullptr)
        ->SetHelp(Filled(tuneHelp, "Depth"));
}

// Brings the MIDI reset panel in line with its flag. The permission is set for the children and
// not for the panel as a whole, so the switch in the caption can be used to turn the feature on
// again. The layout and repaint follow the flag so that they show the new state.
void YModulatorEditor::OnMIDIResetEnable()
{
    midiResetPanel->SetFlag(FlagChildrenMayBeEnabled, modulator.midiResetEnabled);
    midiResetPanel->UpdateLayout();
    midiResetPanel->Invalidate();
}

// Updates the three projection panels and the auto-tune panel together, whichever of their
// switches was used, so it needs no argument and can be called at any time to match the panels to
// the settings. All pages must have been built first, since the four pointers are used without a
// check.
void YModulatorEditor::OnProjectEnable()
{
    // The order has to match the indices under which the pages stored their panels: follower,
    // envelope, randomizer.
    const bool flags[] = {modulator.follower.project, modulator.envelope.project, modulator.randomizer.project};
    for (int32_t i = 0; i < 3; ++i)
    {
        projectPanels[i]->SetFlag(FlagChildrenMayBeEnabled, flags[i]);
        projectPanels[i]->UpdateLayout();
        projectPanels[i]->Invalidate();
    }
    autoTunePanel->SetFlag(FlagChildrenMayBeEnabled, modulator.pitch.autoTune);
    autoTunePanel->UpdateLayout();
    autoTunePanel->Invalidate();
}

// Called for both attack and release. The details of the notification are not needed, because the
// tracker has the setting bound to it and the plugin is handed the whole modulator.
void YModulatorEditor::OnFollowerTimeChanged(const YOnNotifyParams&)
{
    plugin.OnFollowerParameterChanged(modulator);
}
