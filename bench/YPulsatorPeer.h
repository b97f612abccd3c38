#pragma once

// calf Pulsator as the peer of the tremolo (right offset 0) and the auto-pan
// (right offset 0.5): a sine of amount 1 at 4 Hz.

#include "bench/YPeerBench.h"

inline YLv2Peer Pulsator(YPeerBuffers& io, float rightOffset)
{
    return YLv2Peer(
        "http://calf.sourceforge.net/plugins/Pulsator", kPeerRate,
        {{"mode", 0.f}, {"amount", 1.f}, {"offset_l", 0.f}, {"offset_r", rightOffset}, {"timing", 2.f}, {"hz", 4.f}},
        YPeerPorts(io, "in_l", "in_r", "out_l", "out_r"));
}
