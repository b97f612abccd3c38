// Display and tree order over a directory tree read on demand, driven by keys.
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/dialogs/YFileBrowserTestSupport.h"

#include <algorithm>
#include <string>

namespace
{
// Adds folder creation, name printing and node lookup to the file browser fixture. Reading on
// demand is itself under test, so a helper here must not read more folders than its result needs.
class TreeNavigationTest : public FileBrowserTest
{
protected:
    // a/ (a1/ (deep/ (x/)), a2/), b/, c/ (c1/)
    void MakeFolders() const
    {
        // Just the deepest paths are listed, so Folder has to make the missing parents too: the
        // first path alone yields a, a1, deep and x.
        for (const char16_t* folder : {u"a/a1/deep/x", u"a/a2", u"b", u"c/c1"})
            Folder(folder);
    }
    static std::string Name(YDirectoryTreeDynamic* node)
    {
        // A null node gets a printable name, so a query that finds nothing can be compared and
        // reported like one that finds a folder.
        if (node == nullptr)
            return "(none)";
        return node->parent == nullptr ? "(root)" : Text(node->name);
    }
    static YSystemEvent KeyDown(uint32_t key)
    {
        YSystemEvent event;
        event.type = YSystemEvent::KeyDown;
        event.keyCode = key;
        return event;
    }
    // The node of a path of child names, reading only the folders above it.
    YDirectoryTreeDynamic* Node(YDirectoryTreeControl& tree, const std::string& path)
    {
        YDirectoryTreeDynamic* node = tree.GetRoot();
        size_t start = 0;
        while (node != nullptr && start <= path.size()) {
            // The last name has no slash after it, so find gives npos and min cuts it to the
            // path's end. For "a/a1" the rounds take 0 to 1 and 2 to 4; then start is 5, past the
            // size of 4, and the loop ends.
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, end - start);
            YDirectoryTreeDynamic* found = nullptr;
            // Children must be read before they are listed. The node that is finally returned is
            // not read here, which lets a test still ask whether something else has read it.
            node->EnsureChildren();
            for (YDirectoryTreeDynamic* child : node->children)
                if (Text(child->name) == name)
                    found = child;
            // An unknown name leaves null here, which ends the loop; the failed expectation then
            // names the path, but the caller still gets the null.
            node = found;
            start = end + 1;
        }
        EXPECT_NE(node, nullptr) << path;
        return node;
    }
};

TEST_F(TreeNavigationTest, WithoutARootEveryQueryIsEmpty)
{
    YDirectoryTreeControl tree(&owner, "tree", Path(), false, false);
    tree.SetRoot(nullptr);
    tree.SetPosition(0, 0);
    // The control gets a real area so that the point 5, 5 lies inside it and the null results come
    // from the missing root, not from a miss.
    tree.SetSizeX(200);
    tree.SetSizeY(100);
    owner.PlaceTree();
    EXPECT_EQ(tree.GetFirstItem(), nullptr);
    EXPECT_EQ(tree.GetFirstVisibleItem(), nullptr);
    EXPECT_EQ(tree.GetItemAtY(5), nullptr);
    EXPECT_EQ(tree.HitExpander(YPoint{5, 5}), nullptr);
    EXPECT_EQ(tree.HitCheckBox(YPoint{5, 5}), nullptr);
    EXPECT_EQ(tree.GetPrecedingItem(nullptr), nullptr);
    EXPECT_EQ(tree.GetShownCount(), 0);
}

TEST_F(TreeNavigationTest, AHiddenRootIsReadByTheFirstItemQuery)
{
    MakeFolders();
    YDirectoryTreeControl tree(&owner, "tree", Path(), false, false);
    tree.showRoot = false;
    EXPECT_FALSE(tree.GetRoot()->ChildrenRead());
    EXPECT_EQ(Name(tree.GetFirstItem()), "a");
    EXPECT_TRUE(tree.GetRoot()->ChildrenRead());
    EXPECT_EQ(Name(tree.GetPreviousItem(tree.GetFirstItem())), "(none)");
}

TEST_F(TreeNavigationTest, NextPreviousAndPrecedingItems)
{
    MakeFolders();
    YDirectoryTreeControl tree(&owner, "tree", Path(), false, false);
    YDirectoryTreeDynamic* a = Node(tree, "a");
    YDirectoryTreeDynamic* c = Node(tree, "c");
    tree.ToggleNode(a);
    YDirectoryTreeDynamic* a1 = Node(tree, "a/a1");
    // a1 collapsed: its folder is not read by walking past it.
    EXPECT_EQ(Name(tree.GetNextItem(a1)), "a2");
    EXPECT_FALSE(a1->ChildrenRead());
    // The queries are lambdas, so they run in the loop below against one tree state: a open, a1
    // closed and unread. The Node lookups inside them read the root and a at most.
    struct Case
    {
        const char* name;
        std::function<YDirectoryTreeDynamic*()> query;
        const char* expected;
    } cases[] = {
        {"next of an open folder is its first child", [&] { return tree.GetNextItem(a); }, "a1"},
        {"next of a last child climbs to the parent's sibling", [&] { return tree.GetNextItem(Node(tree, "a/a2")); },
         "b"},
        {"previous of a first child is its parent", [&] { return tree.GetPreviousItem(a1); }, "a"},
        {"previous after an open folder is its last shown item", [&] { return tree.GetPreviousItem(Node(tree, "b")); },
         "a2"},
        {"previous after a collapsed folder is the folder", [&] { return tree.GetPreviousItem(Node(tree, "c")); },
         "b"},
        {"preceding of a first child is its parent", [&] { return tree.GetPrecedingItem(a1); }, "a"},
        {"preceding of c is the end of b's subtree", [&] { return tree.GetPrecedingItem(c); }, "b"},
        {"preceding of b is the end of a's subtree", [&] { return tree.GetPrecedingItem(Node(tree, "b")); }, "a2"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(Name(k.query()), k.expected) << k.name;

    // a1's children read and a collapsed again: the preceding item still
    // descends into what was read; a folder whose children were dropped on
    // collapsing stops the descent at itself.
    a1->EnsureChildren();
    // Closing a drops its children, so a1 is not to be used after this; the nodes below a are
    // looked up anew once it is open again.
    tree.ToggleOpen(a);
    EXPECT_EQ(Name(tree.GetPrecedingItem(Node(tree, "b"))), "a");
    tree.ToggleNode(a);
    YDirectoryTreeDynamic* a2 = Node(tree, "a/a2");
    Node(tree, "a/a1/deep")->EnsureChildren();
    EXPECT_EQ(Name(tree.GetPrecedingItem(a2)), "x");
    EXPECT_EQ(Name(tree.GetPreviousItem(a2)), "a1"); // display order: a1 is closed
}

TEST_F(TreeNavigationTest, KeysWalkTheShownRowsAndTheTopItemOpensItsPath)
{
    MakeFolders();
    YDirectoryTreeControl tree(&owner, "tree", Path(), false, false);
    tree.SetPosition(0, 0);
    tree.SetSizeX(200);
    tree.SetSizeY(60);
    owner.PlaceTree();
    tree.SetFocus();
    tree.SetCurrentItem(tree.GetRoot(), false);
    // The steps build on one another. Enter opens a without moving, so the next Down goes into a1
    // instead of b; the second Down on c has no row below it and stays.
    struct Step
    {
        uint32_t key;
        const char* current;
    } steps[] = {
        {YKeys::Down, "a"},   {YKeys::Enter, "a"}, {YKeys::Down, "a1"},
        {YKeys::Down, "a2"},  {YKeys::Down, "b"},  {YKeys::Down, "c"},
        {YKeys::Down, "c"},   {YKeys::Up, "b"},    {YKeys::Up, "a2"},
        {YKeys::Home, "(root)"}, {YKeys::End, "c"},
    };
    for (const Step& s : steps) {
        tree.OnEvent(KeyDown(s.key));
        EXPECT_EQ(Name(tree.GetCurrentItem()), s.current) << s.key;
        // The current row is always in view.
        EXPECT_GE(tree.GetItemRow(tree.GetCurrentItem()), 0) << s.key;
    }
    // Making a deep folder the top row opens every folder above it.
    YDirectoryTreeDynamic* x = Node(tree, "a/a1/deep/x");
    // The keys left a open but a1 and deep closed, so this call has two folders to open before x
    // has a row.
    tree.SetFirstVisibleItem(x);
    EXPECT_EQ(tree.GetFirstVisibleItem(), x);
    for (YDirectoryTreeDynamic* up = x->parent; up != nullptr; up = up->parent)
        EXPECT_NE(up->flags & YTreeItemFlags::Open, 0) << Name(up);
    EXPECT_EQ(tree.GetItemRow(x), 0);
}
} // namespace
