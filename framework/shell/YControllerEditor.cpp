/*
 * Implements the dialog that assigns MIDI controllers and MIDI notes to plug-in parameters. Its
 * controls are bound to the fields of plugin.controllers and plugin.noteControllers, so an edit
 * changes the live assignment at once and there is no apply step. Cancelling relies on copies
 * taken in the constructor, which YShowControllerEditor has written back when the dialog ends with
 * a result other than 1. MIDI learn, preset changes and settings loads change the same fields from
 * outside the controls, and their handlers then bring the display up to date.
 */
#include "framework/shell/YControllerEditor.h"

#include "framework/controls/YLayoutGrid.h"
#include "framework/widgets/YScroller.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YStringList.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YValueEnum.h"
#include "framework/io/YValueUnits.h"
#include "framework/io/YXmlItem.h"
#include "framework/shell/YParameterSelector.h"
#include "framework/shell/YParameterUnitsValue.h"
#include "framework/shell/YPreferredWidth.h"
#include "framework/shell/YPresetManagerT.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTracker.h"

namespace
{
struct NamedController
{
    int32_t number;
    const char* name;
};

// Searched by number and not indexed, so gaps are allowed and the order does not matter.
// ControllerName shows a number without an entry as the bare number.
constexpr NamedController ControllerNames[] = {
    {0, "Bank select"},        {1, "Modulation wheel"},        {2, "Breath controller"}, {4, "Foot controller"},
    {5, "Portamento time"},    {6, "Data entry MSB"},          {7, "Main volume"},       {8, "Balance"},
    {10, "Pan"},               {12, "Effect control 1"},       {13, "Effect control 2"}, {16, "General purpose 1"},
    {17, "General purpose 2"}, {18, "General purpose 3"},      {19, "General purpose 4"}, {64, "Damper pedal"},
    {65, "Portamento"},        {66, "Sostenuto"},              {67, "Soft pedal"},       {68, "Legato footswitch"},
    {69, "Hold 2"},            {70, "Sound variation"},        {71, "Timbre/harmonic content"},
    {72, "Release time"},      {73, "Attack time"},            {74, "Brightness"},       {80, "General purpose 5"},
    {81, "General purpose 6"}, {82, "General purpose 7"},      {83, "General purpose 8"},
    {84, "Portamento control"}, {91, "Effects 1 depth"},       {92, "Effects 2 depth"},  {93, "Effects 3 depth"},
    {94, "Effects 4 depth"},   {95, "Effects 5 depth"},        {96, "Data increment"},   {97, "Data decrement"},
    {121, "Reset controllers"}, {122, "Local control"},        {123, "All notes off"},   {124, "Omni off"},
    {125, "Omni on"},          {126, "Mono on"},               {127, "Poly on"},
};

// Entry 0 stands for all channels and is followed by 1 to 16.
constexpr int32_t ChannelCount = 17;
constexpr const char* DepthHelp =
    "<name>Depth</name> defines modulation range, i.e. how far the parameter moves from the value.";
constexpr const char* RangeModeHelp =
    "<name>Range mode</name> defines from which range are the values taken. <value>Up and down</value> moves "
    "the parameter below and above the value, <value>Full range</value> keeps the whole depth and moves the "
    "centre inwards, <value>Up only</value> and <value>Down only</value> go from the value in one direction, "
    "<value>Interval</value> goes from the value to the maximal value.";

// Keeps a grid column at its widest control: only the parameter and value
// columns share the free width.
template <class Control>
Control* Fixed(Control* control)
{
    // A horizontal ratio of 0 keeps the column out of the sharing of free width, and the vertical
    // ratio stays as it was. The pointer is returned with its own type, so a call can wrap a new
    // expression.
    control->SetLayoutRatio(0, control->GetLayoutRatioY());
    return control;
}

YStatic* Header(YControl& parent, const char* text, const char* help)
{
    auto* header = Fixed(new YStatic(&parent, YString(), YContent(YString(text))));
    header->SetHelp(YTranslate(YString(help)));
    return header;
}

YCheckBox* BoolBox(YControl& parent, const YString& text, bool& field)
{
    // The check box works on an int8_t, so the flag is handed over under that type. With a wider
    // bool the box would reach only part of the flag, and the assert stops such a build.
    static_assert(sizeof(bool) == sizeof(int8_t));
    return Fixed(new YCheckBox(&parent, YString(), text, YValueRef<int8_t>::At(reinterpret_cast<int8_t*>(&field))));
}

// Fills an empty name from the parameter's ID and leaves it in the assignment, since name is a
// reference to the stored field. A name already set is shown without a look at target, so code
// that changes a target has to change its name too.
YString ParameterCaption(YAudioPlugin& plugin, int32_t& target, YString& name)
{
    if (name.IsEmpty())
        name = plugin.GetParameterID(target);
    return name;
}
} // namespace

YString YControllerEditor::ControllerName(int32_t number)
{
    // Aftertouch and pitch-bend have numbers of their own and return a plain name before the table
    // is searched. For the rest the number leads: 7 gives "7 - Main volume", while 11 has no entry
    // and gives "11".
    if (number == YMIDIController::Aftertouch)
        return YTranslate("Aftertouch");
    if (number == YMIDIController::PitchBend)
        return YTranslate("Pitch-bend");
    YString text = YString::FromInt64(number);
    for (const NamedController& c : ControllerNames)
        if (c.number == number)
            return text + YString(" - ") + YString(c.name);
    return text;
}

YString YControllerEditor::ChannelName(int32_t channel)
{
    return channel == 0 ? YString("All") : YString::FromInt64(channel);
}

YControllerEditor::YControllerEditor(YTarnwellAudioEffectPlugin& owner)
    : YDialogWindow("ControllerEditor"), plugin(owner), controllerNames(std::make_unique<YStringList>()),
      channelNames(std::make_unique<YStringList>())
{
    SetCaption(YTranslate("Controllers"), CaptionNormal);
    SetFlag(FlagAutoSaveState, false);
    SetFlag(FlagEnableSaveState, false);
    // The state that RestoreAssignments returns to. It is copied before the rows exist, so no
    // control can have changed an assignment yet.
    for (int32_t r = 0; r < Rows; ++r)
        savedControllers[r] = plugin.controllers[r];
    for (int32_t r = 0; r < NoteRows; ++r)
        savedNotes[r] = plugin.noteControllers[r];
    plugin.OnMIDILearn.Connect(this, &YControllerEditor::OnMIDILearn);
    YPresetManager& presets = GetPresetManager();
    presets.CreatePresetBar(*this, false);
    presets.refreshControl = this;
    presets.OnPresetChanged.Connect(this, &YControllerEditor::OnPresetChanged);
    // The position in each list is the value stored in the field, so the entries go in by rising
    // number with no gaps. Both lists are filled before the rows are built, because the switchers
    // are created with them.
    for (int32_t n = 0; n < ControllerCount; ++n)
        controllerNames->Append(ControllerName(n));
    for (int32_t c = 0; c < ChannelCount; ++c)
        channelNames->Append(ChannelName(c));
    BuildControllerRows();
    BuildNoteRows();
    AddOkCancelButtons(true);
    // Comes last, because OnSettingsLoaded sets the captions of buttons that the two build calls
    // create.
    binding.Bind(&plugin.settingsBindings, [this] { OnSettingsLoaded(); });
}

// The plug-in and its controller preset manager are not owned by the dialog and go on after it.
// Both connections and the refresh pointer have to be removed, or a later notification would reach
// a destroyed object.
YControllerEditor::~YControllerEditor()
{
    plugin.OnMIDILearn.Disconnect(this);
    YPresetManager& presets = GetPresetManager();
    presets.OnPresetChanged.Disconnect(this);
    // Cleared only while it still points here, so that a control registered since then keeps its
    // place.
    if (presets.refreshControl == this)
        presets.refreshControl = nullptr;
}

YPresetManager& YControllerEditor::GetPresetManager() const
{
    return plugin.GetControllerPresetManager();
}

// Lays out a header line and one line per controller in a scrolling grid. The grid has ten columns
// and takes its cells in the order of the calls, so the header and each row have to append exactly
// ten controls. AddTarget supplies the first two of a row; one control more or fewer would shift
// the cells after it.
void YControllerEditor::BuildControllerRows()
{
    auto* panel = new YPanel(this, "Controllers");
    panel->SetCaption(YTranslate("Controllers"), CaptionNormal);
    panel->SetHelp(YTranslate("<name>Controllers panel</name> contains settings of MIDI controllers."));
    (new YLayoutTop(this))->AddControl(panel);
    // The rows scroll, so that the window beside the notes fits a screen of
    // 768 lines.
    auto* scroller = new YScroller(panel, "ControllerRows", YScroller::VerticalBar, YControlTypeEmpty);
    scroller->SetMinimalClientSize(0, RowsHeight);
    panel->SetClientControl(scroller);
    YControl* rows = scroller->GetContainer();
    auto* grid = new YLayoutGrid(rows, 10);
    const char* const headers[10][2] = {
        {"Enable", "<name>Enable</name> enables or disables the controller."},
        {"Parameter", "<name>Parameter</name> defines target parameter being controlled. The set contains all "
                      "automatable parameters."},
        {"", "<name>Learn</name> enables or disables MIDI learn."},
        {"Channel", "<name>Channel</name> defines controller MIDI channel."},
        {"Controller", "<name>Controller</name> defines source controller."},
        {"Value", "<name>Value</name> defines center value of the modulation."},
        {"MaxValue", "<name>MaxValue</name> defines maximum value in case <reference>interval mode</reference> is "
                     "used."},
        {"Depth", DepthHelp},
        {"Range mode", RangeModeHelp},
        {"Invert", "<name>Invert</name> checkbox inverts the modulator shape, so minimum becomes maximum etc."},
    };
    for (const auto& h : headers)
        grid->AppendControl(Header(*rows, h[0], h[1]));
    for (int32_t r = 0; r < Rows; ++r) {
        // A reference and not a copy: the controls created below keep the addresses of its fields,
        // so the array element has to stay in place while the dialog is open.
        YMIDIController& c = plugin.controllers[r];
        parameterButtons[static_cast<size_t>(r)] =
            AddTarget(*rows, *grid, YString("Parameter") + YString::FromInt64(r), c.enabled, c.target, c.targetName);
        parameterButtons[static_cast<size_t>(r)]->OnButtonClick.Connect(this,
                                                                        &YControllerEditor::OnControllerParameter);
        auto* learnButton =
            Fixed(new YPreferredWidth<YButton>(50, rows, YString("Learn") + YString::FromInt64(r), YTranslate("Learn")));
        learnButton->switchable = true;
        learnButton->unswitchable = true;
        // Learn is a state of this dialog and no part of the assignment, so it lives in learn and
        // is neither saved nor restored with the rows.
        learnButton->SetSwitchedVariable(YValueRef<bool>::At(&learn[r]));
        learnButtons[static_cast<size_t>(r)] = learnButton;
        grid->AppendControl(learnButton);
        auto* channel = ChannelSwitcher(*rows, YString("Channel") + YString::FromInt64(r), c.channel);
        channelSwitchers[static_cast<size_t>(r)] = channel;
        grid->AppendControl(channel);
        auto* controller = Fixed(new YPreferredWidth<YSwitcher>(
            160, rows, YString("Controller") + YString::FromInt64(r),
            new YValueList(YValueRef<int32_t>::At(&c.controller), *controllerNames, ControllerCount), true));
        controllerSwitchers[static_cast<size_t>(r)] = controller;
        grid->AppendControl(controller);
        // Value and MaxValue also get the address of the row's target, so they refer to the
        // parameter chosen at the moment and not to the one chosen when the row was built.
        grid->AppendControl(new YPreferredWidth<YTracker>(120, rows, YString("Value") + YString::FromInt64(r),
                                                                 new YParameterUnitsValue(&c.value, plugin, &c.target), true));
        grid->AppendControl(new YPreferredWidth<YTracker>(120, rows, YString("MaxValue") + YString::FromInt64(r),
                                                                 new YParameterUnitsValue(&c.maximum, plugin, &c.target), true));
        grid->AppendControl(Fixed(new YPreferredWidth<YTracker>(80, rows, YString("Depth") + YString::FromInt64(r),
                                                                 new YValuePercents(YValueRef<double>::At(&c.depth), 0.0, 1.0), true)));
        auto* range = Fixed(new YPreferredWidth<YSwitcher>(
            90, rows, "RangeMode", YValueEnums::RangeMode(YValueRef<int32_t>::At(&c.rangeMode)), true));
        grid->AppendControl(range);
        grid->AppendControl(BoolBox(*rows, YString(), c.invert));
    }
}

// Appends the enable box and the parameter button, which are the first two cells in both grids.
// Connecting the click is left to the caller, because controller rows and note rows have different
// handlers. An empty targetName is filled in on the way.
YButton* YControllerEditor::AddTarget(YControl& panel, YLayoutGrid& grid, const YString& identifier, bool& enabled,
                                      int32_t& target, YString& targetName)
{
    grid.AppendControl(BoolBox(panel, YString(), enabled));
    auto* button = new YButton(&panel, identifier, ParameterCaption(plugin, target, targetName));
    grid.AppendControl(button);
    return button;
}

// The index of the chosen entry is the channel number itself, so the field holds 0 for All and 1
// to 16 for a single channel. Both grids use it, with channelNames shared between their switchers.
YSwitcher* YControllerEditor::ChannelSwitcher(YControl& panel, const YString& identifier, int32_t& channel)
{
    return Fixed(new YPreferredWidth<YSwitcher>(
        60, &panel, identifier, new YValueList(YValueRef<int32_t>::At(&channel), *channelNames, ChannelCount), true));
}

// The same scheme as the controller rows, with four columns and no scroller: AddTarget supplies
// two cells of a row, the channel switcher and the logarithmic box the other two.
void YControllerEditor::BuildNoteRows()
{
    auto* panel = new YPanel(this, "Notes");
    panel->SetCaption(YTranslate("Notes"), CaptionNormal);
    panel->SetHelp(YTranslate("<name>Notes panel</name> contains settings of MIDI note controllers, thus if you "
                              "want to control parameters using MIDI keys."));
    (new YLayoutTop(this))->AddControl(panel);
    auto* grid = new YLayoutGrid(panel, 4);
    grid->AppendControl(Header(*panel, "Enable", "<name>Enable</name> enables or disables the controller."));
    grid->AppendControl(Header(*panel, "Parameter",
                               "<name>Parameter</name> defines target parameter being controlled. The set contains "
                               "all automatable parameters."));
    grid->AppendControl(Header(*panel, "Channel", "<name>Channel</name> defines controller MIDI channel."));
    grid->AppendControl(Header(*panel, "Logarithmic",
                               "<name>Logarithmic</name> if logarithmic scale is used which is common for oscillator "
                               "frequencies, however may not be useful for general parameters."));
    for (int32_t r = 0; r < NoteRows; ++r) {
        YNoteController& n = plugin.noteControllers[r];
        noteButtons[static_cast<size_t>(r)] = AddTarget(*panel, *grid, YString("NoteParameter") + YString::FromInt64(r),
                                                        n.enabled, n.target, n.targetName);
        noteButtons[static_cast<size_t>(r)]->OnButtonClick.Connect(this,
                                                                   &YControllerEditor::OnNoteControllerParameter);
        auto* channel = ChannelSwitcher(*panel, YString("NoteChannel") + YString::FromInt64(r), n.channel);
        grid->AppendControl(channel);
        grid->AppendControl(BoolBox(*panel, YString(), n.logarithmic));
    }
}

// Gives the learned channel and controller to the rows whose Learn button is on. Several rows can
// be on together and then receive the same source. Learn is not switched off here, so the next
// controller learned replaces this one until the user releases the button.
void YControllerEditor::OnMIDILearn(const YOnNotifyParams&)
{
    int32_t channel = 0, controller = 0;
    // Without a learned pair to take, the rows stay untouched, and the zeros set above do not
    // reach an assignment.
    if (!plugin.TakeMIDILearn(channel, controller))
        return;
    for (int32_t r = 0; r < Rows; ++r) {
        if (!learn[r])
            continue;
        plugin.controllers[r].channel = channel;
        plugin.controllers[r].controller = controller;
        channelSwitchers[static_cast<size_t>(r)]->Invalidate();
        controllerSwitchers[static_cast<size_t>(r)]->Invalidate();
    }
}

// Finds the row by comparing button pointers, for both button arrays whatever their length. A
// sender outside the array gives -1, which the two click handlers check before they use the row as
// an index.
template <size_t N>
int32_t YControllerEditor::RowOf(const std::array<YButton*, N>& buttons, const YControl* sender)
{
    for (size_t i = 0; i < N; ++i)
        if (buttons[i] == sender)
            return static_cast<int32_t>(i);
    return -1;
}

void YControllerEditor::ChooseParameter(int32_t& target, YString& targetName, YButton& button)
{
    const int32_t chosen = YSelectParameter(plugin, this, target);
    // A negative result means that no parameter was chosen, and the assignment keeps its target
    // and name.
    if (chosen < 0)
        return;
    // Target, stored name and button text change together. If the name were left out,
    // ParameterCaption would go on showing the previous parameter at the next refresh.
    target = chosen;
    targetName = plugin.GetParameterID(chosen);
    button.SetText(targetName);
    // The new name may need a different width from the old one.
    UpdateLayout();
}

void YControllerEditor::OnControllerParameter(const YOnClickParams& params)
{
    const int32_t row = RowOf(parameterButtons, params.sender);
    if (row < 0)
        return;
    YMIDIController& c = plugin.controllers[row];
    ChooseParameter(c.target, c.targetName, *parameterButtons[static_cast<size_t>(row)]);
}

void YControllerEditor::OnNoteControllerParameter(const YOnClickParams& params)
{
    const int32_t row = RowOf(noteButtons, params.sender);
    if (row < 0)
        return;
    YNoteController& n = plugin.noteControllers[row];
    ChooseParameter(n.target, n.targetName, *noteButtons[static_cast<size_t>(row)]);
}

// Copies row by row into the plug-in's existing arrays, so the addresses held by the controls stay
// valid. The controls are not refreshed, as the shown caller does this after the dialog has
// closed.
void YControllerEditor::RestoreAssignments()
{
    for (int32_t r = 0; r < Rows; ++r)
        plugin.controllers[r] = savedControllers[r];
    for (int32_t r = 0; r < NoteRows; ++r)
        plugin.noteControllers[r] = savedNotes[r];
}

// The parameter buttons hold a copy of their caption, so it has to be set again when assignments
// change from outside. ParameterCaption also fills in a name that the new assignment left empty.
// The layout follows because the names may differ in length, and Invalidate repaints the dialog
// with its bound controls.
void YControllerEditor::RefreshRows()
{
    for (int32_t r = 0; r < Rows; ++r) {
        YMIDIController& c = plugin.controllers[r];
        parameterButtons[static_cast<size_t>(r)]->SetText(ParameterCaption(plugin, c.target, c.targetName));
    }
    for (int32_t r = 0; r < NoteRows; ++r) {
        YNoteController& n = plugin.noteControllers[r];
        noteButtons[static_cast<size_t>(r)]->SetText(ParameterCaption(plugin, n.target, n.targetName));
    }
    UpdateLayout();
    Invalidate();
}

// Leaves the saved copies alone, so cancelling also takes back the assignments that a preset
// chosen in the dialog brought in. OnSettingsLoaded differs in this point.
void YControllerEditor::OnPresetChanged(const YOnNotifyParams&)
{
    RefreshRows();
}

// Makes the loaded assignments the state that cancelling returns to. With the old copies kept,
// cancelling would put assignments from the replaced settings into the newly loaded ones.
void YControllerEditor::OnSettingsLoaded()
{
    for (int32_t r = 0; r < Rows; ++r)
        savedControllers[r] = plugin.controllers[r];
    for (int32_t r = 0; r < NoteRows; ++r)
        savedNotes[r] = plugin.noteControllers[r];
    // The load may have changed channels and controllers underneath the switchers, so these are
    // refreshed before RefreshRows updates the captions and the layout.
    for (auto* switchers : {&channelSwitchers, &controllerSwitchers})
        for (YSwitcher* switcher : *switchers)
            if (switcher != nullptr)
                switcher->Refresh();
    RefreshRows();
}

// Runs the dialog to its end and returns its result. The edits are already in the plug-in by then,
// so a result of 1 needs no further step, and other results put the saved assignments back. This
// has to happen before the function returns, because the copies are members of the local editor.
int32_t YShowControllerEditor(YTarnwellAudioEffectPlugin& plugin, YControl* owner)
{
    YControllerEditor editor(plugin);
    editor.SetOwner(owner);
    const int32_t result = editor.ShowModal();
    if (result != 1)
        editor.RestoreAssignments();
    return result;
}
