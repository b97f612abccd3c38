#pragma once

#include "framework/graphics/YBaseBitmap.h"

#include <cstdint>
#include <memory>

class YControl;
class YDrawer;
class YSTML;
class YString;
class YStyle;
class YXmlItem;
struct YSystemEvent;

// The style a window's widgets ask for their geometry (value boxes, track
// margins, hit tests): the one kept in the root's property table (not
// owned), else the window manager's. Without either the widgets use plain
// geometry (no value box, no margins). Setting a style also makes it the
// window's control geometry (sizes, borders, caption bands).
void YSetWidgetStyle(YControl& window, YStyle* style);
YStyle* YWidgetStyleOf(const YControl& control);
// Every open window that uses the style (its own, or the window manager's
// when it has none) computes its sizes, places its tree and repaints.
void YRestyleWindows(YStyle& style);
// One window after a change of its style: a window at its minimal size
// (as it opened; not made larger by the user) takes the new style's, a
// larger one keeps its size where it still fits; then as YRestyleWindows.
void YRestyleWindow(YControl& window);
// Keeps the control at least the style's default size of its kind (nothing
// without a style), so that it keeps the skin's proportions; the size is
// the current style's at every sizing, also after a restyle.
void YKeepStyleDefaultSize(YControl& control);
// The fewest style units the style scales to at least the pixels.
int32_t YStyleUnits(YStyle& style, bool vertical, int32_t pixels);

// Left and Right select the neighbouring entry of a row of count entries:
// true for their key-downs and key-ups, which are consumed even at the ends;
// target is then the entry to select, or -1 when nothing moves.
bool YArrowSelectsNeighbour(const YSystemEvent& event, int32_t current, int32_t count, int32_t& target);

// The saved "selected" index of a row of count entries (the current index
// when absent), held inside the entries.
int32_t YLoadSelectedIndex(YXmlItem& element, int32_t current, int32_t count);

// A drawer that measures for a control: the style of its window or the
// manager's; a plain drawer (no fonts, metrics 0) without either.
std::unique_ptr<YDrawer> YMeasuringDrawer(YControl& control);

// A control without a size (arrow buttons of a bigger control) takes its
// content size.
void YSizeToContent(YControl& control);

// Whether two texts are equal code unit for code unit (no folding of case
// or accents).
bool YSameUnits(const YString& a, const YString& b);

// Text format 25: one line, centred both ways.
constexpr uint32_t YWidgetCenteredText = 1 | 8 | 16;
// Text format 8: vertically centred, left-aligned.
constexpr uint32_t YWidgetLeftText = 8;

// The size of a single-line text in the control's font of its style;
// 0 x 0 without a style font.
YPoint YMeasureWidgetText(YControl& control, const YString& text);

// Draws a text in the drawer's font of the control and its text colour;
// nothing with a drawer that has no fonts.
void YDrawWidgetText(YDrawer& drawer, const YRect& rect, const YString& text, uint32_t flags);

// The best size of rich content for the control (its style's fonts); 0 x 0
// without a style.
YPoint YMeasureWidgetMarkup(YControl& control, YSTML& document);
// The markup at its unwrapped width, wrapped to at most maxWidth pixels
// when that is narrower (paragraphs of explanation under a title).
YPoint YMeasureWidgetMarkupWrapped(YControl& control, YSTML& document, int32_t maxWidth);
// Rich content in the drawer's font and text colour, centred vertically.
void YDrawWidgetMarkup(YDrawer& drawer, YSTML& document, const YRect& rect);
