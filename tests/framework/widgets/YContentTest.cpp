/*
 * Checks how a content of text, image, rich text or custom object is measured, drawn, shared and
 * read from XML. A content is a handle to a counted block of data: reading goes straight to the
 * block, while Private() first gives the handle a block of its own if others share it. The tests
 * write through Private() and then measure or draw with a recording drawer of fixed metrics, so
 * the expected sizes can be worked out by hand. Small counting classes show who deletes or clones
 * the images and custom objects behind the blocks.
 */
#include "framework/widgets/YContent.h"

#include "framework/controls/YControl.h"
#include "framework/core/YException.h"
#include "framework/graphics/YAlphaMask.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YSTML.h"
#include "tests/framework/controls/YControlTestSupport.h"
#include "tests/framework/widgets/YContentTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using Look = YContentTestLook;
// These numbers select a branch in Make and are not passed to the content, which gets icon 7 or
// bitmap 2.
constexpr int32_t NoImage = -1;
constexpr int32_t StdIcon = 0;   // 16 x 12
constexpr int32_t StdBitmap = 1; // 30 x 20

// Builds a content for the tables. A null text sets no text at all, whereas "" sets an empty one,
// and the two measure differently: 2 high without text, 12 high with an empty line.
YContent Make(const char* text, int32_t image, uint32_t arrangement = YContentData::ImageLeft, int32_t spacing = 0)
{
    YContent content;
    YContentData& d = content.Private();
    if (text != nullptr)
        d.SetText(YString(text));
    if (image == StdIcon)
        d.SetStandardIcon(7);
    else if (image == StdBitmap)
        d.SetStandardBitmap(2);
    d.arrangement = arrangement;
    d.spacing = spacing;
    return content;
}

void PrintTo(const YRect& r, std::ostream* out)
{
    *out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

// Compares the four edges, for use with EXPECT_PRED2, which prints both rectangles on a failure.
// The edges are inclusive throughout: 12 to 27 is 16 wide.
bool Same(const YRect& a, const YRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A bitmap that counts its deletions.
class CountedBitmap : public YBitmap
{
public:
    explicit CountedBitmap(int32_t& deleted) : YBitmap(4, 4), deleted(deleted) {}
    ~CountedBitmap() override { ++deleted; }
    // The counter belongs to the test and is written by the destructor, so it has to outlive the
    // bitmap.
    int32_t& deleted;
};

// A custom content of a fixed size that counts clones and deletions.
class SizedCustom : public YCustomContent
{
public:
    SizedCustom(int32_t& clones, int32_t& deleted) : clones(clones), deleted(deleted) {}
    ~SizedCustom() override { ++deleted; }
    YCustomContent* Clone() const override
    {
        ++clones;
        // The clone counts into the same two variables, so the totals cover the original and its
        // clones together.
        return new SizedCustom(clones, deleted);
    }
    void Draw(const YContent&, YDrawer&, const YRect& rect) override { drawnInto = rect; }
    void Measure(const YContent&, YDrawer&, int32_t& w, int32_t& h) override
    {
        // Measure, the natural sizes and the sizes for a given axis return unrelated numbers on
        // purpose. A result then shows which of the methods was asked.
        w = 40;
        h = 30;
    }
    // Answers yes for 7 alone, which shows that the argument arrives unchanged.
    bool WrapsText(intptr_t argument) override { return argument == 7; }
    int32_t GetWidthForHeight(const YContent&, YDrawer&, int32_t height) override { return 1200 / height; }
    int32_t GetHeightForWidth(const YContent&, YDrawer&, int32_t width, int32_t* used) override
    {
        *used = width / 2;
        return 1200 / width;
    }
    int32_t GetNaturalWidth(const YContent&, YDrawer&) override { return 11; }
    int32_t GetNaturalHeight(const YContent&, YDrawer&) override { return 13; }

    int32_t& clones;
    int32_t& deleted;
    // Starts as an empty rectangle, as the right edge lies before the left one.
    YRect drawnInto{0, 0, -1, -1};
};
} // namespace

TEST(YContent, MeasureAddsImageSpacingAndBorders)
{
    // The larger of the content's own spacing and the style's metric counts. On the right of the
    // text 9 beats 4; below it 1 loses to 3. Beside the text the widths add up and the greater
    // height is taken: 16 + 4 + 15 + 4 wide and 12 + 2 high. Above or below, the two axes change
    // places.
    struct Case
    {
        const char* name;
        const char* text;
        int32_t image;
        uint32_t arrangement;
        int32_t spacing;
        int32_t width, height;
    } cases[] = {
        // Borders 2 x 1; text advances 5, lines 10; icon 16 x 12, bitmap 30 x 20.
        {"empty text", "", NoImage, 1, 0, 4, 12},
        {"text", "abc", NoImage, 1, 0, 19, 12},
        {"two lines", "ab\ncdef", NoImage, 1, 0, 24, 22},
        {"icon left", "abc", StdIcon, YContentData::ImageLeft, 0, 16 + 4 + 15 + 4, 14},
        {"icon right, own spacing wins", "abc", StdIcon, YContentData::ImageRight, 9, 16 + 9 + 15 + 4, 14},
        {"icon above", "abc", StdIcon, YContentData::ImageAbove, 0, 16 + 4, 12 + 3 + 10 + 2},
        {"icon below, metric wins", "abc", StdIcon, YContentData::ImageBelow, 1, 16 + 4, 12 + 3 + 10 + 2},
        {"bitmap left", "abc", StdBitmap, YContentData::ImageLeft, 0, 30 + 4 + 15 + 4, 22},
        {"icon alone", nullptr, StdIcon, 1, 0, 20, 14},
        {"nothing", nullptr, NoImage, 1, 0, 4, 2},
    };
    YContentTestDrawer drawer;
    for (const Case& c : cases) {
        // Neither size can be -1, so a value that Measure fails to write would show.
        int32_t w = -1, h = -1;
        Make(c.text, c.image, c.arrangement, c.spacing).Measure(drawer, w, h);
        EXPECT_EQ(w, c.width) << c.name;
        EXPECT_EQ(h, c.height) << c.name;
    }
    // Explicit borders replace the metrics: an empty text is 0 wide.
    YContent bordered = Make("", NoImage);
    // The borders count on both sides: one line of 10 and twice 3 make 16, and a horizontal border
    // of 0 leaves a width of 0.
    bordered.Private().SetBorders(0, 3);
    int32_t w = -1, h = -1;
    bordered.Measure(drawer, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 16);
}

TEST(YContent, NaturalSizesAndTheSizeForAGivenAxis)
{
    // "aa bbbb c": 45 wide on one line, longest word 20.
    const char* text = "aa bbbb c";
    // A given size loses the borders and the image before the text is broken. For a width of 30,
    // 26 remain: "aa bbbb" needs 35 and "bbbb c" 30, so there are three lines, 30 + 2 high. For a
    // height of 22, two lines fit, and the narrowest split is "aa" over "bbbb c", 30 + 4 wide. A
    // height of 42 has room for four lines, but the longest word still needs 20 + 4.
    struct Case
    {
        const char* name;
        int32_t image;
        uint32_t arrangement;
        // Adding 16 to the format keeps the text on one line, so the height no longer matters and
        // the width stays 45 + 4.
        uint32_t format;
        // A function for each row lets one table cover four measuring methods with different
        // parameters.
        std::function<int32_t(const YContent&, YDrawer&)> measure;
        int32_t expected;
    } cases[] = {
        {"natural width", NoImage, 1, 8, [](auto& c, auto& d) { return c.GetNaturalWidth(d); }, 24},
        {"natural height", NoImage, 1, 8, [](auto& c, auto& d) { return c.GetNaturalHeight(d); }, 12},
        {"natural width, icon left", StdIcon, 1, 8, [](auto& c, auto& d) { return c.GetNaturalWidth(d); }, 44},
        {"natural height, icon above", StdIcon, 3, 8, [](auto& c, auto& d) { return c.GetNaturalHeight(d); }, 27},
        {"height for 49: one line", NoImage, 1, 8, [](auto& c, auto& d) { return c.GetHeightForWidth(d, 49); }, 12},
        {"height for 30: three lines", NoImage, 1, 8, [](auto& c, auto& d) { return c.GetHeightForWidth(d, 30); },
         32},
        {"height for 54 beside an icon", StdIcon, 1, 8,
         [](auto& c, auto& d) { return c.GetHeightForWidth(d, 54); }, 22},
        {"width for 22: two lines", NoImage, 1, 8, [](auto& c, auto& d) { return c.GetWidthForHeight(d, 22); }, 34},
        {"width for 12: one line", NoImage, 1, 8, [](auto& c, auto& d) { return c.GetWidthForHeight(d, 12); }, 49},
        {"width for 42: three lines", NoImage, 1, 8, [](auto& c, auto& d) { return c.GetWidthForHeight(d, 42); },
         24},
        {"width for 42, single line", NoImage, 1, 8 | 16,
         [](auto& c, auto& d) { return c.GetWidthForHeight(d, 42); }, 49},
        {"width for 22 beside an icon", StdIcon, 1, 8,
         [](auto& c, auto& d) { return c.GetWidthForHeight(d, 22); }, 54},
        {"width for 37 below an icon", StdIcon, 3, 8,
         [](auto& c, auto& d) { return c.GetWidthForHeight(d, 37); }, 34},
        {"width for 0: no height fits, the one-line width", NoImage, 1, 8,
         [](auto& c, auto& d) { return c.GetWidthForHeight(d, 0); }, 49},
    };
    YContentTestDrawer drawer;
    for (const Case& c : cases) {
        YContent content = Make(text, c.image, c.arrangement);
        content.Private().textFormat = static_cast<uint8_t>(c.format);
        EXPECT_EQ(c.measure(content, drawer), c.expected) << c.name;
    }
    int32_t used = 0;
    Make(text, NoImage).GetHeightForWidth(drawer, 30, &used);
    // The used width is that of the longest broken line with its borders, 20 + 4, and not the 30
    // that was offered.
    EXPECT_EQ(used, 24);
    Make(text, StdIcon).GetHeightForWidth(drawer, 54, &used);
    EXPECT_EQ(used, 16 + 4 + 30 + 4);
}

TEST(YContent, CustomContentAndRichTextAnswerFirst)
{
    YContentTestDrawer drawer;
    int32_t clones = 0, deleted = 0;
    {
        YContent custom = Make("ignored", StdIcon);
        // The second argument hands the object over to the content, which then clones it for a
        // separate block and deletes it at the end.
        custom.Private().SetCustomContent(new SizedCustom(clones, deleted), true);
        int32_t w = 0, h = 0;
        custom.Measure(drawer, w, h);
        EXPECT_EQ(w, 44);
        EXPECT_EQ(h, 32);
        // The borders are added to the natural sizes too: 11 + 4 and 13 + 2.
        EXPECT_EQ(custom.GetNaturalWidth(drawer), 15);
        EXPECT_EQ(custom.GetNaturalHeight(drawer), 15);
        // The given size is reduced by the borders first.
        EXPECT_EQ(custom.GetWidthForHeight(drawer, 42), 1200 / 40 + 4);
        int32_t used = 0;
        EXPECT_EQ(custom.GetHeightForWidth(drawer, 104, &used), 1200 / 100 + 2);
        // The custom object reports half of the 100 it was given, and the borders are added to
        // that as well.
        EXPECT_EQ(used, 50 + 4);
        EXPECT_TRUE(custom->WrapsText(7));
        EXPECT_FALSE(custom.IsEmpty());

        // A draw function measures as the borders alone and draws by itself.
        YContent drawn = custom;
        drawn.Private().SetDrawFunction([](const YContent&, YDrawer& d, const YRect& r) {
            d.FillRectangle(r, 0xFF123456u, YColorOp::Alphablend);
        });
        // The copy alone shares the block and clones nothing. The one clone comes from Private(),
        // which had to separate the blocks before the draw function was set.
        EXPECT_EQ(clones, 1);
        drawn.Measure(drawer, w, h);
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 2);
        // With a draw function the natural and the one-axis sizes are 0, without even the borders
        // that Measure reports.
        EXPECT_EQ(drawn.GetNaturalWidth(drawer), 0);
        EXPECT_EQ(drawn.GetWidthForHeight(drawer, 50), 0);
        EXPECT_FALSE(drawn->WrapsText(7));
    }
    // The original and its clone are both gone once the handles are, each deleted once.
    EXPECT_EQ(deleted, 2);

    // Rich text: "stml" wins over text, icon and bitmap.
    YXmlItem item(YString("item"));
    item.SetAttribute("stml", "<p>rich</p>");
    item.SetAttribute("text", "plain");
    item.SetAttribute("icon", "phone");
    YContent rich;
    rich.LoadProperties(item);
    EXPECT_EQ(rich->flags & (YContentData::HasText | YContentData::HasImage | YContentData::HasRichText),
              YContentData::HasRichText);
    ASSERT_NE(rich->richText, nullptr);
    EXPECT_TRUE(rich->WrapsText(0));
    YContent copy = rich;
    // The write separates the two blocks, and the rich text is copied with them: another object
    // with as many children. Sharing one tree would let a change in one content reach the other.
    copy.Private().textOpacity = 10;
    ASSERT_NE(copy->richText, nullptr);
    EXPECT_NE(copy->richText.get(), rich->richText.get());
    EXPECT_EQ(copy->richText->children.size(), rich->richText->children.size());
}

TEST(YContent, CopyOnWriteLeavesOtherHoldersAlone)
{
    YContent first(YString("one"));
    YContent second = first;
    YContent third = second;
    EXPECT_EQ(first.ReferenceCount(), 3);
    second.Private().SetText(YString("two"));
    // The writer leaves the shared block and the others stay on it, so the count of three falls to
    // two and the new block starts at one.
    EXPECT_FALSE(second.SharesBlockWith(first));
    EXPECT_TRUE(third.SharesBlockWith(first));
    EXPECT_EQ(first.ReferenceCount(), 2);
    EXPECT_EQ(second.ReferenceCount(), 1);
    EXPECT_EQ(Text(first.GetText()), "one");
    EXPECT_EQ(Text(third.GetText()), "one");
    EXPECT_EQ(Text(second.GetText()), "two");
    // A private block is written in place.
    YContentData* own = &second.Private();
    // With a single holder there is nothing to protect, so Private() returns the same address
    // again and pointers into the block stay valid.
    EXPECT_EQ(&second.Private(), own);
    third = second;
    // Assigning a handle lets go of its old block and joins the new one: first is alone again, and
    // second's block now has two holders.
    EXPECT_EQ(first.ReferenceCount(), 1);
    EXPECT_EQ(second.ReferenceCount(), 2);
}

TEST(YContent, OwnedBitmapOfCopiedContentIsFreedExactlyOnce)
{
    int32_t deleted = 0;
    {
        YContent owner;
        auto* bitmap = new CountedBitmap(deleted);
        owner.Private().SetOwnedBitmap(bitmap);
        YContent copy = owner;
        copy.Private().arrangement = YContentData::ImageAbove; // copied for writing
        YContentTestDrawer drawer;
        // Two blocks now exist but still one bitmap. An owned bitmap is shared between the blocks
        // and not cloned, unlike an owned custom object.
        EXPECT_EQ(copy.GetImage(drawer), bitmap);
        // Resetting one holder leaves the image valid for the other.
        owner.Private().Reset();
        EXPECT_EQ(deleted, 0);
        EXPECT_EQ(owner.GetImage(drawer), nullptr);
        EXPECT_EQ(copy.GetImage(drawer), bitmap);
        EXPECT_EQ(copy.GetImage(drawer)->Width(), 4);
        // Another owned image replaces it.
        int32_t second = 0;
        copy.Private().SetOwnedBitmap(new CountedBitmap(second));
        EXPECT_EQ(deleted, 1);
    }
    // The bitmap was already deleted when it was replaced, so the end of the scope must not count
    // it again.
    EXPECT_EQ(deleted, 1);

    // Not-owned custom objects are shared by copies and never deleted.
    int32_t clones = 0, customDeleted = 0;
    // Lives on the stack, so the content must never delete it; the false below says that ownership
    // stays here.
    SizedCustom shared(clones, customDeleted);
    {
        YContent a;
        a.Private().SetCustomContent(&shared, false);
        YContent b = a;
        b.Private().spacing = 3;
        EXPECT_EQ(b->custom, &shared);
    }
    EXPECT_EQ(clones, 0);
    EXPECT_EQ(customDeleted, 0);
}

// Four threads copy one handle, and in every third round they write to their copy, which separates
// it. Counting that is not atomic would lose an update, leaving a final count other than 1 or
// freeing the block while it is in use.
TEST(YContent, HandlesAreCopiedAndPrivatisedOnManyThreads)
{
    YContent shared(YString("shared"));
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < 4; ++t)
        threads.emplace_back([&shared, t] {
            for (int32_t i = 0; i < 2000; ++i) {
                YContent mine = shared;
                // Adding the thread's number shifts the rounds in which the threads write, so
                // copying and separating overlap.
                if ((i + t) % 3 == 0)
                    mine.Private().spacing = i;
                YContent again = mine;
            }
        });
    // The threads use shared by reference, so all of them have to finish before it is read or
    // destroyed.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared.ReferenceCount(), 1);
    EXPECT_EQ(Text(shared.GetText()), "shared");
}

TEST(YContent, XmlKeysFillTheFields)
{
    using Attributes = std::vector<std::pair<const char*, const char*>>;
    // Every row loads into a fresh content, so what a check finds comes from that row's keys or
    // from the defaults. An unknown icon still sets an image, and one described border turns the
    // other into 0 instead of leaving it to the style.
    struct Case
    {
        const char* name;
        Attributes attributes;
        std::function<void(const YContentData&)> check;
    } cases[] = {
        {"text and font", {{"text", "Gain"}, {"font", "bold"}},
         [](const YContentData& d) {
             EXPECT_EQ(Text(d.text), "Gain");
             EXPECT_EQ(d.flags, YContentData::HasText);
             EXPECT_EQ(d.fontIndex, 1);
         }},
        {"icon wins over bitmap", {{"icon", "phone"}, {"bitmap", "question"}},
         [](const YContentData& d) {
             EXPECT_EQ(d.imageKind, YContentData::ImageStdIcon);
             EXPECT_EQ(d.image, 52);
         }},
        {"unknown icon is index 0", {{"icon", "nosuchicon"}},
         [](const YContentData& d) {
             EXPECT_EQ(d.imageKind, YContentData::ImageStdIcon);
             EXPECT_EQ(d.image, 0);
         }},
        {"bitmap", {{"bitmap", "question"}},
         [](const YContentData& d) {
             EXPECT_EQ(d.imageKind, YContentData::ImageStdBitmap);
             EXPECT_EQ(d.image, 3);
             EXPECT_EQ(d.flags, YContentData::HasImage);
         }},
        {"alignment and spacing", {{"alignment", "center,center"}, {"spacebetweentextandbitmap", "6"}},
         [](const YContentData& d) {
             EXPECT_EQ(d.alignment, 0);
             EXPECT_EQ(d.spacing, 6);
         }},
        {"one border switches explicit borders on", {{"borderx", "7"}},
         [](const YContentData& d) {
             EXPECT_NE(d.flags & YContentData::ExplicitBorders, 0);
             EXPECT_EQ(d.borderX, 7);
             EXPECT_EQ(d.borderY, 0);
         }},
        {"both borders", {{"borderx", "3"}, {"bordery", "-2"}},
         [](const YContentData& d) {
             EXPECT_EQ(d.borderX, 3);
             EXPECT_EQ(d.borderY, -2);
         }},
        {"nothing", {},
         [](const YContentData& d) {
             EXPECT_EQ(d.flags, 0);
             EXPECT_EQ(d.alignment, YContentData::AlignFill);
             EXPECT_EQ(d.fontIndex, -1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        YXmlItem item(YString("item"));
        for (const auto& [key, value] : c.attributes)
            item.SetAttribute(key, value);
        YContent content;
        content.LoadProperties(item);
        c.check(*content);
    }

    // An unknown alignment raises its message; the keys before it stay.
    YXmlItem bad(YString("item"));
    // Loading does not undo anything when it fails. The text is read before the alignment and
    // stays; the borders come after it and are never reached.
    bad.SetAttribute("text", "kept");
    bad.SetAttribute("alignment", "middle");
    bad.SetAttribute("borderx", "9");
    YContent content;
    // Stays in place if nothing is thrown, so the comparison below fails with a clear message.
    std::string message = "(nothing raised)";
    try {
        content.LoadProperties(bad);
    } catch (const YException& e) {
        message.clear();
        // Narrows the message unit by unit, which is enough because the expected text is plain
        // ASCII.
        for (int32_t i = 0; i < e.Message().Length(); ++i)
            message.push_back(static_cast<char>(e.Message().UnitAt(i)));
    }
    EXPECT_EQ(message, "Invalid YAlignment identifier to parse (middle).");
    EXPECT_EQ(Text(content->text), "kept");
    EXPECT_EQ(content->flags & YContentData::ExplicitBorders, 0);
}

TEST(YContent, DescribedBordersAndSpacingAreHeldToTheDescribedExtent)
{
    // A spacing at the integer limit once overflowed the measured width;
    // borders beyond 16 bits came back with another value.
    constexpr int32_t m = YControl::MaximalDescribedExtent;
    YXmlItem item(YString("item"));
    item.SetAttribute("text", "abc");
    item.SetAttribute("icon", "phone");
    item.SetAttribute("spacebetweentextandbitmap", "99999999999");
    item.SetAttribute("borderx", "70000");
    item.SetAttribute("bordery", "-70000");
    YContent content;
    content.LoadProperties(item);
    // The text is far beyond 32 bits and is held to the limit instead of wrapping round. The
    // borders are held in the same way, to plus and minus m.
    EXPECT_EQ(content->spacing, m);
    EXPECT_EQ(content->borderX, m);
    EXPECT_EQ(content->borderY, -m);
    YContentTestDrawer drawer;
    int32_t w = -1, h = -1;
    content.Measure(drawer, w, h);
    // Icon 16, spacing m, three letters of 5 and twice the border m. The sum has to fit into 32
    // bits, which is the reason for a limit well below the integer range.
    EXPECT_EQ(w, 16 + m + 15 + 2 * m);
    item.SetAttribute("spacebetweentextandbitmap", "-99999999999");
    content.LoadProperties(item);
    EXPECT_EQ(content->spacing, -m);
}

TEST(YContent, TextAndImageRectanglesFollowTheArrangement)
{
    const YRect r{10, 20, 109, 59};
    // Inside the borders: (12, 21, 107, 58); icon 16 x 12, spacing 4 or 3.
    struct Case
    {
        uint32_t arrangement;
        YRect text, image;
    } cases[] = {
        {YContentData::ImageRight, {12, 21, 87, 58}, {92, 21, 107, 58}},
        {YContentData::ImageLeft, {32, 21, 107, 58}, {12, 21, 27, 58}},
        {YContentData::ImageBelow, {12, 21, 107, 43}, {12, 47, 107, 58}},
        {YContentData::ImageAbove, {12, 36, 107, 58}, {12, 21, 107, 32}},
    };
    for (const Case& c : cases) {
        YContentTestDrawer drawer;
        YContent content = Make("abc", StdIcon, c.arrangement);
        content.Private().textColourIndex = 2;
        content.Draw(drawer, r);
        // The text is drawn before the image, whatever the arrangement is, so the calls can be
        // checked by index.
        ASSERT_EQ(drawer.calls.size(), 2u) << c.arrangement;
        EXPECT_EQ(drawer.calls[0].what, "text:abc");
        EXPECT_PRED2(Same, drawer.calls[0].rect, c.text) << c.arrangement;
        EXPECT_EQ(drawer.calls[0].value, Look::Colour(2));
        EXPECT_EQ(drawer.calls[0].format, 8u);
        // The text is clipped to the whole rectangle, borders included, and not to its own part of
        // it.
        EXPECT_PRED2(Same, drawer.calls[0].clip, r);
        EXPECT_EQ(drawer.calls[1].what, "image");
        EXPECT_PRED2(Same, drawer.calls[1].rect, c.image) << c.arrangement;
        EXPECT_EQ(drawer.calls[1].bitmap, &drawer.look.icon);
        // The clip rectangle is given back.
        EXPECT_PRED2(Same, drawer.clip, (YRect{-1000, -1000, 1000, 1000}));
    }
    YContentTestDrawer drawer;
    // With an arrangement that is none of the four, neither the text nor the image is drawn.
    Make("abc", StdIcon, 7).Draw(drawer, r);
    EXPECT_TRUE(drawer.calls.empty());
}

TEST(YContent, AlignmentPlacesTheContentsOwnSize)
{
    const YRect r{10, 20, 109, 59};
    // Centring puts the measured box into the free space: (100 - 34) / 2 = 33 from the left edge
    // at 10 is 43, and the border makes it 45 for the icon; the text follows at 45 + 16 + 4 = 65.
    // Left and top keep the full extent on their axis, so the text still reaches 107 there.
    struct Case
    {
        const char* alignment;
        YRect text, image;
    } cases[] = {
        // "ab" beside the icon measures 34 x 14.
        {"left,top", {32, 21, 107, 58}, {12, 21, 27, 58}},
        {"center,center", {65, 34, 74, 45}, {45, 34, 60, 45}},
        {"right,bottom", {98, 47, 107, 58}, {78, 47, 93, 58}},
        {"left,center", {32, 34, 107, 45}, {12, 34, 27, 45}},
    };
    for (const Case& c : cases) {
        YContentTestDrawer drawer;
        YContent content = Make("ab", StdIcon);
        content.Private().alignment = static_cast<uint8_t>(YControl::AlignmentFromName(c.alignment));
        content.Draw(drawer, r);
        ASSERT_EQ(drawer.calls.size(), 2u) << c.alignment;
        EXPECT_PRED2(Same, drawer.calls[0].rect, c.text) << c.alignment;
        EXPECT_PRED2(Same, drawer.calls[1].rect, c.image) << c.alignment;
    }
}

TEST(YContent, OpacitiesAndMaskColours)
{
    YAlphaMask mask;
    // Full coverage everywhere makes a drawn pixel equal to the colour with its opacity, without
    // any blending to work out.
    mask.SetSize(8, 6);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x)
            mask.SetCoverage(x, y, 255);
    struct Case
    {
        const char* name;
        int32_t maskColour;
        uint8_t imageOpacity;
        int32_t stateAlpha;
        uint32_t pixel;
    } cases[] = {
        {"style colour 1", 1, 255, 255, Look::Colour(1)},
        {"changed mask colour", 5, 255, 255, Look::Colour(5)},
        {"half image opacity", 5, 128, 255, 0x80000000u | (Look::Colour(5) & 0xFFFFFFu)},
        {"disabled state", 1, 255, 128, 0x80000000u | (Look::Colour(1) & 0xFFFFFFu)},
    };
    for (const Case& c : cases) {
        // Reads the pixel and the size during the call, so the test does not depend on the bitmap
        // still being there after Draw.
        struct Recorder : YContentTestDrawer
        {
            void FillWithBitmap(const YRect& t, YBitmap& s, const YRect& sr, uint32_t f, uint32_t o,
                                YColorOp m) override
            {
                YContentTestDrawer::FillWithBitmap(t, s, sr, f, o, m);
                pixel = s.GetPixel(3, 3);
                size = YPoint{s.Width(), s.Height()};
            }
            uint32_t pixel = 0;
            YPoint size{0, 0};
        } drawer;
        drawer.stateAlpha = c.stateAlpha;
        YContent content;
        content.Private().SetMask(&mask);
        content.Private().maskColourIndex = c.maskColour;
        content.Private().imageOpacity = c.imageOpacity;
        content.Draw(drawer, YRect{0, 0, 39, 29});
        ASSERT_EQ(drawer.calls.size(), 1u) << c.name;
        // For a mask, the opacities are already in the pixels' alpha, so the bitmap is drawn at
        // 255. Passing them here as well would apply them twice.
        EXPECT_EQ(drawer.calls[0].value, 255u) << c.name;
        EXPECT_EQ(drawer.pixel, c.pixel) << c.name;
        EXPECT_EQ(drawer.size.x, 8);
        EXPECT_EQ(drawer.size.y, 6);
    }
    // Text opacity scales the text colour's alpha; a bitmap takes the
    // image opacity with the state alpha.
    YContentTestDrawer drawer;
    drawer.stateAlpha = 128;
    YContent content = Make("t", StdBitmap);
    content.Private().textColourIndex = YContentData::ExplicitColour;
    content.Private().textColour = 0xFF00FF00u;
    content.Private().textOpacity = 64;
    content.Draw(drawer, YRect{0, 0, 99, 49});
    ASSERT_EQ(drawer.calls.size(), 2u);
    // An opacity of 64 turns the alpha 0xFF into 0x40. The state's 128 does not show in the colour
    // handed to the drawer.
    EXPECT_EQ(drawer.calls[0].value, 0x4000FF00u);
    // A plain bitmap keeps its pixels, so here the state's 128 arrives as the opacity of the call.
    EXPECT_EQ(drawer.calls[1].value, 128u);
}

TEST(YContent, TextFunctionsEmptinessAndWrapping)
{
    YContent computed(YString("stored"));
    computed.Private().textFunction = [](const YContent&) { return YString("computed"); };
    EXPECT_EQ(Text(computed.GetText()), "computed");
    // Setting a text also drops the text function; otherwise the function would go on hiding the
    // new text.
    computed.Private().SetText(YString("again"));
    EXPECT_EQ(Text(computed.GetText()), "again");

    EXPECT_TRUE(YContent().IsEmpty());
    EXPECT_TRUE(YContent(YString("")).IsEmpty());
    EXPECT_FALSE(YContent(YString("x")).IsEmpty());
    EXPECT_FALSE(YContent::Icon(3, 0).IsEmpty());
    YContent empty;
    empty.Private().textFunction = [](const YContent&) { return YString(); };
    // Assigning the function directly sets no flag, so it is set here by hand. The content is then
    // still empty, because the text that the function returns is what counts.
    empty.Private().flags |= YContentData::HasText;
    EXPECT_TRUE(empty.IsEmpty());

    // Wrapping needs a text and a format without the single-line bit 16. An icon alone has nothing
    // to wrap.
    EXPECT_TRUE(YContent(YString("x"), 8)->WrapsText(0));
    EXPECT_FALSE(YContent(YString("x"), 8 | 16)->WrapsText(0));
    EXPECT_FALSE(YContent::Icon(3, 0)->WrapsText(0));

    // Reset keeps borders, explicit colour and alignment.
    YContent reset = Make("abc", StdIcon);
    // The reference stays good through all the steps below, because this handle is the only holder
    // of its block.
    YContentData& d = reset.Private();
    d.SetBorders(5, 6);
    d.alignment = 0;
    d.textColour = 0xFF112233u;
    d.textFormat = 16;
    d.Reset();
    // The text and image flags are gone and the border flag is left, so the borders of 5 and 6
    // remain in force.
    EXPECT_EQ(d.flags, YContentData::ExplicitBorders);
    EXPECT_EQ(d.borderX, 5);
    EXPECT_EQ(d.alignment, 0);
    EXPECT_EQ(d.textColour, 0xFF112233u);
    // The format does not survive: it was 16 and goes back to the default 8.
    EXPECT_EQ(d.textFormat, 8);
    EXPECT_TRUE(d.text.IsEmpty());
    // A single-line format makes single-line rich text.
    d.textFormat = 8 | 16;
    // The format has to be set first, since the rich text takes its single-line default from it
    // while it is being built.
    d.SetSTMLText(YString("<p>one two</p>"));
    ASSERT_NE(d.richText, nullptr);
    EXPECT_EQ(d.richText->defaultSingleLine, 1);
}
