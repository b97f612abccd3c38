/*
 * Pins down slot placement in an open-addressed table. A key's home is its four bytes XORed
 * together and reduced to the table size; the entry takes the next free slot from there, wrapping
 * at the end. At shows where entries landed, Find that they stay reachable.
 */
#include "framework/core/YTagTable.h"

#include <gtest/gtest.h>

TEST(YTagTableTest, EntriesStartAtTheFoldedKeyAndMoveOnToTheNextFreeSlot)
{
    struct Case
    {
        int32_t key;
        int32_t home64;
        int32_t home16;
    };
    const Case cases[] = {
        {0, 0, 0}, {5, 5, 5}, {63, 63, 15}, {0x0102, 3, 3}, {0x01020304, 4, 4}, {-2, 1, 1},  // 0xFE ^ 0xFF ^ 0xFF ^ 0xFF
    };
    for (const Case& c : cases) {
        EXPECT_EQ(YTagTable<64>::Home(c.key), c.home64) << c.key;
        EXPECT_EQ(YTagTable<16>::Home(c.key), c.home16) << c.key;
    }

    YTagTable<16> table;
    ASSERT_TRUE(table.Set(15, 1, 100));
    // 31 shares home 15: it wraps to slot 0; 0 then moves on to slot 1.
    ASSERT_TRUE(table.Set(31, 2, 200));
    ASSERT_TRUE(table.Set(0, 3, 300));
    EXPECT_EQ(table.At(15).key, 15);
    EXPECT_EQ(table.At(0).key, 31);
    EXPECT_EQ(table.At(1).key, 0);
    ASSERT_NE(table.Find(31), nullptr);
    EXPECT_EQ(table.Find(31)->object, 200);
    EXPECT_EQ(table.Find(0)->kind, 3);
    EXPECT_EQ(table.Find(7), nullptr);
}

TEST(YTagTableTest, AFullTableRefusesMore)
{
    YTagTable<8> table;
    // Multiples of 8 below 64 share home 0 in eight slots, so the table fills purely by probing:
    // key 56 ends in slot 7.
    for (int32_t key = 0; key < 8; ++key)
        ASSERT_TRUE(table.Set(key * 8, 0, key));
    EXPECT_FALSE(table.Set(99, 0, 0));
    for (int32_t key = 0; key < 8; ++key)
        EXPECT_EQ(table.Find(key * 8)->object, key);
    table.Clear();
    EXPECT_EQ(table.Find(0), nullptr);
    EXPECT_TRUE(table.Set(99, 0, 0));
}
