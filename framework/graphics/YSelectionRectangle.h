#pragma once

#include "framework/graphics/YBaseBitmap.h"

#include <cstdint>

class YDrawer;

// A rubber-band selection between two corners given in any order (graph
// editors): the rectangle filled with the drawer's style colour at alpha
// (alpha + 1) x 50 >> 8, then outlined with the colour made opaque.
void YDrawSelectionRectangle(YDrawer& drawer, YPoint first, YPoint second, int32_t colourIndex);
