/*
 * Pins down the two storages of YString and the moves between them: an attached 8-bit literal that
 * is never copied, and a reference-counted block of 16-bit units. Copies share a block until one
 * of them is changed, which then gets a block of its own. The tests read contents through Text,
 * force block storage through Owned, and use Units, ShareCount and BlockCapacity to see whether
 * memory was shared, split or regrown. The last part checks that the share count stays exact when
 * several threads copy and release at once.
 */
#include "framework/core/YString.h"

#include "framework/core/YException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Reads unit by unit, so the same comparison works for literals and for blocks.
std::u16string Text(const YString& s)
{
    std::u16string text;
    for (int32_t i = 0; i < s.Length(); ++i)
        text += s.UnitAt(i);
    return text;
}

// Copies the characters into a block, for tests that need sharing or capacity, which a literal
// does not have.
YString Owned(const char* text)
{
    return YString::YStringCopy8Bit(text);
}

} // namespace

TEST(YStringTest, LiteralIsAttachedNeverCopied)
{
    // A named array gives a known address, so comparing pointers proves that the text was attached
    // and not copied.
    static const char abc[] = "abc";
    YString literal(abc);
    EXPECT_TRUE(literal.IsLiteral());
    EXPECT_EQ(literal.LiteralText(), abc);
    EXPECT_EQ(literal.Length(), 3);
    EXPECT_EQ(literal.BlockCapacity(), 0);

    YString copy(literal);
    // A Mid that covers the whole text stays attached to the same literal; a partial one needs a
    // block.
    YString whole = literal.Mid(0, 3);
    YString assigned;
    assigned = literal;
    for (const YString* s : {&copy, &whole, &assigned}) {
        EXPECT_TRUE(s->IsLiteral());
        EXPECT_EQ(s->LiteralText(), abc);
        EXPECT_EQ(s->Length(), 3);
    }
}

TEST(YStringTest, EmptyResultsAreTheEmptyLiteral)
{
    YString defaulted;
    YString null(static_cast<const char*>(nullptr));
    YString cleared = Owned("text");
    cleared.Clear();
    // Index 6 lies past the end of a five-unit text, which gives the empty literal and not an
    // error.
    YString mid = Owned("hello").Mid(6, 1);
    for (const YString* s : {&defaulted, &null, &cleared, &mid}) {
        EXPECT_TRUE(s->IsLiteral());
        EXPECT_EQ(s->Length(), 0);
        ASSERT_NE(s->LiteralText(), nullptr);
        EXPECT_EQ(s->LiteralText()[0], '\0');
    }
    EXPECT_TRUE(YString::YStringCopy8Bit(nullptr).IsLiteral());
    EXPECT_TRUE(YString::YStringWide(nullptr).IsLiteral());
}

TEST(YStringTest, CapacityIsPowerOfTwoOfTwoBytesPerUnitPlusHeader)
{
    struct Case { int32_t units; int32_t bytes; };
    // The sizes fit 8 bytes on top of the units: 4 units need 8 + 8 = 16, while 5 need 18 and go
    // up to 32. Likewise 28 units fill 64 exactly and 29 need 128.
    for (Case c : {Case{1, 16}, Case{4, 16}, Case{5, 32}, Case{12, 32}, Case{13, 64}, Case{28, 64}, Case{29, 128}})
        EXPECT_EQ(YString::CapacityFor(c.units), c.bytes) << c.units << " units";
}

TEST(YStringTest, OwnedBlockGrowsByPowersOfTwo)
{
    YString s = Owned("abc");
    EXPECT_FALSE(s.IsLiteral());
    EXPECT_EQ(s.BlockCapacity(), 16);
    s.AppendLiteral("d");
    // Appending moves to the next size one unit earlier than CapacityFor does: 4 units already
    // take 32 here and 12 take 64, where CapacityFor gives 16 and 32.
    EXPECT_EQ(s.BlockCapacity(), 32);
    s.AppendLiteral("efghijk");
    EXPECT_EQ(s.Length(), 11);
    EXPECT_EQ(s.BlockCapacity(), 32);
    s.AppendLiteral("l");
    EXPECT_EQ(s.BlockCapacity(), 64);
    EXPECT_EQ(Text(s), u"abcdefghijkl");
    // The text is followed by a zero unit that Length does not count.
    EXPECT_EQ(s.Units()[s.Length()], 0);
    // Blocks never shrink.
    s.Delete(0, 11);
    EXPECT_EQ(Text(s), u"l");
    EXPECT_EQ(s.BlockCapacity(), 64);
}

TEST(YStringTest, CopyOnWriteLeavesTheSharerUnchanged)
{
    YString first = Owned("hello");
    YString second(first);
    EXPECT_EQ(first.ShareCount(), 2);
    EXPECT_EQ(first.Units(), second.Units());

    second.AppendLiteral("!");
    EXPECT_EQ(Text(first), u"hello");
    EXPECT_EQ(Text(second), u"hello!");
    // The append gave second its own block and left first as the only holder of the old one, so
    // both counts are back at 1.
    EXPECT_NE(first.Units(), second.Units());
    EXPECT_EQ(first.ShareCount(), 1);
    EXPECT_EQ(second.ShareCount(), 1);

    YString third = first;
    third.Delete(0, 1);
    third.InsertChar(0, u'J');
    EXPECT_EQ(Text(first), u"hello");
    EXPECT_EQ(Text(third), u"Jello");

    YString fourth = first;
    // Reserving is enough to split off a private block, even before anything is written. 100 units
    // take 200 + 8 = 208 bytes, which rounds up to 256.
    fourth.Reserve(100);
    EXPECT_EQ(first.ShareCount(), 1);
    EXPECT_EQ(Text(fourth), u"hello");
    EXPECT_EQ(fourth.BlockCapacity(), 256);
}

TEST(YStringTest, AssignmentSharesAndReleases)
{
    YString a = Owned("one");
    YString b = Owned("two");
    YString keep(b);
    EXPECT_EQ(b.ShareCount(), 2);
    b = a;
    EXPECT_EQ(a.ShareCount(), 2);
    // Assigning to b gave up its share of "two", which leaves keep as the only holder.
    EXPECT_EQ(keep.ShareCount(), 1);
    EXPECT_EQ(Text(b), u"one");

    YString only = Owned("solo");
    YString& alias = only;
    // Self-assignment with a single holder: letting go of the old block before taking the new one
    // would free the text being assigned.
    only = alias;
    EXPECT_EQ(Text(only), u"solo");
    EXPECT_EQ(only.ShareCount(), 1);

    only.AssignLiteral("lit");
    EXPECT_TRUE(only.IsLiteral());
    EXPECT_EQ(Text(only), u"lit");
}

TEST(YStringTest, EightBitTextIsSignExtended)
{
    YString literal("\xE9");
    // A byte from 0x80 up widens as a negative value, so 0xE9 becomes 0xFFE9 and not the Latin-1
    // unit 0x00E9.
    EXPECT_EQ(literal.CharAt(0), char16_t(0xFFE9));
    EXPECT_EQ(Owned("a\x80\xFF").UnitAt(1), char16_t(0xFF80));
    EXPECT_EQ(Owned("a\x80\xFF").UnitAt(2), char16_t(0xFFFF));
    EXPECT_EQ(Owned("\x7F").UnitAt(0), char16_t(0x007F));

    YString appended = Owned("x");
    appended.AppendLiteral("\xE9");
    appended.Append(YString("\xC0"));
    EXPECT_EQ(Text(appended), (std::u16string{u'x', 0xFFE9, 0xFFC0}));

    YString mid = YString("ab\xE9z").Mid(2, 1);
    // Part of a literal is copied into a block, and the sign extension is applied during that
    // copy.
    EXPECT_FALSE(mid.IsLiteral());
    EXPECT_EQ(mid.UnitAt(0), char16_t(0xFFE9));
    // Searches see the widened unit, so 8-bit accented text is found under 0xFFE9 only.
    EXPECT_EQ(YString("ab\xE9z").Find(char16_t(0xFFE9)), 2);
    EXPECT_EQ(YString("ab\xE9z").Find(char16_t(0x00E9)), -1);

    // Narrowing the low byte gives the original byte back.
    EXPECT_EQ(static_cast<unsigned char>(literal.CharAt(0) & 0xFF), 0xE9);
}

TEST(YStringTest, WideAndSingleUnitConstruction)
{
    YString wide = YString::YStringWide(u"\u00E9t\u00E9");
    EXPECT_FALSE(wide.IsLiteral());
    EXPECT_EQ(Text(wide), u"\u00E9t\u00E9");
    EXPECT_EQ(wide.BlockCapacity(), 16);
    YString one = YString::FromChar(u'\u20AC');
    EXPECT_EQ(Text(one), u"\u20AC");
}

TEST(YStringTest, Mid)
{
    YString hello = Owned("hello");
    // A count that runs past the end is cut to what is left, but a negative start gives an empty
    // result and is not moved to 0.
    EXPECT_EQ(Text(hello.Mid(2, 100)), u"llo");
    EXPECT_TRUE(hello.Mid(6, 1).IsEmpty());
    EXPECT_TRUE(hello.Mid(-1, 2).IsEmpty());
    EXPECT_TRUE(hello.Mid(1, 0).IsEmpty());
    EXPECT_TRUE(hello.Mid(5, 3).IsEmpty());
    EXPECT_EQ(Text(hello.Mid(1, 3)), u"ell");
    // Asking for the whole text shares the block, which raises its count to 2.
    YString whole = hello.Mid(0, 5);
    EXPECT_EQ(whole.Units(), hello.Units());
    EXPECT_EQ(hello.ShareCount(), 2);
}

TEST(YStringTest, DeleteAndInsert)
{
    struct DeleteCase { int32_t index, count; const char16_t* expected; };
    // A negative index, a count of zero or less, or a start at or past the end changes nothing,
    // whereas too large a count deletes up to the end. Each case runs on a literal and on a block,
    // since the literal has to be converted before it can change.
    for (DeleteCase c : {DeleteCase{3, 100, u"hel"}, DeleteCase{-1, 2, u"hello"}, DeleteCase{1, 0, u"hello"},
                         DeleteCase{1, -3, u"hello"}, DeleteCase{5, 1, u"hello"}, DeleteCase{9, 1, u"hello"},
                         DeleteCase{0, 1, u"ello"}, DeleteCase{1, 3, u"ho"}}) {
        YString literal("hello");
        literal.Delete(c.index, c.count);
        EXPECT_EQ(Text(literal), c.expected) << c.index << "," << c.count;
        YString owned = Owned("hello");
        owned.Delete(c.index, c.count);
        EXPECT_EQ(Text(owned), c.expected) << c.index << "," << c.count;
    }

    YString ab("ab");
    // Insert positions are clamped: 99 appends and -4 goes to the front. The text runs from abx
    // through <abx and <a-bx to [<a-bx.
    ab.Insert(99, YString("x"));
    EXPECT_EQ(Text(ab), u"abx");
    ab.Insert(0, Owned("<"));
    ab.InsertChar(2, u'-');
    ab.InsertChar(-4, u'[');
    EXPECT_EQ(Text(ab), u"[<a-bx");
}

TEST(YStringTest, AppendFamily)
{
    YString s;
    s.AppendLiteral("a").AppendNewLine().AppendRepeated(u'*', 3).AppendUnits(u"xyz", 2);
    // Zero and negative repeat counts append nothing.
    s.AppendRepeated(u'!', 0).AppendRepeated(u'!', -2);
    EXPECT_EQ(Text(s), u"a\n***xy");
    EXPECT_EQ(Text(YString("ab") + YString("cd")), u"abcd");
    EXPECT_EQ(Text(YString::ConcatLiteralFirst("pre", Owned("fix"))), u"prefix");
    // The operands stay as they were.
    YString left("ab");
    YString sum = left + Owned("cd");
    // The sum is built apart from its operands, so left is still attached to its literal.
    EXPECT_TRUE(left.IsLiteral());
    EXPECT_EQ(Text(sum), u"abcd");
}

TEST(YStringTest, AppendingOrInsertingItself)
{
    YString s = Owned("abc");
    // Source and target are the same object, so the old text must stay readable while the target
    // grows.
    s.Append(s);
    EXPECT_EQ(Text(s), u"abcabc");
    // The inserted text is the value before the call: a, then abcabc, then the remaining bcabc.
    s.Insert(1, s);
    EXPECT_EQ(Text(s), u"aabcabcbcabc");
    YString t = Owned("0123456789");
    // The source pointer lies inside the string's own block. Going from 10 to 13 units outgrows 32
    // bytes, so the units must be copied before the old block is let go.
    t.AppendUnits(t.Units() + 2, 3);
    EXPECT_EQ(Text(t), u"0123456789234");
    YString lit("xy");
    lit.Append(lit);
    EXPECT_EQ(Text(lit), u"xyxy");
}

TEST(YStringTest, FindAndFindReverse)
{
    YString path("a/b/c");
    EXPECT_EQ(path.FindReverse(u'/', 0x7fffffff), 3);
    // The second argument is the last index looked at. The slashes are at 1 and 3, so starting
    // from 2 finds 1.
    EXPECT_EQ(path.FindReverse(u'/', 2), 1);
    EXPECT_EQ(path.FindReverse(u'/', 0), -1);
    EXPECT_EQ(path.FindReverse(u'/', -1), -1);
    EXPECT_EQ(path.Find(u'/', 5), -1);
    EXPECT_EQ(path.Find(u'/', 0), 1);
    EXPECT_EQ(path.Find(u'/', 2), 3);
    EXPECT_EQ(path.Find(u'/', 4), -1);
    // Find treats a negative start as 0, while FindReverse with a negative start finds nothing.
    EXPECT_EQ(path.Find(u'/', -3), 1);
    EXPECT_EQ(YString().FindReverse(u'a', 0x7fffffff), -1);
}

TEST(YStringTest, HashNoCase)
{
    EXPECT_EQ(YString("ABC").HashNoCase(), YString("abc").HashNoCase());
    EXPECT_EQ(Owned("MiXeD").HashNoCase(), YString("mixed").HashNoCase());
    EXPECT_EQ(YString().HashNoCase(), 0u);
    // 'a' ^ ('b' << 1)
    EXPECT_EQ(YString("ab").HashNoCase(), 0x61u ^ (0x62u << 1));
    // Low bytes 0x80-0xFF count as negative values.
    EXPECT_EQ(YString("\xE9").HashNoCase(), 0xFFFFFFE9u);
    // Only the low byte of a wide unit counts, so U+01E9 hashes like the byte 0xE9.
    EXPECT_EQ(YString::YStringWide(u"\u01E9").HashNoCase(), 0xFFFFFFE9u);
    // Lengths 16 to 19 sample index 0 only.
    EXPECT_EQ(YString("abcdefghijklmnop").HashNoCase(), 0x61u);
    EXPECT_EQ(YString("aXXXXXXXXXXXXXXXXXX").HashNoCase(), 0x61u);
    // From 20 on, indices 0 and 4.
    uint32_t expected = 0x61u ^ (0x65u << 4);
    EXPECT_EQ(YString("abcdefghijklmnopqrst").HashNoCase(), expected);
    // Just the letters at 0 and 4 agree with the text above, apart from case, and the hash is
    // still the same.
    EXPECT_EQ(YString("AzzzEzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz").HashNoCase(), expected);
    // Shorter strings sample every character.
    EXPECT_EQ(YString("abcdefghijklmnoX").HashNoCase(), YString("abcdefghijklmnoY").HashNoCase());
    // These have 15 units, so the last one counts. The pair above has 16 and differs only in its
    // last unit, which is not sampled.
    EXPECT_NE(YString("abcdefghijklmnY").HashNoCase(), YString("abcdefghijklmnZ").HashNoCase());
}

TEST(YStringTest, CharAtOutOfRangeThrows)
{
    YString s("abc");
    EXPECT_EQ(s.CharAt(2), u'c');
    // 3 equals the length, so the terminating zero is out of range as well.
    for (int32_t index : {-1, 3, 1000}) {
        try {
            s.CharAt(index);
            ADD_FAILURE() << "no exception for " << index;
        } catch (const YException& e) {
            EXPECT_EQ(Text(e.Message()), u"Index out of range.");
            EXPECT_EQ(e.Code(), 0u);
            EXPECT_TRUE(e.Context().IsEmpty());
        }
    }
}

TEST(YStringTest, SharedBlockSurvivesConcurrentCopies)
{
    YString shared = Owned("shared between threads");
    constexpr int Threads = 4;
    constexpr int Rounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&shared] {
            for (int i = 0; i < Rounds; ++i) {
                YString copy(shared);
                YString another = copy;
                if (i % 100 == 0)
                    another.AppendLiteral("x"); // private copy, the shared block is untouched
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    // Each temporary copy has to give back exactly the share it took; one lost update among the
    // 80000 rounds would leave a count other than 1.
    EXPECT_EQ(shared.ShareCount(), 1);
    EXPECT_EQ(Text(shared), u"shared between threads");
}

// Every holder of a shared block lets go at once, on its own thread: the
// block is freed exactly once, by whichever holder is last. The holders'
// threads start once and are handed a block each round (a thread start is
// slow under Wine), then spin until all of them are awake.
TEST(YStringTest, SharedBlockReleasedByConcurrentHolders)
{
    constexpr int Threads = 4;
    constexpr int Rounds = 2000;
    // One slot for each thread. The main thread fills the slots only while the workers wait for
    // handedOut, so the vector needs no lock.
    std::vector<YString> copies(Threads);
    std::atomic<int> handedOut{0};
    std::atomic<int> awake{0};
    std::atomic<int> released{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < Rounds; ++round) {
                while (handedOut.load() <= round)
                    std::this_thread::yield();
                awake.fetch_add(1);
                // The counters are never reset, so each round waits for a higher total, such as 12
                // awake in round 2. Spinning without a yield keeps the releases close together in
                // time.
                while (awake.load() < Threads * (round + 1)) {
                }
                copies[static_cast<size_t>(t)].Release();
                released.fetch_add(1);
            }
        });
    }
    // Failures are counted and judged after the joins. Leaving the test inside the loop would
    // destroy threads that are still joinable, which ends the program.
    int wrongCounts = 0;
    int keptCopies = 0;
    for (int round = 0; round < Rounds; ++round) {
        YString original = Owned("released on several threads");
        std::fill(copies.begin(), copies.end(), original);
        // Drops the main thread's share, so the block is held by the four copies alone and one of
        // the workers must free it.
        original.Release();
        if (copies[0].ShareCount() != Threads)
            ++wrongCounts;
        handedOut.store(round + 1);
        // Waits until the slots are free again before the next round overwrites them.
        while (released.load() < Threads * (round + 1))
            std::this_thread::yield();
        for (const YString& copy : copies)
            keptCopies += copy.IsEmpty() ? 0 : 1;
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrongCounts, 0);
    EXPECT_EQ(keptCopies, 0);
}

TEST(YStringTest, SameUnitsAcrossStorages)
{
    // Starting from a single unit gives block storage, so the comparisons below cross from 8-bit
    // literals to 16-bit units.
    YString built = YString::FromChar(u'a');
    built.AppendLiteral("bc");
    EXPECT_TRUE(YString::SameUnits(YString("abc"), YString("abc")));
    EXPECT_TRUE(YString::SameUnits(YString("abc"), built));
    EXPECT_TRUE(YString::SameUnits(built, built));
    EXPECT_TRUE(YString::SameUnits(YString(), YString("")));
    EXPECT_FALSE(YString::SameUnits(YString("abC"), built));
    EXPECT_FALSE(YString::SameUnits(YString("ab"), built));
    YString other = YString::FromChar(u'a');
    other.AppendLiteral("bd");
    EXPECT_FALSE(YString::SameUnits(other, built));
}
