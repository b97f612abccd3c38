/*
 * Exercises YList, an owning list of item pointers, along with the helpers YContainerCapacity and
 * YDestroyOwned. The tests append heap items, change the list, then compare its contents through
 * Values and its deletions through a counter that Item increments. Since the list deletes what it
 * still holds when it is destroyed, such a counter has to be declared before the list. Sorting and
 * name lookup rely on the free functions YCompareItems and YItemName, defined here for the test
 * types.
 */
#include "framework/core/YException.h"
#include "framework/core/YList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An item that records its deletion.
struct Item
{
    Item(int v, int* deaths = nullptr) : value(v), deleted(deaths) {}
    // A copy keeps the pointer to the counter, so deleting a deep copy counts just like deleting
    // the source item.
    Item(const Item&) = default;
    ~Item()
    {
        if (deleted)
            ++*deleted;
    }
    int value;
    int* deleted;
};

// Gives the order for InsertSorted and ShakerSort, which are called below without a comparison of
// their own. Negative means a goes first.
int32_t YCompareItems(const Item& a, const Item& b)
{
    return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
}

struct Named
{
    YString name;
};

// Supplies the text that IndexOfName compares. It returns a reference into the item, valid only as
// long as the item lives.
const YString& YItemName(const Named& item)
{
    return item.name;
}

// Shows a null slot as -1, so items compared this way should not use that value themselves.
std::vector<int> Values(const YList<Item>& list)
{
    std::vector<int> values;
    for (Item* item : list)
        values.push_back(item ? item->value : -1);
    return values;
}

// The capacity is the smallest power of two that holds the count, so 5 gives 8 and 9 gives 16,
// while 0 stays 0.
TEST(YContainerCapacity, FollowsThePowerOfTwoRule)
{
    const int32_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 16}, {1000, 1024}};
    for (const auto& c : cases)
        EXPECT_EQ(YContainerCapacity(c[0]), c[1]) << c[0];
}

TEST(YList, GrowsByReserveAndShrinksByFit)
{
    YList<Item> list;
    EXPECT_EQ(list.Capacity(), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.Append(new Item(i)), i);
    EXPECT_EQ(list.Capacity(), 8);
    // Removing index 0 moves the rest down, so after four rounds the item with value 4 is left.
    for (int i = 0; i < 4; ++i)
        list.Remove(0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Capacity(), 1);
    EXPECT_EQ(list[0]->value, 4);
    list.Remove(0);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.begin(), nullptr);
}

// Indices outside the list are cut to its nearest end: -5 inserts at 0, and 13 in a list of three
// inserts at 3.
TEST(YList, InsertAndMoveCutTheirIndices)
{
    YList<Item> list;
    list.Append(new Item(1));
    list.Append(new Item(2));
    EXPECT_EQ(list.Insert(-5, new Item(0)), 0);
    EXPECT_EQ(list.Insert(list.Count() + 10, new Item(3)), 3);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3}));
    list.Move(0, 99);
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3, 0}));
    list.Move(3, -1);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3}));
    list.Move(2, 1);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 2, 1, 3}));
    // Swapping the ends gives 3, 2, 1, 0, which Reverse turns back into ascending order.
    list.Swap(0, 3);
    list.Reverse();
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3}));
}

TEST(YList, RemoveOutOfRangeThrowsAndChangesNothing)
{
    int deaths = 0;
    YList<Item> list;
    list.Append(new Item(1, &deaths));
    list.Append(new Item(2, &deaths));
    // Index 2 equals the count and is the first invalid one; -1 checks the lower side.
    for (int32_t index : {2, -1}) {
        try {
            list.Remove(index);
            FAIL() << "no exception for " << index;
        } catch (const YException& e) {
            EXPECT_EQ(YStringUtil::Compare(e.Message(), "Index out of range."), 0);
            EXPECT_EQ(e.Code(), 0u);
        }
    }
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(deaths, 0);
    list.Remove(0);
    EXPECT_EQ(deaths, 1);
}

TEST(YList, KeepLeavesItemsAliveAndClearDeletes)
{
    int deaths = 0;
    Item* kept = new Item(7, &deaths);
    {
        YList<Item> list;
        list.Append(kept);
        list.Append(nullptr);
        list.Append(new Item(8, &deaths));
        // Ownership of the item returns to the test, which deletes it at the end.
        list.RemoveAtNoDelete(0);
        EXPECT_EQ(deaths, 0);
        YList<Item> other;
        Item* alive = new Item(9, &deaths);
        other.Append(alive);
        // Passing true empties the list but keeps its items alive, so the test must delete this
        // one itself.
        other.Clear(true);
        EXPECT_EQ(other.Count(), 0);
        EXPECT_EQ(deaths, 0);
        EXPECT_EQ(alive->value, 9);
        delete alive;
        // Reset so that the check after the block counts only what the list destructors delete.
        deaths = 0;
    }
    // The destructor deleted item 8 and skipped the null slot.
    EXPECT_EQ(deaths, 1);
    delete kept;
}

TEST(YList, InsertSortedGoesBeforeEqualItems)
{
    YList<Item> list;
    Item* oldB = new Item(2);
    list.Append(new Item(1));
    list.Append(oldB);
    list.Append(new Item(3));
    Item* newB = new Item(2);
    EXPECT_EQ(list.InsertSorted(newB), 1);
    EXPECT_EQ(list[1], newB);
    EXPECT_EQ(list[2], oldB);
}

// A null slot is skipped in the search but still counts as a position, which puts the accented
// name at index 2.
TEST(YList, IndexOfNameIgnoresAccentsAndCase)
{
    YList<Named> list;
    list.Append(new Named{"Alpha"});
    list.Append(nullptr);
    list.Append(new Named{YString::YStringWide(u"Caf\u00e9")});
    EXPECT_EQ(list.IndexOfName("CAFE"), 2);
    EXPECT_EQ(list.IndexOfName("alpha"), 0);
    EXPECT_EQ(list.IndexOfName("beta"), -1);
}

TEST(YList, TransferHandsOverTheStorageOfAnEmptyTarget)
{
    YList<Item> source;
    for (int i = 0; i < 3; ++i)
        source.Append(new Item(i));
    Item* const* storage = source.begin();
    YList<Item> target;
    // An empty target takes over the pointer array itself, hence the same begin(). The later
    // transfer into a filled target appends behind its items.
    source.Transfer(target);
    EXPECT_EQ(source.Count(), 0);
    EXPECT_EQ(target.begin(), storage);
    YList<Item> more;
    more.Append(new Item(5));
    more.Transfer(target);
    EXPECT_EQ(Values(target), (std::vector<int>{0, 1, 2, 5}));
    EXPECT_EQ(more.Count(), 0);
}

// Each list owns its own copies. Otherwise two destructors would delete the same item.
TEST(YList, AssignAndCopiesAreDeep)
{
    int deaths = 0;
    YList<Item> source;
    source.Append(new Item(1, &deaths));
    source.Append(new Item(2, &deaths));
    YList<Item> copy(source);
    EXPECT_NE(copy[0], source[0]);
    EXPECT_EQ(Values(copy), Values(source));
    YList<Item> assigned;
    assigned.Append(new Item(9, &deaths));
    assigned.Assign(source);
    EXPECT_EQ(deaths, 1); // the old item went
    EXPECT_EQ(Values(assigned), (std::vector<int>{1, 2}));
    EXPECT_EQ(assigned.Capacity(), 2);
    assigned.AppendCopies(source);
    EXPECT_EQ(Values(assigned), (std::vector<int>{1, 2, 1, 2}));
}

TEST(YList, ShakerSortOrdersByTheComparison)
{
    YList<Item> list;
    for (int v : {5, 1, 4, 2, 3, 2})
        list.Append(new Item(v));
    list.ShakerSort();
    EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 2, 3, 4, 5}));
    // Subtracting a from b is positive when b is larger, which sorts in descending order.
    list.Sort([](const Item& a, const Item& b) { return b.value - a.value; });
    EXPECT_EQ(Values(list), (std::vector<int>{5, 4, 3, 2, 2, 1}));
}

TEST(YDestroyOwned, DeletesAndEmptiesTheSlot)
{
    int deaths = 0;
    Item* slot = new Item(1, &deaths);
    YDestroyOwned(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(deaths, 1);
    // The slot is null by now, so a second call must delete nothing.
    YDestroyOwned(slot);
    EXPECT_EQ(deaths, 1);
}

} // namespace
