/*
 * Converts a host's time, rate and channel figures into plug-in state, re-initialising processing
 * after each accepted rate and after a change in the channels in use.
 */
#include "framework/plugin/YHostTransport.h"

#include "framework/plugin/YAudioPlugin.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace YHostTransport {

namespace {

constexpr int32_t QuarterNote = 4;
constexpr double MaximumSampleRate = 1e7;

double Nearest(double x)
{
    double f = std::floor(x);
    return x - f >= 0.5 ? f + 1.0 : f;
}

} // namespace

double SnapBarStart(double barStart, int32_t denominator)
{
    // Denominators below 4 divide to 0, so q is held at 1. With 8, q is 2 and a start of 3.3
    // becomes 7 / 2 = 3.5.
    int32_t q = std::max(denominator / QuarterNote, 1);
    return Nearest(q * barStart) / q;
}

int32_t RoundSampleRate(double rate)
{
    // The negated comparison also turns away NaN, and the upper limit keeps the cast within
    // int32_t.
    if (!(rate > MinimumSampleRate) || rate > MaximumSampleRate)
        return 0;
    return static_cast<int32_t>(Nearest(rate));
}

bool UpdatePlaying(YAudioPlugin& plugin, bool hostPlaying, double& lastPosition)
{
    uint8_t before = plugin.transportPlaying;
    bool jumped = false;
    if (hostPlaying) {
        // A jump leaves the playing flag as it was, but the position is still remembered, so the
        // next continuous block sets it.
        if (std::fabs(lastPosition - plugin.musicalPosition) > JumpQuarterNotes)
            jumped = true;
        else
            plugin.transportPlaying = 1;
        lastPosition = plugin.musicalPosition;
    } else {
        plugin.transportPlaying = 0;
    }
    plugin.transportChanged = plugin.transportPlaying != before ? 1 : 0;
    return jumped;
}

void SetActiveChannels(YAudioPlugin& plugin, int32_t inputs, int32_t outputs)
{
    plugin.activeInputChannels = inputs;
    plugin.activeOutputChannels = outputs;
    int32_t inUse = std::max(inputs, outputs);
    if (inUse != plugin.channelsInUse) {
        plugin.channelsInUse = inUse;
        plugin.InitProcessing();
    }
}

bool SetSampleRate(YAudioPlugin& plugin, double rate)
{
    int32_t rounded = RoundSampleRate(rate);
    if (rounded <= 0)
        return false;
    plugin.hostSampleRate = rounded;
    plugin.InitProcessing();
    return true;
}

} // namespace YHostTransport
