#pragma once

#include "framework/controls/YPanel.h"
#include "framework/controls/YWindow.h"
#include "framework/core/YList.h"
#include "framework/widgets/YListBox.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class YButton;
class YSplitter;
class YTreeControl;
class YTreeControlItem;

// A choice among named entries, each with a text, an integer value and a
// group path. Groups form a tree under a root item that holds the entries
// without a path. With groups the container shows the tree and, beside it
// in a splitter, the entries of the tree's current group; without groups
// one plain list of all entries.
class YStringListBoxWithTree : public YContainer
{
public:
    YStringListBoxWithTree(YControl* parent, const YString& identifier, const YString& rootText);
    ~YStringListBoxWithTree() override;

    // Adds an entry; a path (parts split at the separator) creates its
    // missing groups as last children. An empty path is the root's.
    void AddString(const YString& groupPath, char16_t separator, const YString& text, int32_t value);
    // The same with a separator of any length (an empty one splits nothing).
    void AddString(const YString& groupPath, const YString& separator, const YString& text, int32_t value);
    // Group paths that differ only in letter case (and accents) share their
    // tree items. Set before the first entry is added.
    void SetGroupsIgnoreCase(bool ignore) { groupsIgnoreCase = ignore; }
    // Makes the group of the first entry with the value current and that
    // entry's text current in both lists; "Unknown item to set." when no
    // entry has the value.
    void SelectValue(int32_t value);
    // The value of the current item of the list that shows; 0 without one.
    int32_t GetSelectedValue() const;
    // Rebuilds the shown items from the tree's current group.
    virtual void Refresh();
    // Chooses between the tree with its list and the single list.
    void OnPlaced() override;

    YSplitter* GetSplitter() const { return splitter; }
    YTreeControl* GetTree() const { return tree; }
    YStringListBox* GetList() const { return list; }
    YStringListBox* GetSingleList() const { return singleList; }
    // The list that shows: the single one while it shows, else the group's.
    YStringListBox* GetShownList() const;

private:
    struct Entry
    {
        YTreeControlItem* group;
        YString text;
        int32_t value;
    };
    static constexpr int32_t Buckets = 32;
    using Bucket = std::vector<std::pair<YString, YTreeControlItem*>>;

    int32_t BucketOfPath(const YString& path) const;
    YTreeControlItem* FindGroup(const YString& path) const;
    void AddGroup(const YString& path, YTreeControlItem* item);
    void OnTreeSelection(const YOnNotifyParams& params);

    YSplitter* splitter;
    YTreeControl* tree;
    YStringListBox* list;
    YStringListBox* singleList;
    YList<YStringListBoxItem, 2> shownItems;
    std::vector<std::unique_ptr<Entry>> entries;
    std::array<Bucket, Buckets> groups;
    int32_t groupCount = 0;
    bool groupsIgnoreCase = false;
};

// A modal window holding the chooser with OK and Cancel; a double click on
// an item of the showing list confirms it.
class YStringListBoxWithTreeWindow : public YWindow
{
public:
    YStringListBoxWithTreeWindow(const YString& identifier, const YString& title, const YString& rootText);

    YStringListBoxWithTree* GetChooser() const { return chooser; }
    void OnListDoubleClick(const YOnClickParams& params);

private:
    YStringListBoxWithTree* chooser;
};
