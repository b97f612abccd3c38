#pragma once

#include <cstdint>

class YAudioPlugin;

// What both host adapters do alike with the host's time and setup: the
// transport state kept in the plug-in before each block, the bar start on
// the signature's beat grid, the host sample rate and the active channels.
namespace YHostTransport {

// A move of the musical position larger than this between two blocks is a
// jump, not continuous playback.
constexpr double JumpQuarterNotes = 2.0;
// Rates at or below this are not taken.
constexpr double MinimumSampleRate = 100.0;

// nearest(q x bar) / q with q = denominator / 4 (at least 1): the bar start
// in quarter notes on a 1/q grid; halves round up.
double SnapBarStart(double barStart, int32_t denominator);

// The host's rate to the nearest integer (halves up); 0 when it is at or
// below the minimum or not a number.
int32_t RoundSampleRate(double rate);

// Sets the plug-in's playing and transport-changed flags from the host's
// playing state and the block's musical position (already stored in the
// plug-in). lastPosition is the adapter's memory of the previous block's
// position. Answers whether the position jumped.
bool UpdatePlaying(YAudioPlugin& plugin, bool hostPlaying, double& lastPosition);

// Stores the active channels per group; when their larger value changes
// the channels in use, processing is re-initialised.
void SetActiveChannels(YAudioPlugin& plugin, int32_t inputs, int32_t outputs);

// Takes a new host rate and re-initialises processing. False (nothing
// changed) for a rate at or below the minimum.
bool SetSampleRate(YAudioPlugin& plugin, double rate);

} // namespace YHostTransport
