#pragma once

#include <cstdint>

// The elementwise loops of the expression program, compiled once for the
// baseline instruction set and once for AVX (chosen at run time). No fused
// multiply-add, so both forms round exactly as the tree's operations do.
namespace YExpressionKernels {

// out = a op b over count values; each side is one value (v false), a run
// of values, or a run of values times its scale (scaled true).
struct Binary
{
    const double* a;
    bool va;
    double scaleA;
    bool scaledA;
    const double* b;
    bool vb;
    double scaleB;
    bool scaledB;
    double* out;
    int32_t count;
};

// kernel: 1 add, 2 subtract, 3 multiply, 4 divide.
void Arithmetic(int32_t kernel, const Binary& args);
// Any other binary row, through its function.
void Apply(const Binary& args, double (*op)(double, double));

// Whether Arithmetic runs the AVX form: set at load where the processor and
// system support it; tests may clear it to force the baseline form.
extern bool UseAVX;

namespace Detail {
void ArithmeticAVX(int32_t kernel, const Binary& args);
} // namespace Detail

} // namespace YExpressionKernels
