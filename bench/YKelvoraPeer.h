#pragma once

// The compressor's setting of its peer benchmarks, and x42 darc at it.

#include "bench/YPeerBench.h"

constexpr double kThreshold = 0.3;
constexpr double kThresholdDb = -20.9151;  // 20 log10(0.3^2)
constexpr double kRatio = 4.0;

constexpr const char* kDarcUri = "http://gareus.org/oss/lv2/darc#stereo";

inline std::map<std::string, float> DarcSettings()
{
    return {{"threshold", static_cast<float>(kThresholdDb)}, {"Ratio", 0.75f}, {"attack", 0.01f}, {"release", 0.05f}};
}

inline YLv2Peer Darc(YPeerBuffers& io)
{
    return YLv2Peer(kDarcUri, kPeerRate, DarcSettings(), YPeerPorts(io, "inL", "inR", "outL", "outR"));
}
