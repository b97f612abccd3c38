// The analyser's editor panel: the analyser's graph editor with its button
// bar on top, and at the right the meters panel with a peak meter and the
// loudness meter on their axes, fed through the effect's meter group.
#pragma once

#include "framework/controls/YPanel.h"
#include "framework/editors/YPeakMeter.h"
#include "framework/graphics/YControlInvalidator.h"
#include "plugins/brovask/YLoudnessMeterITU1770.h"

#include <memory>

class BrovaskAudioEffectPlugin;
class YSpectralAnalyzerGraphEditor;

// The peak meter control as an item of the effect's meter group.
class BrovaskPeakMeterFeed : public YMeterItem
{
public:
    explicit BrovaskPeakMeterFeed(YPeakMeter::PeakMeter& meter) : meter(meter) {}

    void Reset() override { meter.ResetMaximum(); }
    void SetSampleRate(double rate) override { meter.SetRate(rate); }
    void SetChannelCount(int32_t count) override { meter.SetChannelCount(count); }
    void Clear() override { meter.ResetLevels(); }
    void AddLevel(int32_t channel, double level, int32_t frames) override { meter.FeedPeak(channel, level, frames); }
    void ProcessSamples(int32_t channel, const float* samples, int32_t frames) override
    {
        meter.FeedSamples(channel, samples, frames);
    }
    void UpdateDisplay() override { meter.UpdateDisplay(); }

    YPeakMeter::PeakMeter& meter;
};

// The loudness meter "LU": one bar from -36 to 18 units (the colour changes
// at 0.9 of it) and the value box with the measured text; a click on the
// box restarts the integrated measurement, a right click opens the mode
// menu. The measuring part is the group's item.
class BrovaskLoudnessMeter : public YPeakMeter::Item
{
public:
    // Measures, then hands the result to the control's bar and value box.
    class Feed : public YLoudnessMeterITU1770
    {
    public:
        explicit Feed(BrovaskLoudnessMeter& control) : control(control) {}
        void UpdateDisplay() override;
        BrovaskLoudnessMeter& control;
    };

    BrovaskLoudnessMeter(YControl* parent, const YString& identifier);

    void ResetMaximum() override { feed.Reset(); }
    void ShowChannelMenu(YPoint point) override;
    void SetRate(double) override {}
    void ResetLevels() override {}
    YString FormatValue(double meanSquare) const override { return YLoudnessMeterITU1770::FormatValue(meanSquare); }
    // The bar position (0 .. 1) and the mean square the box shows.
    void Show(double meanSquare, double position);
    double BarPosition() const { return mRange.ownTo.load(std::memory_order_relaxed); }

    Feed feed;

private:
    YBarMeter::Range2Colors mRange;
};

// "Meters": the dB axis, the peak meter "Peak", an 8 by 8 spacer, the
// loudness axis (-36 to 18 in steps of 6) and the loudness meter "LU".
// Attached to the effect's meter group while it exists: the group feeds
// its items and every update repaints the panel (from any thread, through
// an invalidator) after the value texts are put in place.
class BrovaskMetersPanel : public YPanel, private YRepaintTarget
{
public:
    BrovaskMetersPanel(YControl* parent, BrovaskAudioEffectPlugin& effect);
    ~BrovaskMetersPanel() override;

    // Stores both items in the group and attaches it.
    void Attach();
    // Measures the panel again; its window is laid out again when the
    // panel's minimal size changed.
    void Relayout();
    YPeakMeter::PeakMeter* Peak() const { return mPeak; }
    BrovaskLoudnessMeter* Loudness() const { return mLoudness; }
    YPeakMeter::AxisdBLogarithmic* LoudnessAxis() const { return mLoudnessAxis; }
    YControlInvalidator& Invalidator() { return mInvalidator; }

private:
    YPoint GetEffectiveSize() override { return YPoint{1 << 20, 1 << 20}; }
    void InvalidateRect(const YRect& rect) override;

    BrovaskAudioEffectPlugin& mEffect;
    YPeakMeter::PeakMeter* mPeak = nullptr;
    BrovaskLoudnessMeter* mLoudness = nullptr;
    YPeakMeter::AxisdBLogarithmic* mLoudnessAxis = nullptr;
    std::unique_ptr<BrovaskPeakMeterFeed> mPeakFeed;
    YControlInvalidator mInvalidator;
};

// Builds the editor into parent: the graph editor becomes the parent's
// client control, the meters panel sits at its right. The analyser takes
// input and the meters are fed from here on; a fresh analysis starts.
YSpectralAnalyzerGraphEditor& BrovaskBuildEditor(YControl& parent, BrovaskAudioEffectPlugin& effect);
