#pragma once

#include "framework/dialogs/YDialogWindow.h"
#include "framework/dsp/YSignalGenerator.h"

class YCaptionButton;
class YEnvelopeEditorControl;
class YTracker;
template <class T>
struct YOnItemParams;

// The modal window of a signal generator's operations: skew, full skew and
// halve, the harmonics 2 to 8 with their phases, and the shape and
// amplitude transformation envelopes with their "Enabled" switches. The
// controls edit a working copy that goes into the generator under its lock
// after every change (the audio thread renders the generator), then the
// window's notify event is queued. Cancelling undoes nothing here: the
// caller restores the operations it kept.
class YSignalGeneratorEditorAdvanced : public YDialogWindow
{
public:
    explicit YSignalGeneratorEditorAdvanced(YSignalGenerator& generator);
    ~YSignalGeneratorEditorAdvanced() override;

    // The working copy the controls edit.
    YSignalGeneratorOperations& Operations() { return mOperations; }
    YEnvelopeEditorControl* TransformControl() const { return mTransform; }
    YEnvelopeEditorControl* AmplitudeTransformControl() const { return mAmplitude; }
    // Each envelope control enabled exactly while its switch is on.
    void UpdateEnabled();
    // The working copy into the generator, then the notify event.
    void Commit();

private:
    void OnChange(const YOnNotifyParams&);
    void OnSwitch(const YOnItemParams<YCaptionButton*>&);

    YSignalGenerator& mGenerator;
    YSignalGeneratorOperations mOperations;
    YEnvelopeEditorControl* mTransform = nullptr;
    YEnvelopeEditorControl* mAmplitude = nullptr;
};
