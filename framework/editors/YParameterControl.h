#pragma once

#include "framework/core/YString.h"

class YControl;
class YValue;
struct YParameterDescriptor;

// The control of one parameter of the parameter panel, by the descriptor's
// kind: a tracker for real and integer numbers, a switcher for lists, a
// check box for switches and an edit for texts; none for groups, unstored
// and unknown kinds. Value and control are bound to the descriptor's
// current value (the descriptor must outlive the control). The help text is
// the description, for numbers followed by the range line; none without a
// description. value receives the number or list value (unscaled) for
// kinds 1 to 3 and null for switches, and is left alone otherwise; label is
// false only for switches, which show their name themselves.
YControl* CreateParameterControl(YParameterDescriptor& descriptor, YControl* parent, YValue*& value, bool& label);

// The description followed by "<p><range>Range: {0} to {1}, default {2}</range>"
// with the minimum, maximum and default as the control shows numbers (the
// descriptor's text function, else its unit format, else plain). The texts
// come from a copy: the descriptor itself is only read.
YString YParameterRangeHelp(const YParameterDescriptor& descriptor);
