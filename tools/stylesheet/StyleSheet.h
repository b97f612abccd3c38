#pragma once

#include "framework/graphics/YBitmap.h"

#include <cstdint>

class YControl;
class YTexturedStyle;

// The test sheet of a loaded style: one row per element kind, one column
// per draw state (normal, hover, pressed, disabled, focused, checked), each
// cell painted through the style as its control would be, with the content
// a control draws on it (labels, values, icons).
class StyleSheet
{
public:
    static constexpr int32_t Columns = 6;

    explicit StyleSheet(YTexturedStyle& style);

    // Loads a style package at a scale ("1.0" style, both directions) and,
    // when given, a main colour 1 (RRGGBBAA), and defines the style.
    static void LoadPackage(YTexturedStyle& style, const char* path, const char* scale,
                            const char* mainColour = nullptr);

    // The sheet's size at the style's scales.
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    // Paints the whole sheet into the target (at least Width x Height).
    void Paint(YBitmap& target);
    // The index of the row of an element kind by its label, -1 when none;
    // the sheet's cell of a row and column.
    static int32_t RowOf(const char* name);
    YRect Cell(int32_t row, int32_t column) const;

    // A long help page in STML (headings, paragraphs, a list, a table, an
    // indicator), laid out and painted into the whole target over the
    // window ground.
    static void PaintHelpPage(YTexturedStyle& style, YBitmap& target);
    static const char* HelpPageMarkup();

    // Paints every visible control of a placed tree through the style, in
    // tree order, each clipped to itself, offset by (x, y).
    static void PaintControlTree(YTexturedStyle& style, YControl& control, YBitmap& target, int32_t x = 0,
                                 int32_t y = 0);
    // Places a window's tree at its own sizes and writes its picture (over
    // opaque black) as PNG. The window carries the style already.
    static void SaveWindowPicture(YTexturedStyle& style, YControl& window, const char* path);

private:
    YTexturedStyle& style;
    int32_t cellWidth, rowHeight, labelWidth, headerHeight;
    int32_t width, height;
};
