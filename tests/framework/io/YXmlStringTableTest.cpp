// Sharing of repeated names and values while one document is read.
#include "framework/io/YXmlStringTable.h"

#include <gtest/gtest.h>

#include <string>

namespace YXmlStringTableTesting {

YString Shared(YXmlStringTable& table, const std::u16string& text)
{
    return table.Share(text.data(), static_cast<int32_t>(text.size()));
}

std::u16string OneOff(int i)
{
    std::u16string text = u"v";
    for (char c : std::to_string(i))
        text.push_back(static_cast<char16_t>(c));
    return text;
}

bool SameBlock(const YString& a, const YString& b)
{
    return a.Units() != nullptr && a.Units() == b.Units();
}

// Values seen once, as numbers in a preset, stream past a frequent value:
// they must not push it out, whichever slots they land in. The second row's
// numbers differ from each other and from the frequent one only in their
// middle digits.
TEST(YXmlStringTable, FrequentTextStaysSharedAmongTextsSeenOnce)
{
    struct Row
    {
        std::u16string frequent;
        std::u16string (*oneOff)(int);
    };
    const Row rows[] = {
        {u"Band gain", OneOff},
        {u"12.30000000000",
         [](int i) {
             std::u16string text = u"12.3";
             for (char c : std::to_string(100000 + i))
                 text.push_back(static_cast<char16_t>(c));
             return text + u"0000";
         }},
    };
    for (const Row& row : rows) {
        YXmlStringTable table;
        YString first;
        for (int k = 0; k < 4; ++k)
            first = Shared(table, row.frequent);
        int next = 0;
        for (int round = 0; round < 20; ++round) {
            for (int k = 0; k < 1000; ++k)
                Shared(table, row.oneOff(next++));
            YString again = Shared(table, row.frequent);
            EXPECT_EQ(again.Length(), static_cast<int32_t>(row.frequent.size()));
            ASSERT_TRUE(SameBlock(first, again)) << "round " << round;
        }
    }
}

// A text that starts repeating still gets a slot, even when every slot is
// held by a frequent text; the result always has the units asked for.
TEST(YXmlStringTable, RepeatedTextTakesAHeldSlot)
{
    YXmlStringTable table;
    for (int i = 0; i < 1000; ++i)
        for (int k = 0; k < 4; ++k)
            Shared(table, OneOff(i));
    const std::u16string wanted = u"Peak";
    YString previous;
    bool shared = false;
    for (int k = 0; k < 8; ++k) {
        YString text = Shared(table, wanted);
        ASSERT_EQ(std::u16string(text.Units(), static_cast<size_t>(text.Length())), wanted);
        shared = SameBlock(previous, text);
        previous = text;
    }
    EXPECT_TRUE(shared);
}

// The string form: an equal held text is handed back, another kept as given.
TEST(YXmlStringTable, SharesAStringOrKeepsIt)
{
    YXmlStringTable table;
    YString held = Shared(table, u"index");
    YString literal("index");
    EXPECT_TRUE(SameBlock(table.Share(literal), held));
    YString other = YString::YStringWide(u"value", 5);
    EXPECT_TRUE(SameBlock(table.Share(other), other));
    YString empty = table.Share(nullptr, 0);
    EXPECT_TRUE(empty.IsEmpty());
}

// A hint equal to the text is the answer; any other gives the table's
// answer, which becomes the hint when the table held it, so that a text seen
// once leaves the hint as it was.
TEST(YXmlStringTable, AHintAnswersOnlyForItsOwnText)
{
    YXmlStringTable table;
    YString held = Shared(table, u"index");
    YString hint;
    struct Step
    {
        std::u16string text;
        bool sharesHeld; // the answer is the table's "index"
        bool hintHeld;   // afterwards the hint is it too
    } steps[] = {
        {u"index", true, true}, {u"index", true, true}, {u"indey", false, true},
        {u"inde", false, true}, {u"index", true, true},
        // An empty slot holds the empty text.
        {u"", false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.text.begin(), step.text.end()));
        YString answer = table.Share(step.text.data(), static_cast<int32_t>(step.text.size()), hint);
        EXPECT_EQ(std::u16string(answer.Units() ? answer.Units() : u"", static_cast<size_t>(answer.Length())),
                  step.text);
        EXPECT_EQ(SameBlock(answer, held), step.sharesHeld);
        EXPECT_EQ(SameBlock(hint, held), step.hintHeld);
    }
    // A hint of the same text in another block is answered as it is.
    YString copy = YString::YStringWide(u"value", 5);
    YString answer = table.Share(u"value", 5, copy);
    EXPECT_TRUE(SameBlock(answer, copy));
    // A text the table holds replaces a hint of another text.
    YString value = Shared(table, u"value");
    value = Shared(table, u"value");
    YString other = YString::YStringWide(u"other", 5);
    answer = table.Share(u"value", 5, other);
    EXPECT_TRUE(SameBlock(answer, value));
    EXPECT_TRUE(SameBlock(other, value));
}

// A place of one-off texts skips the table after SkippingMisses of them in
// a row: a text the table holds then comes as a new block, until the table
// is asked again; its hint still answers at once and ends the skipping. The
// units are right in every answer.
TEST(YXmlStringTable, APlaceOfOneOffTextsSkipsTheTableAndAsksAgain)
{
    YXmlStringTable table;
    const std::u16string frequent = u"Peak";
    YString held;
    for (int k = 0; k < 4; ++k)
        held = Shared(table, frequent);
    YString hint;
    uint8_t misses = 0;
    auto share = [&](const std::u16string& text) {
        YString answer = table.Share(text.data(), static_cast<int32_t>(text.size()), hint, misses);
        EXPECT_EQ(std::u16string(answer.Units() ? answer.Units() : u"", static_cast<size_t>(answer.Length())), text);
        return answer;
    };
    // Before the skipping, the held text is the table's, and becomes the hint.
    EXPECT_TRUE(SameBlock(share(frequent), held));
    EXPECT_EQ(misses, 0);
    EXPECT_TRUE(SameBlock(hint, held));
    int next = 0;
    for (int k = 0; k < YXmlStringTable::SkippingMisses; ++k)
        share(OneOff(next++));
    EXPECT_EQ(misses, YXmlStringTable::SkippingMisses);
    // The hint answers; the skipping ends with it.
    EXPECT_TRUE(SameBlock(share(frequent), held));
    EXPECT_EQ(misses, 0);
    for (int k = 0; k < YXmlStringTable::SkippingMisses; ++k)
        share(OneOff(next++));
    hint = YString();
    // Skipping: the held text comes as a block of its own, until the table
    // is asked again within the counter's range.
    int skipped = 0;
    while (!SameBlock(share(frequent), held)) {
        ++skipped;
        ASSERT_LT(skipped, 256);
    }
    EXPECT_GT(skipped, 200);
    EXPECT_EQ(misses, 0);
    EXPECT_TRUE(SameBlock(hint, held));
}

} // namespace YXmlStringTableTesting
