#pragma once

#include "framework/controls/YControl.h"
#include "framework/dsp/YSignalGenerator.h"
#include "framework/io/YValueNumber.h"
#include "framework/io/YValueUnits.h"

class YTracker;
class YXmlItem;

// The control that shapes a signal generator: a preview of its cycle over
// the whole width, trackers for the main shape, the custom-shape depth, the
// step-sequencer depth and the smoothness, "Edit" buttons for the custom
// shape and the step sequence, and "Advanced" for the operations. A click
// on the preview offers the sixteen waveforms. Every change reaches the
// generator at once (under its lock, since the audio thread renders and
// reads it), re-renders it, repaints the preview and queues the control's
// notify event.
class YSignalGeneratorEditor : public YControl
{
public:
    // Edits the given generator (which must outlive the editor), or one of
    // its own when null. wide: the five-column arrangement.
    YSignalGeneratorEditor(YControl* parent, const YString& identifier, YSignalGenerator* generator,
                           bool wide = false);
    ~YSignalGeneratorEditor() override;

    YSignalGenerator& Generator() { return *mGenerator; }

    // "type": one of the sixteen waveform names (ASCII case ignored) sets
    // the main shape; another text raises "Invalid caption type identifier
    // to parse ({0})." (code 0).
    void LoadProperties(YXmlItem& element) override;
    void GetContentSize(int32_t& width, int32_t& height) override;
    int32_t GetResizeFlags() override { return 3; }
    void OnPlaced() override;
    void PaintContent(YDrawer& drawer) override;
    void GetHelp(YXmlItem& document) override;
    bool HasItemHelp() const override { return true; }
    // The generator's stored form in "value".
    bool SaveState(YXmlItem& element) override;
    void LoadState(YXmlItem& element) override;
    intptr_t OnEvent(const YSystemEvent& event) override;

    // The four values from the generator into the trackers, then a render.
    void Refresh();
    // Sets the main shape to a waveform (0 ... 15) as the menu does.
    void ChooseWaveform(int32_t index);
    // The waveform menu at the pointer.
    void ShowWaveformMenu();
    void EditCustomShape();
    void EditStepSequence();
    void EditAdvanced();

    YTracker* ShapeTracker() const { return mTrackers[0]; }
    YTracker* Tracker(int32_t index) const { return mTrackers[index]; }

private:
    // The four values into the generator, render, repaint, notify.
    void Apply();
    void OnValue(const YOnNotifyParams&);
    void OnCustomShape(const YOnClickParams&);
    void OnStepSequence(const YOnClickParams&);
    void OnAdvanced(const YOnClickParams&);
    void Changed();

    YSignalGenerator mOwn;
    YSignalGenerator* mGenerator;
    double mShape = YSignalGeneratorDefaultShape;
    double mEnvelopeDepth = 0;
    double mStepDepth = 0;
    double mSmoothness = 0;
    YValueStepDouble mShapeValue;
    YValuePercents mEnvelopeDepthValue;
    YValuePercents mStepDepthValue;
    YValuePercents mSmoothnessValue;
    YTracker* mTrackers[4] = {};
};
