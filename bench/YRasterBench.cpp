/*
 * Times each drawing family twice over, once through YBitmap and once through cairo, and reports
 * how the two compare. RegisterAll turns the kFamilies table into benchmarks, and RunCase builds a
 * Case for each run, whose setup function stores one closure per library. RunCase first loops over
 * our closure for the benchmark library's own timing, then has MedianPair time both closures in
 * turn and stores the quotient in Ratios(). PrintTable reads that map in the order kept by
 * RowOrder(), so registration has to come first and the table last.
 */
#include "bench/YBenchSupport.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YGlyphSource.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The rasteriser's drawing families against cairo's ARGB32 image surface,
// doing the same work on canvases of the same size (16 to 512 pixels, as an
// editor draws them) in the same run: the Alphablend member with an opaque
// colour and with a translucent one (or, for blits, at opacity 255 and 128).
// cairo antialiases the families that antialias here and uses
// CAIRO_ANTIALIAS_NONE for the others. Each row carries the ratio of our time
// to cairo's as "vs_cairo"; the program ends with the table of ratios.
// Goal: every ratio <= 1.0.

namespace {

constexpr uint32_t kBackground = 0xFF8C8C8Cu;
// Colours are 0xAARRGGBB. The opaque and translucent ones share red, green and blue, so the two
// variants of a family differ only in the blending.
constexpr uint32_t kOpaque = 0xFF2060C0u;
constexpr uint32_t kTranslucent = 0x802060C0u;
// Odd, so that the median is one measured batch: index 10 of 21 after partial sorting.
constexpr int kBatches = 21;
constexpr double kBatchSeconds = 0.002;
constexpr int kSizes[] = {16, 64, 128, 512};

constexpr int32_t kGlyphWidth = 7;
constexpr int32_t kGlyphHeight = 11;
// Equal to the glyph width, so the spacing between letters comes from the empty last column of
// each mask.
constexpr int32_t kGlyphAdvance = 7;
constexpr int32_t kLineHeight = 14;

// Extracts one 8-bit channel as a fraction: for 0x2060C0 and shift 8 it is 0x60 = 96, giving 96 /
// 255 = 0.376.
double Channel(uint32_t colour, int shift) { return ((colour >> shift) & 0xFF) / 255.0; }

// cairo takes the components here unpremultiplied and multiplies by alpha itself, so the colour
// constants go in as they are. MakeSource writes pixels directly and has to premultiply them.
void SetCairoColour(cairo_t* cr, uint32_t colour)
{
    cairo_set_source_rgba(cr, Channel(colour, 16), Channel(colour, 8), Channel(colour, 0), Channel(colour, 24));
}

// A source image with varied colours and a per-pixel alpha (0..255 across
// the image), the same pixels in both libraries (cairo's premultiplied).
void MakeSource(YBitmap& ours, cairo_surface_t*& theirs, int32_t size)
{
    // The caller owns the surface handed back in theirs; Case releases it in its destructor.
    ours.CreateSystemBitmap(size, size, false);
    theirs = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    // cairo requires a flush before its pixels are touched directly and cairo_surface_mark_dirty
    // afterwards; without the pair it may work from stale contents.
    cairo_surface_flush(theirs);
    auto* data = cairo_image_surface_get_data(theirs);
    // Rows are addressed by cairo's stride in bytes, which may exceed size * 4, hence the byte
    // pointer that is cast for each row.
    const int stride = cairo_image_surface_get_stride(theirs);
    for (int32_t y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int32_t x = 0; x < size; ++x) {
            // Alpha grows along the diagonal: at size 16 the corner (0, 0) gets 0, x + y = 15 gets
            // 15 * 255 / 30 = 127 and (15, 15) gets 255. The max keeps the divisor from being 0 at
            // size 1.
            const uint32_t a = static_cast<uint32_t>((x + y) * 255 / std::max(1, 2 * size - 2));
            const uint32_t r = (x * 37u) & 0xFF, g = (y * 53u) & 0xFF, b = ((x ^ y) * 29u) & 0xFF;
            ours.SetPixel(x, y, (a << 24) | (r << 16) | (g << 8) | b);
            // CAIRO_FORMAT_ARGB32 holds premultiplied colour, so no channel may exceed alpha. The
            // integer division rounds down, which keeps to that.
            row[x] = (a << 24) | ((r * a / 255) << 16) | ((g * a / 255) << 8) | (b * a / 255);
        }
    }
    cairo_surface_mark_dirty(theirs);
}

// Glyphs of 7 x 11 pixels with anti-aliased edges, different per code, held
// as coverage masks (as the font system renders them: no run lists).
class BenchGlyphSource : public YGlyphSource
{
public:
    BenchGlyphSource()
    {
        // Codes up to the space get an advance but no mask, which CairoGlyph reports as nullptr.
        // The space advances 4 pixels instead of 7.
        for (int code = 0; code < 128; ++code) {
            YGlyph& glyph = mGlyphs[code];
            glyph.rendered = 1;
            glyph.advanceX = code == ' ' ? 4 : kGlyphAdvance;
            glyph.topOffset = 1;
            if (code <= ' ')
                continue;
            mMasks[code].SetSize(kGlyphWidth, kGlyphHeight);
            for (int32_t y = 0; y < kGlyphHeight; ++y) {
                for (int32_t x = 0; x < kGlyphWidth; ++x) {
                    // One of 17 coverage levels from 0 to 255. For 'A' (65) at x = 1, y = 0 it is
                    // 458 % 17 = 16, so 255; at x = 0, y = 1 it is 460 % 17 = 1, so 15.
                    const int v = ((x * 3 + y * 5 + code * 7) % 17) * 255 / 16;
                    const bool blank = x == kGlyphWidth - 1 || ((x + y + code) % 5) == 0;
                    mMasks[code].SetCoverage(x, y, blank ? 0 : static_cast<uint32_t>(v));
                }
            }
            // Points into this object's own mMasks, so the source must stay where it was built;
            // Glyphs() holds the one instance as a static.
            glyph.mask = &mMasks[code];
        }
    }
    int32_t Ascent() const override { return 10; }
    int32_t LineHeight() const override { return kLineHeight; }
    int32_t ExtraSpacing() const override { return 0; }
    // Codes outside the table are drawn as '?', so the index stays below 128.
    const YGlyph& GetGlyph(char16_t code) override { return mGlyphs[code < 128 ? code : '?']; }

private:
    std::array<YGlyph, 128> mGlyphs;
    std::array<YAlphaMask, 128> mMasks;
};

BenchGlyphSource& Glyphs()
{
    static BenchGlyphSource source;
    return source;
}

// The same glyphs as A8 surfaces for cairo_mask_surface.
cairo_surface_t* CairoGlyph(char16_t code)
{
    // Filled on first use and kept until the program ends, so the surfaces are shared by all text
    // cases and callers must not destroy them. SetupText asks for them before any timing starts.
    static std::array<cairo_surface_t*, 128> surfaces{};
    if (code >= 128 || !Glyphs().GetGlyph(code).mask)
        return nullptr;
    if (!surfaces[code]) {
        const YAlphaMask& mask = *Glyphs().GetGlyph(code).mask;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, mask.Width(), mask.Height());
        cairo_surface_flush(s);
        auto* data = cairo_image_surface_get_data(s);
        // An A8 row holds one byte per pixel but is padded, so a 7-pixel glyph row must be stepped
        // by the stride and not by its width.
        const int stride = cairo_image_surface_get_stride(s);
        for (int32_t y = 0; y < mask.Height(); ++y)
            for (int32_t x = 0; x < mask.Width(); ++x)
                data[static_cast<size_t>(y) * stride + x] = static_cast<uint8_t>(mask.GetCoverage(x, y));
        cairo_surface_mark_dirty(s);
        surfaces[code] = s;
    }
    return surfaces[code];
}

// Both canvases of one case and the two drawing calls.
struct Case
{
    // Both canvases start with the same opaque background. Nothing clears them between calls, so
    // every later drawing blends onto the result of the one before.
    explicit Case(int32_t n) : size(n), ours(n, n, false)
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, n, n);
        cr = cairo_create(surface);
        ours.Fill(kBackground);
        SetCairoColour(cr, kBackground);
        cairo_paint(cr);
    }
    ~Case()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        // Set only by the setups that call MakeSource; it stays null for the others.
        if (sourceSurface)
            cairo_surface_destroy(sourceSurface);
    }
    // The drawing closures capture the Case by reference and the cairo objects have one owner, so
    // a copy would draw on the original and destroy its surfaces a second time.
    Case(const Case&) = delete;
    Case& operator=(const Case&) = delete;

    int32_t size;
    YBitmap ours;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    YBitmap source;
    cairo_surface_t* sourceSurface = nullptr;
    std::function<void()> drawOurs;
    std::function<void()> drawCairo;
};

using Setup = void (*)(Case&, bool translucent);

// Lines across the canvas in several directions.
std::vector<std::array<int32_t, 4>> LineSet(int32_t n)
{
    // End points are inclusive pixel indices, so the last is n - 1. At n = 16 the third line runs
    // from (0, 5) to (15, 10).
    const int32_t m = n - 1;
    return {{0, 0, m, m}, {0, m, m, 0}, {0, n / 3, m, 2 * n / 3}, {n / 3, 0, 2 * n / 3, m},
            {0, n / 2, m, n / 2 - n / 5}, {n / 5, m, n / 2, 0}};
}

// A concave ten-point star filling the canvas.
std::vector<YPoint> StarPoints(int32_t n)
{
    std::vector<YPoint> points;
    const double c = (n - 1) / 2.0;
    for (int i = 0; i < 10; ++i) {
        // Even points lie on the outer radius and odd ones at 0.45 of it, 36 degrees apart,
        // starting at the top. At n = 16 the centre is 7.5, so point 0 is (8, 0) and point 1 is
        // (9, 5).
        const double radius = (i % 2 == 0) ? c : c * 0.45;
        const double angle = i * 3.14159265358979 / 5.0;
        points.push_back(YPoint{static_cast<int32_t>(std::lround(c + radius * std::sin(angle))),
                                static_cast<int32_t>(std::lround(c - radius * std::cos(angle)))});
    }
    return points;
}

// Adds the four corners in order from the top right; cairo_arc joins each to the end of the
// previous one with a straight line, which makes the sides. The radius must not exceed half of the
// shorter side; callers pass a quarter of the canvas.
void CairoRoundRect(cairo_t* cr, double x0, double y0, double x1, double y1, double r)
{
    constexpr double pi = 3.14159265358979;
    cairo_new_path(cr);
    cairo_arc(cr, x1 - r, y0 + r, r, -pi / 2, 0);
    cairo_arc(cr, x1 - r, y1 - r, r, 0, pi / 2);
    cairo_arc(cr, x0 + r, y1 - r, r, pi / 2, pi);
    cairo_arc(cr, x0 + r, y0 + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

std::string TextFor(int32_t n)
{
    static const char* words = "Gain Attack Release Threshold Ratio Knee Output Mix ";
    std::string text;
    // Enough characters to span the canvas at 7 pixels each: 2 at n = 16 and 73 at 512. The word
    // list has 52 characters, so 73 takes two copies cut to length.
    const size_t count = static_cast<size_t>(std::max(2, n / kGlyphAdvance));
    while (text.size() < count)
        text += words;
    text.resize(count);
    return text;
}

void SetupFill(Case& c, bool translucent)
{
    const uint32_t colour = translucent ? kTranslucent : kOpaque;
    const int32_t n = c.size;
    // Our rectangle ends are inclusive, cairo's call takes a width and height: 0 to n - 1 and n
    // cover the same pixels.
    c.drawOurs = [&c, colour, n] { c.ours.FillRectClipped<YColorOp::Alphablend>(0, 0, n - 1, n - 1, colour); };
    cairo_set_antialias(c.cr, CAIRO_ANTIALIAS_NONE);
    c.drawCairo = [&c, colour, n] {
        SetCairoColour(c.cr, colour);
        cairo_rectangle(c.cr, 0, 0, n, n);
        cairo_fill(c.cr);
    };
}

void SetupBlit(Case& c, bool translucent)
{
    const uint32_t opacity = translucent ? 128 : 255;
    const int32_t n = c.size;
    MakeSource(c.source, c.sourceSurface, n);
    c.drawOurs = [&c, opacity, n] { c.ours.BitBlt<YColorOp::Alphablend>(0, 0, n - 1, n - 1, c.source, 0, 0, opacity); };
    c.drawCairo = [&c, opacity] {
        cairo_set_source_surface(c.cr, c.sourceSurface, 0, 0);
        // A full-opacity blit uses the plain paint, the usual cairo call for it; 128 becomes a
        // constant alpha of 0.502.
        if (opacity == 255)
            cairo_paint(c.cr);
        else
            cairo_paint_with_alpha(c.cr, opacity / 255.0);
    };
}

// A source of half the canvas size scaled up to the whole canvas.
void SetupStretch(Case& c, bool translucent)
{
    const uint32_t opacity = translucent ? 128 : 255;
    const int32_t n = c.size, s = std::max(2, n / 2);
    MakeSource(c.source, c.sourceSurface, s);
    c.drawOurs = [&c, opacity, n, s] {
        c.ours.StretchBlt<YColorOp::Alphablend>(0, 0, n - 1, n - 1, c.source, 0.0f, 0.0f, static_cast<float>(s - 1),
                                                 static_cast<float>(s - 1), opacity);
    };
    c.drawCairo = [&c, opacity, n, s] {
        // The scale multiplies into the context's matrix, so without save and restore the second
        // call at n = 16 would draw at 4 times the size instead of 2.
        cairo_save(c.cr);
        cairo_scale(c.cr, static_cast<double>(n) / s, static_cast<double>(n) / s);
        cairo_set_source_surface(c.cr, c.sourceSurface, 0, 0);
        // Filter and extend belong to the pattern that cairo_set_source_surface has just created,
        // so they must be set again on each call. Padding repeats the border pixels; otherwise the
        // edges would blend with transparent black outside the source.
        cairo_pattern_set_filter(cairo_get_source(c.cr), CAIRO_FILTER_BILINEAR);
        cairo_pattern_set_extend(cairo_get_source(c.cr), CAIRO_EXTEND_PAD);
        if (opacity == 255)
            cairo_paint(c.cr);
        else
            cairo_paint_with_alpha(c.cr, opacity / 255.0);
        cairo_restore(c.cr);
    };
}

void SetupLine(Case& c, bool translucent)
{
    const uint32_t colour = translucent ? kTranslucent : kOpaque;
    const auto lines = LineSet(c.size);
    c.drawOurs = [&c, colour, lines] {
        for (const auto& l : lines)
            c.ours.DrawLine<YColorOp::Alphablend>(l[0], l[1], l[2], l[3], colour);
    };
    cairo_set_line_width(c.cr, 1.0);
    c.drawCairo = [&c, colour, lines] {
        SetCairoColour(c.cr, colour);
        // Each line is stroked on its own, as ours are drawn, so a translucent colour blends twice
        // where lines cross; one stroke of them all would cover a crossing once. The 0.5 moves
        // pixel indices to cairo's pixel centres.
        for (const auto& l : lines) {
            cairo_move_to(c.cr, l[0] + 0.5, l[1] + 0.5);
            cairo_line_to(c.cr, l[2] + 0.5, l[3] + 0.5);
            cairo_stroke(c.cr);
        }
    };
}

void SetupCircle(Case& c, bool translucent)
{
    const uint32_t colour = translucent ? kTranslucent : kOpaque;
    // Leaves room for the line width: at n = 16 the radius is 7, and cairo's stroke about 8.5
    // reaches from 1.0 to 16.0, just inside the canvas.
    const int32_t n = c.size, r = n / 2 - 1;
    c.drawOurs = [&c, colour, n, r] { c.ours.CircleAA<YColorOp::Alphablend>(YPoint{n / 2, n / 2}, r, colour); };
    cairo_set_line_width(c.cr, 1.0);
    c.drawCairo = [&c, colour, n, r] {
        SetCairoColour(c.cr, colour);
        cairo_new_path(c.cr);
        cairo_arc(c.cr, n / 2 + 0.5, n / 2 + 0.5, r, 0, 2 * 3.14159265358979);
        cairo_stroke(c.cr);
    };
}

void SetupDisc(Case& c, bool translucent)
{
    const uint32_t colour = translucent ? kTranslucent : kOpaque;
    const int32_t n = c.size, r = n / 2 - 1;
    c.drawOurs = [&c, colour, n, r] { c.ours.FillCircleAA<YColorOp::Alphablend>(YPoint{n / 2, n / 2}, r, colour); };
    c.drawCairo = [&c, colour, n, r] {
        SetCairoColour(c.cr, colour);
        cairo_new_path(c.cr);
        // The radius counts from pixel centre to pixel centre, so the filled disc needs another
        // 0.5 to take in the outermost pixels whole: 8.5 - 7.5 = 1.0 at n = 16.
        cairo_arc(c.cr, n / 2 + 0.5, n / 2 + 0.5, r + 0.5, 0, 2 * 3.14159265358979);
        cairo_fill(c.cr);
    };
}

void SetupRoundRect(Case& c, bool translucent)
{
    const uint32_t colour = translucent ? kTranslucent : kOpaque;
    const int32_t n = c.size, r = std::max(2, n / 4);
    c.drawOurs = [&c, colour, n, r] { c.ours.RoundRectAA<YColorOp::Alphablend>(0, 0, n - 1, n - 1, r, colour); };
    cairo_set_line_width(c.cr, 1.0);
    c.drawCairo = [&c, colour, n, r] {
        SetCairoColour(c.cr, colour);
        // Inset by half the line width, so the stroke covers exactly the outer row and column of
        // pixels; the filled shape below uses the full 0 to n instead.
        CairoRoundRect(c.cr, 0.5, 0.5, n - 0.5, n - 0.5, r);
        cairo_stroke(c.cr);
    };
}

void SetupFillRoundRect(Case& c, bool translucent)
{
    const uint32_t colour = translucent ? kTranslucent : kOpaque;
    const int32_t n = c.size, r = std::max(2, n / 4);
    c.drawOurs = [&c, colour, n, r] { c.ours.FillRoundRectAA<YColorOp::Alphablend>(0, 0, n - 1, n - 1, r, colour); };
    c.drawCairo = [&c, colour, n, r] {
        SetCairoColour(c.cr, colour);
        CairoRoundRect(c.cr, 0, 0, n, n, r);
        cairo_fill(c.cr);
    };
}

// The same outline on both sides (our integer vertices are cairo's pixel
// centres), and each builds it on every call: our edge list, cairo's path.
// cairo fills about 0.5% fewer pixels of it (86342 of 86730 at 512).
void SetupPolygon(Case& c, bool translucent)
{
    const uint32_t colour = translucent ? kTranslucent : kOpaque;
    const auto points = StarPoints(c.size);
    c.drawOurs = [&c, colour, points] {
        c.ours.FillPolygon<YColorOp::Alphablend>(points.data(), static_cast<int32_t>(points.size()), colour);
    };
    cairo_set_antialias(c.cr, CAIRO_ANTIALIAS_NONE);
    c.drawCairo = [&c, colour, points] {
        SetCairoColour(c.cr, colour);
        cairo_new_path(c.cr);
        // After cairo_new_path there is no current point, so the first cairo_line_to acts as a
        // move.
        for (const YPoint& p : points)
            cairo_line_to(c.cr, p.x + 0.5, p.y + 0.5);
        cairo_close_path(c.cr);
        cairo_fill(c.cr);
    };
}

// Lines of text filling the canvas, one single-line text run each; cairo
// blits the same glyph masks at the same pen positions.
void SetupText(Case& c, bool translucent)
{
    const uint32_t colour = translucent ? kTranslucent : kOpaque;
    const int32_t n = c.size;
    // Only whole lines count: 1 at n = 16, 4 at 64, 9 at 128 and 36 at 512.
    const int32_t lines = std::max(1, n / kLineHeight);
    const std::string text = TextFor(n);
    const YString string(text.c_str());
    c.drawOurs = [&c, colour, n, lines, string] {
        for (int32_t line = 0; line < lines; ++line)
            c.ours.TextOut<YColorOp::Alphablend>(0, line * kLineHeight, n - 1, line * kLineHeight + kLineHeight - 1,
                                                 string, Glyphs(), YTextSingleLine, colour);
    };
    struct Placed
    {
        cairo_surface_t* mask;
        int32_t x, y;
    };
    // Positions are worked out once here, so cairo's timed call only composites masks, while
    // TextOut receives the whole string on every call.
    std::vector<Placed> placed;
    for (int32_t line = 0; line < lines; ++line) {
        int32_t pen = 0;
        for (char ch : text) {
            const YGlyph& glyph = Glyphs().GetGlyph(static_cast<char16_t>(ch));
            // A space has no mask and is not recorded, but the pen below still advances past it.
            if (cairo_surface_t* mask = CairoGlyph(static_cast<char16_t>(ch)))
                placed.push_back(Placed{mask, pen + glyph.left, line * kLineHeight + glyph.topOffset});
            pen += glyph.advanceX;
        }
    }
    c.drawCairo = [&c, colour, placed] {
        SetCairoColour(c.cr, colour);
        for (const Placed& p : placed)
            cairo_mask_surface(c.cr, p.mask, p.x, p.y);
    };
}

struct Family
{
    const char* name;
    Setup setup;
    const char* plainLabel;
    const char* alphaLabel;
};

// The registered closures keep references to these entries, so the table must live as long as the
// benchmarks run.
const Family kFamilies[] = {
    {"FillRect", SetupFill, "opaque", "alpha"},
    {"AlphaBlit", SetupBlit, "opacity255", "opacity128"},
    {"StretchBilinear", SetupStretch, "opacity255", "opacity128"},
    {"LineAA", SetupLine, "opaque", "alpha"},
    {"Circle", SetupCircle, "opaque", "alpha"},
    {"Disc", SetupDisc, "opaque", "alpha"},
    {"RoundRectOutline", SetupRoundRect, "opaque", "alpha"},
    {"RoundRectFill", SetupFillRoundRect, "opaque", "alpha"},
    {"PolygonFill", SetupPolygon, "opaque", "alpha"},
    {"TextRun", SetupText, "opaque", "alpha"},
};

// Ratio ours / cairo per "family/variant" and size, for the final table.
std::map<std::string, std::map<int, double>>& Ratios()
{
    static std::map<std::string, std::map<int, double>> ratios;
    return ratios;
}
// The map sorts its rows by name; this list keeps them in the order of kFamilies for printing.
std::vector<std::string>& RowOrder()
{
    static std::vector<std::string> order;
    return order;
}

int CallsPerBatch(const std::function<void()>& f)
{
    const double once = YMedianSeconds(f, 1, 3);
    // Sizes a batch to about 2 ms: a call of 20 us gives 100 calls, one of 10 ms gives 0.2, raised
    // to 1. The floor of 1e-9 prevents a division by zero, and the cap bounds batches of very
    // short calls.
    return static_cast<int>(std::clamp(kBatchSeconds / std::max(once, 1e-9), 1.0, 100000.0));
}

// Median times of one call of each, their batches alternating so that both
// see the same load of the machine.
void MedianPair(const std::function<void()>& a, const std::function<void()>& b, double& timeA, double& timeB)
{
    // Counted separately, so a batch of the slower library lasts about as long as one of the
    // faster.
    const int callsA = CallsPerBatch(a), callsB = CallsPerBatch(b);
    std::vector<double> timesA, timesB;
    for (int batch = 0; batch < kBatches; ++batch) {
        timesA.push_back(YMedianSeconds(a, callsA, 1));
        timesB.push_back(YMedianSeconds(b, callsB, 1));
    }
    // Only the middle element has to be in place, so a partial sort is enough. Each side gets its
    // own median; the caller divides the two.
    std::nth_element(timesA.begin(), timesA.begin() + kBatches / 2, timesA.end());
    std::nth_element(timesB.begin(), timesB.begin() + kBatches / 2, timesB.end());
    timeA = timesA[kBatches / 2];
    timeB = timesB[kBatches / 2];
}

void RunCase(benchmark::State& state, const Family& family, bool translucent, const std::string& row)
{
    const int32_t n = static_cast<int32_t>(state.range(0));
    Case c(n);
    family.setup(c, translucent);
    // This loop feeds the benchmark library's reported time and covers our drawing only; cairo is
    // timed afterwards.
    for (auto _ : state) {
        c.drawOurs();
        benchmark::DoNotOptimize(c.ours.Pixels());
        benchmark::ClobberMemory();
    }
    // Completes the background paint, so that it is not charged to the first timed cairo call.
    cairo_surface_flush(c.surface);
    double mine = 0.0, theirs = 0.0;
    MedianPair(c.drawOurs,
               [&] {
                   c.drawCairo();
                   // Inside the timed call, so that any drawing cairo has put off counts towards
                   // its time.
                   cairo_surface_flush(c.surface);
               },
               mine, theirs);
    const double ratio = mine / theirs;
    state.counters["vs_cairo"] = ratio;
    state.counters["cairo_us"] = theirs * 1e6;
    // The benchmark library may call this function several times while it looks for an iteration
    // count; the last run's ratio replaces the earlier ones.
    Ratios()[row][n] = ratio;
}

void RegisterAll()
{
    // Ten families in two variants at four sizes make 80 benchmarks.
    for (const Family& family : kFamilies) {
        for (bool translucent : {false, true}) {
            const std::string row =
                std::string(family.name) + "/" + (translucent ? family.alphaLabel : family.plainLabel);
            RowOrder().push_back(row);
            // The row name is local to the loop and captured by value, while the family is a
            // reference into the static table.
            auto* b = benchmark::RegisterBenchmark(("BM_" + row).c_str(), [&family, translucent, row](benchmark::State& s) {
                RunCase(s, family, translucent, row);
            });
            for (int size : kSizes)
                b->Arg(size);
            b->MinTime(0.05)->Unit(benchmark::kMicrosecond);
        }
    }
}

void PrintTable()
{
    std::printf("\nratio ours / cairo (goal <= 1.0)\n%-30s", "family");
    for (int size : kSizes)
        std::printf("%8d", size);
    std::printf("\n");
    int misses = 0, cells = 0;
    for (const std::string& row : RowOrder()) {
        const auto found = Ratios().find(row);
        // A row without results, as when a filter on the command line left it out, is skipped; a
        // single size that did not run prints as a dash.
        if (found == Ratios().end())
            continue;
        std::printf("%-30s", row.c_str());
        for (int size : kSizes) {
            const auto cell = found->second.find(size);
            if (cell == found->second.end()) {
                std::printf("%8s", "-");
                continue;
            }
            ++cells;
            // The unrounded ratio decides, so 1.004 prints as 1.00 and still carries the star. The
            // number takes 7 columns and the mark 1, matching the 8 of the header.
            misses += cell->second > 1.0 ? 1 : 0;
            std::printf("%7.2f%s", cell->second, cell->second > 1.0 ? "*" : " ");
        }
        std::printf("\n");
    }
    std::printf("%d of %d cells above 1.0 (marked *)\n", misses, cells);
}

} // namespace

// The exit code is 0 whatever the ratios are; the table reports misses of the goal but does not
// make the program fail.
int main(int argc, char** argv)
{
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    Glyphs(); // built before anything is timed
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintTable();
    return 0;
}
