#pragma once

// calf Pulsator as the peer of the tremolo (right offset 0) and the auto-pan
// (right offset 0.5): a sine of amount 1 at 4 Hz.

#include "bench/YPeerBench.h"

constexpr const char* kPulsatorUri = "http://calf.sourceforge.net/plugins/Pulsator";

inline std::map<std::string, float> PulsatorSettings(float rightOffset)
{
    return {{"mode", 0.f}, {"amount", 1.f}, {"offset_l", 0.f}, {"offset_r", rightOffset}, {"timing", 2.f}, {"hz", 4.f}};
}

inline YLv2Peer Pulsator(YPeerBuffers& io, float rightOffset)
{
    return YLv2Peer(kPulsatorUri, kPeerRate, PulsatorSettings(rightOffset),
                    YPeerPorts(io, "in_l", "in_r", "out_l", "out_r"));
}
