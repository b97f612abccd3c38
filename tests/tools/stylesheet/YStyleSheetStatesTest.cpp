#include "tools/stylesheet/StyleSheet.h"
#include "tests/tools/stylesheet/YStyleSheetColours.h"

#include "framework/styles/YTexturedStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace
{
enum Column
{
    Normal,
    Hover,
    Pressed,
    Disabled,
    Focused,
    Checked
};

using namespace StyleSheetColours;

// What a cell shows of its control: the box around every pixel that differs
// from the ground, its fill beside the label, and the label's strongest
// contrast against that fill.
struct CellLook
{
    YRect box{0, 0, -1, -1};
    uint32_t fill = 0;
    double label = 1.0;
};

CellLook Look(const YBitmap& sheet, const YRect& cell)
{
    const auto at = [&](int32_t x, int32_t y) { return sheet.Pixels()[y * sheet.Width() + x] | 0xFF000000u; };
    const uint32_t ground = at(cell.left, cell.top);
    CellLook look;
    look.box = YRect{cell.right, cell.bottom, cell.left, cell.top};
    for (int32_t y = cell.top; y <= cell.bottom; ++y)
        for (int32_t x = cell.left; x <= cell.right; ++x)
            if (at(x, y) != ground)
                look.box = YRect{std::min(look.box.left, x), std::min(look.box.top, y), std::max(look.box.right, x),
                                 std::max(look.box.bottom, y)};
    const int32_t middle = (look.box.top + look.box.bottom) / 2;
    look.fill = at(look.box.left + (look.box.right - look.box.left) / 8, middle);
    for (int32_t y = look.box.top + 3; y <= look.box.bottom - 3; ++y)
        for (int32_t x = look.box.left + 3; x <= look.box.right - 3; ++x)
            look.label = std::max(look.label, Contrast(at(x, y), look.fill));
    return look;
}

TEST(StyleSheetStates, ButtonStatesStandApartFromNormalInEveryStyleAndSize)
{
    const int32_t row = StyleSheet::RowOf("button");
    ASSERT_GE(row, 0);
    for (const char* package : {"Default", "Silver", "Silver (standard sliders)"})
        for (const char* scale : {"1.0", "2.0"})
        {
            SCOPED_TRACE(std::string(package) + " at " + scale);
            YTexturedStyle style;
            StyleSheet::LoadPackage(style, (std::string(Y_STYLE_DIR "/") + package + ".yrf").c_str(), scale);
            StyleSheet sheet(style);
            YBitmap image(sheet.Width(), sheet.Height());
            sheet.Paint(image);
            CellLook looks[StyleSheet::Columns];
            for (int32_t column = 0; column < StyleSheet::Columns; ++column)
                looks[column] = Look(image, sheet.Cell(row, column));
            const CellLook& normal = looks[Normal];
            ASSERT_GT(normal.box.right - normal.box.left, 20);
            // Hover lightens the fill a little; held sinks it clearly.
            EXPECT_GT(Luminance(looks[Hover].fill), Luminance(normal.fill));
            EXPECT_GE(Contrast(looks[Hover].fill, normal.fill), 1.02);
            EXPECT_LT(Luminance(looks[Pressed].fill), Luminance(normal.fill));
            EXPECT_GE(Contrast(looks[Pressed].fill, normal.fill), 1.2);
            // Switched: an accent fill, plainly coloured where normal is grey.
            EXPECT_GE(Chroma(looks[Checked].fill), Chroma(normal.fill) + 40);
            EXPECT_GE(Contrast(looks[Checked].fill, normal.fill), 1.15);
            // Disabled fades, its label most of all.
            EXPECT_LE(looks[Disabled].label, 1.0 + (normal.label - 1.0) * 0.6);
            // The label stays readable in every enabled state.
            for (int32_t column : {Normal, Hover, Pressed, Focused, Checked})
                EXPECT_GE(looks[column].label, 4.5) << column;
        }
}
} // namespace

namespace
{
struct Sheet
{
    YTexturedStyle style;
    std::unique_ptr<StyleSheet> sheet;
    std::unique_ptr<YBitmap> picture;
    const YBitmap& image;

    explicit Sheet(const char* package) : image(Load(package)) {}
    const YBitmap& Load(const char* package)
    {
        StyleSheet::LoadPackage(style, (std::string(Y_STYLE_DIR "/") + package + ".yrf").c_str(), "1.0");
        sheet = std::make_unique<StyleSheet>(style);
        picture = std::make_unique<YBitmap>(sheet->Width(), sheet->Height());
        sheet->Paint(*picture);
        return *picture;
    }
    uint32_t At(int32_t x, int32_t y) const { return image.Pixels()[y * image.Width() + x] | 0xFF000000u; }
    YRect Cell(const char* row) const { return sheet->Cell(StyleSheet::RowOf(row), Normal); }
    // Pixels of a row's normal cell that differ from another sheet's.
    int32_t Differing(const Sheet& other, const char* row) const
    {
        const YRect cell = Cell(row);
        int32_t count = 0;
        for (int32_t y = cell.top; y <= cell.bottom; ++y)
            for (int32_t x = cell.left; x <= cell.right; ++x)
                count += At(x, y) != other.At(x, y) ? 1 : 0;
        return count;
    }
    // Plainly coloured pixels of a row's normal cell.
    int32_t Coloured(const char* row) const
    {
        const YRect cell = Cell(row);
        int32_t count = 0;
        for (int32_t y = cell.top; y <= cell.bottom; ++y)
            for (int32_t x = cell.left; x <= cell.right; ++x)
                count += Chroma(At(x, y)) >= 48 ? 1 : 0;
        return count;
    }
};

TEST(StyleSheetStates, TheThreeStylesDrawWhatTheirNamesSay)
{
    const Sheet dark("Default"), silver("Silver"), standard("Silver (standard sliders)");
    for (const char* row : {"window", "slider", "knob", "button"})
        ASSERT_GE(StyleSheet::RowOf(row), 0) << row;
    // "Default" on a dark ground, both "Silver" packages on a light one.
    const auto ground = [](const Sheet& sheet) { return Look(sheet.image, sheet.Cell("window")).fill; };
    EXPECT_LT(Luminance(ground(dark)), 0.05);
    EXPECT_GT(Luminance(ground(silver)), 0.5);
    EXPECT_GT(Luminance(ground(standard)), 0.5);
    // The two light packages share palette and buttons ...
    EXPECT_EQ(ground(silver), ground(standard));
    EXPECT_EQ(silver.Differing(standard, "button"), 0);
    // ... but the standard one's sliders and knobs are its own: a framed
    // groove, and a plain dial without the accent value arc.
    EXPECT_GE(silver.Differing(standard, "slider"), 100);
    EXPECT_GE(silver.Differing(standard, "knob"), 200);
    EXPECT_GE(silver.Coloured("knob"), 60);
    EXPECT_LE(standard.Coloured("knob"), 10);
}
} // namespace
