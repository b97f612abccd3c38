#include "framework/graphics/YKeyCodes.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YTreeControl.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/styles/YStyleTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <string>
#include <vector>

namespace
{
using E = YSystemEvent;
using Item = YTreeControlItem;

// Builds children from "A(A1 A2) B C(C1(C11))": names, and in brackets
// their children. A name ending in '-' starts closed.
const char* Parse(Item& parent, const char* s)
{
    while (*s != '\0' && *s != ')')
    {
        if (*s == ' ')
        {
            ++s;
            continue;
        }
        std::string name;
        while (*s != '\0' && *s != ' ' && *s != '(' && *s != ')')
            name.push_back(*s++);
        const bool closed = !name.empty() && name.back() == '-';
        if (closed)
            name.pop_back();
        Item* child = parent.AddChild(YString::YStringCopy8Bit(name.c_str()));
        if (closed)
            child->flags &= static_cast<uint8_t>(~YTreeItemFlags::Open);
        if (*s == '(')
        {
            s = Parse(*child, s + 1);
            if (*s == ')')
                ++s;
        }
    }
    return s;
}

std::string Name(const Item* item)
{
    return item != nullptr ? YAscii(item->GetText()) : std::string("none");
}

// Counts the tree's posted events.
class TreeEvents : public YEventTarget
{
public:
    void Watch(YTreeControl& tree)
    {
        tree.OnSelectionChange.Connect(this, &TreeEvents::Selection);
        tree.OnItemCheck.Connect(this, &TreeEvents::Check);
        tree.OnItemOpen.Connect(this, &TreeEvents::Open);
        tree.OnScroll.Connect(this, &TreeEvents::Scroll);
    }
    void Selection(const YOnNotifyParams&) { ++selections; }
    void Check(const YOnItemParams<Item*>& p) { log += "check " + Name(p.item) + ";"; }
    void Open(const YOnItemParams<Item*>& p) { log += "open " + Name(p.item) + ";"; }
    void Scroll(const YOnNotifyParams&) { ++scrolls; }

    int32_t selections = 0, scrolls = 0;
    std::string log;
};

// The "item" sub-elements of a saved state (the base state holds others).
std::vector<YXmlItem*> Items(const YXmlItem& element)
{
    std::vector<YXmlItem*> items;
    for (int32_t k = 0; k < element.GetSubItemCount(); ++k)
        if (Text(element.GetSubItem(k)->GetName()) == "item")
            items.push_back(element.GetSubItem(k));
    return items;
}

class TreeTest : public WidgetTest
{
protected:
    // A tree of 10-pixel rows in a 100 x height rectangle at (0, 0).
    YTreeControl* Make(const char* items, int32_t height = 60, bool showRoot = true, bool checks = false)
    {
        auto* tree = new YTreeControl(&window, "tree");
        tree->itemHeight = 10;
        tree->showRoot = showRoot;
        tree->itemChecks = checks;
        Item* root = tree->CreateRoot();
        root->SetText("R");
        Parse(*root, items);
        Place(*tree, 0, 0, 100, height);
        events.Watch(*tree);
        return tree;
    }
    Item* Find(YTreeControl& tree, const std::string& name)
    {
        for (Item* i = tree.GetRoot(); i != nullptr; i = Walk(i))
            if (Name(i) == name)
                return i;
        ADD_FAILURE() << "no item " << name;
        return nullptr;
    }
    // Every item, open or not, depth first.
    static Item* Walk(Item* item)
    {
        if (!item->children.empty())
            return item->children.front();
        for (; item != nullptr; item = item->parent)
            if (item->nextSibling != nullptr)
                return item->nextSibling;
        return nullptr;
    }
    // A saved state as the text it is written as.
    static std::string Compact(YXmlItem& item)
    {
        YMemoryStream stream;
        item.Save(stream, true, YString("utf-8"));
        return std::string(reinterpret_cast<const char*>(stream.Data()), static_cast<size_t>(stream.Size()));
    }
    static std::string Order(YTreeControl& tree)
    {
        std::string s;
        for (Item* i = tree.GetFirstItem(); i != nullptr; i = tree.GetNextItem(i))
        {
            if (!s.empty())
                s.push_back(' ');
            s.append(Name(i));
        }
        return s;
    }
    void Key(uint32_t key)
    {
        window.DispatchEvent(WidgetKey(E::KeyDown, key));
        window.DispatchEvent(WidgetKey(E::KeyUp, key));
    }
    void Press(int32_t x, int32_t y, uint32_t type = E::LeftButtonDown)
    {
        window.DispatchEvent(WidgetMouse(type, x, y));
        window.DispatchEvent(WidgetMouse(E::LeftButtonUp, x, y));
    }
    int32_t Selections()
    {
        windows->ProcessEvents();
        const int32_t n = events.selections;
        events.selections = 0;
        return n;
    }
    std::string Log()
    {
        windows->ProcessEvents();
        std::string s = events.log;
        events.log.clear();
        return s;
    }

    TreeEvents events;
};

TEST_F(TreeTest, DisplayOrderSkipsClosedSubtreesAndAHiddenRoot)
{
    struct Case
    {
        const char* items;
        bool showRoot;
        const char* order;
        const char* last;
    } cases[] = {
        {"A(A1 A2) B C(C1(C11))", true, "R A A1 A2 B C C1 C11", "C11"},
        {"A-(A1 A2) B C(C1-(C11))", true, "R A B C C1", "C1"},
        {"A(A1 A2) B", false, "A A1 A2 B", "B"},
        {"", false, "", "none"},
        {"", true, "R", "R"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.items);
        YTreeControl* tree = Make(k.items, 200, k.showRoot);
        EXPECT_EQ(Order(*tree), k.order);
        EXPECT_EQ(Name(tree->GetLastItem()), k.last);
        // Previous walks the same order backwards and never answers a hidden root.
        std::vector<std::string> back;
        for (Item* i = tree->GetLastItem(); i != nullptr; i = tree->GetPreviousItem(i))
            back.insert(back.begin(), Name(i));
        std::string joined;
        for (const std::string& name : back)
        {
            if (!joined.empty())
                joined.push_back(' ');
            joined.append(name);
        }
        EXPECT_EQ(joined, k.order);
        int32_t index = 0;
        for (Item* i = tree->GetFirstItem(); i != nullptr; i = tree->GetNextItem(i), ++index)
        {
            EXPECT_EQ(tree->GetItemIndex(i), index);
            EXPECT_EQ(tree->GetItemByIndex(index), i);
        }
        EXPECT_EQ(tree->GetShownCount(), index);
        window.DeleteChildren(0);
    }
}

// A style whose tree check boxes are 8 pixels and that logs the tree
// elements it is asked to draw.
class TreeStyle : public YTexturedStyle
{
public:
    int32_t GetMetric(int32_t metric) override { return metric == YMetricTreeItemCheckBoxSize ? 8 : 0; }
    void DrawItemBackground(YControl&, YDrawer&, const YRect& r, uint32_t flags, bool current) override
    {
        log.push_back("row " + Rect(r) + " f" + std::to_string(flags) + (current ? " current" : ""));
    }
    void DrawTreeLine(YControl&, YDrawer&, int32_t x1, int32_t y1, int32_t x2, int32_t y2) override
    {
        log.push_back("line " + std::to_string(x1) + "," + std::to_string(y1) + "-" + std::to_string(x2) + "," +
                      std::to_string(y2));
    }
    void DrawTreeExpander(YControl&, YDrawer&, const YRect& r, bool expanded) override
    {
        log.push_back("expander " + Rect(r) + (expanded ? " open" : " closed"));
    }
    void DrawCheckIcon(YControl*, YDrawer& drawer, int32_t state, const YRect& r) override
    {
        log.push_back("check " + Rect(r) + " s" + std::to_string(state) + " d" + std::to_string(drawer.GetDrawState()));
    }
    static std::string Rect(const YRect& r)
    {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    std::vector<std::string> log;
};

TEST_F(TreeTest, GeometryFollowsLevelsRootAndCheckBoxes)
{
    TreeStyle style;
    YSetWidgetStyle(window, &style);
    YTreeControl* tree = Make("A(A1(A11)) B", 60, true, true);
    ASSERT_EQ(tree->GetActiveRect(), (YRect{0, 0, 99, 59}));
    EXPECT_EQ(tree->GetVisibleRows(), 6);
    struct Case
    {
        const char* item;
        YRect row;
    } rows[] = {
        {"R", {0, 0, 99, 9}}, {"A", {0, 10, 99, 19}}, {"A1", {0, 20, 99, 29}}, {"A11", {0, 30, 99, 39}},
        {"B", {0, 40, 99, 49}},
    };
    for (const Case& k : rows)
    {
        YRect rect;
        EXPECT_EQ(tree->GetItemRect(Find(*tree, k.item), rect), k.row.top / 10) << k.item;
        EXPECT_EQ(rect, k.row) << k.item;
        EXPECT_EQ(Name(tree->GetItemAtY(k.row.top + 9)), k.item);
    }
    EXPECT_EQ(Name(tree->GetItemAtY(55)), "none");
    EXPECT_EQ(Name(tree->GetItemAtY(-1)), "none");

    // x0 = 2 + 14 (level + 1); the check box hit spans x0 .. x0 + 8, one
    // pixel wider than the box; the expander hit the 15 pixels x0 - 14 .. x0.
    struct Hit
    {
        int32_t x, y;
        const char* checkBox;
        const char* expander;
    } hits[] = {
        {24, 5, "R", "none"},    {25, 5, "none", "none"},  {16, 5, "R", "R"},      {2, 5, "none", "R"},
        {1, 5, "none", "none"},  {38, 15, "A", "none"},    {30, 15, "A", "A"},     {16, 15, "none", "A"},
        {15, 15, "none", "none"}, {52, 25, "A1", "none"},  {53, 25, "none", "none"}, {58, 35, "A11", "none"},
        {57, 35, "none", "none"}, {30, 45, "B", "none"},   {30, 55, "none", "none"},
    };
    for (const Hit& k : hits)
    {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
        EXPECT_EQ(Name(tree->HitCheckBox(YPoint{k.x, k.y})), k.checkBox);
        EXPECT_EQ(Name(tree->HitExpander(YPoint{k.x, k.y})), k.expander);
        YCursor* custom = nullptr;
        const bool link = std::string(k.checkBox) != "none" || std::string(k.expander) != "none";
        EXPECT_EQ(tree->GetCursor(k.x, k.y, custom) == YControl::CursorLink, link);
    }
    // Without check boxes nothing hits one.
    tree->itemChecks = false;
    EXPECT_EQ(tree->HitCheckBox(YPoint{24, 5}), nullptr);

    // Without the root shown every item moves one indent to the left.
    window.DeleteChildren(0);
    tree = Make("A(A1(A11)) B", 60, false, true);
    EXPECT_EQ(Name(tree->HitExpander(YPoint{2, 5})), "A");
    EXPECT_EQ(Name(tree->HitCheckBox(YPoint{16, 5})), "A");
    EXPECT_EQ(Name(tree->HitExpander(YPoint{16, 15})), "A1");
    YSetWidgetStyle(window, nullptr);
}

TEST_F(TreeTest, KeysMoveTheCurrentItemAndKeepItInView)
{
    // 4 rows over R A A1 A2 A3 B C D E.
    YTreeControl* tree = Make("A(A1 A2 A3) B C D E", 40);
    tree->SetFocus();
    EXPECT_EQ(Name(tree->GetCurrentItem()), "R");
    struct Case
    {
        uint32_t key;
        const char* current;
        const char* top;
        int32_t selections;
    } cases[] = {
        {YKeys::Down, "A", "R", 1},      {YKeys::Down, "A1", "R", 1},
        {YKeys::Down, "A2", "R", 1},     {YKeys::Down, "A3", "A", 1},
        // Page Down moves at most 4 rows; E then sits in the last row.
        {YKeys::PageDown, "E", "B", 1},  {YKeys::End, "E", "B", 0},
        {YKeys::Home, "R", "R", 1},      {YKeys::End, "E", "B", 1},
        {YKeys::Down, "E", "B", 0},      {YKeys::PageUp, "A3", "A3", 1},
        {YKeys::Up, "A2", "A2", 1},      {YKeys::Home, "R", "R", 1},
        {YKeys::Up, "R", "R", 0},        {YKeys::PageUp, "R", "R", 1},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.key) + " to " + k.current);
        Key(k.key);
        EXPECT_EQ(Name(tree->GetCurrentItem()), k.current);
        EXPECT_EQ(Name(tree->GetFirstVisibleItem()), k.top);
        EXPECT_EQ(Selections(), k.selections);
    }
    // Left and Right are not the tree's: they go to the base (focus moves).
    Key(YKeys::Left);
    Key(YKeys::Right);
    EXPECT_EQ(Name(tree->GetCurrentItem()), "R");
    EXPECT_EQ(Selections(), 0);
    EXPECT_NE(tree->OnEvent(WidgetKey(E::KeyUp, YKeys::Down)), 0);
}

TEST_F(TreeTest, WheelStepsOneItemPerEventAndNothingBelowOneNotch)
{
    YTreeControl* tree = Make("A B C D E F", 30);
    struct Case
    {
        int32_t delta;
        const char* current;
    } cases[] = {{-60, "R"}, {-119, "R"}, {-360, "A"}, {-120, "B"}, {-120, "C"}, {-120, "D"}, {360, "C"}, {119, "C"}};
    for (const Case& k : cases)
    {
        window.DispatchEvent(WidgetWheel(k.delta));
        EXPECT_EQ(Name(tree->GetCurrentItem()), k.current) << k.delta;
    }
    // D was brought into the last of 3 rows.
    EXPECT_EQ(Name(tree->GetFirstVisibleItem()), "B");
}

TEST_F(TreeTest, HiddenRootIsNeverCurrent)
{
    YTreeControl* tree = Make("A(A1) B", 60, false);
    tree->SetFocus();
    EXPECT_EQ(Name(tree->GetCurrentItem()), "A");
    for (uint32_t key : {YKeys::Up, YKeys::PageUp, YKeys::Home})
    {
        Key(key);
        EXPECT_EQ(Name(tree->GetCurrentItem()), "A") << key;
    }
    window.DispatchEvent(WidgetWheel(120));
    EXPECT_EQ(Name(tree->GetCurrentItem()), "A");
    // Nor from a saved state naming the root (an empty path).
    YXmlItem state("tree");
    state.AddSubItem("selected");
    tree->LoadState(state);
    EXPECT_EQ(Name(tree->GetCurrentItem()), "A");

    // Hidden root without children: nothing shown, keys and wheel do nothing.
    window.DeleteChildren(0);
    tree = Make("", 60, false);
    EXPECT_EQ(tree->GetCurrentItem(), nullptr);
    EXPECT_EQ(tree->GetShownCount(), 0);
    for (uint32_t key : {YKeys::Down, YKeys::End, YKeys::PageDown, YKeys::Enter})
        EXPECT_NE(tree->OnEvent(WidgetKey(E::KeyDown, key)), 0);
    tree->OnEvent(WidgetWheel(-120));
    EXPECT_EQ(tree->GetCurrentItem(), nullptr);
    EXPECT_EQ(Selections(), 0);
}

TEST_F(TreeTest, OpeningClosingAndChecking)
{
    YTreeControl* tree = Make("A(A1 A2) B-(B1) C", 200, true, true);
    tree->SetFocus();
    Item* a2 = Find(*tree, "A2");
    tree->SetCurrentItem(a2, false);
    // Closing an item that holds the current item makes it current, silently.
    tree->ToggleOpen(Find(*tree, "A"));
    EXPECT_EQ(Name(tree->GetCurrentItem()), "A");
    EXPECT_EQ(Selections(), 0);
    EXPECT_EQ(Log(), "open A;");
    EXPECT_EQ(Order(*tree), "R A B C");

    struct Case
    {
        E event;
        const char* current;
        const char* order;
        const char* log;
    } cases[] = {
        // Enter and a double click on a leaf change only the current item.
        {WidgetMouse(E::LeftDoubleClick, 60, 35), "C", "R A B C", ""},
        {WidgetKey(E::KeyDown, YKeys::Enter), "C", "R A B C", ""},
        // A click in B's expander column (x 16 .. 30) opens it, current unchanged.
        {WidgetMouse(E::LeftButtonDown, 20, 25), "C", "R A B B1 C", "open B;"},
        // A double click on a row opens its item.
        {WidgetMouse(E::LeftDoubleClick, 60, 15), "A", "R A A1 A2 B B1 C", "open A;"},
        // Space toggles A's check box; B1's box lies at x 44 .. 44 + size.
        {WidgetKey(E::KeyDown, YKeys::Space), "A", "R A A1 A2 B B1 C", "check A;"},
        {WidgetMouse(E::LeftButtonDown, 44, 55), "A", "R A A1 A2 B B1 C", "check B1;"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(std::to_string(k.event.type) + "@" + std::to_string(k.event.x) + "," + std::to_string(k.event.y));
        window.DispatchEvent(k.event);
        EXPECT_EQ(Name(tree->GetCurrentItem()), k.current);
        EXPECT_EQ(Order(*tree), k.order);
        EXPECT_EQ(Log(), k.log);
    }
    EXPECT_EQ(Find(*tree, "A")->flags & 3, 1);
    EXPECT_EQ(Find(*tree, "B1")->flags & 3, 1);
    // Checked states 2 and 3 toggle to 0; a disabled item does not toggle.
    for (uint8_t state : {2, 3})
    {
        Item* c = Find(*tree, "C");
        c->flags = static_cast<uint8_t>((c->flags & ~3) | state);
        tree->ToggleCheck(c);
        EXPECT_EQ(c->flags & 3, 0);
    }
    Item* c = Find(*tree, "C");
    c->flags &= static_cast<uint8_t>(~YTreeItemFlags::Enabled);
    tree->ToggleCheck(c);
    EXPECT_EQ(c->flags & 3, 0);
    EXPECT_EQ(Log(), "check C;check C;");
}

TEST_F(TreeTest, ViewFillsFromTheBottomAndEnsureVisibleOpensAncestors)
{
    YTreeControl* tree = Make("A B C-(C1 C2-(C21)) D E", 30);
    // Opening keeps as many children as fit below the item: C moves to the top.
    tree->SetFirstVisibleItem(Find(*tree, "B"));
    tree->ToggleOpen(Find(*tree, "C"));
    EXPECT_EQ(Name(tree->GetFirstVisibleItem()), "C");
    EXPECT_EQ(tree->GetTopIndex(), 3);
    // The end of the order pulls the top item up so that the rows stay full.
    tree->SetFirstVisibleItem(Find(*tree, "E"));
    EXPECT_EQ(Name(tree->GetFirstVisibleItem()), "C2");
    EXPECT_EQ(tree->GetTopIndex(), 5);
    // An item inside a closed subtree: its ancestors open, it becomes the top row.
    tree->SetFirstVisibleItem(Find(*tree, "A"));
    tree->EnsureVisible(Find(*tree, "C21"));
    EXPECT_EQ(Order(*tree), "R A B C C1 C2 C21 D E");
    EXPECT_EQ(Name(tree->GetFirstVisibleItem()), "C21");
    EXPECT_EQ(tree->GetShownCount(), 9);
    // Closing an ancestor of the top item moves the top as far up as it goes.
    tree->ToggleOpen(Find(*tree, "C"));
    EXPECT_EQ(Name(tree->GetFirstVisibleItem()), "R");
    windows->ProcessEvents();
    EXPECT_GE(events.scrolls, 3);
}

TEST_F(TreeTest, ScrollBarFollowsTheViewAndMovesIt)
{
    YTreeControl* tree = Make("A B C D E F G", 30);
    YScrollBar* bar = tree->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(Text(bar->GetID()), "VScrollBar");
    EXPECT_EQ(bar->GetMinimum(), 0);
    EXPECT_EQ(bar->GetMaximum(), 7);
    EXPECT_EQ(bar->GetPageSize(), 3);
    EXPECT_EQ(bar->GetPosition(), 0);
    tree->SetFirstVisibleItem(Find(*tree, "C"));
    EXPECT_EQ(bar->GetPosition(), 3);
    // The user moves the bar: the item at its position becomes the top row.
    bar->SetPosition(5, true);
    windows->ProcessEvents();
    EXPECT_EQ(Name(tree->GetFirstVisibleItem()), "E");
    EXPECT_EQ(tree->GetTopIndex(), 5);
    // Past the end the view still ends with the last item in the last row.
    bar->SetPosition(7, true);
    windows->ProcessEvents();
    EXPECT_EQ(Name(tree->GetFirstVisibleItem()), "E");
    // Everything shown: the bar is disabled.
    tree->ToggleOpen(tree->GetRoot());
    EXPECT_EQ(bar->GetMaximum(), 0);
    EXPECT_FALSE(bar->IsEnabled());
}

TEST_F(TreeTest, RemovingAnItemMovesTheCurrentItemToTheRowAbove)
{
    struct Case
    {
        const char* remove;
        const char* current;
        bool showRoot;
        const char* after;
    } cases[] = {
        {"B", "B1", true, "A2"}, {"A", "A1", true, "R"}, {"C", "C", true, "B1"},
        {"A", "A2", false, "B"}, {"B1", "A1", true, "A1"},
    };
    for (const Case& k : cases)
    {
        SCOPED_TRACE(std::string(k.remove) + " holding " + k.current);
        YTreeControl* tree = Make("A(A1 A2) B(B1) C", 200, k.showRoot);
        tree->SetCurrentItem(Find(*tree, k.current), false);
        tree->RemoveItem(Find(*tree, k.remove), true);
        EXPECT_EQ(Name(tree->GetCurrentItem()), k.after);
        EXPECT_EQ(Selections(), std::string(k.current) == k.after ? 0 : 1);
        window.DeleteChildren(0);
    }
    YTreeControl* tree = Make("A", 200);
    tree->RemoveItem(tree->GetRoot(), true);
    EXPECT_EQ(tree->GetRoot(), nullptr);
    EXPECT_EQ(tree->GetCurrentItem(), nullptr);
    EXPECT_EQ(Selections(), 1);
}

TEST_F(TreeTest, StateSavesIdPathsAndRestoresThemIgnoringCaseAndAccents)
{
    YTreeControl* tree = Make("Alpha(One Two(Deep)) Beta-(X) Gamma", 30, true, true);
    Item* deep = Find(*tree, "Deep");
    tree->SetCurrentItem(deep, false);
    tree->SetFirstVisibleItem(Find(*tree, "Two"));
    Find(*tree, "One")->flags |= 2; // saved as 1
    Find(*tree, "X")->flags |= 3;   // inside a closed item, saved through the checks
    Item* unnamed = Find(*tree, "Gamma")->AddChild();
    unnamed->flags |= 1;
    YXmlItem state("tree");
    state.SetAttribute("stale", "1");
    ASSERT_TRUE(tree->SaveState(state));
    EXPECT_FALSE(state.HasAttribute("stale"));
    YXmlItem* selected = state.FindSubItem("selected");
    ASSERT_NE(selected, nullptr);
    ASSERT_EQ(selected->GetSubItemCount(), 3);
    EXPECT_EQ(Text(selected->GetSubItem(0)->GetAttribute("id")), "Alpha");
    EXPECT_EQ(Text(selected->GetSubItem(2)->GetAttribute("id")), "Deep");
    EXPECT_EQ(Text(state.FindSubItem("firstvisible")->GetSubItem(1)->GetAttribute("id")), "Two");
    EXPECT_EQ(Text(state.GetAttribute("open")), "1");
    const std::vector<YXmlItem*> top = Items(state);
    ASSERT_EQ(top.size(), 3u);
    YXmlItem* alpha = top[0];
    EXPECT_EQ(Text(alpha->GetAttribute("id")), "Alpha");
    EXPECT_EQ(Text(alpha->GetSubItem(0)->GetAttribute("check")), "1");
    YXmlItem* beta = top[1];
    EXPECT_EQ(Text(beta->GetAttribute("id")), "Beta");
    EXPECT_FALSE(beta->HasAttribute("open"));
    EXPECT_EQ(Text(beta->GetSubItem(0)->GetAttribute("check")), "1");
    // Gamma is open; its unnamed child's check is never saved.
    EXPECT_EQ(Text(top[2]->GetAttribute("id")), "Gamma");
    EXPECT_EQ(top[2]->GetSubItemCount(), 0);

    // A fresh tree whose texts differ in case and accents.
    window.DeleteChildren(0);
    tree = Make("ALPHA-(one two-(DEEP)) beta(x) gamma", 30, true, true);
    Item* accented = Find(*tree, "DEEP");
    accented->SetText(YString::YStringWide(u"D\u00C9EP"));
    tree->LoadState(state);
    EXPECT_EQ(Order(*tree), "R ALPHA one two D?EP beta gamma");
    EXPECT_EQ(tree->GetCurrentItem(), accented);
    EXPECT_EQ(Name(tree->GetFirstVisibleItem()), "two");
    EXPECT_EQ(Find(*tree, "one")->flags & 3, 1);
    EXPECT_EQ(Find(*tree, "x")->flags & 3, 1);
    EXPECT_EQ(Selections(), 1);

    // A path that no longer matches stops at the deepest item found.
    YXmlItem moved("tree");
    YXmlItem* path = moved.AddSubItem("selected");
    path->AddSubItem("item")->SetAttribute("id", "beta");
    path->AddSubItem("item")->SetAttribute("id", "gone");
    tree->LoadState(moved);
    EXPECT_EQ(Name(tree->GetCurrentItem()), "beta");
}

// A state without a selection or a first visible item loads to a tree
// without them, so it saves back to itself after one round.
TEST_F(TreeTest, AStateWithoutPathsSettlesAfterOneRound)
{
    for (bool showRoot : {true, false}) {
        SCOPED_TRACE(showRoot ? "root shown" : "root hidden");
        YTreeControl* tree = Make("A(A1) B", 60, showRoot);
        YXmlItem state("tree");
        state.AddSubItem("item")->SetAttribute("id", "A");
        state.GetSubItem(0)->SetAttribute("open", "1");
        tree->LoadState(state);
        // Loading only reads.
        EXPECT_EQ(state.FindSubItem("selected"), nullptr);
        EXPECT_EQ(state.FindSubItem("firstvisible"), nullptr);
        YXmlItem saved("tree");
        tree->SaveState(saved);
        tree->LoadState(saved);
        YXmlItem again("tree");
        tree->SaveState(again);
        EXPECT_EQ(Compact(again), Compact(saved));
        window.DeleteChildren(0);
    }
}

// An item without a text, or after a sibling of the same text, has no path:
// as the first row it comes back from the scroll position, and a path never
// steps through it to name another item.
TEST_F(TreeTest, RowsThatNoPathNamesAreRestoredWithoutNamingAnotherItem)
{
    for (bool showRoot : {true, false}) {
        for (const char* odd : {"", "a"}) {
            SCOPED_TRACE(std::string(showRoot ? "root shown, " : "root hidden, ") + "row \"" + odd + "\"");
            // R, A, the odd row, B ... G with three rows in view.
            YTreeControl* tree = Make("A", 30, showRoot);
            Item* item = tree->GetRoot()->AddChild(YString(odd));
            Parse(*tree->GetRoot(), "B C D E F G");
            tree->Refresh();
            tree->SetFirstVisibleItem(item);
            const int32_t index = tree->GetItemIndex(item);
            ASSERT_EQ(tree->GetTopIndex(), index);
            YXmlItem state("tree");
            tree->SaveState(state);

            tree->SetFirstVisibleItem(Find(*tree, "E"));
            tree->LoadState(state);
            EXPECT_EQ(tree->GetFirstVisibleItem(), item);
            EXPECT_EQ(tree->GetTopIndex(), index);
            EXPECT_EQ(tree->GetScrollBar()->GetPosition(), index);
            // Settled after that round (the open state saved for the
            // second "a" went to "A").
            YXmlItem again("tree");
            tree->SaveState(again);
            tree->LoadState(again);
            EXPECT_EQ(tree->GetFirstVisibleItem(), item);
            YXmlItem third("tree");
            tree->SaveState(third);
            EXPECT_EQ(Compact(third), Compact(again));

            // A selected item below it: its path ends above the odd row
            // instead of naming the "B" beside it or one below "A".
            Item* below = item->AddChild(YString("B"));
            tree->SetCurrentItem(below, false);
            YXmlItem selected("tree");
            tree->SaveState(selected);
            ASSERT_NE(selected.FindSubItem("selected"), nullptr);
            EXPECT_EQ(selected.FindSubItem("selected")->GetSubItemCount(), 0);
            // The shown root is that ancestor; below a hidden one the first
            // row becomes current, as without a selection.
            tree->LoadState(selected);
            EXPECT_EQ(tree->GetCurrentItem(), showRoot ? tree->GetRoot() : tree->GetFirstItem());
            window.DeleteChildren(0);
        }
    }
}

TEST_F(TreeTest, WithoutItemChecksOnlyOpenBranchesAreSaved)
{
    YTreeControl* tree = Make("A(A1(A11)) B-(B1(B11))", 200, false);
    Find(*tree, "B1")->flags |= 1;
    YXmlItem state("tree");
    ASSERT_TRUE(tree->SaveState(state));
    // The hidden root counts as open; B is closed, so nothing below it.
    ASSERT_EQ(Items(state).size(), 1u);
    YXmlItem* a = Items(state)[0];
    EXPECT_EQ(Text(a->GetAttribute("id")), "A");
    EXPECT_EQ(Text(a->GetSubItem(0)->GetSubItem(0)->GetAttribute("id")), "A11");
    EXPECT_FALSE(a->GetSubItem(0)->HasAttribute("check"));
}

TEST_F(TreeTest, WithoutRootNothingIsPaintedHandledOrSaved)
{
    auto* tree = new YTreeControl(&window, "tree");
    Place(*tree, 0, 0, 100, 60);
    YCallDrawer drawer;
    tree->PaintContent(drawer);
    EXPECT_TRUE(drawer.calls.empty());
    YXmlItem state("tree");
    tree->SaveState(state);
    EXPECT_EQ(state.FindSubItem("selected"), nullptr);
    EXPECT_EQ(state.FindSubItem("firstvisible"), nullptr);
    EXPECT_EQ(tree->OnEvent(WidgetWheel(-120)), 0);
    EXPECT_EQ(tree->OnEvent(WidgetMouse(E::LeftButtonDown, 5, 5)), 0);
    EXPECT_EQ(tree->GetCurrentItem(), nullptr);
}

TEST_F(TreeTest, RowHeightOfZeroOrLessDividesNothingByZero)
{
    for (int32_t height : {0, -5})
    {
        YTreeControl* tree = Make("A B", 60);
        tree->itemHeight = height;
        tree->Refresh();
        EXPECT_GE(tree->GetRowHeight(), 1);
        EXPECT_EQ(Name(tree->GetItemAtY(2)), tree->GetRowHeight() == 1 ? "B" : "R");
        window.DeleteChildren(0);
    }
    // A huge height and row count stay inside the coordinates.
    YTreeControl* tree = Make("A B", 60);
    tree->itemHeight = 1 << 30;
    tree->minimalVisibleRows = 1 << 20;
    int32_t width = 0, height = 0;
    tree->GetContentSize(width, height);
    EXPECT_EQ(tree->GetRowHeight(), 0x7FFF);
    EXPECT_EQ(height, YControl::Unlimited);
    tree->Refresh();
    EXPECT_EQ(tree->GetVisibleRows(), 0);
    YRect row;
    EXPECT_EQ(tree->GetItemRect(tree->GetRoot(), row), 0);
    EXPECT_EQ(row.bottom, 0x7FFF - 1);
}

TEST_F(TreeTest, ItemsComeFromTheDescription)
{
    YXmlItem element("treecontrol");
    element.SetAttribute("itemchecks", "1");
    element.SetAttribute("showroot", "0");
    element.SetAttribute("minvisiblerows", "5");
    element.SetAttribute("itemheight", "12");
    YXmlItem* root = element.AddSubItem("item");
    root->SetAttribute("text", "Root");
    YXmlItem* a = root->AddSubItem("item");
    a->SetAttribute("text", "A");
    a->SetAttribute("open", "0");
    a->SetAttribute("check", "7");
    YXmlItem* a1 = a->AddSubItem("item");
    a1->SetAttribute("text", "A1");
    a1->SetAttribute("selected", "1");
    YXmlItem* b = root->AddSubItem("item");
    b->SetAttribute("text", "B");
    b->SetAttribute("selected", "1");
    b->SetAttribute("hascheckbox", "0");
    b->SetAttribute("enabled", "0");

    auto* tree = new YTreeControl(&window, "tree");
    tree->LoadProperties(element);
    Place(*tree, 0, 0, 100, 60);
    EXPECT_TRUE(tree->itemChecks);
    EXPECT_FALSE(tree->showRoot);
    EXPECT_EQ(tree->GetRowHeight(), 12);
    int32_t width = -1, height = -1;
    tree->GetContentSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 60);
    EXPECT_EQ(Order(*tree), "A B");
    // The last "selected" in document order wins.
    EXPECT_EQ(Name(tree->GetCurrentItem()), "B");
    EXPECT_EQ(Find(*tree, "A")->flags, YTreeItemFlags::Enabled | YTreeItemFlags::HasCheckBox | 3);
    EXPECT_EQ(Find(*tree, "B")->flags, YTreeItemFlags::Open);
    EXPECT_EQ(Find(*tree, "A1")->level, 2);
    EXPECT_EQ(tree->GetResizeFlags(), 3);
    EXPECT_TRUE(tree->HasItemHelp());
    // Help: the control's name and its five usage lines, with or without checks.
    tree->SetHelp("Folders of presets");
    YXmlItem help("help");
    tree->GetHelp(help);
    EXPECT_EQ(Text(help.GetAttribute("controlname")), "Tree-control");
    EXPECT_EQ(Text(help.GetAttribute("info")), "Folders of presets");
    ASSERT_EQ(help.GetSubItemCount(), 5);
    EXPECT_EQ(Text(help.GetSubItem(2)->GetText()), "<control>Enter</control> opens/closes selected item.");
    EXPECT_EQ(Text(help.GetSubItem(3)->GetText()), "<control>Space</control> checks or unchecks selected item.");
    tree->itemChecks = false;
    YXmlItem plain("help");
    tree->GetHelp(plain);
    EXPECT_EQ(plain.GetSubItemCount(), 5);

    // The root takes another reference to a content block.
    YContent shared(YString("Library"));
    tree->SetRootContent(shared);
    EXPECT_TRUE(tree->GetRoot()->content.SharesBlockWith(shared));
    EXPECT_EQ(Text(tree->GetRoot()->GetText()), "Library");

    // Without an "item" element the root is an empty item.
    YXmlItem empty("treecontrol");
    tree->LoadProperties(empty);
    ASSERT_NE(tree->GetRoot(), nullptr);
    EXPECT_TRUE(tree->GetRoot()->children.empty());
}

// A recording drawer that keeps the draw state set on it.
class StateDrawer : public YCallDrawer
{
public:
    void SetDrawState(uint32_t state) override { drawState = state; }
};

TEST_F(TreeTest, PaintingDrawsLinesExpandersAndCheckBoxesPerRow)
{
    TreeStyle style;
    YSetWidgetStyle(window, &style);
    YTreeControl* tree = Make("A(A1 A2-(X)) B", 60, false, true);
    Find(*tree, "A2")->flags &= static_cast<uint8_t>(~YTreeItemFlags::Enabled);
    Find(*tree, "B")->flags |= 2;
    StateDrawer drawer;
    drawer.drawState = 6;
    drawer.clip = YRect{0, 10, 99, 29}; // rows 1 and 2: A1 and A2
    tree->PaintContent(drawer);
    EXPECT_EQ(style.log, (std::vector<std::string>{
                             // A1 at level 2: x = 2 + 14 * 2 = 30, its column line at 2 + 5 + 14 = 21.
                             "row 2,10,97,19 f52", "line 21,10-21,19", "line 21,14-26,14", "line 7,10-7,19",
                             "check 30,11,37,18 s0 d1",
                             // A2: disabled (state bit 0 cleared), closed with a child.
                             "row 2,20,97,29 f32", "line 21,20-21,24", "line 21,24-26,24",
                             "expander 17,20,26,29 closed", "line 7,20-7,29", "check 30,21,37,28 s0 d0",
                         }));
    EXPECT_EQ(drawer.clip, (YRect{0, 10, 99, 29}));
    EXPECT_EQ(drawer.drawState, 6u);
    // The current item's flags carry bit 3; B's check state 2 reaches the style.
    style.log.clear();
    tree->SetCurrentItem(Find(*tree, "B"), false);
    drawer.clip = YRect{0, 30, 99, 39};
    tree->PaintContent(drawer);
    EXPECT_EQ(style.log, (std::vector<std::string>{"row 2,30,97,39 f62 current", "line 7,30-7,34",
                                                   "line 7,34-12,34", "check 16,31,23,38 s2 d1"}));
    YSetWidgetStyle(window, nullptr);
}

TEST_F(TreeTest, TheFirstRowDrawsNoLineAboveItsMiddle)
{
    // The top level's first item has nothing above it: its column line
    // starts at its middle (row 0: middle 4), or is left out with no
    // sibling below.
    struct Case
    {
        const char* items;
        bool showRoot;
        std::vector<std::string> lines;
    } cases[] = {
        {"A(A1) B", true, {"line 7,4-12,4"}},
        {"A B", false, {"line 7,4-7,9", "line 7,4-12,4"}},
        {"A", false, {"line 7,4-12,4"}},
    };
    TreeStyle style;
    YSetWidgetStyle(window, &style);
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.items);
        YTreeControl* tree = Make(k.items, 60, k.showRoot);
        style.log.clear();
        StateDrawer drawer;
        drawer.clip = YRect{0, 0, 99, 9};
        tree->PaintContent(drawer);
        std::vector<std::string> lines;
        for (const std::string& entry : style.log)
            if (entry.rfind("line ", 0) == 0)
                lines.push_back(entry);
        EXPECT_EQ(lines, k.lines);
        window.DeleteChildren(0);
    }
    YSetWidgetStyle(window, nullptr);
}
} // namespace
