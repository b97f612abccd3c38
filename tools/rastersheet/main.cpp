// rastersheet <output.png>
//
// Renders a sheet with one column per blend mode (1..16, left to right) and
// one row per drawing operation, each cell drawn over the same backdrop (a
// colour ramp with a translucent band and a checker), and writes it as PNG.
// The glyphs of the text row come from a synthetic glyph source (block
// shapes), not from a font.

#include "framework/graphics/YBitmap.h"

#include <png.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

// A cell and its gap take 76 pixels. The coordinates in kRows are offsets chosen for a cell of
// this size, so changing it means revising them too.
constexpr int32_t kCell = 72;    // cell size in pixels
constexpr int32_t kGap = 4;      // gap between cells
constexpr int32_t kModes = 16;

// Glyphs as blocks whose rows are lit by the bits of the code, so different
// characters look different.
class BlockGlyphSource : public YGlyphSource
{
public:
    int32_t Ascent() const override { return 9; }
    int32_t LineHeight() const override { return 12; }
    int32_t ExtraSpacing() const override { return 1; }
    // Builds a glyph on first use and keeps it. A std::map does not move its elements when others
    // are added, so references handed out earlier stay valid as long as this source lives.
    const YGlyph& GetGlyph(char16_t code) override
    {
        auto found = mGlyphs.find(code);
        if (found != mGlyphs.end())
            return found->second.glyph;
        Entry& entry = mGlyphs[code];
        entry.glyph.rendered = 1;
        entry.glyph.advanceX = code == u' ' ? 3 : 5;
        // Two rows above plus the mask's seven make 9, the value of Ascent, so the blocks end at
        // the baseline.
        entry.glyph.topOffset = 2;
        // The space and the control codes below it get an advance but no mask.
        if (code > u' ') {
            entry.mask = std::make_unique<YAlphaMask>();
            entry.mask->SetSize(4, 7);
            for (int32_t y = 0; y < 7; ++y)
                for (int32_t x = 0; x < 4; ++x) {
                    // The multiplication wraps at 32 bits and scatters the code over the whole
                    // word, so neighbouring letters differ. Each pixel reads its own bit, from 0
                    // at the top left to 6 * 4 + 3 = 27 at the bottom right.
                    const bool lit = ((code * 2654435761u) >> (y * 4 + x)) & 1u;
                    // Unlit pixels in the left column and bottom row get a coverage of 96, so
                    // every masked glyph has a visible outline there and the text row also shows
                    // partial coverage.
                    entry.mask->SetCoverage(x, y, lit ? 255 : (x == 0 || y == 6 ? 96 : 0));
                }
            entry.mask->BuildRuns();
            entry.glyph.mask = entry.mask.get();
        }
        return entry.glyph;
    }

private:
    // Owns the mask that glyph.mask points to, so the two live and die together.
    struct Entry
    {
        YGlyph glyph;
        std::unique_ptr<YAlphaMask> mask;
    };
    std::map<char16_t, Entry> mGlyphs;
};

// Red rises across the cell and green down it, both reaching 255 at pixel 71; blue alternates in
// squares of 8 pixels. Rows 30 to 41 have an alpha of 0x60, so each mode is seen over opaque and
// translucent pixels alike.
void PaintBackdrop(YBitmap& sheet, int32_t x0, int32_t y0)
{
    for (int32_t y = 0; y < kCell; ++y)
        for (int32_t x = 0; x < kCell; ++x) {
            const uint32_t r = static_cast<uint32_t>(x * 255 / (kCell - 1));
            const uint32_t g = static_cast<uint32_t>(y * 255 / (kCell - 1));
            const uint32_t b = ((x / 8 + y / 8) & 1) ? 200u : 60u;
            const uint32_t a = (y >= kCell / 2 - 6 && y < kCell / 2 + 6) ? 0x60u : 0xFFu;
            sheet.SetPixel(x0 + x, y0 + y, (a << 24) | (r << 16) | (g << 8) | b);
        }
}

// Gives the blits three levels of alpha: a filled disc of radius about 6.3 at 0xE0, and around it
// diagonal stripes, two pixels wide, that alternate between 0x80 and fully transparent.
YBitmap MakeSource()
{
    YBitmap source(16, 16);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const bool ring = (x - 8) * (x - 8) + (y - 8) * (y - 8) < 40;
            source.SetPixel(x, y, ring ? 0xE0FFD040u : (((x + y) & 2) ? 0x802040FFu : 0x00000000u));
        }
    return source;
}

using Row = void (*)(YBitmap&, YColorOp, int32_t, int32_t, const YBitmap&, const YAlphaMask&, YGlyphSource&);

// Alpha 0xC0 is about 75 %, so the backdrop stays visible through the shapes and pixels drawn
// twice stand out.
constexpr uint32_t kColour = 0xC0E03080u;

// Turns the mode known at run time into the template argument M of the lambda passed as body,
// which the drawing methods need at compile time.
template <typename Body>
void Dispatch(YColorOp mode, Body&& body)
{
    YDispatchColorOp(mode, body);
}

// One entry per row of the sheet, top to bottom; main takes the row count from this table. The
// lambdas capture nothing, so they convert to plain function pointers, and they share one
// signature whether or not they use the source, mask or font.
const Row kRows[] = {
    // Rectangle fill.
    [](YBitmap& b, YColorOp m, int32_t x, int32_t y, const YBitmap&, const YAlphaMask&, YGlyphSource&) {
        Dispatch(m, [&]<YColorOp M>() { b.FillRectClipped<M>(x + 10, y + 10, x + 61, y + 61, kColour); });
    },
    // Pattern blit and 1:1 blit.
    [](YBitmap& b, YColorOp m, int32_t x, int32_t y, const YBitmap& s, const YAlphaMask&, YGlyphSource&) {
        Dispatch(m, [&]<YColorOp M>() {
            b.PatBlt<M>(x + 4, y + 4, x + 67, y + 35, s, 2, 2, 13, 13, 220, x + 4, y + 4);
            // Both ends are included: 28 to 43 is 16 pixels, the full size of the source, hence no
            // scaling.
            b.BitBlt<M>(x + 28, y + 44, x + 43, y + 59, s, 0, 0, 255);
        });
    },
    // Bilinear stretched blits: both directions, then H and V.
    [](YBitmap& b, YColorOp m, int32_t x, int32_t y, const YBitmap& s, const YAlphaMask&, YGlyphSource&) {
        Dispatch(m, [&]<YColorOp M>() {
            // Here 16 source pixels spread over 40, a factor of 2.5. In the H and V calls the
            // source coordinates are floats along the stretched axis and integers along the other.
            b.StretchBlt<M>(x + 4, y + 4, x + 43, y + 43, s, 0.0f, 0.0f, 15.0f, 15.0f, 255);
            b.StretchBltH<M>(x + 4, y + 50, x + 67, y + 67, s, 0.0f, 4, 15.0f, 11, 255);
            b.StretchBltV<M>(x + 50, y + 4, x + 67, y + 45, s, 4, 0.0f, 11, 15.0f, 255);
        });
    },
    // Anti-aliased lines, a polyline and a sub-pixel fan.
    [](YBitmap& b, YColorOp m, int32_t x, int32_t y, const YBitmap&, const YAlphaMask&, YGlyphSource&) {
        Dispatch(m, [&]<YColorOp M>() {
            // All six lines run 30 pixels across and fall by 0, 12, 24, 36, 48 and 60, so the fan
            // covers flat and steep slopes.
            for (int32_t i = 0; i < 6; ++i)
                b.DrawLine<M>(x + 4, y + 4, x + 34, y + 4 + i * 12, kColour);
            const YPoint zigzag[] = {{x + 40, y + 8}, {x + 50, y + 30}, {x + 58, y + 10}, {x + 66, y + 40}};
            b.PolyLine<M>(zigzag, 4, kColour);
            // The ends move by 4.3 pixels, so each line meets the pixel grid at a different
            // fraction.
            for (int32_t i = 0; i < 6; ++i)
                b.DrawLineSubpixel<M>(x + 38.5, y + 66.0, x + 44.25 + i * 4.3, y + 44.7, kColour);
        });
    },
    // Spans and frames.
    [](YBitmap& b, YColorOp m, int32_t x, int32_t y, const YBitmap&, const YAlphaMask&, YGlyphSource&) {
        Dispatch(m, [&]<YColorOp M>() {
            // Each frame is inset by 6 pixels; the innermost spans 28 to 43 and surrounds the two
            // spans, which cross at (36, 36).
            for (int32_t i = 0; i < 5; ++i)
                b.FrameRect<M>(YRect{x + 4 + i * 6, y + 4 + i * 6, x + 67 - i * 6, y + 67 - i * 6}, kColour);
            b.HorizontalSpan<M>(x + 34, y + 36, x + 40, kColour);
            b.VerticalSpan<M>(x + 36, y + 33, y + 39, kColour);
        });
    },
    // Circles and discs.
    [](YBitmap& b, YColorOp m, int32_t x, int32_t y, const YBitmap&, const YAlphaMask&, YGlyphSource&) {
        Dispatch(m, [&]<YColorOp M>() {
            // The centres are about 36.8 pixels apart and the radii add up to 35, so the disc and
            // the large circle do not touch.
            b.FillCircleAA<M>(YPoint{x + 24, y + 24}, 18, kColour);
            b.CircleAA<M>(YPoint{x + 50, y + 50}, 17, kColour);
            b.CircleAA<M>(YPoint{x + 50, y + 50}, 6, kColour);
        });
    },
    // Rounded rectangles, filled and outlined.
    [](YBitmap& b, YColorOp m, int32_t x, int32_t y, const YBitmap&, const YAlphaMask&, YGlyphSource&) {
        Dispatch(m, [&]<YColorOp M>() {
            // The outline starts at row 30 while the fill reaches row 36, so the two overlap
            // there.
            b.FillRoundRectAA<M>(x + 4, y + 4, x + 50, y + 36, 9, kColour);
            b.RoundRectAA<M>(x + 20, y + 30, x + 67, y + 67, 12, kColour);
        });
    },
    // Alpha mask and text.
    [](YBitmap& b, YColorOp m, int32_t x, int32_t y, const YBitmap&, const YAlphaMask& mask, YGlyphSource& font) {
        Dispatch(m, [&]<YColorOp M>() {
            b.BlitAlphaMask<M>(x + 4, y + 4, x + 35, y + 35, mask, 0, 0, kColour);
            // The letters and spaces advance by at least 102 pixels and the box is 64 wide, so the
            // text must wrap. Its colour is opaque, which leaves the glyph coverage as the source
            // of translucency.
            b.TextOut<M>(x + 4, y + 38, x + 67, y + 67, YString("Wrapped text in a cell"), font, YTextJustify,
                         0xFF101010u);
        });
    },
    // Polygon fill: a star (self-crossing) and a notched shape.
    [](YBitmap& b, YColorOp m, int32_t x, int32_t y, const YBitmap&, const YAlphaMask&, YGlyphSource&) {
        // The star's edges wind twice around its middle, so the cell shows which fill rule is in
        // use.
        const YPoint star[] = {{x + 30, y + 2}, {x + 42, y + 56}, {x + 2, y + 20}, {x + 58, y + 20}, {x + 18, y + 56}};
        const YPoint notch[] = {{x + 44, y + 68}, {x + 44, y + 40}, {x + 56, y + 52}, {x + 68, y + 40}, {x + 68, y + 68}};
        Dispatch(m, [&]<YColorOp M>() {
            b.FillPolygon<M>(star, 5, kColour);
            b.FillPolygon<M>(notch, 5, kColour);
        });
    },
};

bool WritePNG(const char* path, const YBitmap& bitmap)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The null checks must come first, because png_jmpbuf needs a valid struct. With no error
    // callback given, libpng reports failures by jumping back to this setjmp, which then returns
    // nonzero.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()), static_cast<png_uint_32>(bitmap.Height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(bitmap.Width()) * 4);
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            // Pixels hold alpha in the top byte, while PNG wants the bytes as red, green, blue,
            // alpha: 0xC0E03080 is stored as E0 30 80 C0.
            const uint32_t p = bitmap.GetPixel(x, y);
            png_byte* out = &row[static_cast<size_t>(x) * 4];
            out[0] = static_cast<png_byte>(p >> 16);
            out[1] = static_cast<png_byte>(p >> 8);
            out[2] = static_cast<png_byte>(p);
            out[3] = static_cast<png_byte>(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data may reach the disk only on closing, so a failure here counts as a failed
    // write.
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: rastersheet <output.png>\n");
        return 2;
    }
    const int32_t rows = static_cast<int32_t>(sizeof(kRows) / sizeof(kRows[0]));
    // With 16 modes and 9 rows this makes 1220 by 688 pixels, with a gap on every side.
    YBitmap sheet(kGap + kModes * (kCell + kGap), kGap + rows * (kCell + kGap));
    sheet.Fill(0xFFFFFFFFu);
    const YBitmap source = MakeSource();
    YAlphaMask mask;
    mask.SetSize(32, 32);
    // Equals 8 * (x ^ y), so coverage runs from 0 on the diagonal to 248; x = 3 and y = 5 give 24
    // ^ 40 = 48.
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            mask.SetCoverage(x, y, static_cast<uint32_t>((x * 8) ^ (y * 8)) & 0xFF);
    mask.BuildRuns();
    // Shared by all cells, so each letter's mask is built once.
    BlockGlyphSource font;
    for (int32_t r = 0; r < rows; ++r) {
        for (int32_t m = 1; m <= kModes; ++m) {
            const int32_t x0 = kGap + (m - 1) * (kCell + kGap), y0 = kGap + r * (kCell + kGap);
            PaintBackdrop(sheet, x0, y0);
            // Each cell is drawn through its own clip rectangle, so an
            // operation that strays would leave a mark in the gaps.
            sheet.SetClipRect(YRect{x0, y0, x0 + kCell - 1, y0 + kCell - 1});
            kRows[r](sheet, static_cast<YColorOp>(m), x0, y0, source, mask, font);
            // Lifted before the next backdrop is painted, since that cell lies outside this
            // rectangle.
            sheet.ResetClipRect();
        }
    }
    if (!WritePNG(argv[1], sheet)) {
        std::fprintf(stderr, "rastersheet: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
