// What the equalizer adds to its row of the deliverables' identity table
// (framework/effects/YEffectIdentity.cpp): its channel layout.
#pragma once

#include <cstdint>

namespace Quindle {

// Channels of one processing group (the plug-in model passes channels in
// groups of eight); stereo in and out by default.
constexpr int32_t MaximumChannels = 8;
constexpr int32_t DefaultChannels = 2;

}  // namespace Quindle
