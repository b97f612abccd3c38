/*
 * Lets the user shape a signal generator and draws the resulting cycle behind the controls. The
 * trackers work on four plain fields: Refresh copies the generator's settings into them, and Apply
 * writes them back under the generator's lock, renders and notifies. The modal windows for the
 * drawn shape, the steps and the operations also report through notify events that end in a new
 * render and a repaint. Painting reads the rendered table under the same lock, so it cannot meet a
 * table that Apply is halfway through rewriting.
 */
#include "framework/editors/YSignalGeneratorEditor.h"

#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YException.h"
#include "framework/core/YRelaxed.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YTranslate.h"
#include "framework/core/YValueText.h"
#include "framework/core/YRounding.h"
#include "framework/editors/YEnvelopeEditor.h"
#include "framework/editors/YSignalGeneratorEditorAdvanced.h"
#include "framework/plugin/YPluginInfo.h"
#include "framework/editors/YStepSequencerEditor.h"
#include "framework/graphics/YDrawer.h"
#include "framework/io/YXmlItem.h"
#include "framework/editors/YGraphArea.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YMenu.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YWidgetSupport.h"
#include "framework/widgets/YTracker.h"

#include <algorithm>
#include <cmath>

namespace {

YString ShapeMixText(YString& result, YValue& value, const YString& input)
{
    if (input.IsEmpty())
        result = YShapeMixToText(value.GetPosition() * (YShapeCount - 1));
    return result;
}

// Gives a modal window the style and owner of the control that opens it, and so has to run before
// ShowModal. Without a style on the owner the window keeps its own.
template <class Window>
void Prepare(Window& window, YControl& owner)
{
    if (YStyle* style = YWidgetStyleOf(owner))
        YSetWidgetStyle(window, style);
    window.SetOwner(&owner);
}

} // namespace

// The four value objects refer to the double fields by address, so a tracker changes a field
// directly, and the generator only learns of it when OnValue runs Apply.
YSignalGeneratorEditor::YSignalGeneratorEditor(YControl* parent, const YString& identifier,
                                               YSignalGenerator* generator, bool wide)
    : YControl(parent, identifier), mGenerator(generator != nullptr ? generator : &mOwn),
      mShapeValue(YValueRef<double>::At(&mShape), 0.01, 0, YShapeCount - 1),
      mEnvelopeDepthValue(YValueRef<double>::At(&mEnvelopeDepth), 0.0, 1.0),
      mStepDepthValue(YValueRef<double>::At(&mStepDepth), 0.0, 1.0),
      mSmoothnessValue(YValueRef<double>::At(&mSmoothness), 0.0, 1.0)
{
    mShapeValue.defaultNumber = YSignalGeneratorDefaultShape;
    mShapeValue.increment = 0.01;
    mShapeValue.largestStep = 0.1;
    mShapeValue.textCallback = &ShapeMixText;
    for (YValueDouble* v : {static_cast<YValueDouble*>(&mEnvelopeDepthValue), static_cast<YValueDouble*>(&mStepDepthValue),
                            static_cast<YValueDouble*>(&mSmoothnessValue)}) {
        v->defaultNumber = 0;
        v->increment = 0.01;
        v->largestStep = 0.1;
    }
    SetControlType(YControlTypeButton);
    auto* container = new YContainer(this, "SignalEditorContainer");
    (new YLayoutTop(this))->AddControl(container);
    auto* right = new YLayoutRight(container);
    // The narrow form has label, tracker and button in three columns. The wide form sets a label
    // and tracker beside a label, tracker and button, which makes five.
    auto* grid = new YLayoutGrid(container, wide ? 5 : 3, 0);
    mShape = mGenerator->shape;

    // The index is the tracker's slot in mTrackers, not its place on screen. The wide form creates
    // Smoothness (3) before the step depth (2), yet Tracker(2) is the step depth in both forms.
    const auto row = [&](int32_t index, const char* label, const YString& id, YValue* value) {
        auto* tracker = new YTracker(container, id, value, false);
        mTrackers[index] = tracker;
        YAddLabeledControl(*container, YContent(YTranslate(label)), *tracker);
        tracker->OnNotify.Connect(this, &YSignalGeneratorEditor::OnValue);
        return tracker;
    };
    const auto editButton = [&](void (YSignalGeneratorEditor::*handler)(const YOnClickParams&)) {
        auto* button = new YButton(container, "edit", YTranslate("Edit"));
        button->SetLayoutRatio(0, 0);
        button->OnButtonClick.Connect(this, handler);
        grid->AppendControl(button);
    };
    // In the narrow form a row without an Edit button has a free third column, which its tracker
    // takes over. In the wide form the rows fill up without it.
    const auto spanning = [&](YTracker* tracker) {
        if (!wide)
            grid->SetColumnSpan(tracker, 2, true);
    };
    YTracker* shape = row(0, "Main shape", "Shape", &mShapeValue);
    spanning(shape);
    // ShapeMixText only formats and makes nothing of typed text.
    shape->editable = false;
    if (wide) {
        row(1, "Custom shape", "EnvelopeDepth", &mEnvelopeDepthValue);
        editButton(&YSignalGeneratorEditor::OnCustomShape);
        row(3, "Smoothness", "Smoothness", &mSmoothnessValue);
        row(2, "Step sequencer", "StepDepth", &mStepDepthValue);
        editButton(&YSignalGeneratorEditor::OnStepSequence);
    } else {
        row(1, "Custom shape", "EnvelopeDepth", &mEnvelopeDepthValue);
        editButton(&YSignalGeneratorEditor::OnCustomShape);
        row(2, "Step sequencer", "StepDepth", &mStepDepthValue);
        editButton(&YSignalGeneratorEditor::OnStepSequence);
        spanning(row(3, "Smoothness", "Smoothness", &mSmoothnessValue));
    }
    auto* advanced = new YButton(container, "Advanced", YTranslate("Advanced"));
    advanced->OnButtonClick.Connect(this, &YSignalGeneratorEditor::OnAdvanced);
    right->AddControl(advanced);
    // Comes last because it pushes the generator's settings into the trackers created above.
    Refresh();
}

YSignalGeneratorEditor::~YSignalGeneratorEditor()
{
    // The trackers, children, refer to the editor's values while they go.
    DeleteChildren(0);
}

void YSignalGeneratorEditor::LoadProperties(YXmlItem& element)
{
    YControl::LoadProperties(element);
    if (!element.HasAttribute("type"))
        return;
    // Relies on the HasAttribute call just above having found the attribute, so no other lookup
    // may come between them.
    const YString name = element.GetCachedAttribute();
    // The position in the name list is the shape value itself, so the third name sets 2.0, a pure
    // waveform without any mix.
    for (int32_t i = 0; i < YShapeCount; ++i) {
        if (YString::CompareRegion(name, 0, YString(YShapeName(i)), 0) == 0) {
            {
                YScopedLock hold(&mGenerator->Lock());
                YStoreRelaxed(mGenerator->shape, static_cast<double>(i));
                mGenerator->RenderChanged();
            }
            // Runs after the lock is released and posts no notification, so loading properties
            // does not count as an edit by the user.
            Refresh();
            return;
        }
    }
    // Reached only when no name matched, with the generator still unchanged.
    throw YException(YString(), YString("Invalid caption type identifier to parse (") + name + YString(")."), 0);
}

void YSignalGeneratorEditor::GetContentSize(int32_t& width, int32_t& height)
{
    width = 1;
    height = ScaleY(92);
}

void YSignalGeneratorEditor::OnPlaced()
{
    YControl::OnPlaced();
    Refresh();
}

// Carries values from the generator to the screen only: it neither renders the table nor posts a
// notification. The fields must be loaded before the trackers refresh, since the trackers read
// them through their value objects.
void YSignalGeneratorEditor::Refresh()
{
    Invalidate();
    // Read relaxed, as the host and the audio thread's ramps write them, so
    // that a refresh never waits for a block; whoever changes the settings
    // renders the table.
    mShape = YLoadRelaxed(mGenerator->shape);
    mEnvelopeDepth = YLoadRelaxed(mGenerator->envelopeDepth);
    mStepDepth = YLoadRelaxed(mGenerator->stepDepth);
    mSmoothness = YLoadRelaxed(mGenerator->smoothness);
    for (YTracker* tracker : mTrackers)
        if (tracker != nullptr)
            tracker->Refresh();
    Invalidate();
}

// The reverse of Refresh. It writes all four fields whichever one changed, so the fields must be
// current: a stale one would overwrite the generator's setting.
void YSignalGeneratorEditor::Apply()
{
    {
        YScopedLock hold(&mGenerator->Lock());
        // The host reads these without the lock.
        YStoreRelaxed(mGenerator->shape, mShape);
        YStoreRelaxed(mGenerator->envelopeDepth, mEnvelopeDepth);
        YStoreRelaxed(mGenerator->stepDepth, mStepDepth);
        YStoreRelaxed(mGenerator->smoothness, mSmoothness);
        // Inside the lock together with the stores, so that whoever holds it finds settings and
        // table in agreement.
        mGenerator->Render();
    }
    Changed();
}

// Called without the generator's lock, once the new table is in place, so that the repaint shows
// it.
void YSignalGeneratorEditor::Changed()
{
    Invalidate();
    PostNotify();
}

void YSignalGeneratorEditor::OnValue(const YOnNotifyParams&)
{
    Apply();
}

// An index outside the list is ignored, so a menu result that names no waveform leaves everything
// as it was. The tracker is refreshed by hand because its field changes here without its doing.
void YSignalGeneratorEditor::ChooseWaveform(int32_t index)
{
    if (index < 0 || index >= YShapeCount)
        return;
    mShape = index;
    mTrackers[0]->Refresh();
    Apply();
}

void YSignalGeneratorEditor::ShowWaveformMenu()
{
    YMenu menu(this, "WaveformMenu");
    // Each item carries its shape index as value, which is what ChooseWaveform receives, so the
    // entries may be laid out in columns freely.
    for (int32_t i = 0; i < YShapeCount; ++i)
        menu.AddItem(new YMenuItem(YString(YShapeName(i)), -1, i));
    menu.List().SetColumnCount(2);
    ChooseWaveform(menu.ShowAndGetValue(this));
}

intptr_t YSignalGeneratorEditor::OnEvent(const YSystemEvent& event)
{
    if (event.type == YSystemEvent::LeftButtonUp || event.type == YSystemEvent::RightButtonUp) {
        // The event's position is made relative to this window, because the client rectangle it is
        // tested against is in the window's own coordinates.
        const int32_t x = event.x - GetWindowX(), y = event.y - GetWindowY();
        const YRect preview = GetClientRect();
        if (x >= preview.left && x <= preview.right && y >= preview.top && y <= preview.bottom) {
            ShowWaveformMenu();
            // Ends the handling here. Other events, and releases outside the rectangle, go on to
            // the base class.
            return 1;
        }
    }
    return YControl::OnEvent(event);
}

void YSignalGeneratorEditor::OnCustomShape(const YOnClickParams&)
{
    EditCustomShape();
}

void YSignalGeneratorEditor::OnStepSequence(const YOnClickParams&)
{
    EditStepSequence();
}

void YSignalGeneratorEditor::OnAdvanced(const YOnClickParams&)
{
    EditAdvanced();
}

void YSignalGeneratorEditor::EditCustomShape()
{
    // The envelope editor edits the generator's drawn cycle under the
    // generator's lock; whatever the end, the table follows the envelope.
    YEnvelopeEditor editor("signalenvelopeeditor", YTranslate("Edit signal shape"), mGenerator->envelope,
                           &mGenerator->Lock());
    // Every reported edit passes through OnValue to Apply, so the table and the preview follow
    // while the window is still open.
    editor.OnNotify.Connect(this, &YSignalGeneratorEditor::OnValue);
    Prepare(editor, *this);
    editor.ShowModal();
    mGenerator->Render();
    Changed();
}

void YSignalGeneratorEditor::EditStepSequence()
{
    // The window draws into a copy, which goes into the generator under its
    // lock after every change and once more after the window (restored on
    // Cancel).
    int32_t count = 8;
    float values[YSignalGeneratorMaxSteps] = {};
    {
        YScopedLock hold(&mGenerator->Lock());
        // The window works on a count within its own limits. A stored count outside them is
        // therefore replaced by the clamped one when take runs, even if nothing was edited.
        count = std::clamp(mGenerator->stepCount, YStepSequenceMinSteps, YStepSequenceMaxSteps);
        // Copies the whole array, not just count entries, so that steps beyond the current count
        // survive and return when the count grows.
        std::copy(std::begin(mGenerator->steps), std::end(mGenerator->steps), values);
    }
    // Captures count and values by reference, so it may only be called while this function runs,
    // which the modal window ensures.
    const auto take = [&] {
        YScopedLock hold(&mGenerator->Lock());
        mGenerator->stepCount = count;
        std::copy(std::begin(values), std::end(values), mGenerator->steps);
        mGenerator->Render();
    };
    YStepSequencerEditor steps("StepSequencerEditor", YTranslate("Step sequencer"), &count, values);
    // The notify event connects to a member function of an event target, so this small local type
    // carries the lambda. It calls take before Changed, so that the repaint finds the new table.
    struct Follower : YEventTarget
    {
        std::function<void()> take;
        YSignalGeneratorEditor* editor = nullptr;
        void On(const YOnNotifyParams&)
        {
            take();
            editor->Changed();
        }
    } follower;
    follower.take = take;
    follower.editor = this;
    steps.OnNotify.Connect(&follower, &Follower::On);
    Prepare(steps, *this);
    steps.ShowModal();
    take();
    Changed();
}

void YSignalGeneratorEditor::EditAdvanced()
{
    // The advanced window writes each change straight into the generator, so undoing needs a copy
    // taken before it opens.
    YSignalGeneratorOperations backup;
    {
        YScopedLock hold(&mGenerator->Lock());
        backup = mGenerator->operations;
    }
    YSignalGeneratorEditorAdvanced advanced(*mGenerator);
    // The window's Commit only copies the operations and does not render. The render comes from
    // Apply, which this connection reaches through OnValue.
    advanced.OnNotify.Connect(this, &YSignalGeneratorEditor::OnValue);
    Prepare(advanced, *this);
    // Any ending other than OK counts as a cancel. The restored operations are rendered here
    // directly, as no notification leads to Apply on this path.
    if (advanced.ShowModal() != YButton::ModalOk) {
        {
            YScopedLock hold(&mGenerator->Lock());
            mGenerator->operations = backup;
            mGenerator->Render();
        }
        Changed();
    }
}

void YSignalGeneratorEditor::PaintContent(YDrawer& drawer)
{
    const YRect r = GetClientRect();
    // The shape in the accent where the style has one (as the graphs draw
    // their curves), else in the style's shape colour.
    const uint32_t styleShape = drawer.GetStdColor(YStdColorShape);
    const YColor accent = YTexturedStyle::AccentOnGround(YWidgetStyleOf(*this), drawer.GetStdColor(YStdColorDark));
    // Only the colour comes from the accent; the opacity stays that of the style's shape colour.
    uint32_t shape = accent.Alpha() != 0 ? (accent.value & 0x00FFFFFFu) | (styleShape & 0xFF000000u) : styleShape;
    // Disabled (its oscillator switched off, say) at the style's disabled
    // opacity, as the trackers and buttons inside it are.
    if (!IsEnabled())
        shape = YScaleColourAlpha(shape, static_cast<uint32_t>(std::clamp(drawer.GetMetric(YMetricAlphaDisabled), 0, 255)));
    // Adding 1 lets the shifts by 8 divide exactly at full opacity: alpha 255 becomes 256 and
    // yields 80, 100 and 200 for zero line, fill and curve. Alpha 127 becomes 128 and yields 40,
    // 50 and 100.
    const uint32_t a = (shape >> 24) + 1, rgb = shape & 0x00FFFFFFu;
    const uint32_t zero = rgb | (((a * 80) >> 8) << 24);
    const uint32_t fill = rgb | (((a * 100) >> 8) << 24);
    const uint32_t curve = rgb | (((a * 200) >> 8) << 24);
    const int32_t y0 = ((r.top + 1) + (r.bottom - 1)) / 2;
    drawer.FillRectangle(YRect{r.left + 5, y0, r.right - 5, y0}, zero, YColorOp::Alphablend);
    // The number of pixel columns from left + 5 to right - 5, both included: a width of 209 gives
    // 200.
    const int32_t n = r.right - r.left - 9;
    const int32_t h = ((r.bottom - 1) - (r.top + 1) - 7) / 2;
    // Too small a control has no room for a curve, and n is a divisor below.
    if (n <= 0 || h <= 0)
        return;
    // For top 0 and bottom 92, b is 87 and h is 41, so the values 1, 0 and -1 land on rows 5, 46
    // and 87. Row 46 is also y0, so the zero line and the curve agree.
    const double b = r.bottom - 5;
    const auto y = [&](double v) { return b - (h + v * h); };
    // Held until the end of the function, because the table pointer and GetValue are used down to
    // the last line drawn.
    YScopedLock hold(&mGenerator->Lock());
    const float* table = mGenerator->Table();
    // Interpolates linearly between two neighbouring table entries. With 200 columns the last one
    // reads at 199/200 of the cycle, so the index stays below the table size. In the last cell k +
    // 1 equals that size, so the table has to provide one entry more than a cycle.
    const auto valueAt = [&](int32_t x) {
        const double position = static_cast<double>(x - r.left - 5) / n * YSignalGeneratorTableSize;
        const int32_t index = static_cast<int32_t>(position);
        const double fraction = position - index;
        const int32_t k = index % YSignalGeneratorTableSize;
        return table[k] * (1 - fraction) + table[k + 1] * fraction;
    };
    for (int32_t x = r.left + 5; x <= r.right - 5; ++x) {
        const int32_t row = YRoundHalfUp(y(valueAt(x)));
        // A value may lie above or below the zero line, so the two rows are put in order before
        // the column is filled.
        drawer.FillRectangle(YRect{x, std::min(row, y0), x, std::max(row, y0)}, fill, YColorOp::Alphablend);
    }
    // The curve the graphs' width: sub-pixel lines a pixel apart across it.
    const int32_t lines = std::max(1, ScaleY(YGraphArea::CurveWidth));
    for (int32_t line = 0; line < lines; ++line) {
        // Centres the bundle of lines on the curve: three lines are offset by -1, 0 and 1, two by
        // -0.5 and 0.5.
        const double offset = line - (lines - 1) / 2.0;
        drawer.MoveToSubpixel(YPointF{static_cast<double>(r.left + 5), y(mGenerator->GetValue(0)) + offset});
        for (int32_t x = r.left + 5; x <= r.right - 5; ++x)
            drawer.LineToSubpixel(YPointF{static_cast<double>(x), y(valueAt(x)) + offset}, curve, YColorOp::Alphablend);
    }
}

void YSignalGeneratorEditor::GetHelp(YXmlItem& document)
{
    YControl::GetHelp(document);
    YSetControlKind(document, "Signal-generator editor",
                    "Signal-generator is an incredible way to select a custom shape. Click the editor to choose "
                       "one of the predefined shapes from the menu. The main shape tracker mixes adjacent "
                       "signals. Custom shapes combine the signal with an envelope drawing, and a step sequencer "
                       "can be combined with the result. Smoothing diminishes abrupt edges. The advanced features "
                       "add transformations and harmonics.");
}

bool YSignalGeneratorEditor::SaveState(YXmlItem& element)
{
    YControl::SaveState(element);
    YXmlItem* value = element.GetOrAddSubItem("value");
    // Keeps the settings from changing while they are written out.
    YScopedLock hold(&mGenerator->Lock());
    return mGenerator->Store(*value);
}

void YSignalGeneratorEditor::LoadState(YXmlItem& element)
{
    YControl::LoadState(element);
    // The same sub-item SaveState writes. If the element has none, an empty one is added and Load
    // reads that.
    YXmlItem* value = element.GetOrAddSubItem("value");
    {
        YScopedLock hold(&mGenerator->Lock());
        mGenerator->Load(*value);
    }
    // Needed to bring the loaded settings into the fields. Otherwise the next Apply would write
    // the old four values back over them.
    Refresh();
}
