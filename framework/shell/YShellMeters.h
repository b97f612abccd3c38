// The level meters of the active presets panel: a peak meter of up to
// eight channel bars, fed by the audio thread through the meter group and
// painted on the user-interface thread, and the dB axis beside it.
#pragma once

#include "framework/controls/YControl.h"
#include "framework/dsp/YMeterGroup.h"
#include "framework/editors/YMeterBallistics.h"

#include <atomic>
#include <cstdint>

// The meter group of a plug-in: item 0 input, 1 output, 2 gain reduction.
using YShellMeterGroup = YMeterGroup<3, 8>;

// One bar per shown channel, rising with the square root of the peak
// amplitude, with the held peak as a line. The audio thread feeds it
// without lock or allocation; the display reads the published levels.
class YShellPeakMeter : public YControl, public YMeterItem
{
public:
    static constexpr int32_t MaxChannels = 8;
    // Bars above this part of the scale (0.81 amplitude, about -1.8 dB) are
    // drawn in the warning colour.
    static constexpr double Split = 0.9;
    static constexpr int32_t BarWidth = 6;
    static constexpr int32_t Gap = 1;

    YShellPeakMeter(YControl* parent, const YString& identifier);

    // A gain-reduction meter: fed with gain factors, its bars hang from the
    // top down to the remaining gain on a dB scale down to floorDb.
    void SetReduction(double floorDb);
    bool IsReduction() const { return reduction; }

    int32_t ChannelCount() const { return channels.load(std::memory_order_acquire); }
    // The published bar position and hold of a channel (0 .. 1).
    double LevelOf(int32_t channel) const;
    double HoldOf(int32_t channel) const;

    // YMeterItem (audio thread, except Reset and SetChannelCount).
    void Reset() override;
    void SetSampleRate(double rate) override;
    void SetChannelCount(int32_t count) override;
    void Clear() override;
    void AddLevel(int32_t channel, double level, int32_t frames) override;
    void ProcessSamples(int32_t channel, const float* samples, int32_t frames) override;
    void UpdateDisplay() override {}

    void GetContentSize(int32_t& width, int32_t& height) override;
    void PaintContent(YDrawer& drawer) override;

private:
    void Publish(int32_t channel);

    YMeterBallistics ballistics[MaxChannels];
    std::atomic<float> level[MaxChannels];
    std::atomic<float> hold[MaxChannels];
    std::atomic<int32_t> channels{1};
    bool reduction = false;
    double floorDb = -20;
};

// The tick step of a logarithmic dB axis from minimum to maximum: a
// quarter of the span rounded half up (-20..0: 5, -30..0: 8).
int32_t YMeterAxisTickStep(double minimumDb, double maximumDb);

// The dB labels of a peak meter's scale (0 down to -48 dB) at the heights
// the meter gives those amplitudes; mirrored puts them on its left edge
// for a meter on its left.
class YShellMeterAxis : public YControl
{
public:
    YShellMeterAxis(YControl* parent, const YString& identifier, bool mirrored);

    // The bar position of a dB value on the peak scale.
    static double Position(double db);

    void GetContentSize(int32_t& width, int32_t& height) override;
    void PaintContent(YDrawer& drawer) override;

private:
    bool mirrored;
};
