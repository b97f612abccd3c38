// The tuner's editor: the rich-text display "Log" (300 by 160) showing the
// nearest note, its deviation in cents with a bar, the frequency and the
// notes last played in tune, filled by the effect after each block; a cents
// scale under the bar.
#pragma once

#include "framework/widgets/YCentsScaleDisplay.h"

class IstrevoAudioEffectPlugin;
class YControl;

// Builds the display into parent (its client control) and attaches it to
// the effect, which fills it at once when it has detected a note.
YCentsScaleDisplay& IstrevoBuildEditor(YControl& parent, IstrevoAudioEffectPlugin& effect);
