/*
 * Builds the window for a generator's operations and passes every edit on at once. The controls
 * are bound by reference to fields of a private copy, taken when the window opens. A change event
 * leads to Commit, which copies the whole set into the generator under its lock and posts a
 * notification. Rendering is left to the receiver of that notification. The two envelope switches
 * also enable or disable their graphs before they commit.
 */
#include "framework/editors/YSignalGeneratorEditorAdvanced.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YLayoutClient.h"
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YTranslate.h"
#include "framework/editors/YEnvelopeEditorControl.h"
#include "framework/io/YValueUnits.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YTracker.h"

namespace {


// The value refers to the field by address, so the field must outlive it. The value is allocated
// here and given to a tracker with true as last argument, whereas the main editor passes false for
// values that are its own members.
template <class Value>
Value* NewValue(double& field, double minimum, double maximum)
{
    auto* value = new Value(YValueRef<double>::At(&field), minimum, maximum);
    value->defaultNumber = 0;
    value->increment = 0.01;
    value->largestStep = 0.1;
    return value;
}

} // namespace

YSignalGeneratorEditorAdvanced::YSignalGeneratorEditorAdvanced(YSignalGenerator& generator)
    : YDialogWindow("AdvancedShapeEditor"), mGenerator(generator)
{
    {
        // The copy must be complete before the first control is built, since the controls show its
        // fields. The lock keeps it from being taken in the middle of a change.
        YScopedLock hold(&mGenerator.Lock());
        mOperations = mGenerator.operations;
    }
    SetCaption(YTranslate("Advanced settings"), CaptionNormal);
    SetMinimalClientSize(300, GetMinimalClientHeight());
    AddOkCancelButtons(true);

    auto* container = new YContainer(this, "Container");
    (new YLayoutTop(this))->AddControl(container);
    // The panels one under the other.
    const auto stack = [container](YControl* panel) { (new YLayoutTop(container))->AddControl(panel); };

    auto* shape = new YPanel(container, "Shape", true);
    shape->SetCaption(YTranslate("Shape"), 2);
    shape->SetHelp("<name>Shape panel</name> contains paramters modifying shape of the signal.");
    stack(shape);
    // The three settings share the range -1 to 1 with 0 as default. The field must be one of
    // mOperations, because Commit passes on nothing else.
    const auto shapeRow = [&](const char* id, const char* label, double& field) {
        auto* tracker = new YTracker(shape, id, NewValue<YValuePercents>(field, -1, 1), true);
        YAddLabeledControl(*shape, YContent(YTranslate(label)), *tracker);
        tracker->OnNotify.Connect(this, &YSignalGeneratorEditorAdvanced::OnChange);
    };
    shapeRow("Skew", "Skew", mOperations.Skew);
    shapeRow("FullSkew", "Full skew", mOperations.FullSkew);
    shapeRow("Halve", "Halve", mOperations.Halve);

    auto* harmonics = new YPanel(container, "Harmonics", true);
    harmonics->SetCaption(YTranslate("Harmonics"), 2);
    harmonics->SetHelp("<name>Harmonics panel</name> lets you add separate harmonics of the original signal.");
    stack(harmonics);
    auto* grid = new YLayoutGrid(harmonics, 3, 0);
    // The arrays start at the second harmonic, so n = 2 uses entry 0 and n = 8 uses entry 6. Each
    // turn fills one grid row with label, amplitude and phase.
    for (int32_t n = 2; n <= 8; ++n) {
        const YString number = YString::FromInt64(n);
        auto* label = new YStatic(harmonics, number + YString("Label"), YContent(number), false);
        label->SetLayoutRatio(0, 0);
        grid->AppendControl(label);
        auto* amplitude =
            new YTracker(harmonics, number, NewValue<YValuePercents>(mOperations.Harmonic[n - 2], -1, 1), true);
        // The suffix keeps this identifier apart from the amplitude's: harmonic 2 has the controls
        // 2Label, 2 and 2phase. The phase is stored as 0 to 1, not -1 to 1 like the amplitude.
        auto* phase = new YTracker(harmonics, number + YString("phase"),
                                   NewValue<YValueDegreesFrom01>(mOperations.HarmonicPhase[n - 2], 0, 1), true);
        for (YTracker* tracker : {amplitude, phase}) {
            tracker->OnNotify.Connect(this, &YSignalGeneratorEditorAdvanced::OnChange);
            grid->AppendControl(tracker);
        }
    }

    auto* row = new YLayoutHorizontal(this);
    // Curve and switch are references into the working copy. The graph can therefore edit its
    // curve without a lock, as the generator only sees it when Commit copies it.
    const auto envelope = [&](const char* id, const char* caption, const char* help, YEnvelope& curve,
                              bool& enabled) {
        auto* control = new YEnvelopeEditorControl(this, id, &curve);
        control->SetCaption(YTranslate(caption), 1);
        control->SetHelp(help);
        control->OnNotify.Connect(this, &YSignalGeneratorEditorAdvanced::OnChange);
        auto* button = new YCaptionButton("Enabled", YString(), YStdIconEnable, true, YValueRef<bool>::At(&enabled));
        button->OnClick.Connect(this, &YSignalGeneratorEditorAdvanced::OnSwitch);
        control->AddCaptionButton(button);
        row->AddControl(control);
        return control;
    };
    mTransform = envelope("Transform", "Shape transformation",
                          "<name>Shape transformation graph</name> lets you perform arbitrary modification on the "
                          "graph shape. Y axis represents position in the source signal attached to position in "
                          "the target signal.",
                          mOperations.Transform, mOperations.TransformEnable);
    mAmplitude = envelope("AmplitudeTransform", "Amplitude transformation",
                          "<name>Amplitude transformation graph</name> lets you perform arbitrary modification on "
                          "the graph amplitude. X axis represents original values, Y axis defines resulting values.",
                          mOperations.AmplitudeTransform, mOperations.AmplitudeTransformEnable);
    // Both graphs exist only now, and UpdateEnabled uses their pointers unchecked. The call makes
    // them match the switches the generator came with.
    UpdateEnabled();
}

YSignalGeneratorEditorAdvanced::~YSignalGeneratorEditorAdvanced()
{
    // The controls, children, refer to the working copy while they go.
    DeleteChildren(0);
}

void YSignalGeneratorEditorAdvanced::UpdateEnabled()
{
    mTransform->SetEnabled(mOperations.TransformEnable);
    mTransform->UpdateLayout();
    mAmplitude->SetEnabled(mOperations.AmplitudeTransformEnable);
    mAmplitude->UpdateLayout();
}

// Always copies all operations, so a change made to them elsewhere while the window is open is
// overwritten by the next edit.
void YSignalGeneratorEditorAdvanced::Commit()
{
    {
        YScopedLock hold(&mGenerator.Lock());
        mGenerator.operations = mOperations;
    }
    // Posted after the lock is released. The main editor answers it by taking the same lock to
    // render.
    PostNotify();
}

void YSignalGeneratorEditorAdvanced::OnChange(const YOnNotifyParams&)
{
    Commit();
}

// UpdateEnabled reads the flags in the working copy, so the button must have stored its new state
// there before this event arrives.
void YSignalGeneratorEditorAdvanced::OnSwitch(const YOnItemParams<YCaptionButton*>&)
{
    UpdateEnabled();
    Commit();
}
