/*
 * Checks the property table that each control carries and the ties between controls in a tree. The
 * table tests pin down where a tag lands, how collisions are resolved and who deletes a stored
 * object. The control tests build small trees under a window and follow what spreads through them:
 * deletion, layout membership, enabled and visible state, partners and collapse groups. The traced
 * classes write to a list owned by the test when they are destroyed, which makes the order of
 * destruction something to compare.
 */
#include "framework/controls/YControl.h"

#include "framework/core/YException.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/controls/YLayoutSide.h"
#include "tests/framework/controls/YControlTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Counts its destructions into a shared list, in order.
class YTracedObject : public YObject
{
public:
    // The list is held by reference, so it has to be declared outside the scope in which the
    // traced objects die.
    YTracedObject(std::vector<int>& log, int id) : log(log), id(id) {}
    ~YTracedObject() override { log.push_back(id); }
    std::vector<int>& log;
    int id;
};

// The entry is made in the derived destructor, which runs before that of YControl, where the
// children go. A parent is therefore logged ahead of its children. The logged pointers are
// dangling afterwards and are only compared.
class YTracedControl : public YControl
{
public:
    YTracedControl(YControl* parent, std::vector<YControl*>& log) : YControl(parent), log(log) {}
    ~YTracedControl() override { log.push_back(this); }
    std::vector<YControl*>& log;
};

// Tags whose four bytes XOR to the same home entry: 'A'^'B'^'C'^'D' and the
// byte permutations share it.
constexpr uint32_t TagABCD = YPropertyTag("ABCD");
// XOR does not depend on order: 0x41 ^ 0x42 ^ 0x43 ^ 0x44 = 0x04, so all three tags have home
// entry 4.
constexpr uint32_t TagBACD = YPropertyTag("BACD");
constexpr uint32_t TagCABD = YPropertyTag("CABD");
} // namespace

TEST(YControlPropertyTable, HomeEntryIsTheXorOfTheFourBytesModulo16)
{
    // The first character goes into the lowest byte: 'Y' is 0x59 and ends the number. Its home is
    // 0x59 ^ 0x42 ^ 0x43 ^ 0x50 = 0x08, entry 8.
    EXPECT_EQ(YPropertyTag("YBCP"), 0x50434259u);
    for (uint32_t tag : {YPropertyTag("YBCP"), TagABCD, 0x12345678u, 0xFFu}) {
        uint32_t bytes = (tag & 0xFF) ^ ((tag >> 8) & 0xFF) ^ ((tag >> 16) & 0xFF) ^ (tag >> 24);
        EXPECT_EQ(YControlPropertyTable::Home(tag), bytes % 16) << std::hex << tag;
    }
}

TEST(YControlPropertyTable, CollidingTagsProbeForwardAndStayReachableAfterRemoval)
{
    YControlPropertyTable table;
    uint32_t home = YControlPropertyTable::Home(TagABCD);
    ASSERT_EQ(YControlPropertyTable::Home(TagBACD), home);
    ASSERT_EQ(YControlPropertyTable::Home(TagCABD), home);
    // The order of insertion decides the places: the first tag takes its home, 4, and the next two
    // move on to 5 and 6.
    EXPECT_TRUE(table.Set(TagABCD, 1));
    EXPECT_TRUE(table.Set(TagBACD, 2));
    EXPECT_TRUE(table.Set(TagCABD, 3));
    EXPECT_EQ(table.EntryAt(static_cast<int32_t>(home)).tag, TagABCD);
    EXPECT_EQ(table.EntryAt(static_cast<int32_t>((home + 1) % 16)).tag, TagBACD);
    EXPECT_EQ(table.EntryAt(static_cast<int32_t>((home + 2) % 16)).tag, TagCABD);

    // A freed entry before it does not hide a tag further along the probe.
    EXPECT_TRUE(table.Remove(TagBACD));
    // The search starts at 4, passes the freed entry 5 and finds the tag at 6. A lookup that
    // stopped at the first free entry would lose it.
    EXPECT_EQ(table.Get(TagCABD), 3);
    EXPECT_EQ(table.Find(TagBACD), nullptr);
    // The next insertion of the same home reuses the freed entry.
    EXPECT_TRUE(table.Set(TagBACD, 4));
    EXPECT_EQ(table.EntryAt(static_cast<int32_t>((home + 1) % 16)).value, 4);
    EXPECT_FALSE(table.Remove(YPropertyTag("none")));
}

TEST(YControlPropertyTable, HoldsSixteenTagsAndRefusesTheSeventeenth)
{
    YControlPropertyTable table;
    // The upper bytes of these tags add only 0x10 to the XOR, which modulo 16 vanishes, so tag
    // 0x1000 + i has home i and the table fills without a collision.
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_TRUE(table.Set(0x1000u + i, static_cast<intptr_t>(i)));
    EXPECT_EQ(table.Count(), 16);
    // The home of 0x2000 is entry 0. It and every entry after it are taken, so the insertion is
    // refused and no present tag is pushed out.
    EXPECT_FALSE(table.Set(0x2000u, 99));
    EXPECT_EQ(table.Find(0x2000u), nullptr);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(table.Get(0x1000u + i, -1), static_cast<intptr_t>(i));
    // Replacing a present tag still works in a full table.
    EXPECT_TRUE(table.Set(0x1005u, 55));
    EXPECT_EQ(table.Get(0x1005u), 55);
    EXPECT_FALSE(table.Set(YControlPropertyTable::FreeTag, 1));
}

TEST(YControlPropertyTable, OwnedObjectsAreDeletedWithTheirEntryOnly)
{
    std::vector<int> deleted;
    {
        YControlPropertyTable table;
        // SetOwned hands the object to the table, while Set stores a bare number, even if that
        // number is an address.
        ASSERT_TRUE(table.SetOwned(TagABCD, new YTracedObject(deleted, 1)));
        ASSERT_TRUE(table.SetOwned(TagBACD, new YTracedObject(deleted, 2)));
        // Lives on the stack, so the table must never delete it. Being declared after the table,
        // it is also destroyed before it.
        YTracedObject plain(deleted, 3);
        ASSERT_TRUE(table.Set(TagCABD, reinterpret_cast<intptr_t>(&plain)));

        // Replacing an owned value deletes the old object.
        ASSERT_TRUE(table.SetOwned(TagABCD, new YTracedObject(deleted, 4)));
        EXPECT_EQ(deleted, (std::vector<int>{1}));
        // Detaching hands the object back without deleting it.
        YObject* detached = reinterpret_cast<YObject*>(table.Detach(TagBACD));
        EXPECT_EQ(table.Find(TagBACD), nullptr);
        EXPECT_EQ(deleted, (std::vector<int>{1}));
        delete detached;
        EXPECT_TRUE(table.Remove(TagCABD)); // plain: not deleted
        EXPECT_EQ(deleted, (std::vector<int>{1, 2}));
    }
    // The plain object ends first; the table then deletes what it owns.
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3, 4}));
}

TEST(YControlPropertyTable, ControlDestructionFreesOwnedEntries)
{
    std::vector<int> deleted;
    {
        YWindow window;
        auto* child = new YControl(&window);
        // Both controls use the same tag without clashing, since each has a table of its own. The
        // expected order, 7 before 8, shows that the child and its entries go before the entries
        // of the window.
        child->Properties().SetOwned(YPropertyTag("YBCP"), new YTracedObject(deleted, 7));
        window.Properties().SetOwned(YPropertyTag("YBCP"), new YTracedObject(deleted, 8));
    }
    EXPECT_EQ(deleted, (std::vector<int>{7, 8}));
}

TEST(YControl, ControlsWithoutIdentifierCountUpFromOneProcessWideCounter)
{
    YWindow window;
    // Controls on the stack must be declared after their window. They are then destroyed first and
    // leave its list of children; otherwise the window would delete objects that were never
    // allocated with new.
    YControl a(&window);
    YControl b(&window);
    YControl c(&window);
    YControl named(&window, "name");
    // Other controls in the process may have used the counter already, so only the distances from
    // the first number are checked.
    int64_t first = YString::ToInt64(a.GetID());
    EXPECT_EQ(YString::ToInt64(b.GetID()), first + 1);
    EXPECT_EQ(YString::ToInt64(c.GetID()), first + 2);
    EXPECT_EQ(Text(named.GetID()), "name");
    // Equal length means the identifier is just the decimal digits, with no prefix or padding.
    EXPECT_EQ(a.GetID().Length(), YString::FromInt64(first).Length());
}

TEST(YControl, StartsWithTheDocumentedDefaults)
{
    YWindow window;
    YControl control(&window);
    EXPECT_EQ(control.GetParent(), &window);
    EXPECT_EQ(control.GetRoot(), &window);
    EXPECT_EQ(window.GetRoot(), &window);
    // There is one lock for the whole tree: a child answers with that of its window.
    EXPECT_EQ(control.GetTreeLock(), window.GetTreeLock());
    EXPECT_NE(window.GetTreeLock(), nullptr);
    EXPECT_TRUE(control.IsVisible());
    EXPECT_TRUE(control.GetFlag(YControl::FlagEnabled));
    EXPECT_TRUE(control.GetFlag(YControl::FlagTabStop));
    EXPECT_FALSE(window.GetFlag(YControl::FlagTabStop));
    EXPECT_TRUE(control.GetFlag(YControl::FlagLayoutsCount));
    EXPECT_TRUE(control.GetFlag(YControl::FlagAutoMinimalSize));
    // Small texts get the style's text shadow unless a control turns it off.
    EXPECT_TRUE(control.GetFlag(YControl::FlagTextShadow));
    EXPECT_TRUE(control.GetFlag(YControl::FlagTakesMouse));
    EXPECT_FALSE(control.IsCollapsed());
    EXPECT_FALSE(control.IsPlastic());
    EXPECT_EQ(control.GetLayoutRatioX(), 100);
    EXPECT_EQ(control.GetLayoutRatioY(), 100);
    EXPECT_EQ(control.GetLayoutPlacement(), YControl::AlignLeftCenter);
    // The largest 32-bit value, in effect no limit.
    EXPECT_EQ(control.GetMaximalWidth(), 2147483647);
    EXPECT_EQ(control.GetControlType(), YControl::TypeControl);
    EXPECT_EQ(window.GetControlType(), YControl::TypeWindow);
    EXPECT_EQ(control.GetBackBufferMode(), YControl::BackBufferNone);
    EXPECT_NE(window.GetBackBufferMode(), YControl::BackBufferNone);
    EXPECT_EQ(control.GetDirtyRect(), YRect{});
    EXPECT_FALSE(control.IsDirty());
    EXPECT_EQ(control.Properties().Count(), 0);
}

TEST(YControl, DeletingAWindowDeletesTheFirstRemainingChildUntilNoneIsLeft)
{
    std::vector<YControl*> deleted;
    auto* window = new YWindow();
    auto* a = new YTracedControl(window, deleted);
    auto* a1 = new YTracedControl(a, deleted);
    auto* b = new YTracedControl(window, deleted);
    // a1 belongs to a, so the window counts only its two direct children.
    EXPECT_EQ(window->GetItemCount(), 2);
    EXPECT_EQ(a1->GetRoot(), window);
    // Takes a as the first child, which takes a1 with it; then b is the first one left.
    delete window;
    // Each destruction starts (and is logged) before its own subtree goes.
    EXPECT_EQ(deleted, (std::vector<YControl*>{a, a1, b}));
}

TEST(YControl, ADeletedChildLeavesItsParentAndItsLayout)
{
    YTestWindow window;
    auto* child = new YControl(&window);
    YControl other(&window);
    auto* layout = new YLayoutLeft(&window);
    layout->AddControl(child);
    layout->AddControl(&other);
    window.SetClientControl(child);
    // Three references to the child have to go with it: the entry in the parent's list, the one in
    // the layout and the client control. Any left behind would dangle.
    delete child;
    EXPECT_EQ(window.GetItemCount(), 1);
    EXPECT_EQ(window.GetItem(0), &other);
    EXPECT_EQ(layout->GetControls(), (std::vector<YControl*>{&other}));
    EXPECT_EQ(window.GetClientControl(), nullptr);
    // An index past the end throws instead of giving null.
    EXPECT_THROW(window.GetItem(1), YException);
}

TEST(YControl, LayoutsAreDeletedWithTheirOwnerAndReleaseTheirControls)
{
    YTestWindow window;
    YControl panel(&window);
    YControl child(&panel);
    auto* layout = new YLayoutTop(&panel);
    layout->AddControl(&child);
    EXPECT_EQ(panel.GetLayouts(), (std::vector<YLayout*>{layout}));
    EXPECT_TRUE(child.IsInLayout());
    EXPECT_EQ(child.GetOwnerLayout(), layout);
    // Deletes the layout itself, so the local pointer is dangling from here on and only the
    // controls are asked below.
    panel.DeleteLayouts();
    EXPECT_TRUE(panel.GetLayouts().empty());
    EXPECT_FALSE(child.IsInLayout());
    EXPECT_EQ(child.GetOwnerLayout(), nullptr);
}

TEST(YControl, EnabledStateFollowsTheParentChain)
{
    YWindow window;
    YControl panel(&window);
    YControl child(&panel);
    YControl keeper(&panel);
    keeper.SetFlag(YControl::FlagStaysEnabled, true);
    EXPECT_TRUE(child.IsEnabled());
    panel.SetEnabled(false);
    EXPECT_FALSE(child.IsEnabled());
    // Staying enabled does not help against a disabled parent. It only exempts a control from
    // FlagChildrenMayBeEnabled being off, as the second half shows.
    EXPECT_FALSE(keeper.IsEnabled());
    EXPECT_EQ(child.GetDrawState() & YControl::DrawEnabled, 0);
    panel.SetEnabled(true);
    // A panel that switches its children off: only the stays-enabled child
    // keeps its look.
    panel.SetFlag(YControl::FlagChildrenMayBeEnabled, false);
    EXPECT_TRUE(panel.IsEnabled());
    EXPECT_FALSE(child.IsEnabled());
    EXPECT_TRUE(keeper.IsEnabled());
    EXPECT_EQ(keeper.GetDrawState() & YControl::DrawEnabled, YControl::DrawEnabled);
}

TEST(YControl, ShowingNeedsEveryAncestorVisibleAndANonEmptySize)
{
    YWindow window;
    window.SetSize(100, 100);
    YControl child(&window);
    child.SetSizeX(10);
    child.SetSizeY(10);
    EXPECT_TRUE(child.IsShowing());
    window.SetVisible(false);
    EXPECT_FALSE(child.IsShowing());
    window.SetVisible(true);
    // One empty dimension is enough to hide it, though the width is still 10.
    child.SetSizeY(0);
    EXPECT_FALSE(child.IsShowing());
    // A collapsed size in use counts instead.
    child.SetCollapsedSize(0, 5);
    child.SetCollapsed(true);
    EXPECT_TRUE(child.IsShowing());
    EXPECT_EQ(child.GetEffectiveSize(), (YPoint{10, 5}));
}

TEST(YControl, BasePlasticSizeIsNotImplemented)
{
    YWindow window;
    YControl control(&window);
    // Caught by hand because the code and the text are checked as well as the type. FAIL covers
    // the case in which nothing is thrown.
    try {
        control.ComputePlasticSize(0, 10);
        FAIL() << "no exception";
    } catch (const YException& e) {
        EXPECT_EQ(e.Code(), static_cast<uint32_t>(YException::NotImplemented));
        EXPECT_EQ(Text(e.Message()), "Service \"compute plastic control size\" is not implemented.");
    }
}

TEST(YControl, TheEnabledPartnerFollowsEnabledAndVisibleState)
{
    YWindow window;
    YControl* edit = new YControl(&window);
    YControl* label = new YControl(&window);
    YControl* other = new YControl(&window);
    // From now on edit passes its own changes of enabled and visible state on to label. The checks
    // read the flag of label itself, not a state derived from its parents.
    edit->SetEnabledPartner(label);
    edit->SetEnabled(false);
    EXPECT_FALSE(label->GetFlag(YControl::FlagEnabled));
    EXPECT_TRUE(other->GetFlag(YControl::FlagEnabled));
    edit->SetVisible(false);
    EXPECT_FALSE(label->IsVisible());
    edit->SetVisible(true);
    edit->SetEnabled(true);
    EXPECT_TRUE(label->IsVisible());
    EXPECT_TRUE(label->GetFlag(YControl::FlagEnabled));
    // label is not in the list; it is switched off because edit is.
    YControl::EnableAll({edit, other}, false);
    EXPECT_FALSE(other->GetFlag(YControl::FlagEnabled));
    EXPECT_FALSE(label->GetFlag(YControl::FlagEnabled));
    // A deleted partner is forgotten.
    delete label;
    EXPECT_EQ(edit->GetEnabledPartner(), nullptr);
    // Would reach the deleted label if edit still held the pointer.
    edit->SetEnabled(true);
    EXPECT_TRUE(edit->GetFlag(YControl::FlagEnabled));
}

TEST(YControl, ACollapseGroupCollapsesAndExpandsTogetherAndForgetsDeletedMembers)
{
    YControl root(nullptr, "root");
    auto* a = new YControl(&root, "a");
    auto* b = new YControl(&root, "b");
    auto* c = new YControl(&root, "c");
    // Joining any member is enough to enter the ring: b joins a, then c joins b, and a is reached
    // from c as well.
    b->JoinCollapseGroup(a);
    c->JoinCollapseGroup(b);
    // A ring: every member reaches the other two.
    EXPECT_EQ(a->GetCollapseLink()->GetCollapseLink()->GetCollapseLink(), a);

    c->SetCollapsed(true);
    EXPECT_TRUE(a->IsCollapsed());
    EXPECT_TRUE(b->IsCollapsed());
    a->SetCollapsed(false);
    EXPECT_FALSE(b->IsCollapsed());
    EXPECT_FALSE(c->IsCollapsed());

    delete b;  // the ring closes over the gap
    EXPECT_EQ(a->GetCollapseLink(), c);
    EXPECT_EQ(c->GetCollapseLink(), a);
    a->SetCollapsed(true);
    EXPECT_TRUE(c->IsCollapsed());

    // Null leaves the group. That would leave a alone in the ring, and a single control has no
    // link at all rather than one to itself.
    c->JoinCollapseGroup(nullptr);
    EXPECT_EQ(a->GetCollapseLink(), nullptr);
    EXPECT_EQ(c->GetCollapseLink(), nullptr);
    // No longer reaches a, which keeps the collapsed state it got while they were linked.
    c->SetCollapsed(false);
    EXPECT_TRUE(a->IsCollapsed());
}
