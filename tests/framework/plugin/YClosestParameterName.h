#pragma once

// The closest-name step of YAudioPlugin::TranslateParameterName as its score
// defines it, written plainly: every parameter from index 1 on scored with
// YString::MatchScore over the whole name, the lowest index of the highest
// score, 0 when none scores. The reference of the tests and the benchmark.

#include "framework/plugin/YAudioPlugin.h"

#include <cstdint>

inline int32_t YClosestParameterByMatchScore(YAudioPlugin& plugin, const YString& name)
{
    int32_t best = 0;
    int64_t bestScore = 0;
    for (int32_t i = 1; i < plugin.GetTotalParameterCount(); ++i) {
        const int64_t score = YString::MatchScore(name, plugin.GetParameterID(i));
        if (score > bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}
