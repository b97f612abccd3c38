/*
 * Builds the shared loops a second time under another entry point: with GCC on x86 the AVX target
 * covers just that include, elsewhere the loops use the normal build options.
 */
#include "plugins/nustrel/YExpressionKernels.h"

// GCC only: other compilers build the baseline loops here as well.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__clang__)
#pragma GCC push_options
#pragma GCC target("avx")
#include "plugins/nustrel/YExpressionKernelLoops.inc"
#pragma GCC pop_options

void YExpressionKernels::Detail::ArithmeticAVX(int32_t kernel, const Binary& args)
{
    ArithmeticLoops(kernel, args);
}
#else
#include "plugins/nustrel/YExpressionKernelLoops.inc"

void YExpressionKernels::Detail::ArithmeticAVX(int32_t kernel, const Binary& args)
{
    ArithmeticLoops(kernel, args);
}
#endif
