/*
 * Pins down the behaviour of the XML item tree: attributes, child items, the iterators and walker
 * that traverse them, and copying between trees. Attribute and child names are looked up without
 * regard to case, and attributes are kept in sorted order, which much of the first half relies on.
 * Items own their children, so the pointers returned by AddSubItem and similar calls are valid
 * only until the child or one of its ancestors is deleted or refilled. HasAttribute and HasSubItem
 * also remember what they found, for a cached getter called right after them.
 */
#include "framework/io/YXmlItem.h"
#include "tests/framework/io/YIOTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Lists the names in the order the item holds them, so that the tests can check the sorting as
// well as the content.
std::vector<std::string> AttributeNames(const YXmlItem& item)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < item.GetAttributeCount(); ++i)
        names.push_back(Utf8(item.GetAttributeAt(i)->name));
    return names;
}

} // namespace

TEST(YXmlItemTest, AttributesStaySortedAndKeepTheirSpelling)
{
    YXmlItem item(YString("r"));
    item.SetAttribute(YString("b"), YString("1"));
    item.SetAttribute(YString("A"), YString("2"));
    item.SetAttribute(YString("_x"), YString("3"));
    // The order ignores case and puts the underscore before letters. Plain byte order would put
    // "A" first, since the underscore lies between the upper-case and lower-case letters in ASCII.
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"_x", "A", "b"}));
    // This finds the existing "b" and replaces its value; the first spelling of the name stays.
    item.SetAttribute(YString("B"), YString("4"));
    EXPECT_EQ(AttributeNames(item), (std::vector<std::string>{"_x", "A", "b"}));
    EXPECT_EQ(Utf8(item.GetAttribute(YString("b"))), "4");

    item.SetAttribute(YString("value"), YString("v"));
    EXPECT_EQ(Utf8(item.GetAttribute(YString("VALUE"))), "v");
    // Accents are ignored as well as case: A with an umlaut matches the existing "A", so its value
    // "2" is overwritten and no new attribute appears.
    item.SetAttribute(FromUtf8("\xC3\x84"), YString("umlaut"));
    EXPECT_EQ(Utf8(item.GetAttribute(YString("a"))), "umlaut");
    EXPECT_EQ(Utf8(item.GetAttribute(YString("missing"), YString("dflt"))), "dflt");

    item.RemoveAttribute(YString("A"));
    // Removing an attribute that does not exist does nothing.
    item.RemoveAttribute(YString("nothing"));
    EXPECT_FALSE(item.HasAttribute(YString("a")));
}

TEST(YXmlItemTest, LookupOverManyAttributes)
{
    YXmlItem item(YString("r"));
    // The names arrive in numeric order but sort as text, k10 before k2, so many of them are
    // inserted in the middle. Looking them up with a capital K tests the case-blind search over a
    // long list.
    for (int i = 0; i < 100; ++i)
        item.SetAttributeInt(YString::YStringCopy8Bit(("k" + std::to_string(i)).c_str()), i);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Utf8(item.GetAttribute(YString::YStringCopy8Bit(("K" + std::to_string(i)).c_str()))),
                  std::to_string(i));
    EXPECT_EQ(item.GetAttributeCount(), 100);
}

TEST(YXmlItemTest, CachedLookups)
{
    YXmlItem item(YString("r"));
    // Nothing has been looked up yet, so there is nothing to return.
    ExpectError(CatchYException([&] { item.GetCachedAttribute(); }),
                "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.",
                YException::General);
    item.SetAttribute(YString("x"), YString("1"));
    ASSERT_TRUE(item.HasAttribute(YString("X")));
    EXPECT_EQ(Utf8(item.GetCachedAttribute()), "1");
    // A failed lookup also empties the cache; the earlier hit on "x" must not be returned for "y".
    EXPECT_FALSE(item.HasAttribute(YString("y")));
    EXPECT_THROW(item.GetCachedAttribute(), YException);
    ASSERT_TRUE(item.HasAttribute(YString("x")));
    // Removing the attribute drops the cached hit, which would otherwise refer to an attribute
    // that is gone.
    item.RemoveAttribute(YString("x"));
    EXPECT_THROW(item.GetCachedAttribute(), YException);

    item.AddSubItem(YString("s"));
    ASSERT_TRUE(item.HasSubItem(YString("S")));
    EXPECT_EQ(Utf8(item.GetCachedSubItem()->name), "s");
    // Clearing the children does the same for the cached child item.
    item.ClearChildren();
    ExpectError(CatchYException([&] { item.GetCachedSubItem(); }),
                "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.",
                YException::General);
    ExpectError(CatchYException([&] { item.GetRequiredAttribute(YString("gone")); }),
                "Could not find required attribute (gone).", YException::General);
    ExpectError(CatchYException([&] { item.GetRequiredSubItem(YString("gone")); }),
                "Could not find required subitem (gone).", YException::General);
}

TEST(YXmlItemTest, TypedSetters)
{
    YXmlItem item(YString("r"));
    struct Case
    {
        std::function<void()> set;
        const char* text;
    };
    // Doubles are written with 12 decimals and floats with 6, in fixed notation without an
    // exponent, so 1e20 is spelled out in full. The 64-bit case uses a number too large for 32
    // bits. Each setter overwrites the same attribute.
    const Case cases[] = {
        {[&] { item.SetAttributeDouble(YString("v"), 0.5); }, "0.500000000000"},
        {[&] { item.SetAttributeFloat(YString("v"), 0.5f); }, "0.500000"},
        {[&] { item.SetAttributeDouble(YString("v"), 1000); }, "1000.000000000000"},
        {[&] { item.SetAttributeDouble(YString("v"), -0.25); }, "-0.250000000000"},
        {[&] { item.SetAttributeDouble(YString("v"), 0.1); }, "0.100000000000"},
        {[&] { item.SetAttributeDouble(YString("v"), 1e20); }, "100000000000000000000.000000000000"},
        {[&] { item.SetAttributeInt(YString("v"), -42); }, "-42"},
        {[&] { item.SetAttributeInt64(YString("v"), 9000000000LL); }, "9000000000"},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(Utf8(item.GetAttribute(YString("v"))), c.text);
    }
}

TEST(YXmlItemTest, ADoubleWhoseTextReadsAsTheOmittedValueIsRemoved)
{
    // The comparison is made on the value as printed with 12 decimals, not on the double itself.
    // 6e-13 rounds up to 0.000000000001 and is kept, while 0.025 + 1e-13 prints as 0.025000000000
    // and is dropped when 0.025 is the omitted value.
    struct Case
    {
        double value;
        double omitted;
        const char* text;  // nullptr: removed
    } cases[] = {
        {5e-13, 0, nullptr},            // prints as zero
        {-4e-13, 0, nullptr},           // prints as minus zero, which reads as zero
        {0.025 + 1e-13, 0.025, nullptr},
        {6e-13, 0, "0.000000000001"},
        {0.5, 0.25, "0.500000000000"},
        {1.0 / 3, 0, "0.333333333333"},
        {1.0 / 3, 0.333333333333, nullptr},
    };
    for (const Case& c : cases) {
        YXmlItem item(YString("r"));
        // An attribute is already present, so omitting the value has to delete it and not merely
        // skip the write.
        item.SetAttribute(YString("v"), YString("old"));
        item.SetAttributeDoubleOrOmit(YString("v"), c.value, c.omitted);
        if (c.text == nullptr)
            EXPECT_FALSE(item.HasAttribute(YString("v"))) << c.value;
        else
            EXPECT_EQ(Utf8(item.GetAttribute(YString("v"))), c.text) << c.value;
    }
}

TEST(YXmlItemTest, SubItemsAndLinks)
{
    YXmlItem root(YString("root"));
    YXmlItem* first = root.GetOrAddSubItem(YString("a"));
    // The name differs only in case, so the existing child is returned and none is added.
    EXPECT_EQ(root.GetOrAddSubItem(YString("A")), first);
    YXmlItem* second = root.GetOrAddSubItem(YString("b"));
    EXPECT_EQ(second->GetDepth(), 1);
    EXPECT_EQ(second->GetPreviousSibling(), first);
    EXPECT_EQ(first->GetNextSibling(), second);
    YXmlItem* third = root.AddSubItem(YString("c"));
    // Deleting a child unlinks it from the parent and joins its two neighbours; the pointer second
    // is invalid from here on.
    YXmlItem::Delete(second);
    EXPECT_EQ(first->GetNextSibling(), third);
    EXPECT_EQ(third->GetPreviousSibling(), first);
    EXPECT_EQ(root.GetSubItemCount(), 2);
    EXPECT_EQ(root.FindSubItem(YString("b")), nullptr);
}

TEST(YXmlItemTest, IteratorsMatchNamesAndPrefixes)
{
    YXmlItem root(YString("root"));
    YXmlItem* a1 = root.AddSubItem(YString("a"));
    root.AddSubItem(YString("b"));
    YXmlItem* a2 = root.AddSubItem(YString("a"));
    root.AddSubItem(YString("c"));
    YXmlItemIterator names(&root, YString("a"));
    // The iterator starts before the first match, so Next has to be called before GetCurrent.
    EXPECT_THROW(names.GetCurrent(), YException);
    EXPECT_EQ(names.Next(), a1);
    EXPECT_EQ(names.Next(), a2);
    EXPECT_EQ(names.GetCurrent(), a2);
    EXPECT_EQ(names.Next(), nullptr);
    // Calling Next again after the end keeps returning null.
    EXPECT_EQ(names.Next(), nullptr);

    YXmlItem index(YString("resources"));
    YXmlItem* r1 = index.AddSubItem(YString("resource1"));
    // "res" is shorter than the prefix and "myresource" contains it only further in, so both are
    // passed over; "Resource2" matches despite its capital.
    index.AddSubItem(YString("res"));
    index.AddSubItem(YString("myresource"));
    YXmlItem* r2 = index.AddSubItem(YString("Resource2"));
    YXmlItemPrefixIterator prefix(&index, YString("resource"));
    EXPECT_EQ(prefix.Next(), r1);
    EXPECT_EQ(prefix.Next(), r2);
    EXPECT_EQ(prefix.Next(), nullptr);
    EXPECT_EQ(prefix.Next(), nullptr);
}

TEST(YXmlItemTest, TreeWalkerVisitsAndSurvivesDeletion)
{
    auto build = [](YXmlItem& root) {
        root.AddSubItem(YString("a"))->AddSubItem(YString("b"));
        root.AddSubItem(YString("c"));
    };
    std::vector<std::string> visited;
    YXmlItem root(YString("root"));
    build(root);
    YXmlTreeWalker walker;
    walker.Begin(&root);
    // Begin makes the root current, but Next never returns it; the loop below starts with the
    // first child.
    EXPECT_EQ(walker.GetCurrent(), &root);
    while (YXmlItem* item = walker.Next())
        visited.push_back(Utf8(item->name));
    // Parents come before their children, and a whole branch is finished before the next sibling.
    EXPECT_EQ(visited, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_THROW(walker.GetCurrent(), YException);

    YXmlItem second(YString("root"));
    build(second);
    walker.Begin(&second);
    EXPECT_EQ(Utf8(walker.Next()->name), "a");
    // Deleting "a" takes its child "b" along, so the walk continues with "c".
    walker.DeleteCurrent();
    EXPECT_EQ(Utf8(walker.Next()->name), "c");
    EXPECT_EQ(walker.Next(), nullptr);

    YXmlItem third(YString("root"));
    build(third);
    walker.Begin(&third);
    walker.Next();
    EXPECT_EQ(Utf8(walker.Next()->name), "b");
    // Here the deleted item is a leaf one level down; the walker has to climb back through "a" to
    // reach "c".
    walker.DeleteCurrent();
    EXPECT_EQ(Utf8(walker.Next()->name), "c");
    EXPECT_EQ(walker.Next(), nullptr);
    EXPECT_EQ(third.GetSubItem(0)->GetSubItemCount(), 0);
}

TEST(YXmlItemTest, SavedStateFlag)
{
    YXmlItem item(YString("w"));
    bool target = true;
    YSavedStateFlag flag;
    flag.target = &target;
    flag.attributeName = YString("Open");
    item.SetAttribute(YString("open"), YString("0"));
    // Without SavedFlag, Load leaves both the target and the loaded marker alone.
    flag.Load(item);
    EXPECT_TRUE(target);
    EXPECT_EQ(flag.loaded, 0);

    flag.flags = YSavedStateFlag::SavedFlag;
    // The lookup ignores case, so "Open" finds "open", and the text "0" reads as false.
    flag.Load(item);
    EXPECT_FALSE(target);
    EXPECT_EQ(flag.loaded, 1);
    item.SetAttribute(YString("open"), YString("true"));
    // Set to true again so that a result of false can only come from Load.
    target = true;
    flag.Load(item);
    EXPECT_FALSE(target); // not a number
    item.RemoveAttribute(YString("open"));
    target = true;
    flag.Load(item);
    EXPECT_TRUE(target); // the default comes from the current value
}

TEST(YXmlItemTest, OwnedContentIsDeletedWithTheItem)
{
    // Static because a member function of a local class cannot use the ordinary local variables of
    // the enclosing function.
    static int destroyed = 0;
    struct Tracked : YObject
    {
        ~Tracked() override { ++destroyed; }
    };
    {
        YXmlItem item;
        item.content.Set(new Tracked, YObjectHolder::Owned);
    }
    EXPECT_EQ(destroyed, 1);
}

TEST(YXmlItemTest, AssignCopiesDeeplyAndKeepsTheItemsPlace)
{
    YXmlItem source(YString("preset"));
    source.text = YString("t");
    source.SetAttribute(YString("name"), YString("Bass"));
    YXmlItem* band = source.AddSubItem(YString("Band"));
    band->SetAttribute(YString("Gain"), YString("3"));
    band->AddSubItem(YString("Shape"))->text = YString("s");

    YXmlItem root(YString("root"));
    YXmlItem* first = root.AddSubItem(YString("first"));
    YXmlItem* target = root.AddSubItem(YString("old"));
    YXmlItem* last = root.AddSubItem(YString("last"));
    target->SetAttribute(YString("stale"), YString("1"));
    target->AddSubItem(YString("gone"));
    // Assign replaces the name, text, attributes and children, so "stale" and "gone" disappear,
    // while the parent and sibling links stay as they were.
    target->Assign(source);

    EXPECT_EQ(Utf8(target->GetName()), "preset");
    EXPECT_EQ(Utf8(target->GetText()), "t");
    EXPECT_EQ(AttributeNames(*target), (std::vector<std::string>{"name"}));
    ASSERT_EQ(target->GetSubItemCount(), 1);
    YXmlItem* copied = target->GetSubItem(0);
    // The children are new items, not shared ones. Their depths follow the target's place: the
    // target is at 1, the copied band at 2 and its shape at 3.
    EXPECT_NE(copied, band);
    EXPECT_EQ(Utf8(copied->GetAttribute(YString("Gain"))), "3");
    EXPECT_EQ(copied->GetParent(), target);
    EXPECT_EQ(copied->GetDepth(), 2);
    EXPECT_EQ(copied->GetSubItem(0)->GetDepth(), 3);
    EXPECT_EQ(Utf8(copied->GetSubItem(0)->GetText()), "s");
    // Its own place stays.
    EXPECT_EQ(target->GetParent(), &root);
    EXPECT_EQ(target->GetPreviousSibling(), first);
    EXPECT_EQ(target->GetNextSibling(), last);
    // Changing the copy leaves the source alone.
    copied->SetAttribute(YString("Gain"), YString("9"));
    EXPECT_EQ(Utf8(band->GetAttribute(YString("Gain"))), "3");
    // Attributes set in any order are copied in order: each is found, and
    // one added later goes to its place.
    for (const char* name : {"zeta", "Alpha", "mid", "beta"})
        band->SetAttribute(YString(name), YString(name));
    YXmlItem copy;
    copy.Assign(*band);
    EXPECT_EQ(AttributeNames(copy), AttributeNames(*band));
    for (const char* name : {"zeta", "Alpha", "mid", "beta", "Gain"})
        EXPECT_TRUE(copy.HasAttribute(YString(name))) << name;
    // Inserted later, "c" lands between "beta" and "Gain"; an order that respected case would put
    // "Gain" before "beta".
    copy.SetAttribute(YString("c"), YString("c"));
    EXPECT_EQ(AttributeNames(copy), (std::vector<std::string>{"Alpha", "beta", "c", "Gain", "mid", "zeta"}));

    // An item may take the content of one of its own descendants.
    YXmlItem* inner = target->GetSubItem(0)->GetSubItem(0);
    // The source sits inside the subtree being replaced, so its content must be taken before the
    // old children are deleted. Both inner and copied are invalid after this call.
    target->Assign(*inner);
    EXPECT_EQ(Utf8(target->GetName()), "Shape");
    EXPECT_EQ(Utf8(target->GetText()), "s");
    EXPECT_EQ(target->GetSubItemCount(), 0);
}

TEST(YXmlItemTest, CopySubItemsAppendsAfterTheExistingOnes)
{
    YXmlItem source(YString("s"));
    source.AddSubItem(YString("a"));
    source.AddSubItem(YString("b"))->AddSubItem(YString("c"));
    YXmlItem target(YString("t"));
    YXmlItem* kept = target.AddSubItem(YString("kept"));
    // Appends deep copies: the existing child stays first, the sibling links run on from it to the
    // copies, and the source keeps its own two children.
    target.CopySubItems(source);
    ASSERT_EQ(target.GetSubItemCount(), 3);
    EXPECT_EQ(target.GetSubItem(0), kept);
    EXPECT_EQ(Utf8(target.GetSubItem(1)->GetName()), "a");
    EXPECT_EQ(Utf8(target.GetSubItem(2)->GetSubItem(0)->GetName()), "c");
    EXPECT_EQ(target.GetSubItem(1)->GetPreviousSibling(), kept);
    EXPECT_EQ(target.GetSubItem(2)->GetPreviousSibling(), target.GetSubItem(1));
    EXPECT_EQ(source.GetSubItemCount(), 2);
}
