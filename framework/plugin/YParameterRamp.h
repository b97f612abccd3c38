#pragma once

#include "framework/plugin/YPluginInfo.h"

#include <cmath>
#include <cstdint>

// The glide of a float parameter across one block: from the value the
// previous block ended with (the descriptor's smoothed value) to the
// current value, when they differ by at least 1e-50.
struct YParameterRamp
{
    double start = 0.0;
    double step = 0.0;  // per sample
    bool ramps = false;

    // The value processing reads: the ramp value while the plug-in object
    // holds the descriptor, else the value.
    static double Current(const YParameterDescriptor& d)
    {
        const uint32_t flags = YLoadRelaxed(const_cast<uint32_t&>(d.flags));
        return (flags & YParameterFlag::Holding) != 0 ? YLoadRelaxed(const_cast<double&>(d.real.rampValue))
                                                      : YLoadRelaxed(const_cast<double&>(d.real.value));
    }

    // The ramp of a block of frames (at least 1); the current value becomes
    // the value the block ends with.
    static YParameterRamp Next(YParameterDescriptor& d, int32_t frames)
    {
        YParameterRamp r;
        const double current = Current(d);
        const double kept = d.real.smoothedValue;
        if (std::fabs(current - kept) >= 1e-50) {
            r.start = kept;
            r.step = (current - kept) / (frames > 0 ? frames : 1);
            r.ramps = true;
            // Only the audio thread writes it; copies on other threads read it.
            YStoreRelaxed(d.real.smoothedValue, current);
        } else {
            r.start = current;
        }
        return r;
    }
};
