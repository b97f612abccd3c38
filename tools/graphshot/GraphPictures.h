#pragma once

#include "framework/graphics/YBitmap.h"

class YTexturedStyle;

// The graph pictures painted with a style's colours, label font and size
// factor: an envelope graph with curved, smoothed and stepped segments and
// one selected point over its grid, and the analyser display after a
// measured logarithmic sweep (average curve with its colour strip and peak
// labels, the peak-hold curve and the sonogram) over frequency and dB axes.
// Without labels the axes, their labels and the grid are left out.
YBitmap GraphEnvelopePicture(YTexturedStyle& style, bool labels = true);
YBitmap GraphAnalyserPicture(YTexturedStyle& style, bool labels = true);
