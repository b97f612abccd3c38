/*
 * Sends arithmetic runs of four or more values to the AVX loops when UseAVX is set, and all other
 * work to the baseline loops.
 */
#include "plugins/nustrel/YExpressionKernels.h"

#include "framework/dsp/YCPUFeatures.h"

#include "plugins/nustrel/YExpressionKernelLoops.inc"

namespace YExpressionKernels {

bool UseAVX = YProbeAVX();

void Arithmetic(int32_t kernel, const Binary& args)
{
    if (UseAVX && args.count >= 4)
        Detail::ArithmeticAVX(kernel, args);
    else
        ArithmeticLoops(kernel, args);
}

void Apply(const Binary& args, double (*op)(double, double))
{
    Elementwise(args, op);
}

} // namespace YExpressionKernels
