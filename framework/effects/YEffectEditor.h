// What the effects' own panels share: the parent control of the editor's
// areas, the texts of graphs in square-root amplitude coordinates, and the
// shape editor those graphs sit in.
#pragma once

#include "framework/core/YString.h"

class YAxisRenderer;
class YControl;
class YGraphEditor;
struct YEnvelopePoint;

// The control the panel is built into: the first word of the areas the
// editor-opened operation hands over (null when there are none).
YControl* YEditorParent(void* areas);
// The side area at the right (the second word), null when there is none.
YControl* YEditorSideArea(void* areas);

// A value u of a square-root amplitude axis as the decibels of u squared.
YString YSquaredVolumeText(double u);
// "In : {0}\nOut : {1}" with both coordinates as YSquaredVolumeText.
YString YSquaredVolumePointText(const YEnvelopePoint& point);

// A graph editor with id "shapeeditor" made the parent's client control:
// both axes drawn by the renderer, both value texts the given function,
// the help text set.
YGraphEditor* YAddShapeEditor(YControl& parent, YAxisRenderer& axis, YString (*valueText)(double),
                              const char* help);
