/*
 * Exercises a holder of reference-counted bytes through its states: empty, holding a block of
 * length 0, sharing a block with copies, and lending bytes it does not own. Copies point at one
 * block and raise its count, and MakePrivate splits a holder off before it writes. Lent bytes
 * become an owned buffer once the length grows.
 */
#include "framework/core/YByteData.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(YByteData, EmptyHolderAndCreateEmpty)
{
    YByteData holder;
    EXPECT_TRUE(holder.IsEmpty());
    EXPECT_EQ(holder.Release(), 0);
    holder.CreateEmpty();
    // A created empty block has length 0 and null bytes, yet the holder no longer counts as empty.
    ASSERT_FALSE(holder.IsEmpty());
    EXPECT_EQ(holder.Length(), 0);
    EXPECT_EQ(holder.Bytes(), nullptr);
    EXPECT_EQ(holder.ShareCount(), 1);
    EXPECT_FALSE(holder.IsStatic());
}

TEST(YByteData, CopiesShareAndReleaseCounts)
{
    YByteData first = YByteData::Copy("abc", 3);
    YByteData second = first;
    EXPECT_EQ(first.GetBlock(), second.GetBlock());
    EXPECT_EQ(first.ShareCount(), 2);
    EXPECT_EQ(second.Release(), 1);
    EXPECT_TRUE(second.IsEmpty());
    EXPECT_EQ(first.ShareCount(), 1);
}

TEST(YByteData, MakePrivateCopiesOnlyWhenShared)
{
    YByteData first = YByteData::Copy("abc", 3);
    const YByteData::Block* block = first.GetBlock();
    first.MakePrivate();
    EXPECT_EQ(first.GetBlock(), block);

    YByteData second = first;
    // The count is 2 here, so this copies the block and drops first back to 1.
    second.MakePrivate();
    EXPECT_NE(second.GetBlock(), block);
    second.MutableBytes()[0] = 'X';
    EXPECT_EQ(first.Bytes()[0], 'a');
    EXPECT_EQ(second.Bytes()[0], 'X');
    EXPECT_EQ(first.ShareCount(), 1);
}

TEST(YByteData, StaticBytesAreLentNotOwned)
{
    static const char text[] = "static";
    YByteData lent = YByteData::Static(text, 6);
    EXPECT_TRUE(lent.IsStatic());
    EXPECT_EQ(lent.Bytes(), reinterpret_cast<const uint8_t*>(text));
    // Growing copies the bytes into an owned buffer first.
    lent.SetLength(8);
    EXPECT_FALSE(lent.IsStatic());
    EXPECT_NE(lent.Bytes(), reinterpret_cast<const uint8_t*>(text));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lent.Bytes()), 6), "static");
    EXPECT_EQ(lent.Bytes()[6], 0);
    EXPECT_EQ(lent.Bytes()[7], 0);
    lent.SetLength(2);
    EXPECT_EQ(lent.Length(), 2);
    EXPECT_EQ(lent.Bytes()[1], 't');
}

TEST(YByteData, SharedAcrossThreads)
{
    YByteData data = YByteData::Allocate(16);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([data] {
            for (int i = 0; i < 1000; ++i) {
                YByteData copy = data;
                (void)copy;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // The closures and loop copies are gone after the joins, so a lost update to the count would
    // show as a value other than 1.
    EXPECT_EQ(data.ShareCount(), 1);
}

} // namespace
