#include "plugins/nustrel/YExpressionKernels.h"

#include "plugins/nustrel/YExpressionKernelLoops.inc"

namespace YExpressionKernels {

namespace {

bool DetectAVX()
{
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
#else
    return false;
#endif
}

} // namespace

bool UseAVX = DetectAVX();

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
