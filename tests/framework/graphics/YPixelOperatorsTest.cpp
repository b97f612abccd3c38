#include "framework/core/YColor.h"
#include "framework/graphics/YColorOp.h"
#include "framework/graphics/YPixelOperators.h"

#include "framework/core/YException.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// Applies the constant-colour operator of a mode to one pixel.
uint32_t Blend(YColorOp mode, uint32_t colour, uint32_t target, uint32_t coverage)
{
    uint32_t pixel = target;
    YDispatchColorOp(mode, [&]<YColorOp M>() { YBlendOperator<M>(colour).Apply(pixel, coverage); });
    return pixel;
}

uint32_t Blit(YColorOp mode, uint32_t source, uint32_t target, uint32_t opacity)
{
    uint32_t pixel = target;
    YDispatchColorOp(mode, [&]<YColorOp M>() { YBlitOperator<M>(opacity).Apply(pixel, source); });
    return pixel;
}

struct ColourCase
{
    uint32_t colour, target, coverage;
};

// Four (colour, target, coverage) inputs and, per mode, the results the
// operator formulas give for them (worked out channel by channel).
constexpr std::array<ColourCase, 4> kColourCases = {{
    {0xFF3264C8u, 0x80C89664u, 128}, // opaque colour, half coverage
    {0x80FFFFFFu, 0xFF102030u, 255}, // translucent white, full coverage
    {0xFF000000u, 0x40808080u, 0},   // coverage 0 still runs the operator
    {0x7F804020u, 0x00A0B0C0u, 200}, // transparent target (Overlay takes the colour)
}};

constexpr std::array<std::array<uint32_t, 4>, 16> kColourExpected = {{
    {0x807C7C95u, 0xFF878F97u, 0x407F7F7Fu, 0x00928380u}, // Alphablend
    {0x80766758u, 0xFF0F1F2Fu, 0x407F7F7Fu, 0x00807B7Du}, // Modulate
    {0x803264C8u, 0x80FFFFFFu, 0x00000000u, 0x64804020u}, // Copy
    {0xFF7C7C95u, 0xFF878F97u, 0x407F7F7Fu, 0x64804020u}, // Overlay
    {0x80958D95u, 0xFF1F171Fu, 0x407F7F7Fu, 0x00ABADB2u}, // Color
    {0x807E7E7Fu, 0xFF7F7F7Fu, 0x407F7F7Fu, 0x0085898Cu}, // Invert
    {0x80E1C8C8u, 0xFF90A0B0u, 0x40808080u, 0x00D2C9CCu}, // Add
    {0x80AF6400u, 0xFF000000u, 0x40808080u, 0x006E97B4u}, // Subtract
    {0x80FFBF7Fu, 0xFF3A75B0u, 0x40808080u, 0x00C9DDF2u}, // Lighten
    {0x80AC8156u, 0xFF102030u, 0x40808080u, 0x0076828Eu}, // Darken
    {0x80634A63u, 0xFF7F7F7Fu, 0x407F7F7Fu, 0x00606A74u}, // Difference
    {0x80E2C935u, 0xFF0F1F2Fu, 0x407F7F7Fu, 0x00C4CED7u}, // IncContrast
    {0x80A98E66u, 0xFF0F1F2Fu, 0x407F7F7Fu, 0x0098A0A8u}, // DecContrast
    {0x80DDBAA4u, 0xFF204060u, 0x40808080u, 0x00C7C3C9u}, // LightenByContrast
    {0x80A26750u, 0xFF102030u, 0x40808080u, 0x00888F9Fu}, // DarkenByContrast
    {0x80FAFA2Cu, 0xFF0F1F2Fu, 0x40808080u, 0x0020F0E0u}, // AddAndOverflow
}};

struct SourceCase
{
    uint32_t source, target, opacity;
};

constexpr std::array<SourceCase, 3> kSourceCases = {{
    {0xFF3264C8u, 0x80C89664u, 128},
    {0x80FFFFFFu, 0xFF102030u, 255},
    {0x40204060u, 0xFF808080u, 200},
}};

constexpr std::array<std::array<uint32_t, 3>, 16> kSourceExpected = {{
    {0x807C7C95u, 0xFF878F97u, 0xFF6C7379u},
    {0x80766758u, 0xFF0F1F2Fu, 0xFF696C6Fu},
    {0x803264C8u, 0x80FFFFFFu, 0x32204060u},
    {0xFF7C7C95u, 0xFF878F97u, 0xFF6C7379u},
    {0x80958D95u, 0xFF1F171Fu, 0xFF7F7F7Fu},
    {0x807E7E7Fu, 0xFF7F7F7Fu, 0xFF7F7F7Fu},
    {0x80E1C8C8u, 0xFF90A0B0u, 0xFF868C92u},
    {0x80AF6400u, 0xFF000000u, 0xFF7A746Eu},
    {0x80FFBF7Fu, 0xFF3A75B0u, 0xFF929292u},
    {0x80AC8156u, 0xFF102030u, 0xFF616161u},
    {0x80634A63u, 0xFF7F7F7Fu, 0xFF666666u},
    {0x80E2C935u, 0xFF0F1F2Fu, 0xFF828181u},
    {0x80A98E66u, 0xFF0F1F2Fu, 0xFF7F7F7Fu},
    {0x80DDBAA4u, 0xFF204060u, 0xFF838689u},
    {0x80A26750u, 0xFF102030u, 0xFF666A6Eu},
    {0x80FAFA2Cu, 0xFF0F1F2Fu, 0xFFA0C0E0u},
}};

} // namespace

TEST(YPixelOperators, ColourFormTablePerMode)
{
    for (int32_t mode = 1; mode <= 16; ++mode) {
        for (size_t i = 0; i < kColourCases.size(); ++i) {
            const ColourCase& c = kColourCases[i];
            EXPECT_EQ(Blend(static_cast<YColorOp>(mode), c.colour, c.target, c.coverage),
                      kColourExpected[static_cast<size_t>(mode - 1)][i])
                << YColorOpName(static_cast<YColorOp>(mode)) << " case " << i;
        }
    }
}

TEST(YPixelOperators, SourceFormTablePerMode)
{
    for (int32_t mode = 1; mode <= 16; ++mode) {
        for (size_t i = 0; i < kSourceCases.size(); ++i) {
            const SourceCase& c = kSourceCases[i];
            EXPECT_EQ(Blit(static_cast<YColorOp>(mode), c.source, c.target, c.opacity),
                      kSourceExpected[static_cast<size_t>(mode - 1)][i])
                << YColorOpName(static_cast<YColorOp>(mode)) << " case " << i;
        }
    }
}

TEST(YPixelOperators, WorkedExamples)
{
    // Alphablend of opaque white at full coverage turns 255 into 254.
    EXPECT_EQ(Blend(YColorOp::Alphablend, 0xFFFFFFFFu, 0xFF000000u, 255), 0xFFFEFEFEu);
    // Coverage 0 still darkens every channel above 0 by one level.
    EXPECT_EQ(Blend(YColorOp::Alphablend, 0xFFFFFFFFu, 0xFF0180FFu, 0), 0xFF007FFEu);
    // AddAndOverflow wraps and ignores coverage and alpha.
    EXPECT_EQ(Blend(YColorOp::AddAndOverflow, 0x0000000Au, 0xFF0000FAu, 0) & 0xFF, 4u);
    EXPECT_EQ(Blend(YColorOp::AddAndOverflow, 0x00000064u, 0xFF0000C8u, 255) & 0xFF, 44u);
    EXPECT_EQ(Blend(YColorOp::AddAndOverflow, 0x00000080u, 0xFF000090u, 255) & 0xFF, 0x10u);
    // Overlay onto a transparent pixel stores the colour with the weight as
    // alpha; onto an opaque one it mixes and keeps 255.
    EXPECT_EQ(Blend(YColorOp::Overlay, 0xFF123456u, 0x00FFFFFFu, 128), 0x80123456u);
    EXPECT_EQ(Blend(YColorOp::Overlay, 0xFF000000u, 0xFF808080u, 255) >> 24, 255u);
    // Add of white saturates; Subtract of black subtracts (w * 1) >> 8 = 0.
    EXPECT_EQ(Blend(YColorOp::Add, 0xFFFFFFFFu, 0xFF102030u, 255), 0xFFFFFFFFu);
    EXPECT_EQ(Blend(YColorOp::Subtract, 0xFF000000u, 0xFF102030u, 255), 0xFF102030u);
    // Difference where the target is brighter mixes in 0 (toward black).
    EXPECT_EQ(Blend(YColorOp::Difference, 0xFF101010u, 0xFF808080u, 255), 0xFF000000u);
    // LightenByContrast at g = 255 gives 255; DarkenByContrast at h = 255 gives 0.
    EXPECT_EQ(Blend(YColorOp::LightenByContrast, 0xFFFFFFFFu, 0xFF010203u, 255), 0xFFFFFFFFu);
    EXPECT_EQ(Blend(YColorOp::DarkenByContrast, 0xFF000000u, 0xFFFEFDFCu, 255), 0xFF000000u);
    // Lighten on black gives a grey of value U.
    EXPECT_EQ(Blend(YColorOp::Lighten, 0xFF000080u, 0xFF000000u, 255), 0xFF808080u);
    // Color on a grey target keeps the grey (saturation 0), scaled once.
    EXPECT_EQ(Blend(YColorOp::Color, 0xFFFF0000u, 0xFF808080u, 255), 0xFF7F7F7Fu);
    // IncContrast with channel 255 keeps the contrast, 0 multiplies it by 17;
    // DecContrast with 0 flattens to 127. Full weight, so each result is
    // mixed once: (n * 255) >> 8.
    EXPECT_EQ(Blend(YColorOp::IncContrast, 0xFFFFFFFFu, 0xFF000000u | 0x90u, 255) & 0xFF, (0x90u * 255) >> 8);
    EXPECT_EQ(Blend(YColorOp::IncContrast, 0xFF000000u, 0xFF000000u | 130u, 255) & 0xFF, (178u * 255) >> 8);
    EXPECT_EQ(Blend(YColorOp::DecContrast, 0xFF000000u, 0xFF0000F0u, 255) & 0xFF, (127u * 255) >> 8);
}

TEST(YPixelOperators, CheckerAlternatesByParity)
{
    const YCheckerOperator op(0xFFFF0000u, 0xFF0000FFu);
    uint32_t a = 0xFF000000u, b = 0xFF000000u, c = 0xFF000000u;
    op.Apply(a, 0, 0);
    op.Apply(b, 1, 1);
    op.Apply(c, 1, 0);
    EXPECT_EQ(a, 0xFFFE0000u);
    EXPECT_EQ(b, 0xFFFE0000u);
    EXPECT_EQ(c, 0xFF0000FEu);
    // Alpha A weights without the + 1; the target's alpha is kept.
    uint32_t d = 0x20000000u;
    YCheckerOperator(0x80FFFFFFu, 0).Apply(d, 2, 2);
    EXPECT_EQ(d, 0x207F7F7Fu);
}

TEST(YPixelOperators, NoneAndOutOfRangeDispatchNothing)
{
    int32_t calls = 0;
    EXPECT_FALSE(YDispatchColorOp(YColorOp::None, [&]<YColorOp M>() { ++calls; }));
    EXPECT_FALSE(YDispatchColorOp(static_cast<YColorOp>(17), [&]<YColorOp M>() { ++calls; }));
    EXPECT_FALSE(YDispatchColorOp(static_cast<YColorOp>(-1), [&]<YColorOp M>() { ++calls; }));
    EXPECT_EQ(calls, 0);
    for (int32_t mode = 1; mode <= 16; ++mode) {
        YColorOp seen = YColorOp::None;
        EXPECT_TRUE(YDispatchColorOp(static_cast<YColorOp>(mode), [&]<YColorOp M>() { seen = M; }));
        EXPECT_EQ(static_cast<int32_t>(seen), mode);
    }
}

TEST(YColorHSV, KnownColours)
{
    uint32_t h, s, v;
    YColor(0xFFFF0000u).GetHSV(h, s, v);
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(s, 255u);
    EXPECT_EQ(v, 255u);
    YColor(0xFF0000FFu).GetHSV(h, s, v);
    EXPECT_EQ(h, 170u);
    YColor(0xFF00FF00u).GetHSV(h, s, v);
    EXPECT_EQ(h, 85u);
    YColor(0xFF606060u).GetHSV(h, s, v);
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(v, 0x60u);
    // A negative red-sector hue wraps: red 255, green 0, blue 128 gives
    // (0 - 128) * 255 / 1530 = -21, taken modulo 256 = 235.
    YColor(0xFFFF0080u).GetHSV(h, s, v);
    EXPECT_EQ(h, 235u);
    EXPECT_EQ(s, 255u);
}

TEST(YColorHSV, SetHSV)
{
    YColor grey(0x12000000u);
    grey.SetHSV(200, 0, 77);
    EXPECT_EQ(grey.value, 0x124D4D4Du);
    YColor red(0);
    red.SetHSV(0, 255, 255);
    // sector 0: (v, u, p) with u = (255 - ((255 * 256) >> 8)) * 256 >> 8 = 0 and p = 0.
    EXPECT_EQ(red.value, 0x00FF0000u);
    YColor blue(0);
    blue.SetHSV(170, 255, 255);
    // t = 1020: sector 3, f = 252: (p, q, v) with q = (255 - 252) = 3.
    EXPECT_EQ(blue.value, 0x000003FFu);
    YColor table(0xFF000000u);
    table.SetHSVFloat(0.0f, 1.0f, 0.5f);
    EXPECT_EQ(table.value, 0xFF800000u);
    YColor unchanged(0xFF123456u);
    unchanged.SetHSVFloat(1.0f, 1.0f, 0.5f);
    EXPECT_EQ(unchanged.value, 0xFF123456u);
}

TEST(YColorOpNames, PrintAndParse)
{
    EXPECT_STREQ(YColorOpName(YColorOp::Alphablend), "Alphablend");
    EXPECT_STREQ(YColorOpName(YColorOp::AddAndOverflow), "AddAndOverflow");
    EXPECT_EQ(YParseColorOpName(YString("alphablend")), YColorOp::Alphablend);
    EXPECT_EQ(YParseColorOpName(YString("DARKENBYCONTRAST")), YColorOp::DarkenByContrast);
    EXPECT_EQ(YParseBitmapFillName(YString("hpattern")), YBitmapFill::HPattern);
    try {
        YParseColorOpName(YString("Blend"));
        FAIL() << "no exception";
    } catch (const YException& e) {
        const char* expected = "Invalid YColorOp identifier to parse (Blend).";
        std::u16string text;
        for (int32_t i = 0; i < e.Message().Length(); ++i)
            text.push_back(e.Message().UnitAt(i));
        EXPECT_EQ(text, std::u16string(expected, expected + std::char_traits<char>::length(expected)));
    }
    EXPECT_THROW(YParseBitmapFillName(YString("Tile")), YException);
}
