/*
 * Tests the growable array and the containers used beside it: string lists, a first-in first-out
 * queue and small fixed-size hash maps. Besides the contents, the checks pin down capacities,
 * share counts and the order of comparisons, so a change in how storage grows or shrinks or in
 * which sort runs will show up even when the results stay right. Empty ranges, indices out of
 * bounds and full tables are covered along with the normal cases.
 */
#include "framework/core/YArray.h"
#include "framework/core/YArrayQueue.h"
#include "framework/core/YException.h"
#include "framework/core/YSmallHashMap.h"
#include "framework/core/YStringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

// Copies the elements out, so that a failed comparison prints both sequences.
std::vector<int> Values(const YArray<int>& array)
{
    return std::vector<int>(array.begin(), array.end());
}

// Narrows each unit to a char, which is enough for the ASCII texts used here.
std::vector<std::string> Texts(const YStringList& list)
{
    std::vector<std::string> texts;
    for (const YString& s : list) {
        std::string text;
        for (int32_t i = 0; i < s.Length(); ++i)
            text.push_back(static_cast<char>(s.UnitAt(i)));
        texts.push_back(text);
    }
    return texts;
}

TEST(YArray, InsertRemoveAndCapacity)
{
    YArray<int> array;
    for (int i = 0; i < 5; ++i)
        array.Append(i * 10);
    EXPECT_EQ(array.Capacity(), 8);
    // Insert clamps its index and returns the place used: -3 becomes 0, and 100 becomes 6, the
    // count at that moment.
    EXPECT_EQ(array.Insert(-3, -10), 0);
    EXPECT_EQ(array.Insert(100, 50), 6);
    EXPECT_EQ(Values(array), (std::vector<int>{-10, 0, 10, 20, 30, 40, 50}));
    array.RemoveAt(1);
    EXPECT_EQ(Values(array), (std::vector<int>{-10, 10, 20, 30, 40, 50}));
    EXPECT_EQ(array.Capacity(), 8);
    array.RemoveAt(0);
    array.RemoveAt(0);
    // Seven elements less three leave four, and the storage has gone from 8 down to 4.
    EXPECT_EQ(array.Capacity(), 4);
    // Index 4 equals the count and is already out of range; unlike Insert, RemoveAt and At throw
    // instead of clamping.
    EXPECT_THROW(array.RemoveAt(4), YException);
    EXPECT_THROW(array.At(-1), YException);
    EXPECT_EQ(array.Count(), 4);
}

TEST(YArray, SetCapacityOnlyShrinks)
{
    YArray<int> array;
    for (int i = 0; i < 6; ++i)
        array.Append(i);
    // A capacity above the count leaves the six elements alone.
    array.SetCapacity(10);
    EXPECT_EQ(array.Count(), 6);
    // Cuts the array to three elements, while the storage is rounded up to 4.
    array.SetCapacity(3);
    EXPECT_EQ(Values(array), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(array.Capacity(), 4);
    // A negative capacity acts like 0 and empties the array.
    array.SetCapacity(-2);
    EXPECT_EQ(array.Count(), 0);
    EXPECT_EQ(array.Capacity(), 0);
}

TEST(YArray, StringElementsAreReleasedWhenTheyLeave)
{
    YString text = YString::YStringCopy8Bit("shared");
    {
        YStringList list;
        list.Append(text);
        list.Append(text);
        list.Append(text);
        // Three elements and the local variable share one text, hence 4. From here on the count
        // follows the list: each element that leaves lowers it by one.
        EXPECT_EQ(text.ShareCount(), 4);
        list.RemoveAt(1);
        EXPECT_EQ(text.ShareCount(), 3);
        list.SetCapacity(1);
        EXPECT_EQ(text.ShareCount(), 2);
        // The argument is an element of the list itself, so it must stay readable while the list
        // grows.
        list.AppendRepeated(3, list[0]);
        EXPECT_EQ(text.ShareCount(), 5);
        list.Insert(0, list[2]);
        EXPECT_EQ(text.ShareCount(), 6);
    }
    EXPECT_EQ(text.ShareCount(), 1);
}

TEST(YArray, SortCutsOverToSelectionBelowEight)
{
    // Elements carry their original position; the first comparison shows
    // which algorithm runs.
    using Element = std::pair<int, int>;
    // Sorts count elements in descending order and returns the original positions of the first
    // pair compared. The -1 in first marks that nothing has been recorded yet, so later
    // comparisons leave it alone.
    auto firstComparison = [](int count) {
        YArray<Element> array;
        for (int i = 0; i < count; ++i)
            array.Append(Element{count - i, i});
        std::pair<int, int> first{-1, -1};
        array.Sort([&first](const Element& a, const Element& b) {
            if (first.first < 0)
                first = {a.second, b.second};
            return a.first - b.first;
        });
        for (int i = 1; i < count; ++i)
            EXPECT_LE(array[i - 1].first, array[i].first);
        return first;
    };
    // Selection sort compares inside the range first; the partition step
    // compares the first element with the last.
    EXPECT_EQ(firstComparison(7), (std::pair<int, int>{1, 0}));
    // At eight elements the partition step takes over, and its first comparison is between
    // positions 0 and 7.
    EXPECT_EQ(firstComparison(8), (std::pair<int, int>{0, 7}));
}

TEST(YArray, SortHandlesEqualAndOrderedRuns)
{
    // A fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 random(42);
    // The counts 7, 8 and 9 lie around the switch between the two sorts; 0 and 1 leave nothing to
    // compare.
    for (int count : {0, 1, 2, 7, 8, 9, 16, 100, 1000}) {
        for (int pattern = 0; pattern < 4; ++pattern) {
            YArray<int> array;
            for (int i = 0; i < count; ++i) {
                // Four patterns: random with repeats, all equal, ascending and descending.
                int value = pattern == 0 ? static_cast<int>(random() % 1000)
                          : pattern == 1 ? 5
                          : pattern == 2 ? i
                                         : count - i;
                array.Append(value);
            }
            std::vector<int> expected = Values(array);
            std::sort(expected.begin(), expected.end());
            array.Sort();
            EXPECT_EQ(Values(array), expected) << count << " " << pattern;
        }
    }
}

TEST(YArray, FindNearest)
{
    YArray<double> array;
    for (double v : {1.0, 2.0, 4.0, 8.0, 16.0})
        array.Append(v);
    // Between two elements, upper picks the neighbour: 5.0 lies between 4.0 and 8.0 and gives
    // index 2 or 3. An exact match ignores it, and values outside the range give the nearest end,
    // so 20.0 gives 4.
    struct Case
    {
        double value;
        bool upper;
        int32_t expected;
    };
    const Case cases[] = {{0.5, false, 0}, {1.0, true, 0},  {20.0, false, 4}, {16.0, false, 4},
                          {4.0, false, 2}, {4.0, true, 2},  {5.0, false, 2},  {5.0, true, 3},
                          {1.5, false, 0}, {1.5, true, 1},  {12.0, true, 4},  {12.0, false, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(array.FindNearest(0, 4, c.value, c.upper), c.expected) << c.value << " " << c.upper;
    // A range whose first index lies past its last is empty and gives -1; a range of one element
    // gives that element.
    EXPECT_EQ(array.FindNearest(2, 1, 3.0, false), -1);
    EXPECT_EQ(array.FindNearest(2, 2, 3.0, false), 2);
}

TEST(YArray, TransferAndFreeAll)
{
    YArray<int> source;
    source.Append(1);
    source.Append(2);
    YArray<int> target;
    target.Append(0);
    // Appends to what the target already holds and leaves the source empty.
    source.Transfer(target);
    EXPECT_EQ(Values(target), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(source.Count(), 0);

    YArray<void*> blocks;
    blocks.Append(std::malloc(16));
    // A null entry among the blocks must do no harm, as free accepts null.
    blocks.Append(nullptr);
    blocks.Append(std::malloc(32));
    blocks.FreeAll(); // the sanitizer reports a leak otherwise
    EXPECT_EQ(blocks.Capacity(), 0);
}

TEST(YStringList, SortedInsertSearchAndJoin)
{
    YStringList list;
    EXPECT_EQ(list.InsertSorted("b"), 0);
    EXPECT_EQ(list.InsertSorted("a"), 0);
    EXPECT_EQ(list.InsertSorted("c"), 2);
    // Case is ignored, so B equals b, and an equal text goes in front of the one already there.
    EXPECT_EQ(list.InsertSorted("B"), 1);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "B", "b", "c"}));
    EXPECT_EQ(list.BinarySearch(0, list.Count() - 1, "C"), 3);
    EXPECT_EQ(list.BinarySearch(0, list.Count() - 1, "A"), 0);
    EXPECT_EQ(list.BinarySearch(0, list.Count() - 1, "d"), -1);
    // An empty range finds nothing, although the text is in the list.
    EXPECT_EQ(list.BinarySearch(2, 1, "a"), -1);
    EXPECT_EQ(YStringUtil::Compare(list.Join(", "), "a, B, b, c"), 0);
    EXPECT_TRUE(YStringList().Join(",").IsEmpty());

    YStringList one;
    one.Append("ABC");
    EXPECT_EQ(one.BinarySearch(0, 0, "abc"), 0);
    EXPECT_EQ(one.BinarySearch(0, 0, "abd"), -1);
}

TEST(YStringList, SortAndCopy)
{
    YStringList list;
    for (const char* text : {"pear", "Apple", "fig", "banana", "cherry", "date", "elder", "grape", "kiwi"})
        list.Append(text);
    // Nine texts are enough to take the partitioning path of the sort.
    list.Sort();
    EXPECT_EQ(Texts(list),
              (std::vector<std::string>{"Apple", "banana", "cherry", "date", "elder", "fig", "grape", "kiwi", "pear"}));
    YStringList copy = list.Copy();
    EXPECT_EQ(copy.Count(), list.Count());
    // The capacity for nine elements is the next power of two.
    EXPECT_EQ(copy.Capacity(), 16);
}

TEST(YArrayQueue, FifoAndUnderflow)
{
    YArrayQueue<float> queue;
    const float samples[] = {1, 2, 3, 4};
    queue.Write(samples, 4);
    float out[10] = {};
    queue.Read(out, 4);
    EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(samples, samples + 4));
    EXPECT_EQ(queue.Queued(), 0);

    // Nine values are queued and ten requested. The read must throw and take nothing, so nine
    // remain afterwards.
    queue.Fill(0.5f, 9);
    try {
        queue.Read(out, 10);
        FAIL();
    } catch (const YException& e) {
        EXPECT_EQ(YStringUtil::Compare(e.Message(), "Not enough data in the queue."), 0);
    }
    EXPECT_EQ(queue.Queued(), 9);
    // Nine and two make eleven, the most held at once. After the nine fill values are read, the
    // two samples come out in order.
    queue.Write(samples, 2);
    queue.Read(out, 9);
    queue.Read(out, 2);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], 2.0f);
    // The storage only grows.
    EXPECT_EQ(queue.StorageCount(), 11);
}

TEST(YSmallHashMap, ProbesAndKeepsDuplicates)
{
    YSmallHashMap8 map;
    // The bytes are folded together by xor and the low three bits kept: 4 ^ 3 ^ 2 ^ 1 = 4.
    EXPECT_EQ(YSmallHashMap8::Hash(0x01020304), (0x01020304u ^ 0x010203u ^ 0x0102u ^ 0x01u) & 7u);
    EXPECT_TRUE(map.Insert(5, 1, 2));
    // The same key takes a second slot instead of replacing the first; Find returns the pair
    // inserted first.
    EXPECT_TRUE(map.Insert(5, 3, 4));
    int occupied = 0;
    for (int i = 0; i < 8; ++i)
        occupied += map.EntryAt(i).key == 5;
    EXPECT_EQ(occupied, 2);
    ASSERT_NE(map.Find(5), nullptr);
    EXPECT_EQ(map.Find(5)->first, 1);
    EXPECT_EQ(map.Find(6), nullptr);
    // Six more keys beside the two entries for 5 fill all eight slots.
    for (uint32_t key = 10; key < 16; ++key)
        EXPECT_TRUE(map.Insert(key, key, 0));
    // Full: a ninth key is refused instead of probing forever.
    EXPECT_FALSE(map.Insert(99, 0, 0));
    EXPECT_EQ(map.Find(15)->first, 15);
    // Looking up a missing key in a full table must also come to an end, with no empty slot to
    // stop at.
    EXPECT_EQ(map.Find(99), nullptr);

    YSmallHashMap16 wide;
    EXPECT_TRUE(wide.Insert(0x10, 7, 8));
    EXPECT_EQ(wide.Find(0x10)->second, 8);
}

} // namespace
