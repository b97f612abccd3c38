/*
 * Checks font listing, loading, sizing, glyph caching, text measuring and drawing against DejaVu
 * font files from one bundled folder. The helpers turn strings into std::string for comparison,
 * build paths into that folder, and turn a raised YException into its message and code, so that
 * failures are compared like ordinary values. List tests scan the folder into a fresh list, while
 * one test goes through the process-wide search. Font tests load a face first and set a size next,
 * because a font without a face refuses a size. Tests that write files work in a scratch folder,
 * which they clear before use and delete at the end.
 */
#include "framework/graphics/YFont.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YFontList.h"
#include "framework/io/YStdFileStream.h"

#include "tests/framework/graphics/YImageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using YImageTest::BundledFontFolder;

// Keeps just the low byte of a unit, so 0x5B57 would come out as 'W' (0x57). Use it on strings
// that are expected to be ASCII.
std::string Text(const YString& s)
{
    std::string out;
    for (int32_t i = 0; i < s.Length(); ++i)
        out += static_cast<char>(s.UnitAt(i));
    return out;
}

bool EndsWith(const YString& path, const char* tail)
{
    const std::string p = Text(path), t = tail;
    // The length test has to come first: with a path shorter than the tail, the unsigned
    // subtraction would wrap and compare would throw std::out_of_range.
    return p.size() >= t.size() && p.compare(p.size() - t.size(), t.size(), t) == 0;
}

// Joins the path without looking for the file, which is what lets FaceCreationErrors ask for a
// font that does not exist.
YString FontFile(const char* name)
{
    return YJoinPath(BundledFontFolder(), name);
}

// The bundled folder joins the process's font search once.
void UseBundledFonts()
{
    static bool added = false;
    if (!added) {
        YFontList::AddFolder(BundledFontFolder());
        added = true;
    }
}

YFontList BundledList()
{
    YFontList list;
    list.ScanFolder(BundledFontFolder());
    return list;
}

// Passes one value as both height and width. Negative values are pixel sizes and positive ones
// points, so the default asks for 16 x 16 pixels.
void LoadSans(YFont& font, const char* file = "DejaVuSans.ttf", double size = -16)
{
    font.LoadFromDescriptor(YFontDescriptor(FontFile(file)));
    font.SetSize(size, size);
}

// Catches YException alone; another exception type passes through and fails the test. When nothing
// is raised, the code stays as the caller set it and the marker text at the end is returned, so an
// expected message cannot match by accident.
std::string CatchMessage(auto&& body, uint32_t* code = nullptr)
{
    try {
        body();
    } catch (const YException& e) {
        if (code)
            *code = e.Code();
        return Text(e.Message());
    }
    return "(nothing raised)";
}

} // namespace

TEST(YFontList, NamesAndOrderOfTheBundledFaces)
{
    const YFontList list = BundledList();
    // ASSERT rather than EXPECT, since the loop below reads entries 0 to 3 and must not run on a
    // shorter list.
    ASSERT_EQ(list.Count(), 4);
    // Regular keeps the plain family name; style names other than regular,
    // italic and bold are appended; fewer style flags sort first.
    struct Expected
    {
        const char* family;
        uint8_t style;
        const char* file;
    };
    const Expected expected[] = {
        {"DejaVu Sans", 0, "DejaVuSans.ttf"},
        {"DejaVu Sans", YFontDescriptor::Bold, "DejaVuSans-Bold.ttf"},
        {"DejaVu Sans Bold Oblique", YFontDescriptor::Bold | YFontDescriptor::Italic, "DejaVuSans-BoldOblique.ttf"},
        {"DejaVu Sans Oblique", YFontDescriptor::Italic, "DejaVuSans-Oblique.ttf"},
    };
    for (int32_t i = 0; i < 4; ++i) {
        // Adds the entry's index to a failure message, because the checks in the loop look the
        // same for all four faces.
        SCOPED_TRACE(i);
        EXPECT_EQ(Text(list.At(i).GetFamily()), expected[i].family);
        EXPECT_EQ(list.At(i).GetStyle(), expected[i].style);
        EXPECT_TRUE(EndsWith(list.At(i).GetPath(), expected[i].file));
    }
}

TEST(YFontList, RegularSortsBeforeBoldWhateverTheFileOrder)
{
    YFontList list;
    list.Add(YFontDescriptor("b.ttf", "Zeta", YFontDescriptor::Bold));
    list.Add(YFontDescriptor("bi.ttf", "Alpha", YFontDescriptor::Bold | YFontDescriptor::Italic));
    list.Add(YFontDescriptor("r.ttf", "zeta", 0));
    list.Add(YFontDescriptor("i.ttf", "Alpha", YFontDescriptor::Italic));
    // The entries go in with bold ahead of regular and bold italic ahead of italic, so Sort has to
    // swap both pairs. "Zeta" and "zeta" must count as one family: a case-sensitive order would
    // put "Zeta" first, and with it b.ttf before r.ttf.
    list.Sort();
    EXPECT_EQ(Text(list.At(0).GetPath()), "i.ttf");
    EXPECT_EQ(Text(list.At(1).GetPath()), "bi.ttf");
    EXPECT_EQ(Text(list.At(2).GetPath()), "r.ttf");
    EXPECT_EQ(Text(list.At(3).GetPath()), "b.ttf");
}

TEST(YFontList, FindByFamilyAndStyle)
{
    const YFontList list = BundledList();
    // The family's first entry is entry 0 of the list.
    EXPECT_TRUE(EndsWith(list.Find("DejaVu Sans", false, false, false).GetPath(), "DejaVuSans.ttf"));
    // Lower case on purpose: the family name is matched without regard to case.
    EXPECT_TRUE(EndsWith(list.Find("dejavu sans", true, false, false).GetPath(), "DejaVuSans-Bold.ttf"));
    // A missing italic: with any style the regular face, else an error.
    EXPECT_TRUE(EndsWith(list.Find("DejaVu Sans", false, true, true).GetPath(), "DejaVuSans.ttf"));
    // Starts at a value the error does not carry, so that the 0 checked below must have been
    // written by the catch.
    uint32_t code = 99;
    EXPECT_EQ(CatchMessage([&] { list.Find("DejaVu Sans", false, true, false); }, &code),
              "Font DejaVu Sans was not found in the system with correct styles.");
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(CatchMessage([&] { list.Find("No Such Family", false, false, true); }, &code),
              "Font No Such Family was not found in the system.");
    EXPECT_EQ(code, 0u);
    // The oblique face is listed under its full name, which is why asking "DejaVu Sans" for italic
    // failed above and asking by this name succeeds.
    EXPECT_TRUE(EndsWith(list.Find("DejaVu Sans Oblique", false, true, false).GetPath(), "DejaVuSans-Oblique.ttf"));
}

TEST(YFontList, ProcessListIncludesTheBundledFolder)
{
    UseBundledFonts();
    const YFontDescriptor& bold = FindFont("DejaVu Sans", true, false, false);
    EXPECT_EQ(Text(bold.GetFamily()), "DejaVu Sans");
    EXPECT_TRUE(bold.IsBold());
    EXPECT_FALSE(bold.IsItalic());

    YFont font;
    // The last argument accepts any style. No italic is listed under this family, so the regular
    // face is loaded and the font supplies the slant itself, reporting italic although the file is
    // upright.
    font.Load("DejaVu Sans", false, true, true);
    EXPECT_TRUE(font.HasFace());
    EXPECT_TRUE(font.IsItalic()); // synthesised
    EXPECT_FALSE(font.IsBold());
}

TEST(YFontList, FilesThatAreNoFontsAreSkipped)
{
    const YString folder = YJoinPath(YImageTest::ScratchFolder(), "mixed-fonts");
    // An earlier run that stopped halfway may have left files here, and they would change the
    // count checked below.
    if (YDirectoryExists(folder))
        YDeleteTree(folder, false);
    YCreatePath(folder);
    YCopyFile(FontFile("DejaVuSans-Bold.ttf"), YJoinPath(folder, "a.ttf"));
    // A text file under a .ttf name: the scan has to judge it by its contents, as the extension
    // looks right.
    YCopyFile(FontFile("LICENSE-DejaVu.txt"), YJoinPath(folder, "b.ttf"));
    YFontList list;
    list.ScanFolder(folder);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.At(0).IsBold());
    YDeleteTree(folder, false);
}

TEST(YFont, LoadsFromAFolderWithNonAsciiName)
{
    // "Schriften-äöü-字体": the path reaches the file system unnarrowed.
    YString name = "Schriften-";
    // Numeric values keep the name independent of the source file's encoding. The last two units
    // do not fit into 8 bits, so a path narrowed on the way would name another folder.
    const char16_t wide[] = {0x00E4, 0x00F6, 0x00FC, u'-', 0x5B57, 0x4F53};
    name.AppendUnits(wide, 6);
    const YString folder = YJoinPath(YImageTest::ScratchFolder(), name);
    if (YDirectoryExists(folder))
        YDeleteTree(folder, false);
    YCreatePath(folder);
    const YString path = YJoinPath(folder, "Sans.ttf");
    YCopyFile(FontFile("DejaVuSans.ttf"), path);

    YFont font;
    font.LoadFromDescriptor(YFontDescriptor(path));
    EXPECT_TRUE(font.HasFace());
    EXPECT_EQ(Text(font.GetFamily()), "DejaVu Sans");
    font.SetSize(-16, -16);
    EXPECT_GT(font.GetGlyph(u'A').advanceX, 0);

    // The scan opens files by paths it builds itself, so it is checked separately from the direct
    // load above.
    YFontList list;
    list.ScanFolder(folder);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(Text(list.At(0).GetFamily()), "DejaVu Sans");
    // Closed before the folder is deleted, so that a file still held by the face cannot stand in
    // the way.
    font.Close();
    YDeleteTree(folder, false);
}

// Two messages share code 256: "Unknown" for a file that can be read but is no font, "Invalid" for
// a file that is missing. The same font object is used throughout, so it also has to stay usable
// and without a face after a failed load.
TEST(YFont, FaceCreationErrors)
{
    YFont font;
    uint32_t code = 0;
    EXPECT_EQ(CatchMessage([&] { font.LoadFromDescriptor(YFontDescriptor(FontFile("LICENSE-DejaVu.txt"))); }, &code),
              "Invalid file contents. Unknown font file format.");
    EXPECT_EQ(code, 256u);
    EXPECT_FALSE(font.HasFace());
    EXPECT_EQ(CatchMessage([&] { font.LoadFromDescriptor(YFontDescriptor(FontFile("missing.ttf"))); }, &code),
              "Invalid file contents. Invalid font file format.");
    EXPECT_EQ(code, 256u);
    EXPECT_FALSE(font.HasFace());

    // A truncated font in memory.
    YStdFileStream file(FontFile("DejaVuSans.ttf"), YStdFileStream::ReadFlag);
    // 64 bytes hold the 12-byte header and three whole 16-byte table entries, but no table data.
    // The start looks like a font, so the load fails later than it does for the text file. Which
    // message results is left open.
    std::vector<uint8_t> data(64);
    ASSERT_EQ(file.Read(data.data(), 64), 64);
    EXPECT_NE(CatchMessage([&] { font.LoadFromMemory(data.data(), 64); }, &code), "(nothing raised)");
    EXPECT_EQ(code, 256u);
    EXPECT_FALSE(font.HasFace());
}

TEST(YFont, LoadFromMemoryRendersAsFromTheFile)
{
    YStdFileStream file(FontFile("DejaVuSans.ttf"), YStdFileStream::ReadFlag);
    // Declared before the fonts and therefore destroyed after them, so the bytes stay valid for as
    // long as the face could refer to them.
    std::vector<uint8_t> data(static_cast<size_t>(file.GetSize()));
    ASSERT_EQ(file.Read(data.data(), static_cast<int32_t>(data.size())), static_cast<int32_t>(data.size()));
    YFont fromMemory, fromFile;
    fromMemory.LoadFromMemory(data.data(), static_cast<int32_t>(data.size()));
    fromMemory.SetSize(-20, -20);
    LoadSans(fromFile, "DejaVuSans.ttf", -20);
    EXPECT_EQ(Text(fromMemory.GetFamily()), "DejaVu Sans");
    // A font from memory has no file behind it, so its path is empty.
    EXPECT_TRUE(fromMemory.GetPath().IsEmpty());
    for (char16_t c : {u'A', u'g', u'W', u'1'}) {
        const YGlyph& a = fromMemory.GetGlyph(c);
        const YGlyph& b = fromFile.GetGlyph(c);
        EXPECT_EQ(a.advanceX, b.advanceX);
        EXPECT_EQ(a.topOffset, b.topOffset);
        // Stops before the masks are dereferenced below, as a glyph without ink has a null mask.
        ASSERT_TRUE(a.mask && b.mask);
        EXPECT_EQ(a.mask->Width(), b.mask->Width());
        EXPECT_EQ(a.mask->Height(), b.mask->Height());
    }
}

TEST(YFont, SetSizeModesAndMetrics)
{
    YFont points, pixels, narrow;
    // Points at 72 dots per inch equal pixels; width 0 means as high.
    LoadSans(points);
    // The first argument is the height, the second the width. 12 points at 72 dots per inch are 12
    // * 72 / 72 = 12 pixels, the size the other font asks for directly.
    points.SetSize(12, 0);
    LoadSans(pixels);
    pixels.SetSize(-12, -12);
    EXPECT_EQ(points.Ascent(), pixels.Ascent());
    EXPECT_EQ(points.LineHeight(), pixels.LineHeight());
    EXPECT_EQ(points.GetGlyph(u'W').advanceX, pixels.GetGlyph(u'W').advanceX);
    // The requested size comes back as it was passed: the width stays 0 and is not replaced by the
    // height it stands for.
    EXPECT_EQ(points.RequestedHeight(), 12.0);
    EXPECT_EQ(points.RequestedWidth(), 0.0);

    // Pixel sizes of 7 wide and 14 high: as tall as 14 x 14, about half as wide.
    LoadSans(narrow);
    narrow.SetSize(-14, -7);
    pixels.SetSize(-14, -14);
    EXPECT_EQ(narrow.Ascent(), pixels.Ascent());
    // Whole-number form of "less than two thirds as wide", which leaves room for rounding. If the
    // square size gave an advance of 14, the narrow one could be at most 9, as 9 * 3 = 27 is below
    // 28.
    EXPECT_LT(narrow.GetGlyph(u'W').advanceX * 3, pixels.GetGlyph(u'W').advanceX * 2);

    EXPECT_GT(pixels.Ascent(), 0);
    EXPECT_GT(pixels.Descent(), 0);
    // At least, not equal: a face may ask for extra space between lines.
    EXPECT_GE(pixels.LineHeight(), pixels.Ascent() + pixels.Descent());
}

TEST(YFont, SizesThatAreRefused)
{
    YFont empty;
    EXPECT_EQ(CatchMessage([&] { empty.SetSize(12, 12); }), "Unable to accept required font size.");
    YFont font;
    LoadSans(font, "DejaVuSans.ttf", -16);
    const int32_t ascent = font.Ascent();
    // Puts a glyph into the cache, so that the count of 0 at the end shows the cache was really
    // emptied.
    font.GetGlyph(u'A');
    // A height in pixels and a width in points cannot be mixed, so differing signs are refused.
    EXPECT_EQ(CatchMessage([&] { font.SetSize(-12, 5); }), "Unable to accept required font size.");
    EXPECT_EQ(CatchMessage([&] { font.SetSize(-1e12, -1e12); }), "Unable to accept required font size.");
    // A refused size leaves the old metrics in place but still empties the glyph cache. References
    // taken from GetGlyph before a SetSize must therefore not be used after it, even if the call
    // raises.
    EXPECT_EQ(font.Ascent(), ascent);
    EXPECT_EQ(font.CachedGlyphCount(), 0);
}

TEST(YFont, GlyphCache)
{
    YFont font;
    LoadSans(font);
    const YGlyph& a = font.GetGlyph(u'A');
    // Compares addresses: a second request returns the cached record itself, not an equal one.
    EXPECT_EQ(&font.GetGlyph(u'A'), &a);
    EXPECT_EQ(font.CachedGlyphCount(), 1);
    // Same bucket (codes 64 apart), different glyphs.
    const YGlyph& other = font.GetGlyph(static_cast<char16_t>(u'A' + 64));
    EXPECT_NE(&other, &a);
    EXPECT_EQ(font.CachedGlyphCount(), 2);
    for (char16_t c = 32; c < 400; ++c)
        font.GetGlyph(c);
    // Codes 32 to 399 make 368 glyphs. 'A' (65) and the code 64 above it (129) lie in that range
    // and were cached before, so they must not be counted twice.
    EXPECT_EQ(font.CachedGlyphCount(), 400 - 32);
    // The reference was taken before hundreds of glyphs were added. Reading it here relies on
    // cached records staying where they are while the cache grows.
    EXPECT_EQ(font.GetGlyph(u'A').advanceX, a.advanceX);
    font.SetSize(-30, -30);
    EXPECT_EQ(font.CachedGlyphCount(), 0);
    EXPECT_GT(font.GetGlyph(u'A').advanceX, 0);
}

TEST(YFont, GlyphRecords)
{
    YFont font;
    LoadSans(font, "DejaVuSans.ttf", -24);
    const YGlyph& h = font.GetGlyph(u'H');
    EXPECT_EQ(h.rendered, 1);
    ASSERT_NE(h.mask, nullptr);
    // A letter on the baseline: the mask ends at the baseline (ascent).
    EXPECT_NEAR(h.topOffset + h.mask->Height(), font.Ascent(), 1);
    // Offsets count downwards from the top of the line, so a positive one leaves space above the
    // letter.
    EXPECT_GT(h.topOffset, 0);
    int32_t full = 0;
    for (int32_t y = 0; y < h.mask->Height(); ++y)
        for (int32_t x = 0; x < h.mask->Width(); ++x)
            full += h.mask->GetCoverage(x, y) == 255 ? 1 : 0;
    // More fully covered pixels than rows means more than one per row on average, which a single
    // one-pixel stem could not give.
    EXPECT_GT(full, h.mask->Height()); // two solid stems

    const YGlyph& g = font.GetGlyph(u'g');
    ASSERT_NE(g.mask, nullptr);
    EXPECT_GT(g.topOffset + g.mask->Height(), font.Ascent()); // the descender

    const YGlyph& blank = font.GetGlyph(u' ');
    EXPECT_EQ(blank.mask, nullptr);
    EXPECT_GT(blank.advanceX, 0);
    // The blank counts as rendered although it has no mask, so a null mask alone does not mean
    // that rendering is still to come.
    EXPECT_EQ(blank.rendered, 1);
}

TEST(YFont, SyntheticStyles)
{
    YFont regular, bold, italic, realBold;
    LoadSans(regular);
    LoadSans(bold);
    bold.SetStyle(true, false);
    LoadSans(italic);
    italic.SetStyle(false, true);
    EXPECT_TRUE(bold.IsBold());
    EXPECT_TRUE(italic.IsItalic());
    const int32_t m = regular.GetGlyph(u'm').advanceX;
    // Synthetic bold widens the advance by a quarter, give or take one pixel of rounding: 16 would
    // become 20. Synthetic italic leaves the advance alone and shows in the mask instead.
    EXPECT_NEAR(bold.GetGlyph(u'm').advanceX, m * 1.25, 1.0);
    EXPECT_EQ(italic.GetGlyph(u'm').advanceX, m);
    ASSERT_TRUE(regular.GetGlyph(u'l').mask && italic.GetGlyph(u'l').mask);
    // 'l' is a plain upright stroke, so slanting it widens its mask clearly.
    EXPECT_GT(italic.GetGlyph(u'l').mask->Width(), regular.GetGlyph(u'l').mask->Width() + 2);

    // A face that already is bold is not widened again.
    LoadSans(realBold, "DejaVuSans-Bold.ttf");
    const int32_t before = realBold.GetGlyph(u'm').advanceX;
    realBold.SetStyle(true, false);
    // Setting the same size again empties the glyph cache, so the glyph below is made anew with
    // the style applied. The earlier advance was copied, not kept as a reference.
    realBold.SetSize(-16, -16);
    EXPECT_EQ(realBold.GetGlyph(u'm').advanceX, before);
}

TEST(YFont, TextWidthAndFitting)
{
    YFont font;
    LoadSans(font);
    font.SetCharSpacing(2);
    // The spacing is added after every character, the last one included, so the expected widths
    // are plain sums.
    const int32_t a = font.GetGlyph(u'a').advanceX + 2, b = font.GetGlyph(u'b').advanceX + 2;
    const int32_t blank = font.GetGlyph(u' ').advanceX + 2, c = font.GetGlyph(u'c').advanceX + 2;
    EXPECT_EQ(font.GetTextWidth(""), 0);
    EXPECT_EQ(font.GetTextWidth("a"), a);
    EXPECT_EQ(font.GetTextWidth("ab c"), a + b + blank + c);

    int32_t used = -1;
    // Room for "ab c": the line breaks after the blank.
    EXPECT_EQ(font.GetFittingLength("ab cd", a + b + blank + c, used), 3);
    EXPECT_EQ(used, a + b);
    // No blank: the letters that fit.
    EXPECT_EQ(font.GetFittingLength("abcd", a + b + c, used), 3);
    EXPECT_EQ(used, a + b + c);
    // Everything fits.
    EXPECT_EQ(font.GetFittingLength("ab", 1000, used), 2);
    EXPECT_EQ(used, a + b);
    // A line feed ends the line and is counted.
    EXPECT_EQ(font.GetFittingLength("ab\ncd", 1000, used), 3);
    EXPECT_EQ(used, a + b);
    // From a start on: counted from there, the break after the blank.
    EXPECT_EQ(font.GetFittingLength("ab cd", a + b + blank + c, used, 3), 2);
    EXPECT_EQ(used, c + font.GetGlyph(u'd').advanceX + 2);
    EXPECT_EQ(font.GetFittingLength("xab cd", a + b + blank + c, used, 1), 3);
    EXPECT_EQ(used, a + b);

    int32_t width = 0, height = 0;
    YFont::MeasureText("ab\nabc", font, width, height);
    // The width is that of the widest line, here the second; the height counts both lines.
    EXPECT_EQ(width, a + b + c);
    EXPECT_EQ(height, 2 * font.LineHeight());

    // Unlike GetFittingLength, this count stops before the line feed and gives 2 instead of 3. It
    // also does not go back to a blank.
    EXPECT_EQ(font.GetFittingCharCount("ab\ncd", 1000, used), 2);
    EXPECT_EQ(used, a + b);
    EXPECT_EQ(font.GetFittingCharCount("abcd", a + b + c - 1, used), 2);
    EXPECT_EQ(used, a + b);
    // Control characters other than tab add nothing.
    EXPECT_EQ(font.GetFittingCharCount(YString("a\x01" "b"), 1000, used), 3);
    EXPECT_EQ(used, a + b);
}

TEST(YFont, DrawsTextThroughTheRasteriser)
{
    YFont font;
    LoadSans(font, "DejaVuSans.ttf", -20);
    YBitmap bitmap(120, 40);
    // Cleared to 0 so that a pixel with another value must come from the text, which is drawn in
    // opaque black.
    bitmap.Fill(0);
    bitmap.TextOut<YColorOp::Copy>(10, 5, 109, 34, "HI", font, 0, 0xFF000000u);
    int32_t painted = 0, outside = 0;
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 120; ++x) {
            if (bitmap.GetPixel(x, y) != 0) {
                ++painted;
                // The right and bottom edges of the rectangle, 109 and 34, still belong to it.
                outside += (x < 10 || y < 5 || x > 109 || y > 34) ? 1 : 0;
            }
        }
    }
    EXPECT_GT(painted, 40);
    EXPECT_EQ(outside, 0);
    // The ink starts where the 'H' glyph's mask is placed: its left offset
    // from the pen; its top lies inside the line, above the baseline.
    const YGlyph& h = font.GetGlyph(u'H');
    // -1 means not found yet. The breaks below leave just the inner loops; the outer ones end
    // through their own conditions once a value is set.
    int32_t firstColumn = -1, firstRow = -1;
    for (int32_t x = 0; x < 120 && firstColumn < 0; ++x)
        for (int32_t y = 0; y < 40; ++y)
            if (bitmap.GetPixel(x, y) != 0) {
                firstColumn = x;
                break;
            }
    for (int32_t y = 0; y < 40 && firstRow < 0; ++y)
        for (int32_t x = 0; x < 120; ++x)
            if (bitmap.GetPixel(x, y) != 0) {
                firstRow = y;
                break;
            }
    EXPECT_EQ(firstColumn, 10 + h.left);
    EXPECT_GE(firstRow, 5);
    // The ink has to begin more than four rows above the baseline. With an ascent of 19, the first
    // row may be at most 19, while the baseline is at 24.
    EXPECT_LT(firstRow, 5 + font.Ascent() - 4);
}

TEST(YFont, GlyphsBeyondTheBoundAreNotRendered)
{
    // A font whose outlines span thousands of ems at 12 pixels (found by the
    // font fuzz target: rendering it took minutes).
    YStdFileStream file(YString::YStringCopy8Bit((YImageTest::RepositoryRoot() + "/tests/fuzz/corpus/fontfile/huge-glyph-timeout").c_str()),
                        YStdFileStream::ReadFlag);
    std::vector<uint8_t> data(static_cast<size_t>(file.GetSize()));
    ASSERT_EQ(file.Read(data.data(), static_cast<int32_t>(data.size())), static_cast<int32_t>(data.size()));
    YFont font;
    font.LoadFromMemory(data.data(), static_cast<int32_t>(data.size()));
    font.SetSize(12.0, 0.0);
    // The bound grows with the size: 12 * 16 + 256 = 448 pixels for a mask's width and height.
    EXPECT_EQ(font.GlyphExtentLimit(), 12 * 16 + 256);
    for (char16_t c = 0; c < 0x80; ++c) {
        const YGlyph& glyph = font.GetGlyph(c);
        // A missing mask is accepted here, as a glyph may be blank or too large to render. The
        // font itself loads without an error; the bound applies glyph by glyph.
        if (glyph.mask != nullptr) {
            EXPECT_LE(glyph.mask->Width(), font.GlyphExtentLimit()) << static_cast<int>(c);
            EXPECT_LE(glyph.mask->Height(), font.GlyphExtentLimit()) << static_cast<int>(c);
        }
    }
    // Real glyphs stay far inside the bound, at any size.
    YFont sans;
    LoadSans(sans, "DejaVuSans.ttf", -200);
    for (char16_t c : {u'A', u'g', u'W', u'\u00C5'}) {
        const YGlyph& glyph = sans.GetGlyph(c);
        ASSERT_NE(glyph.mask, nullptr) << static_cast<int>(c);
        EXPECT_GT(glyph.advanceX, 0);
    }
}
