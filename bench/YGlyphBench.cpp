#include "bench/YBenchSupport.h"
#include "framework/core/YString.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YFont.h"

#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

// Glyphs of the 95 printable ASCII characters at 13 pixels: with a cold cache
// (every glyph rendered by FreeType and stored as a coverage mask) against
// FreeType rendering alone, and with a warm cache (bucket look-ups only).
// Goals: the cold cache costs at most 2 times FreeType's own rendering
// ("vs_freetype"); a warm look-up is at least 50 times cheaper than a cold
// one ("cold_per_warm"); a short label drawn through the rasteriser with a
// warm cache.

namespace {

constexpr double kPixels = 13.0;
constexpr char16_t kFirst = 32;
constexpr char16_t kLast = 126;

YFont& Font()
{
    static YFont font;
    if (!font.HasFace()) {
        font.LoadFromDescriptor(YFontDescriptor(YString::YStringCopy8Bit(YBenchFontPath().c_str())));
        font.SetSize(-kPixels, -kPixels);
    }
    return font;
}

void ColdCache(YFont& font)
{
    font.SetSize(-kPixels, -kPixels); // clears the cache
    for (char16_t c = kFirst; c <= kLast; ++c)
        benchmark::DoNotOptimize(&font.GetGlyph(c));
}

struct FreeTypeOnly
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FreeTypeOnly()
    {
        FT_Init_FreeType(&library);
        FT_New_Face(library, YBenchFontPath().c_str(), 0, &face);
        FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(kPixels), static_cast<FT_UInt>(kPixels));
    }
    ~FreeTypeOnly()
    {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
    }
    void Render()
    {
        for (char16_t c = kFirst; c <= kLast; ++c) {
            FT_Load_Char(face, c, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT);
            benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
        }
    }
};

void BM_GlyphsColdCache(benchmark::State& state)
{
    YFont& font = Font();
    FreeTypeOnly reference;
    for (auto _ : state)
        ColdCache(font);
    state.counters["vs_freetype"] = YMedianRatio([&] { ColdCache(font); }, [&] { reference.Render(); }, 20, 15);
}
BENCHMARK(BM_GlyphsColdCache);

void BM_FreeTypeRenderOnly(benchmark::State& state)
{
    FreeTypeOnly reference;
    for (auto _ : state)
        reference.Render();
}
BENCHMARK(BM_FreeTypeRenderOnly);

void WarmCache(YFont& font)
{
    for (char16_t c = kFirst; c <= kLast; ++c)
        benchmark::DoNotOptimize(&font.GetGlyph(c));
}

void BM_GlyphsWarmCache(benchmark::State& state)
{
    YFont& font = Font();
    WarmCache(font);
    for (auto _ : state)
        WarmCache(font);
    const double warm = YMedianSeconds([&] { WarmCache(font); }, 2000);
    const double cold = YMedianSeconds([&] { ColdCache(font); }, 20);
    WarmCache(font);
    state.counters["cold_per_warm"] = cold / warm;
}
BENCHMARK(BM_GlyphsWarmCache);

void BM_LabelWarmCache(benchmark::State& state)
{
    YFont& font = Font();
    YBitmap bitmap(200, 20);
    const YString label = "Frequency 1000 Hz";
    for (auto _ : state) {
        bitmap.TextOut<YColorOp::Alphablend>(0, 0, 199, 19, label, font, 0, 0xFF202020u);
        benchmark::DoNotOptimize(bitmap.Pixels());
    }
}
BENCHMARK(BM_LabelWarmCache);

} // namespace
