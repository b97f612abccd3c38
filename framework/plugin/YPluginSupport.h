#pragma once

#include "framework/core/YString.h"

#include <cstdint>

struct YGaussianKernel;

// Item names of the analyser's channel modes ("Left", "Right", "Mix",
// "Left and right") and FFT sizes ("1024" ... "16384"); empty outside.
YString YChannelModeName(int32_t index);
YString YFFTSizeName(int32_t index);

// Stores the fixed-point text of the value (0 to 99 decimals) in the text
// and answers it.
YString& YDoubleToText(YString& text, double value, int32_t decimals);

// The Gaussian kernel's taps for a width w: half-width ceil(w), taps
// exp(-(2i/w)^2) normalised to sum 1. Nothing changes when w equals the
// stored half-width. Answers the normalisation sum (2s + 1).
double YGaussianKernelSetWidth(YGaussianKernel& kernel, double width);
// Circular convolution of count input samples with the taps into output
// (which must not be the input). The FFT path serves half-widths above 30
// when allowed. Sizes the kernel's buffers: not for audio threads.
void YGaussianKernelApply(YGaussianKernel& kernel, float* output, const float* input, int32_t count, bool allowFFT);
