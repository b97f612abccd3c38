/*
 * Builds a dialog over one band of the engine. The trackers and the order switcher are bound
 * straight to the band's fields, so when OnChange runs the field holds the new value and the
 * handler has just to tell the editor. The type buttons, the harmonic boxes and the gain inversion
 * have no such binding: their handlers write the field under the processing lock, release it and
 * then call the editor. Tags on the controls tell the shared handlers which parameter, type or
 * harmonic was touched. Refresh carries data the other way, from the band to the controls.
 */
#include "plugins/quindle/QuindleBandWindow.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YSynchronizer.h"
#include "framework/io/YValueEnum.h"
#include "framework/io/YValueUnits.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTracker.h"
#include "plugins/quindle/QuindleAudioEffectPlugin.h"
#include "plugins/quindle/QuindleEditor.h"
#include "plugins/quindle/QuindleShapeGraph.h"
#include "plugins/quindle/QuindleValues.h"

#include <cmath>

namespace {

using Adapter = QuindleModel::AutomationAdapterType;

constexpr int32_t kTrackerHeight = 20;
constexpr int32_t kTrackerWidth = 180;
// Below this an inverted gain counts as zero, which also catches -0.0.
constexpr double kZeroGain = 1e-50;
constexpr int32_t kOrderSlope = 12;  // dB/oct per order step
// The same 1 to 48 that BandPoint::Clamp and the automation mapping use; a wider range here would
// allow values that the 0..1 parameter cannot express.
constexpr double kMinimumSemitones = 1.0;
constexpr double kMaximumSemitones = 48.0;
// The type buttons' rows: each row a container named by its first type.
constexpr int32_t kTypeRows[][2] = {{0, -1}, {1, 2}, {3, 4}, {5, 6}, {7, 8}};

const char* const kGeneralHelp =
    "<name>General panel</name> contains standard filter settings such as frequency or Q.";
const char* const kInvertHelp = "<name>Invert gain</name> inverts the gain of the band, e.g. makes -6dB from +6dB.";
const char* const kFrequencyHelp =
    "<name>Frequency</name> defines band central frequency, which has different meaning depending of filter type.";
const char* const kQHelp =
    "<name>Q</name> defines bandwidth. Note that Q is an engineering term and the higher it is, the lower the "
    "bandwidth. Therefore our implementation is trying to be more user-friendly, and by increasing the value (thus to "
    "the right), the bandwidth is increased as well. The editor still displays the Q value correctly.";
const char* const kGainHelp =
    "<name>Gain</name> defines how the particular frequencies are amplified or attenuated. This parameter is used "
    "only by peak and shelf filters.";
const char* const kOrderHelp =
    "<name>Order</name> can potentially duplicate some of the filters creating steeper ones. By default, the order "
    "is 12 dB/oct using 2-pole filters. By specifying 24 dB/oct the plugin uses 4-pole filters instead etc.";
const char* const kHarmonicsHelp =
    "<name>Harmonics panel</name> contains parameters of harmonics - cloned bands created at defined higher "
    "frequencies. This is often useful to remove natural noises, which usually bring some harmonics with them etc.";
const char* const kDepthHelp =
    "<name>Depth</name> defines gain of the created harmonics. With maximum depth, all harmonics will have the same "
    "gain as the original band. Lower value makes higher harmonics have lower gain. Negative depth may even make one "
    "have positive and the other negative gain and is particulary useful for creative effects.";
const char* const kCountHelp = "<name>Maximal count</name> defines maximum number of harmonics created.";
const char* const kSemitonesHelp =
    "<name>Semitones</name> defines frequency of the harmonics. For example if the band is at 100Hz and number of "
    "semitones is 12 (default), then the first harmonic will be at 200Hz (12 semitones higher), second at 400Hz etc.";
const char* const kBoxesHelp =
    "<name>Harmonics checkboxes</name> are useful to manually turn on/off particular harmonics.";

void Tag(YControl& control, int32_t band, int32_t parameter)
{
    // OnChange reads ParameterTag to learn what was edited. NoParameter marks settings outside the
    // seven automated ones: the order, the harmonic count and the harmonic switches.
    control.Properties().Set(QuindleEditor::BandTag, band);
    control.Properties().Set(QuindleEditor::ParameterTag, parameter);
}

}  // namespace

QuindleBandWindow::QuindleBandWindow(QuindleEditor& editor, QuindleAudioEffectPlugin& effect, int32_t band)
    : YDialogWindow("EqBandSettings"), editor(editor), effect(effect), band(band)
{
    // The values created below are bound to fields of this element, so the engine's bands must
    // outlive the window's controls. The index is used unchecked and must lie in 0..Bands - 1.
    QuindleModel::BandPoint& b = effect.GetEngine().bands[band];
    SetCaption(YString("Band ") + YString::FromInt64(band + 1) + YString(" settings"), CaptionNormal);
    // Entry k describes order k, for which DesignBand builds k + 1 sections: order 0 reads "12
    // dB/oct", order 1 "24 dB/oct".
    for (int32_t n = 1; n <= OrderCount; ++n)
        orderTexts.Append(YString::FromInt64(n * kOrderSlope) + YString(" dB/oct"));

    auto* types = new YContainer(this, "bandtype");
    (new YLayoutTop(this))->AddControl(types);
    for (const auto& row : kTypeRows) {
        auto* line = new YContainer(types, YString::FromInt64(row[0]));
        (new YLayoutTop(types))->AddControl(line);
        auto* grid = new YLayoutGrid(line, 2, 1);
        for (int32_t type : row) {
            // -1 marks the empty half of the first row, whose one button, type 0, spans both
            // columns instead.
            if (type < 0)
                continue;
            // Created without text: the caption depends on the band's order, so RebuildTypeButtons
            // sets it.
            auto* button = new QuindleImageButton(line, YString("type") + YString::FromInt64(type), YString());
            Tag(*button, band, Adapter::FilterType);
            button->Properties().Set(QuindleEditor::TypeTag, type);
            button->image = QuindleEditor::TypeImage(type);
            button->SetLayoutRatio(YControl::DefaultLayoutRatio, 0);
            button->OnButtonClick.Connect(this, &QuindleBandWindow::OnTypeClick);
            button->OnLeftDoubleClick.Connect(this, &QuindleBandWindow::OnTypeDoubleClick);
            if (row[1] < 0)
                grid->SetColumnSpan(button, 2, false);
            grid->AppendControl(button);
            // RebuildTypeButtons uses the entries without a null check, so kTypeRows has to name
            // each type from 0 to TypeCount - 1.
            typeButtons[type] = button;
        }
    }

    auto* general = new YPanel(this, "settings", true);
    general->SetCaption(YString("General"), CaptionNormal);
    general->SetHelp(kGeneralHelp);
    (new YLayoutTop(this))->AddControl(general);
    auto* invert = new YCaptionButton("InvertGain", YString("Invert gain"), -1, false);
    invert->help = kInvertHelp;
    invert->OnClick.Connect(this, &QuindleBandWindow::OnInvertGain);
    general->AddCaptionButton(invert);
    // Adding the tracker to trackers is what lets Refresh and FindTracker reach it, so a new
    // tracker belongs here too. The returned pointer is kept for Q and gain, which UpdateEnabling
    // switches.
    auto addTracker = [&](YControl& panel, const char* id, const char* label, YValue* value, int32_t parameter,
                          const char* help) {
        auto* tracker = new YTracker(&panel, id, value, true);
        tracker->SetMinimalClientSize(kTrackerWidth, kTrackerHeight);
        tracker->SetHelp(help);
        Tag(*tracker, band, parameter);
        tracker->OnNotify.Connect(this, &QuindleBandWindow::OnChange);
        YAddLabeledControl(panel, YContent(YString(label)), *tracker);
        trackers.push_back(tracker);
        return tracker;
    };
    auto* frequency = new YValueFrequencyLog(YValueRef<double>::At(&b.frequency), QuindleBand::MinimumFrequencyLog,
                                             QuindleBand::MaximumFrequencyLog);
    addTracker(*general, "freq", "Frequency", frequency, Adapter::Frequency, kFrequencyHelp);
    // Bound to the width in 0..1; DesignBand derives the Q from it with WidthToQ.
    q = addTracker(*general, "Q", "Q", new QuindleValueQ(YValueRef<double>::At(&b.width)), Adapter::Q, kQHelp);
    gain = addTracker(*general, "Gain", "Gain", QuindleNewGainValue(b.gain), Adapter::Gain, kGainHelp);
    // The list is built on the member orderTexts, which is filled above and has to outlive the
    // switcher.
    order = new YSwitcher(general, "Order", new YValueList(YValueRef<int32_t>::At(&b.order), orderTexts, OrderCount),
                          true);
    order->SetHelp(kOrderHelp);
    Tag(*order, band, QuindleEditor::NoParameter);
    order->OnNotify.Connect(this, &QuindleBandWindow::OnChange);
    YAddLabeledControl(*general, YContent(YString("Order")), *order);

    auto* harmonics = new YPanel(this, "Harmonics", true);
    harmonics->SetCaption(YString("Harmonics"), CaptionNormal);
    harmonics->SetHelp(kHarmonicsHelp);
    (new YLayoutTop(this))->AddControl(harmonics);
    auto* depth = new YValuePercents(YValueRef<double>::At(&b.harmonicsDepth), -1.0, 1.0);
    // At depth 0 the first harmonic's gain is already under DesignBand's floor, so the band stands
    // alone.
    depth->defaultNumber = 0.0;
    addTracker(*harmonics, "Depth", "Depth", depth, Adapter::Harmonics, kDepthHelp);
    auto* count = new YValueInt(YValueRef<int32_t>::At(&b.harmonicsMaxCount), QuindleBand::MinimumHarmonicsCount,
                                QuindleBand::MaximumCount);
    count->defaultNumber = QuindleBand::DefaultHarmonicsCount;
    count->increment = 1;
    count->largestStep = 1;
    addTracker(*harmonics, "maxcount", "Maximal count", count, QuindleEditor::NoParameter, kCountHelp);
    auto* semitones = new YValueDouble(YValueRef<double>::At(&b.harmonicsSemitones), kMinimumSemitones,
                                       kMaximumSemitones);
    semitones->defaultNumber = QuindleBand::DefaultHarmonicsSemitones;
    semitones->increment = 1;
    // Twelve semitones are one octave, a doubling of the harmonic's frequency.
    semitones->largestStep = 12;
    addTracker(*harmonics, "Semitones", "Semitones", semitones, Adapter::HarmonicsSemitones, kSemitonesHelp);
    auto* boxes = new YContainer(harmonics, "Harmonics");
    (new YLayoutTop(harmonics))->AddControl(boxes);
    auto* row = new YLayoutGrid(boxes, QuindleBand::HarmonicFlagCount, 1);
    // Box n stands for harmonics[n], which DesignBand checks for copy n + 1: box 0 switches the
    // first harmonic above the band, not the band itself.
    for (int32_t n = 0; n < QuindleBand::HarmonicFlagCount; ++n) {
        auto* box = new YCheckBox(boxes, YString::FromInt64(n), YString());
        if (n == 0)
            box->SetHelp(kBoxesHelp);
        Tag(*box, band, QuindleEditor::NoParameter);
        // The tag holds the harmonic's index here, not a filter type; OnHarmonicBox reads it back.
        box->Properties().Set(QuindleEditor::TypeTag, n);
        box->OnNotify.Connect(this, &QuindleBandWindow::OnHarmonicBox);
        row->AppendControl(box);
        harmonicBoxes[n] = box;
    }
    // Has to come last, because it goes through the buttons, switcher, trackers and boxes without
    // checking for null.
    Refresh();
}

// Members are destroyed before the base class destructor runs, so children left for the base to
// delete would outlive orderTexts.
QuindleBandWindow::~QuindleBandWindow()
{
    // The controls refer to the window's order texts while they go.
    DeleteChildren(0);
}

// Matches the identifiers given to addTracker, such as "freq" or "maxcount", not the visible
// labels. Gives null when none matches.
YTracker* QuindleBandWindow::FindTracker(const char* identifier) const
{
    for (YTracker* t : trackers)
        if (YString::CompareRegionCase(t->GetID(), 0, YString(identifier), 0) == 0)
            return t;
    return nullptr;
}

void QuindleBandWindow::RebuildTypeButtons()
{
    const QuindleModel::BandPoint& b = effect.GetEngine().bands[band];
    for (int32_t type = 0; type < QuindleBand::TypeCount; ++type) {
        QuindleImageButton* button = typeButtons[type];
        // Order 1 doubles the slopes: type 3 reads "Low-pass (24 dB/oct)" and type 5 "Low-pass (12
        // dB/oct)". Types without a slope show just their name.
        button->SetText(QuindleBand::Caption(type, YString(" "), b.order + 1));
        button->SetSwitched(type == b.type);
        button->Invalidate();
    }
    UpdateEnabling();
}

// Touches the controls alone: a gain, Q or order whose control is disabled keeps its value in the
// band. The order is enabled for the types with a slope, 3 to 6.
void QuindleBandWindow::UpdateEnabling()
{
    const int32_t type = effect.GetEngine().bands[band].type;
    order->SetEnabled(QuindleBand::Slope(type) != 0);
    gain->SetEnabled(QuindleBand::HasGain(type));
    q->SetEnabled(QuindleBand::HasQ(type));
}

void QuindleBandWindow::Refresh()
{
    const QuindleModel::BandPoint& b = effect.GetEngine().bands[band];
    for (YTracker* t : trackers)
        t->Refresh();
    order->Refresh();
    // The boxes are not bound to the band's flags, so their state is copied here by hand.
    for (int32_t n = 0; n < QuindleBand::HarmonicFlagCount; ++n)
        harmonicBoxes[n]->SetCheck(static_cast<int8_t>(b.harmonics[n] ? 1 : 0));
    RebuildTypeButtons();
}

void QuindleBandWindow::SelectType(int32_t type)
{
    // Also drops the -1 that the click handlers pass when the sender has no type tag.
    if (type < 0 || type >= QuindleBand::TypeCount)
        return;
    {
        // Held for the store alone; the editor calls below run after its release.
        auto hold = YScopedLock::YScopedLockOptional(effect.GetLockPointer());
        effect.GetEngine().bands[band].type = type;
    }
    RebuildTypeButtons();
    for (int32_t b = 0; b < QuindleModel::Bands; ++b)
        editor.RefreshBand(b);
    // Comes after the store, so the editor finds the new type in the band when it handles the
    // edit.
    editor.BandEdited(band, Adapter::FilterType);
    editor.RefreshBands();
}

void QuindleBandWindow::InvertGain()
{
    {
        auto hold = YScopedLock::YScopedLockOptional(effect.GetLockPointer());
        double& g = effect.GetEngine().bands[band].gain;
        g = -g;
        // Negating 0.0 gives -0.0, whose absolute value is under the limit, so plain 0.0 is
        // stored; +6 dB simply becomes -6 dB.
        if (std::fabs(g) < kZeroGain)
            g = 0.0;
    }
    for (int32_t b = 0; b < QuindleModel::Bands; ++b)
        editor.RefreshBand(b);
    // Called directly in place of BandEdited, which is the path that also reaches the host.
    effect.Update();
    editor.RefreshBands();
}

void QuindleBandWindow::OnTypeClick(const YOnClickParams& params)
{
    if (params.sender != nullptr)
        SelectType(static_cast<int32_t>(params.sender->Properties().Get(QuindleEditor::TypeTag, -1)));
}

void QuindleBandWindow::OnTypeDoubleClick(const YOnClickParams& params)
{
    if (params.sender != nullptr)
        SelectType(static_cast<int32_t>(params.sender->Properties().Get(QuindleEditor::TypeTag, -1)));
    // Runs after the type is stored, and closes the window even when there was no sender.
    EndModal(1);
}

void QuindleBandWindow::OnChange(const YOnNotifyParams& params)
{
    // The notification carries the control in data. Without one the edit is still reported, as
    // NoParameter.
    auto* control = reinterpret_cast<YControl*>(params.data);
    const auto parameter = control != nullptr
                               ? static_cast<int32_t>(control->Properties().Get(QuindleEditor::ParameterTag,
                                                                               QuindleEditor::NoParameter))
                               : QuindleEditor::NoParameter;
    // A new order changes the slopes in the type captions, which the trackers' values do not
    // affect.
    if (control == order)
        RebuildTypeButtons();
    editor.BandEdited(band, parameter);
    editor.RefreshBands();
}

void QuindleBandWindow::OnHarmonicBox(const YOnNotifyParams& params)
{
    auto* box = reinterpret_cast<YCheckBox*>(params.data);
    if (box == nullptr)
        return;
    const auto n = static_cast<int32_t>(box->Properties().Get(QuindleEditor::TypeTag, -1));
    // Keeps the -1 of a missing tag, or an index past the flags, away from the array write below.
    if (n < 0 || n >= QuindleBand::HarmonicFlagCount)
        return;
    {
        auto hold = YScopedLock::YScopedLockOptional(effect.GetLockPointer());
        effect.GetEngine().bands[band].harmonics[n] = box->GetCheck() != 0;
    }
    // The switches have no automation parameter, but the filters and the graph still have to
    // follow the edit.
    editor.BandEdited(band, QuindleEditor::NoParameter);
    editor.RefreshBands();
}

// Adapts the caption button's event to InvertGain, which can also be called without a click.
void QuindleBandWindow::OnInvertGain(const YOnItemParams<YCaptionButton*>&) { InvertGain(); }
