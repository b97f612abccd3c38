#pragma once

#include "framework/dsp/YIpp.h"

// Window functions multiplied in place into srcDst (computed in double
// precision, i = 0 .. len-1). Lengths below 3 are refused with
// ippStsSizeErr and leave the array unchanged.

// 0.5 * (1 - cos(2*pi*i/(len-1))).
IppStatus ippsWinHann_32f_I(Ipp32f* srcDst, int len);
// 0.42 - 0.5*cos(2*pi*i/(len-1)) + 0.08*cos(4*pi*i/(len-1)) (alpha = -0.16).
IppStatus ippsWinBlackmanStd_32f_I(Ipp32f* srcDst, int len);
// 2i/(len-1) up to the middle, 2 - 2i/(len-1) above.
IppStatus ippsWinBartlett_32f_I(Ipp32f* srcDst, int len);
