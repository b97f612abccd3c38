/*
 * Checks image storage, clipping, system bitmaps, properties, colour operations, sampling and
 * alpha masks through small images and exact integer results, so that a change in rounding shows
 * up as a failure. Rectangles have inclusive edges throughout, which makes {0, 0, -1, -1} the
 * empty one. Tests build their own images and share only the installed system bitmap factory,
 * which FactoryScope swaps and puts back. Where an object goes through several calls, the order
 * matters, since later expectations build on the state left by earlier ones.
 */
#include "framework/graphics/YBitmap.h"

#include "framework/core/YException.h"
#include "framework/core/YColor.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

TEST(YBitmapModel, FreshImagesAreEmpty)
{
    YBitmap bitmap;
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    EXPECT_EQ(bitmap.ClipRect(), (YRect{0, 0, -1, -1}));
    // With no pixel storage behind the image, these calls must return without touching memory;
    // reaching the next line is the whole check.
    bitmap.FillRectClipped<YColorOp::Copy>(0, 0, 10, 10, 0xFFFFFFFFu);
    bitmap.DrawLine<YColorOp::Copy>(0, 0, 10, 10, 0xFFFFFFFFu);
    bitmap.FillCircleAA<YColorOp::Copy>(YPoint{0, 0}, 3, 0xFFFFFFFFu);
    YAlphaMask mask;
    EXPECT_EQ(mask.Width(), 0);
    EXPECT_EQ(mask.ClipRect(), (YRect{0, 0, -1, -1}));
}

TEST(YBitmapModel, SizeAndClipRect)
{
    YBitmap bitmap(8, 6);
    EXPECT_EQ(bitmap.ClipRect(), (YRect{0, 0, 7, 5}));
    // Edges outside the image are pulled in to 0..7 and 0..5, so drawing code can use the clip
    // rectangle as a bound for pixel access.
    bitmap.SetClipRect(YRect{-5, -5, 100, 100});
    EXPECT_EQ(bitmap.ClipRect(), (YRect{0, 0, 7, 5}));
    // left > right is kept and makes drawing draw nothing.
    bitmap.SetClipRect(YRect{5, 0, 3, 5});
    EXPECT_EQ(bitmap.ClipRect(), (YRect{5, 0, 3, 5}));
    bitmap.FillRectClipped<YColorOp::Copy>(0, 0, 7, 5, 0xFFFFFFFFu);
    bitmap.FillCircleAA<YColorOp::Copy>(YPoint{4, 3}, 2, 0xFFFFFFFFu);
    bitmap.CircleAA<YColorOp::Copy>(YPoint{4, 3}, 2, 0xFFFFFFFFu);
    // The square covers the whole image, so a fill that ignored the inverted clip rectangle would
    // leave non-zero pixels for the loop below to find.
    const YPoint square[] = {{0, 0}, {7, 0}, {7, 5}, {0, 5}};
    bitmap.FillPolygon<YColorOp::Copy>(square, 4, 0xFFFFFFFFu);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(bitmap.GetPixel(x, y), 0u);
}

TEST(YBitmapModel, DirectAccessUsesSystemBitmapBits)
{
    YBitmap bitmap(4, 3, true);
    ASSERT_NE(bitmap.SystemBitmap(), nullptr);
    // Both pointers must name the same memory: with the third constructor argument true, the image
    // draws straight into the system bitmap instead of a separate buffer.
    EXPECT_EQ(static_cast<void*>(bitmap.Pixels()), bitmap.SystemBitmap()->Bits());
    // The system bitmap receives the edges as given, -1 and 9, while the image's own rectangle is
    // clamped to columns 0..3. Code reading clipLeft or clipRight must not take them for valid
    // columns.
    bitmap.SetClipRect(YRect{-1, 1, 9, 2});
    EXPECT_EQ(bitmap.SystemBitmap()->clipLeft, -1);
    EXPECT_EQ(bitmap.SystemBitmap()->clipRight, 9);
    EXPECT_EQ(bitmap.ClipRect(), (YRect{0, 1, 3, 2}));
}

namespace {

// Stands in for a system that cannot supply a bitmap, so the failure paths can be run on demand.
YSysBitmap* RefusingFactory(int32_t, int32_t, int32_t, const uint32_t*)
{
    return nullptr;
}

// Installs a factory for the length of a scope. YSetSysBitmapFactory hands back the one it
// replaces, and the destructor reinstalls it even when the test leaves early, so a refusing
// factory cannot leak into later tests.
struct FactoryScope
{
    explicit FactoryScope(YSysBitmapFactory f) : previous(YSetSysBitmapFactory(f)) {}
    ~FactoryScope() { YSetSysBitmapFactory(previous); }
    YSysBitmapFactory previous;
};

} // namespace

TEST(YBitmapModel, DirectAccessRefusedRaises)
{
    FactoryScope scope(RefusingFactory);
    EXPECT_THROW(YBitmap(4, 4, true), YException);
}

TEST(YBitmapModel, CopiesAreDeepAndPlain)
{
    // The source has direct access and a narrowed clip rectangle on purpose: the copy takes over
    // neither, only size and pixels. Freeing the source before the last read proves that the
    // pixels are not shared.
    YBitmap source(3, 2, true);
    source.Fill(0x11223344u);
    source.SetPixel(2, 1, 0xAABBCCDDu);
    source.SetClipRect(YRect{1, 1, 1, 1});
    YBitmap copy(source);
    EXPECT_EQ(copy.SystemBitmap(), nullptr);
    EXPECT_EQ(copy.ClipRect(), (YRect{0, 0, 2, 1}));
    EXPECT_NE(copy.Pixels(), source.Pixels());
    EXPECT_EQ(copy.GetPixel(2, 1), 0xAABBCCDDu);
    source.Free();
    EXPECT_EQ(copy.GetPixel(0, 0), 0x11223344u);
}

TEST(YBitmapModel, PaletteImagesCopyTheirIndices)
{
    std::array<uint32_t, 256> palette{};
    palette[1] = 0x80FF0000u;
    palette[2] = 0xFF00FF00u;
    YBitmap image;
    image.CreatePaletteImage(5, 2, palette.data());
    image.Indices()[0] = 1;
    // Rows of indices lie without padding, so index 9 is row 1, column 4 (1 * 5 + 4). The pixels
    // left alone keep index 0 and show palette entry 0.
    image.Indices()[9] = 2;
    YBitmap copy(image);
    EXPECT_TRUE(copy.IsPalette());
    EXPECT_NE(copy.Indices(), image.Indices());
    image.Free();
    EXPECT_EQ(copy.GetPixel(0, 0), 0x80FF0000u);
    EXPECT_EQ(copy.GetPixel(4, 1), 0xFF00FF00u);
    EXPECT_EQ(copy.GetPixel(1, 0), 0u);
    YAlphaMask mask;
    // Coverage comes from the alpha of the palette entry behind each index: entry 1 gives 0x80,
    // entry 2 gives 0xFF.
    copy.GetAlphaMask(mask);
    EXPECT_EQ(mask.GetCoverage(0, 0), 0x80u);
    EXPECT_EQ(mask.GetCoverage(4, 1), 0xFFu);
    // The 8-bit system copy pads its rows to 4 bytes; each row lands there.
    ASSERT_NE(copy.CreateSystemBitmapCopy(), nullptr);
    const auto* bits = static_cast<const uint8_t*>(copy.SystemBitmap()->Bits());
    EXPECT_EQ(copy.SystemBitmap()->Stride(), 8);
    EXPECT_EQ(bits[0], 1);
    EXPECT_EQ(bits[8 + 4], 2);
    EXPECT_EQ(copy.SystemBitmap()->Palette()[2], 0xFF00FF00u);
}

TEST(YBitmapModel, PremultipliedCopy)
{
    YBitmap bitmap(2, 1);
    bitmap.SetPixel(0, 0, 0x80326496u); // red 50, green 100, blue 150
    bitmap.SetPixel(1, 0, YColor::FromBGRA(200, 100, 50, 128).value);
    // Colour channels are scaled by alpha and alpha itself stays: at alpha 128, blue 150 becomes
    // 75, green 100 becomes 50 and red 50 becomes 25.
    ASSERT_TRUE(YBitmap::PrepareBitmap(bitmap));
    const auto* bits = static_cast<const uint32_t*>(bitmap.AlphaBitmap()->Bits());
    EXPECT_EQ(bits[1], YColor::FromBGRA(100, 50, 25, 128).value);
    EXPECT_EQ(bits[0], YColor::FromBGRA(75, 50, 25, 128).value);
    // Prepared once: a second call keeps the same copy.
    YSysBitmap* first = bitmap.AlphaBitmap();
    EXPECT_TRUE(YBitmap::PrepareBitmap(bitmap));
    EXPECT_EQ(bitmap.AlphaBitmap(), first);
    bitmap.DropAlphaBitmap();
    EXPECT_EQ(bitmap.AlphaBitmap(), nullptr);
}

TEST(YBitmapModel, PrepareBitmapReportsFailure)
{
    YBitmap empty;
    EXPECT_FALSE(YBitmap::PrepareBitmap(empty));
    YBitmap bitmap(4, 4);
    FactoryScope scope(RefusingFactory);
    // The same refusal surfaces in two ways: PrepareAlphaBitmap throws, whereas PrepareBitmap
    // returns false and leaves no half-made copy behind.
    EXPECT_THROW(bitmap.PrepareAlphaBitmap(), YException);
    // When the premultiplied copy cannot be made, preparation fails.
    EXPECT_FALSE(YBitmap::PrepareBitmap(bitmap));
    EXPECT_EQ(bitmap.AlphaBitmap(), nullptr);
}

TEST(YBitmapModel, WholeImageOperations)
{
    YBitmap bitmap(2, 3);
    bitmap.Fill(0x40102030u);
    bitmap.SetPixel(0, 0, 0x40FF0000u);
    bitmap.SetPixel(0, 2, 0x4000FF00u);
    bitmap.FlipVertical();
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0x4000FF00u);
    EXPECT_EQ(bitmap.GetPixel(0, 1), 0x40102030u); // the odd middle row stays
    EXPECT_EQ(bitmap.GetPixel(0, 2), 0x40FF0000u);
    // Only the colour channels are complemented, 0x10 to 0xEF for example; alpha 0x40 stays, and
    // SetAlpha afterwards replaces nothing but alpha.
    bitmap.Invert();
    EXPECT_EQ(bitmap.GetPixel(1, 1), 0x40EFDFCFu);
    bitmap.SetAlpha(0x99);
    EXPECT_EQ(bitmap.GetPixel(1, 1), 0x99EFDFCFu);
}

TEST(YBitmapModel, AdjustContrast)
{
    YBitmap bitmap(2, 1);
    bitmap.SetPixel(0, 0, 0x12FF7F00u);
    bitmap.SetPixel(1, 0, 0x12C84010u);
    YBitmap same(bitmap);
    same.AdjustContrast(255, 0);
    EXPECT_EQ(same.GetPixel(0, 0), 0x12FF7F00u);
    EXPECT_EQ(same.GetPixel(1, 0), 0x12C84010u);
    YBitmap flat(bitmap);
    // Channels are scaled around 127 by contrast / 255, then brightness is added. Contrast 0
    // removes the differences, so every channel becomes 127 + 20 = 147 = 0x93; contrast 255 with
    // brightness 0 is the identity.
    flat.AdjustContrast(0, 20);
    EXPECT_EQ(flat.GetPixel(0, 0), 0x12939393u);
    // Only the clip rectangle changes; the division truncates toward zero.
    bitmap.SetClipRect(YRect{1, 0, 1, 0});
    bitmap.AdjustContrast(510, -10);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0x12FF7F00u);
    // 200: (73 * 2) + 117 = 263 -> 255; 64: (-63 * 2) + 117 = -9 -> 0; 16: -222 + 117 -> 0.
    EXPECT_EQ(bitmap.GetPixel(1, 0), 0x12FF0000u);
}

TEST(YBitmapModel, ColourAdjustments)
{
    YBitmap bitmap(1, 1);
    bitmap.SetPixel(0, 0, 0x7FFFFFFFu);
    // Alpha 0 in the colour: each channel becomes (old * 255) >> 8.
    bitmap.Colorize(0x00FF0000u);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0x7FFEFEFEu);
    // Alpha 255: (n * 255) >> 8 with n the target's saturation and value at
    // the colour's hue; a saturated green target turned red.
    bitmap.SetPixel(0, 0, 0xFF00FF00u);
    bitmap.Colorize(0xFFFF0000u);
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0xFFFE0000u);
    // ColorizeWithSaturation takes hue and saturation of the colour and the
    // target's largest channel: grey 0x80 with pure blue -> (0, 0, ~0x80).
    bitmap.SetPixel(0, 0, 0xFF808080u);
    // The same (n * 255) >> 8 step follows the conversion: v = 128 ends as 127 in blue, and q = 1
    // ends as 0 in green.
    bitmap.ColorizeWithSaturation(0xFF0000FFu);
    // SetHSV(170, 255, 128): sector 3, f = 252, p = 0, q = (3 * 129) >> 8 = 1, v = 128.
    EXPECT_EQ(bitmap.GetPixel(0, 0), YColor::FromBGRA((128 * 255) >> 8, 0, 0, 255).value);
    // AdjustSaturation(0, 1.0) still passes through the 8-bit conversion.
    bitmap.SetPixel(0, 0, 0xFF804020u);
    bitmap.AdjustSaturation(0, 1.0f);
    uint32_t h, s, v;
    YColor(0xFF804020u).GetHSV(h, s, v);
    // The expected value goes through the same conversion there and back, because the 8-bit round
    // trip need not return the original colour.
    EXPECT_EQ(bitmap.GetPixel(0, 0), 0xFF000000u | YSetHSV(h, s, v));
    // An offset far below the range stops at saturation 0 instead of wrapping, which leaves grey
    // at the largest channel, 0x80.
    bitmap.AdjustSaturation(-300, 1.0f);
    EXPECT_EQ(bitmap.GetPixel(0, 0) & 0xFFFFFF, 0x808080u);
}

TEST(YBitmapModel, Properties)
{
    // Counts destructions, so the test can tell an object the image owns from one it merely refers
    // to.
    struct Counted : YObject
    {
        explicit Counted(int* c) : count(c) {}
        ~Counted() override { ++*count; }
        int* count;
    };
    int deleted = 0;
    {
        YBitmap bitmap(1, 1);
        EXPECT_TRUE(bitmap.SetProperty(7, new Counted(&deleted), true));
        Counted borrowed(&deleted);
        EXPECT_TRUE(bitmap.SetProperty(8, &borrowed, false));
        EXPECT_EQ(bitmap.GetProperty(8), &borrowed);
        EXPECT_EQ(bitmap.GetProperty(9), nullptr);
        // Tags 7 and 8 are already set, so these six bring the count to eight, the most an image
        // holds. A null object still takes a place, and the ninth tag is refused.
        for (int32_t tag = 20; tag < 26; ++tag)
            EXPECT_TRUE(bitmap.SetProperty(tag, nullptr, false));
        EXPECT_FALSE(bitmap.SetProperty(30, nullptr, false));
        // Removing a borrowed property leaves the object alive. It also has to happen here:
        // borrowed is declared after bitmap and so is destroyed first, which would leave the image
        // with a dangling pointer.
        bitmap.RemoveProperty(8);
        EXPECT_EQ(deleted, 0);
    }
    // The owned object went with the image; the borrowed one with its scope.
    EXPECT_EQ(deleted, 2);
}

TEST(YAlphaMaskTest, TilesAndRuns)
{
    YBitmap opaque(40, 20);
    opaque.Fill(0xFF000000u);
    YAlphaMask mask;
    opaque.GetAlphaMask(mask);
    // 40 does not divide evenly by 3, so a partly filled tile at the edge counts as a whole one.
    EXPECT_EQ(mask.TilesAcross(), 3);
    EXPECT_EQ(mask.TilesDown(), 2);
    EXPECT_EQ(mask.TilesWithData(), 6);
    EXPECT_FALSE(mask.HasRuns());

    YBitmap clear(40, 20);
    // The mask is reused deliberately: the count of 6 from the opaque image must fall back to 0.
    // Writing coverage 0 afterwards must not mark a tile as filled.
    clear.GetAlphaMask(mask);
    EXPECT_EQ(mask.TilesWithData(), 0);
    mask.SetCoverage(3, 3, 0);
    EXPECT_EQ(mask.TilesWithData(), 0);

    YAlphaMask row;
    row.SetSize(5, 2);
    const uint32_t values[] = {0, 5, 5, 0, 7};
    for (int32_t x = 0; x < 5; ++x)
        row.SetCoverage(x, 1, values[x]);
    row.BuildRuns();
    ASSERT_TRUE(row.HasRuns());
    ASSERT_EQ(row.Runs().size(), 2u);
    // A run is row, first column, last column, both ends included. The zero in column 3 separates
    // the two runs, and row 0 yields none.
    EXPECT_EQ(row.Runs()[0], (YMaskRun{1, 1, 2}));
    EXPECT_EQ(row.Runs()[1], (YMaskRun{1, 4, 4}));
    EXPECT_EQ(row.GetCoverage(4, 1), 7u);
    EXPECT_EQ(row.GetCoverage(4, 0), 0u);

    YAlphaMask zero;
    zero.SetSize(3, 3);
    zero.BuildRuns();
    // Having runs and having none to draw are different states: a blank mask reports built runs
    // with an empty list, and only Clear takes it back to unbuilt.
    EXPECT_TRUE(zero.HasRuns());
    EXPECT_TRUE(zero.Runs().empty());
    zero.Clear();
    EXPECT_EQ(zero.Width(), 0);
    EXPECT_FALSE(zero.HasRuns());
}

TEST(YBitmapModel, SampleBilinear)
{
    YBitmap one(1, 1);
    one.Fill(0xFFFFFFFFu);
    // The weights of a mix add up to 255, not 256, so each pass loses one: (255 * 255) >> 8 = 254.
    // A single column is mixed only vertically; the 3 x 3 image below takes two passes and gives
    // 253.
    EXPECT_EQ(one.SampleBilinear(0.0f, 0.0f), 0xFEFEFEFEu);
    // A one-pixel image is sampled at its pixel whatever the position.
    EXPECT_EQ(one.SampleBilinear(5.5f, 3.0f), 0xFEFEFEFEu);
    // 1e30 does not fit an int32_t, so the position has to be dealt with before any conversion to
    // a pixel index.
    EXPECT_EQ(one.SampleBilinear(-7.0f, 1e30f), 0xFEFEFEFEu);
    YBitmap uniform(3, 3);
    uniform.Fill(0xFFFFFFFFu);
    EXPECT_EQ(uniform.SampleBilinear(1.0f, 1.0f), 0xFDFDFDFDu);
    EXPECT_EQ(uniform.SampleBilinear(2.0f, 2.0f), 0xFDFDFDFDu);
    // One pixel wide, taller: positions right of the image stay in column 0.
    YBitmap column(1, 3);
    column.SetPixel(0, 0, 0xFF000000u);
    column.SetPixel(0, 1, 0xFF0000FFu);
    column.SetPixel(0, 2, 0xFF0000FFu);
    // y = 0.5: fy = 127; blue (0 * 128 + 255 * 127) >> 8 = 126.
    EXPECT_EQ(column.SampleBilinear(4.0f, 0.5f) & 0xFF, 126u);
    // Horizontal mix between two pixels at x = 0.5 on a one-row image: the
    // bottom is the unmixed pixel (0, 0).
    YBitmap rowImage(2, 1);
    rowImage.SetPixel(0, 0, 0x00000000u);
    rowImage.SetPixel(1, 0, 0x000000FFu);
    // The horizontal pass gives (255 * 127) >> 8 = 126, and the vertical one at fy = 0 gives (126
    // * 255) >> 8 = 125.
    EXPECT_EQ(rowImage.SampleBilinear(0.5f, 0.0f) & 0xFF, (((255u * 127) >> 8) * 255) >> 8);
}

TEST(YBitmapModel, ClipAlphaMaskBlit)
{
    YBitmap target(20, 20);
    target.SetClipRect(YRect{2, 2, 15, 15});
    YRect r{0, 5, 10, 8};
    int32_t sx = 0, sy = 0;
    // False means something is left to draw. The left edge moves from 0 to the clip's 2 and sx
    // advances by the same 2, so mask columns keep their place on the target.
    EXPECT_FALSE(target.ClipAlphaMaskBlit(r, 30, 30, sx, sy));
    EXPECT_EQ(r, (YRect{2, 5, 10, 8}));
    EXPECT_EQ(sx, 2);
    // A negative source offset moves the target edge inward.
    r = YRect{4, 4, 12, 12};
    sx = -3, sy = -1;
    // Left becomes 4 + 3 = 7 and top 4 + 1 = 5; the 5 x 5 mask then ends at 7 + 4 = 11 and 5 + 4 =
    // 9, short of the requested 12.
    EXPECT_FALSE(target.ClipAlphaMaskBlit(r, 5, 5, sx, sy));
    EXPECT_EQ(r, (YRect{7, 5, 11, 9}));
    EXPECT_EQ(sx, 0);
    EXPECT_EQ(sy, 0);
    // Past the source's right edge: nothing.
    r = YRect{4, 4, 12, 12};
    sx = 5, sy = 0;
    EXPECT_TRUE(target.ClipAlphaMaskBlit(r, 5, 5, sx, sy));
    r = YRect{5, 5, 4, 8};
    sx = sy = 0;
    EXPECT_TRUE(target.ClipAlphaMaskBlit(r, 5, 5, sx, sy));
}

TEST(YBitmapModel, AlignRect)
{
    const YRect box{10, 20, 29, 29}; // 20 x 10
    // With both near-edge flags the box comes back unchanged, not shrunk to the 5 x 3 content; the
    // other cases return a rectangle of the content's size.
    EXPECT_EQ(YAlignRect(1 | 4, box, 5, 3), box);
    // Right and bottom aligned: the far edges stay.
    EXPECT_EQ(YAlignRect(2 | 8, box, 5, 3), (YRect{25, 27, 29, 29}));
    // Centred: left + (right - width - left + 1) / 2, truncating toward zero.
    EXPECT_EQ(YAlignRect(0, box, 5, 3), (YRect{17, 23, 21, 25}));
    // Content wider than the box: (29 - 25 - 10 + 1) / 2 = -2 (toward zero).
    EXPECT_EQ(YAlignRect(0, box, 25, 10), (YRect{8, 20, 32, 29}));
}

TEST(YBitmapModel, CopyFromSystemBitmap)
{
    std::unique_ptr<YSysBitmap> system(YCreateSysBitmap(3, 2, 32));
    ASSERT_NE(system, nullptr);
    auto* bits = static_cast<uint32_t*>(system->Bits());
    for (int32_t i = 0; i < 6; ++i)
        bits[i] = 0x00102030u + static_cast<uint32_t>(i);
    YBitmap image;
    ASSERT_TRUE(image.CopyFromSystemBitmap(system.get()));
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.SystemBitmap(), nullptr);
    // No pixel had alpha: all become opaque.
    EXPECT_EQ(image.GetPixel(2, 1), 0xFF102035u);
    // One pixel with alpha is enough to make the alpha channel count: pixel (0, 0) now keeps alpha
    // 0 instead of being forced opaque.
    bits[4] = 0x01000000u;
    ASSERT_TRUE(image.CopyFromSystemBitmap(system.get()));
    EXPECT_EQ(image.GetPixel(0, 0), 0x00102030u);
    EXPECT_EQ(image.GetPixel(1, 1), 0x01000000u);
    // A null source also empties the image, so the earlier pixels are gone after the failed call.
    EXPECT_FALSE(image.CopyFromSystemBitmap(nullptr));
    EXPECT_EQ(image.Width(), 0);
}
