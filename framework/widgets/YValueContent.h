#pragma once

#include "framework/widgets/YContent.h"

#include <cstdint>

class YValue;

// The control contents of a value's texts, each a text in text format 8
// (vertically centred, wrapping): what value controls, switchers and menus
// show for a value.

// The display text (the value's text callback, else its formatted number).
YContent YValueDisplayContent(YValue& value);
// The text of the number a control position (0 to 1) stands for; the value
// is not changed and its text callback is not used.
YContent YValueContentAt(YValue& value, double position);
// The text of the index-th distinct value.
YContent YValueContentAtIndex(YValue& value, int32_t index);
