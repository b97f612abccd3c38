#pragma once

#include <cstdint>

class YAudioPlugin;

// The steps of the host-neutral audio path behind YAudioPlugin::ProcessAudio
// and the base YAudioPlugin::InitProcessing. All run under the plug-in's
// processing lock, on the audio thread (or the configuring thread for
// InitProcessing), and allocate nothing once the scratch buffers and queues
// have grown to the largest block seen.
namespace YAudioBlock {

// A ramp runs only for a move larger than this (normalised units).
constexpr double InterpolationThreshold = 1e-5;
// Added to the inputs when the processor has no SSE2 (flush-to-zero).
constexpr float DenormalGuard = 1e-15f;

// The channel-mode wrapper: pair pre-step, sub-blocks with parameter ramps,
// pair post-step, over the block's group counts (blockInputGroups and
// blockOutputGroups). May exchange entries of the two arrays; restores them.
void ProcessChannelMode(YAudioPlugin& plugin, float** inputs, float** outputs, int32_t frames);

// Parameter ramps over the interpolation table (see YAudioPlugin).
bool InterpolationPrepare(YAudioPlugin& plugin, int32_t frames);
void InterpolationProcess(YAudioPlugin& plugin, int32_t frames);
void InterpolationFinish(YAudioPlugin& plugin);

// Grows the scratch buffers of the slots in use to frames and publishes
// their pointers in plugin.scratchPointers.
void PrepareScratchBuffers(YAudioPlugin& plugin, int32_t frames);

// Sets the calling thread's SSE unit to flush denormals to zero.
void SetFlushToZero();

// The largest of the four channel counts, the number of slots per group the
// path touches.
int32_t ChannelsTouched(YAudioPlugin& plugin);

} // namespace YAudioBlock
