/*
 * Tests the YSTML markup document from parsing to painting. The parser tests feed text to SetText
 * and inspect the tree of paragraphs, table rows and other items it leaves in children, mostly
 * through Shape and Text, which reduce the tree to strings. The layout tests share a fixture that
 * loads a style with real fonts and hands out drawers, without a bitmap for measuring and with one
 * for painting. Several of them push sizes to the ends of the integer range to show that values
 * are already held when parsed and that later sums stay in range. Tests of single items use a
 * call-recording drawer instead of pixels.
 */
#include "tests/framework/styles/YStyleDocumentSupport.h"
#include "tests/framework/styles/YStyleTestSupport.h"

#include "framework/core/YException.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YSTML.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Gives null for an item of another type, which lets Shape try one type after the other. The item
// stays owned by its unique_ptr, so the pointer is good only while the document keeps that item.
template <class Item>
Item* As(const std::unique_ptr<YSTMLItem>& item)
{
    return dynamic_cast<Item*>(item.get());
}

// An embedded object shows as [obj] instead of its run's text, so a paragraph with an image can
// still be compared as a string.
std::string Text(const YSTMLParagraph& paragraph)
{
    std::string text;
    for (const YSTMLRun& run : paragraph.runs)
        text += run.object != nullptr ? std::string("[obj]") : YAscii(run.text);
    return text;
}

// The document's top-level items as letters: P paragraph, L line, R
// rectangle, I indicator, T table row.
std::string Shape(const YSTMLContainer& container)
{
    // An item of none of the five types adds no letter, so the string can be shorter than the list
    // of children.
    std::string shape;
    for (const auto& item : container.children)
    {
        if (As<YSTMLParagraph>(item))
            shape += 'P';
        else if (As<YSTMLLine>(item))
            shape += 'L';
        else if (As<YSTMLRectangle>(item))
            shape += 'R';
        else if (As<YSTMLIndicator>(item))
            shape += 'I';
        else if (As<YSTMLTableRow>(item))
            shape += 'T';
    }
    return shape;
}

TEST(YSTMLParserTest, ParagraphsRunsAndBlocks)
{
    struct Case
    {
        const char* markup;
        const char* shape;
        std::vector<std::string> texts;
    };
    // A line splits the text into two paragraphs, but a rectangle does not: the text after it goes
    // on in the paragraph before it, hence "PR" with "TextMore". Blanks at the start of a
    // paragraph are dropped and inner ones kept. An unknown tag vanishes while its content stays,
    // and markup without any text still makes one empty paragraph.
    const Case cases[] = {
        {"<p><b>Name</b><p>Description", "PP", {"Name", "Description"}},
        {"<center>Title</center>More", "PP", {"Title", "More"}},
        {"Text<hline>More", "PLP", {"Text", "More"}},
        {"Text<rectangle>More", "PR", {"TextMore"}},
        {"Level<indicator value=0.5>", "PI", {"Level"}},
        {"<p>   a b", "P", {"a b"}},
        {"&lt;word&gt; one&#10;two", "P", {"<word> one\ntwo"}},
        {"<unknown>kept</unknown>", "P", {"kept"}},
        {"</p><b>", "P", {""}},
    };
    for (const Case& c : cases)
    {
        YSTML document;
        document.SetText(c.markup);
        EXPECT_EQ(Shape(document), c.shape) << c.markup;
        std::vector<std::string> texts;
        // Only paragraphs at the top level are collected, in document order, so the comparison
        // also fails when there is one too many or too few.
        for (const auto& item : document.children)
            if (YSTMLParagraph* paragraph = As<YSTMLParagraph>(item))
                texts.push_back(Text(*paragraph));
        EXPECT_EQ(texts, c.texts) << c.markup;
    }

    YSTML document;
    document.SetText("<p><b>Name</b><p>Description");
    YSTMLParagraph& name = *As<YSTMLParagraph>(document.children[0]);
    // A paragraph opened by a plain p is justified.
    EXPECT_EQ(name.flags & YSTMLParagraph::AlignmentMask, YSTMLParagraph::AlignJustify);
    ASSERT_FALSE(name.runs.empty());
    EXPECT_EQ(name.runs.front().font, YStdFontBold);
    // A font of -1 means that the markup has none in force, here because the bold was ended before
    // the second paragraph.
    EXPECT_EQ(As<YSTMLParagraph>(document.children[1])->runs.back().font, -1);

    YSTML centred;
    centred.SetText("<center>Title</center>More");
    // The end tag of center closes the paragraph but not the alignment: the text after it starts a
    // new paragraph that is centred as well.
    EXPECT_EQ(As<YSTMLParagraph>(centred.children[1])->flags & 3, YSTMLParagraph::AlignCenter);
}

TEST(YSTMLParserTest, FontColourAndInverseStacks)
{
    YSTML document;
    // Ends are not matched to starts: the last pushed entry goes.
    document.SetText("<b><i>x</b>y<cred>r</cred><ci>v</ci></b></b>n");
    const YSTMLParagraph& paragraph = *As<YSTMLParagraph>(document.children[0]);
    struct Expected
    {
        const char* text;
        int32_t font, colour;
        uint8_t inverse;
    };
    // Traced through the stack: b then i puts italic on top, so x is italic. The first b end
    // removes the italic and y is bold. The colour and inverse tags keep stacks of their own, so r
    // and v stay bold. The next b end removes the bold, and the last one finds nothing to remove
    // and is ignored, which leaves n with no font.
    const Expected expected[] = {{"x", YStdFontItalic, -1, 0}, {"y", YStdFontBold, -1, 0}, {"r", YStdFontBold, YStdColorRed, 0},
                                 {"v", YStdFontBold, -1, 1},   {"n", -1, -1, 0}};
    ASSERT_EQ(paragraph.runs.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(YAscii(paragraph.runs[i].text), expected[i].text) << i;
        EXPECT_EQ(paragraph.runs[i].font, expected[i].font) << i;
        EXPECT_EQ(paragraph.runs[i].colour, expected[i].colour) << i;
        EXPECT_EQ(paragraph.runs[i].inverse, expected[i].inverse) << i;
    }
}

TEST(YSTMLParserTest, TagSetsExpandAndEnd)
{
    YSTML document;
    // Using range replays the two tags stored for it, and its end takes both back, so C has
    // neither the colour nor the font. The definition itself adds no run, which is why there are
    // exactly three.
    document.SetText("<tagset name=\"range\"><cgreen><b></tagset>A<range>B</range>C");
    const YSTMLParagraph& paragraph = *As<YSTMLParagraph>(document.children[0]);
    ASSERT_EQ(paragraph.runs.size(), 3u);
    EXPECT_EQ(paragraph.runs[0].colour, -1);
    EXPECT_EQ(paragraph.runs[1].colour, YStdColorGreen);
    EXPECT_EQ(paragraph.runs[1].font, YStdFontBold);
    EXPECT_EQ(YAscii(paragraph.runs[2].text), "C");
    EXPECT_EQ(paragraph.runs[2].colour, -1);
    EXPECT_EQ(paragraph.runs[2].font, -1);

    // Sets that reach themselves stop at a bounded depth.
    YSTML looping;
    // Here a contains itself, and c reaches that loop through a. Getting back from SetText is the
    // main check; the text still forms a single paragraph.
    looping.SetText("<tagset name=a><b><a></tagset><tagset name=c><c><a></tagset>x<a>y<c>z");
    EXPECT_EQ(Shape(looping), "P");

    // A set that names another several times stops at a bounded count of
    // expansions in all (unbounded, this one replays some 3^16 elements),
    // and the text after it is read as usual.
    YSTML exploding;
    // Each x would replay three more and a line. The set y is defined and used only after the
    // expansion was cut short, to show that reading goes on normally from there.
    exploding.SetText("<tagset name=x><x><x><x><hline></tagset>a<x><tagset name=y><b></tagset><y>b");
    const std::string shape = Shape(exploding);
    ASSERT_GE(shape.size(), 3u);
    EXPECT_EQ(shape.front(), 'P');
    EXPECT_EQ(shape.back(), 'P');
    // The lines that the replays leave behind must not outnumber the allowed expansions.
    EXPECT_LE(static_cast<int32_t>(shape.size()), YSTML::MaxTagSetExpansions);
    const YSTMLParagraph& last = *As<YSTMLParagraph>(exploding.children.back());
    ASSERT_FALSE(last.runs.empty());
    EXPECT_EQ(YAscii(last.runs.back().text), "b");
}

TEST(YSTMLParserTest, TablesAndLists)
{
    YSTML document;
    // The cells and the bold are left open on purpose: the row's end closes them all, and the text
    // after it lands in a paragraph outside the table.
    document.SetText("<tr><td autosize=1><img number=0><td><b>Title</tr>after");
    ASSERT_EQ(Shape(document), "TP");
    const YSTMLTableRow& row = *As<YSTMLTableRow>(document.children[0]);
    ASSERT_EQ(row.cells.size(), 2u);
    EXPECT_EQ(row.cells[0]->autosize, 1);
    const YSTMLParagraph& imageCell = *As<YSTMLParagraph>(row.cells[0]->children[0]);
    // An image in running text is no item of its own but the object of a run, so it has to be
    // looked up through the paragraph's runs.
    const YSTMLImage* image = dynamic_cast<const YSTMLImage*>(imageCell.runs[0].object.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->key, 0);
    EXPECT_EQ(image->source, YSTMLImage::Table);
    EXPECT_EQ(As<YSTMLParagraph>(row.cells[1]->children[0])->runs.back().font, YStdFontBold);

    YSTML hidden;
    // The word between the two cells must not join the text of the first one, and an alignment
    // name that is not known reads as Top.
    hidden.SetText("<tr><td>a</td>hidden<td valign=nowhere>b");
    const YSTMLTableRow& cells = *As<YSTMLTableRow>(hidden.children[0]);
    ASSERT_EQ(cells.cells.size(), 2u);
    EXPECT_EQ(Text(*As<YSTMLParagraph>(cells.cells[0]->children[0])), "a");
    EXPECT_EQ(cells.cells[1]->verticalLayout, YSTMLObject::Top);

    YSTML list;
    // Each list item becomes a table row. The surplus end tag adds nothing, and the image with an
    // unknown icon name is still created, with key 0.
    list.SetText("<li size=1>one</li><li>two</li></li><img icon=nosuchicon>");
    ASSERT_EQ(Shape(list), "TTP");
    // The bullet is a direct child of the row's first cell, unlike an image from the img tag,
    // which sits in a paragraph's run.
    const auto bullet = [&](int32_t row) {
        const YSTMLTableRow& item = *As<YSTMLTableRow>(list.children[row]);
        return dynamic_cast<YSTMLImage*>(item.cells[0]->children[0].get())->key;
    };
    EXPECT_EQ(bullet(0), 44); // "bullet1"
    EXPECT_EQ(bullet(1), 45); // "bullet2"
    const YSTMLParagraph& last = *As<YSTMLParagraph>(list.children[2]);
    EXPECT_EQ(dynamic_cast<const YSTMLImage*>(last.runs[0].object.get())->key, 0);

    // Rows and items with no container to go into are ignored.
    YSTML stray;
    // The second row and the list item stand directly inside a row, not inside a cell, so they are
    // dropped and only the td makes a cell.
    stray.SetText("<tr><tr><li>x<td>y");
    ASSERT_EQ(Shape(stray), "T");
    EXPECT_EQ(As<YSTMLTableRow>(stray.children[0])->cells.size(), 1u);
}

TEST(YSTMLParserTest, MalformedMarkupRaisesAndKeepsWhatWasBuilt)
{
    YSTML document;
    try
    {
        // An attribute without an equals sign and a value is an error, so the closing bracket
        // after autosize raises.
        document.SetText("kept<td autosize>");
        FAIL() << "no error";
    }
    catch (const YException& error)
    {
        EXPECT_EQ(YAscii(error.Message()), "Invalid file contents. Invalid character found where attribute expected.");
    }
    // The text read before the error is still in the document, so a caller that catches the
    // exception has a usable part of it.
    EXPECT_EQ(Shape(document), "P");
}

TEST(YSTMLModelTest, ImageTableProbesAndRefusesWhenFull)
{
    YSTML document;
    YBitmap five(3, 2), other(1, 1);
    YTestTexturedStyle style;
    YStyledTestControl control(nullptr, YControlTypePanel);
    // Lookups need a drawer but no bitmap to draw on, hence the null target.
    YDrawerUsingStyle<YDrawerToYBitmap> drawer(&control, style, nullptr);
    // 5 and 69 share a table index; the second probes on.
    EXPECT_TRUE(document.AddImage(5, YSTMLImage::Table, &five));
    EXPECT_TRUE(document.AddImage(69, YSTMLImage::Table, &other));
    EXPECT_EQ(document.FindImage(5, drawer), &five);
    EXPECT_EQ(document.FindImage(69, drawer), &other);
    // 133 is another 64 further on and starts at the same index as 5 and 69. The search must pass
    // both of them and end with null, not return an entry whose key differs.
    EXPECT_EQ(document.FindImage(133, drawer), nullptr);
    // Only the first four characters count, the first one in the lowest byte: a is 0x61 and d, the
    // fourth, is 0x64 at the top.
    EXPECT_EQ(YSTML::ImageKey("abcdef"), 0x64636261);
    // These 62 keys and the two above make 64 entries, which fills the table, so the next new key
    // is refused instead of being probed for without end.
    for (int32_t key = 1000; key < 1062; ++key)
        EXPECT_TRUE(document.AddImage(key, YSTMLImage::Table, &other));
    EXPECT_FALSE(document.AddImage(7, YSTMLImage::Table, &other));

    // A copy keeps the items and the registered bitmaps.
    document.SetText("<img number=5>");
    // SetText replaced the items but left the bitmaps registered earlier. The copy then finds the
    // very same bitmap object, not a duplicate, so the bitmap has to outlive both documents.
    YSTML copy(document);
    EXPECT_EQ(Shape(copy), "P");
    EXPECT_EQ(copy.FindImage(5, drawer), &five);
}

// Layout and painting with the test style's fonts (the bundled DejaVu Sans).
class YSTMLLayoutTest : public ::testing::Test
{
protected:
    // The fonts come from the loaded style, so it has to be filled before a test measures
    // anything.
    YSTMLLayoutTest()
    {
        YStyleDocumentBuilder document;
        document.Load(style);
    }
    // Each call replaces the drawer and destroys the one before, so a reference from an earlier
    // call must not be used after the next one. Tests that hold on to one ask for no other while
    // they use it. A null target gives a drawer for measuring only.
    YDrawerUsingStyle<YDrawerToYBitmap>& Drawer(YBitmap* target)
    {
        drawer = std::make_unique<YDrawerUsingStyle<YDrawerToYBitmap>>(&control, style, target);
        return *drawer;
    }

    // The drawer is built from the control and the style, so it is declared after both and
    // destroyed before them.
    YTexturedStyle style;
    YStyledTestControl control{nullptr, YControlTypePanel, 200, 100};
    std::unique_ptr<YDrawerUsingStyle<YDrawerToYBitmap>> drawer;
};

TEST_F(YSTMLLayoutTest, EmptyDocumentMeasuresNothing)
{
    YSTML document;
    EXPECT_EQ(document.GetMinimalWidth(Drawer(nullptr), -1), 0);
    EXPECT_EQ(document.GetMinimalHeight(Drawer(nullptr), -1), 0);
    YBitmap target(20, 20);
    // An opaque black ground makes any stray painting of the empty document show in the pixel read
    // below.
    target.Fill(0xFF000000u);
    document.Paint(Drawer(&target), YRect{0, 0, 19, 19}, false, -1, 0);
    EXPECT_EQ(target.GetPixel(10, 10), 0xFF000000u);
}

TEST_F(YSTMLLayoutTest, WrappingHeightsAndBestWidth)
{
    YSTML document;
    document.SetText("one two three four five six");
    YDrawer& measure = Drawer(nullptr);
    const int32_t lineHeight = style.fonts[YStdFontNormal].LineHeight();
    int32_t natural = 0;
    // The width is far more than the text needs, so there is no wrapping: the height is one line
    // and natural receives the full width of the text.
    EXPECT_EQ(document.GetHeightForWidth(measure, 100000, &natural, -1), lineHeight);
    // The minimal width is that of the widest word, since nothing narrower can hold each word in
    // one piece.
    const int32_t widest = document.GetMinimalWidth(measure, -1);
    EXPECT_LT(widest, natural);
    // At the widest word every word has its own line.
    EXPECT_EQ(document.GetHeightForWidth(measure, widest, nullptr, -1), 6 * lineHeight);
    EXPECT_EQ(document.GetBestWidth(measure, lineHeight, -1), natural);
    // The best width is the smallest one that keeps the text within the given height. The last
    // check proves it: one pixel less already needs more than two lines.
    const int32_t twoLines = document.GetBestWidth(measure, 2 * lineHeight, -1);
    EXPECT_LT(twoLines, natural);
    EXPECT_LE(document.GetHeightForWidth(measure, twoLines, nullptr, -1), 2 * lineHeight);
    EXPECT_GT(document.GetHeightForWidth(measure, twoLines - 1, nullptr, -1), 2 * lineHeight);

    // A line feed breaks; an empty paragraph is one line high in the font
    // of its first run (the state after its tags: here the context's).
    YSTML lines;
    // The four lines are a, b, the empty paragraph and the justified one that holds only an s tag.
    lines.SetText("a&#10;b<p></p><justify><s/></justify>");
    EXPECT_EQ(lines.GetHeightForWidth(measure, 1000, nullptr, -1), 4 * lineHeight);
}

// Paddings, borders and cell spacings are never negative and stay within
// their field, so a table measured at any width never runs past the
// integer range (a negative inset once did at the widest width).
TEST_F(YSTMLLayoutTest, TableSpacingsAreHeldToTheirRange)
{
    YSTML document;
    // Negative values become 0, and both 99999999 and 70000 become 32767, the largest value of a
    // 16-bit signed field.
    document.SetText("<tr cellspaces=-7 padding=-2 border=99999999><td padding=-2 border=-1>a</td>"
                     "<td padding=70000>b</td></tr>");
    const YSTMLTableRow& row = *As<YSTMLTableRow>(document.children[0]);
    EXPECT_EQ(row.cellSpacing, 0);
    EXPECT_EQ(row.padding, 0);
    EXPECT_EQ(row.border, INT16_MAX);
    ASSERT_EQ(row.cells.size(), 2u);
    EXPECT_EQ(row.cells[0]->padding, 0);
    EXPECT_EQ(row.cells[0]->border, 0);
    EXPECT_EQ(row.cells[1]->padding, INT16_MAX);
    YDrawer& measure = Drawer(nullptr);
    int32_t natural = 0;
    // Measured at the largest integer, so an inset added to the width instead of taken from it
    // would overflow here.
    EXPECT_GT(document.GetHeightForWidth(measure, INT32_MAX, &natural, -1), 0);
    EXPECT_GT(document.GetMinimalWidth(measure, -1), 0);
}

// Widths past the integer range are held like spacings, so a row of two
// such cells is measured and painted without running past it (the cells'
// sum once wrapped to a negative right edge, which the sanitizer reports).
TEST_F(YSTMLLayoutTest, SizesPastTheRangeAreHeldWithinIt)
{
    YSTML document;
    // The first width is a pixel count and the second a percentage; both numbers are held to the
    // same limit.
    document.SetText("<tr><td width=44444444444>a<td width=44444444444%>b</tr>");
    const YSTMLTableRow& row = *As<YSTMLTableRow>(document.children[0]);
    ASSERT_EQ(row.cells.size(), 2u);
    EXPECT_EQ(row.cells[0]->width.value, INT16_MAX);
    EXPECT_EQ(row.cells[1]->width.value, INT16_MAX);
    const int32_t width = document.GetMinimalWidth(Drawer(nullptr), -1);
    EXPECT_GE(width, INT16_MAX);
    YBitmap target(40, 20);
    // The widths run from one pixel to the row's own minimal width. For the last one the painted
    // rectangle reaches far beyond the 40-pixel bitmap, so clipping is exercised as well.
    for (int32_t w : {1, 37, width})
    {
        EXPECT_GT(document.GetHeightForWidth(Drawer(nullptr), w, nullptr, -1), 0);
        document.Paint(Drawer(&target), YRect{0, 0, w - 1, 19}, false, -1, 0);
    }

    // A share over 100 % of the widest width, beside a cell measured at it
    // (the share's width once wrapped to a negative one, and its insets ran
    // past the range).
    for (const char* text : {"<tr><td><td width=200%>", "<tr padding=2><td autosize=1>a<td width=250%>b</tr>"})
    {
        YSTML wide;
        wide.SetText(text);
        // At the largest integer, a share of 200 or 250 percent cannot be represented unless it is
        // held, and a wrapped result would show as a negative height or natural width.
        for (int32_t w : {37, width, INT32_MAX})
        {
            int32_t natural = 0;
            EXPECT_GE(wide.GetHeightForWidth(Drawer(nullptr), w, &natural, -1), 0) << text;
            EXPECT_GE(natural, 0) << text;
        }
        EXPECT_GE(wide.GetBestWidth(Drawer(nullptr), 40, -1), 0) << text;
        wide.Paint(Drawer(&target), YRect{0, 0, 39, 19}, false, -1, 0);
    }
}

// A line's size and spaces are held like spacings (near the integer limit
// they once overflowed the line's natural size).
TEST_F(YSTMLLayoutTest, LineMeasuresAreHeldToTheirRange)
{
    struct Case
    {
        const char* text;
        int32_t measure;
    } cases[] = {
        {"<hline size=2000000000 hspace=99999999999 vspace=2000000000>", INT16_MAX},
        {"<hline size=-5 hspace=-2000000000 vspace=-7>", 0},
    };
    for (const Case& c : cases)
    {
        YSTML document;
        document.SetText(c.text);
        ASSERT_EQ(document.children.size(), 1u) << c.text;
        const YSTMLLine& line = *As<YSTMLLine>(document.children[0]);
        EXPECT_EQ(line.thickness, c.measure) << c.text;
        EXPECT_EQ(line.horizontalSpace, c.measure) << c.text;
        EXPECT_EQ(line.verticalSpace, c.measure) << c.text;
        int32_t natural = 0;
        // The vertical space counts above and below the line and the thickness comes on top, so
        // the held values add up to 3 x 32767 = 98301, which still fits a 32-bit integer.
        EXPECT_GE(document.GetHeightForWidth(Drawer(nullptr), 100, &natural, -1), 3 * c.measure) << c.text;
        // The horizontal space counts on both sides, which gives at least 2 x 32767 = 65534.
        EXPECT_GE(document.GetMinimalWidth(Drawer(nullptr), -1), 2 * c.measure) << c.text;
    }
}

TEST_F(YSTMLLayoutTest, ABlankThatDoesNotFitEndsTheLineAtItself)
{
    YDrawer& measure = Drawer(nullptr);
    const int32_t lineHeight = style.fonts[YStdFontNormal].LineHeight();
    // Measures a text without wrapping. The cases use such a width as their box, so they hold for
    // whatever glyph widths the font has.
    const auto natural = [&](const char* text) {
        YSTML document;
        document.SetText(text);
        int32_t width = 0;
        document.GetHeightForWidth(measure, 100000, &width, -1);
        return width;
    };
    struct Case
    {
        const char* text;
        const char* box; // the text whose natural width is the box's
        int32_t lines;
    } cases[] = {
        // The third blank is the unit that overflows: two lines, not three.
        {"aa aa aa aa", "aa aa", 2},
        // A blank that overflows a line without an earlier one goes with it;
        // the word after it is cut at the box.
        {"aa aaaa", "aa", 3},
        {"aa aa", "aa aa", 1},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.text);
        YSTML document;
        document.SetText(k.text);
        // Heights are whole multiples of the line height here, so comparing them counts the lines.
        EXPECT_EQ(document.GetHeightForWidth(measure, natural(k.box), nullptr, -1), k.lines * lineHeight);
    }
}

TEST_F(YSTMLLayoutTest, AlignmentPlacesTheInk)
{
    // Finds the first and last column with ink. Without any ink, first stays 200 and last -1,
    // which the ASSERT_GE below catches before the positions are compared.
    const auto inkColumns = [&](const char* markup, int32_t& first, int32_t& last) {
        YSTML document;
        document.SetText(markup);
        YBitmap target(200, 30);
        target.Fill(0xFF000000u);
        // White text on black lets one colour channel stand for brightness; the threshold of 128
        // leaves out the faint edges of smoothed glyphs.
        document.Paint(Drawer(&target), YRect{0, 0, 199, 29}, false, -1, 0xFFFFFFFFu);
        first = 200;
        last = -1;
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 200; ++x)
                if ((target.GetPixel(x, y) & 0xFF) > 128)
                {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
    };
    int32_t leftFirst = 0, leftLast = 0, centreFirst = 0, centreLast = 0, rightFirst = 0, rightLast = 0;
    inkColumns("<left>Gain", leftFirst, leftLast);
    inkColumns("<center>Gain", centreFirst, centreLast);
    inkColumns("<right>Gain", rightFirst, rightLast);
    ASSERT_GE(leftLast, leftFirst);
    EXPECT_LT(leftFirst, 3);
    // The tolerance of 3 pixels allows for side bearings and rounding, since the ink is not
    // exactly as wide as the measured text.
    EXPECT_NEAR((centreFirst + centreLast) / 2, 100, 3);
    EXPECT_GT(rightLast, 195);
    // An equal ink width shows that alignment only moves the text and does not stretch it.
    EXPECT_EQ(centreLast - centreFirst, leftLast - leftFirst);
}

TEST_F(YSTMLLayoutTest, RowsShareTheirWidth)
{
    YSTML document;
    document.SetText("<tr><td width=30%>a<td>b<td>c");
    YSTMLTableRow& row = *As<YSTMLTableRow>(document.children[0]);
    YSTMLPaintContext context{&document, &Drawer(nullptr), 0, 0xFFFFFFFFu};
    // The fixed share comes first, 30 of 100, and the two cells without a width split the
    // remaining 70 into 35 each.
    row.AssignWidths(context, 100);
    EXPECT_EQ(row.cells[0]->assignedWidth, 30);
    EXPECT_EQ(row.cells[1]->assignedWidth, 35);
    EXPECT_EQ(row.cells[2]->assignedWidth, 35);
    // Assigning again must give the same widths, so the row may not build on what an earlier pass
    // stored.
    row.AssignWidths(context, 100);
    EXPECT_EQ(row.cells[2]->assignedWidth, 35);

    YSTML full;
    full.SetText("<tr><td width=60%>a<td width=40%>b<td>c");
    YSTMLTableRow& fullRow = *As<YSTMLTableRow>(full.children[0]);
    fullRow.AssignWidths(context, 100);
    // 60 and 40 percent use up the whole row, so the cell without a width gets 0, not a negative
    // rest.
    EXPECT_EQ(fullRow.cells[2]->assignedWidth, 0);
}

TEST_F(YSTMLLayoutTest, IndicatorBarAndEmptyRange)
{
    YCallDrawer calls;
    YSTMLPaintContext context{nullptr, &calls, 0, 0xFFFFFFFFu};
    YSTMLIndicator indicator;
    indicator.minimum = -100;
    indicator.maximum = 100;
    indicator.middle = 0;
    indicator.value = 50;
    // The range of 200 units is laid over 200 pixels from the left edge. The middle, 0, falls at
    // 100 and the value, 50, at 150, so the bar covers 100 to 150.
    indicator.DrawContent(context, YRect{0, 0, 200, 9}, false);
    ASSERT_EQ(calls.Count("gradient"), 2);
    EXPECT_EQ(calls.calls[0].rect.left, 100);
    EXPECT_EQ(calls.calls[0].rect.right, 150);

    // No range: the outline and nothing that divides by it.
    for (const double maximum : {-100.0, std::nan("")})
    {
        YCallDrawer empty;
        YSTMLPaintContext emptyContext{nullptr, &empty, 0, 0xFFFFFFFFu};
        indicator.maximum = maximum;
        indicator.DrawContent(emptyContext, YRect{0, 0, 200, 9}, false);
        EXPECT_EQ(empty.Count("gradient"), 0) << maximum;
        EXPECT_EQ(empty.Count("frame"), 1) << maximum;
    }
}

TEST_F(YSTMLLayoutTest, BackgroundGradientAndInversion)
{
    struct Case
    {
        uint32_t fill;
        uint32_t second;
    };
    // Inversion flips the three colour channels and leaves alpha alone: opaque black, 0xFF000000,
    // becomes opaque white, 0xFFFFFFFF, and the other way round.
    for (const Case c : {Case{0xFF000000u, 0xFF101010u}, Case{0xFFFFFFFFu, 0xFFEFEFEFu}})
    {
        YCallDrawer calls;
        YSTMLPaintContext context{nullptr, &calls, 0, 0xFFFFFFFFu};
        YSTMLParagraph item;
        item.fillColour = YColor(c.fill);
        // With a fill colour, the inversion passed in goes into the background, and the result is
        // false.
        EXPECT_FALSE(item.PaintBackground(context, YRect{0, 0, 9, 9}, true, 0, 255));
        ASSERT_EQ(calls.Count("gradient"), 2);
        // Inverted: the fill's value mirrored first.
        EXPECT_EQ(calls.calls[0].value, c.fill ^ 0x00FFFFFFu);
    }
    YCallDrawer calls;
    YSTMLPaintContext context{nullptr, &calls, 0, 0xFFFFFFFFu};
    YSTMLParagraph inverted;
    inverted.invert = 1;
    // The item's own inversion and the one passed in cancel each other: both together give false,
    // the item's alone gives true.
    EXPECT_FALSE(inverted.PaintBackground(context, YRect{0, 0, 9, 9}, true, 0, 255));
    EXPECT_TRUE(inverted.PaintBackground(context, YRect{0, 0, 9, 9}, false, 0, 255));
}
} // namespace
