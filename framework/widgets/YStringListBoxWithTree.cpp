/*
 * Keeps a flat array of entries, each pointing at its tree item, and a hash table that maps whole
 * group paths to tree items. Adding an entry finds or creates its group; Refresh then copies the
 * texts of the current group's entries into one item list that both list boxes show. Each shown
 * item carries the index of its entry, which is how a selection leads back to a value. AddString
 * does not refresh the lists, so new entries appear with the next Refresh, tree selection or
 * placing. The modal window wraps the chooser and closes on a double click.
 */
#include "framework/widgets/YStringListBoxWithTree.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/core/YException.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YSplitter.h"
#include "framework/widgets/YTreeControl.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>

namespace
{
// A base 31 hash over the code units; the unsigned arithmetic may wrap and the remainder is never
// negative. For "ab" it is 97 * 31 + 98 = 3105, which is bucket 1 of 32.
int32_t BucketOf(const YString& path, int32_t buckets)
{
    uint32_t hash = 0;
    for (int32_t i = 0; i < path.Length(); ++i)
        hash = hash * 31 + path.UnitAt(i);
    return static_cast<int32_t>(hash % static_cast<uint32_t>(buckets));
}
// The first exact occurrence of the separator from start; the path's
// length when there is none (or the separator is empty).
int32_t FindSeparator(const YString& path, const YString& separator, int32_t start)
{
    const int32_t n = separator.Length();
    if (n == 0)
        return path.Length();
    // With "/" the path "a/b" gives 1 when searched from 0, and its length 3 when searched from 2.
    // A start past the end skips the loop and also gives the length.
    for (int32_t at = start; at + n <= path.Length(); ++at)
    {
        int32_t i = 0;
        while (i < n && path.UnitAt(at + i) == separator.UnitAt(i))
            ++i;
        if (i == n)
            return at;
    }
    return path.Length();
}
} // namespace

YStringListBoxWithTree::YStringListBoxWithTree(YControl* parent, const YString& identifier, const YString& rootText)
    : YContainer(parent, identifier)
{
    splitter = new YSplitter(this, "splitter", false);
    splitter->SetGridSize(2, 1);
    SetClientControl(splitter);
    tree = new YTreeControl(splitter, "tree");
    tree->CreateRoot()->SetText(rootText);
    tree->showRoot = true;
    tree->SetMinimalClientSize(200, 200);
    tree->OnSelectionChange.Connect(this, &YStringListBoxWithTree::OnTreeSelection);
    list = new YStringListBox(splitter, "list");
    singleList = new YStringListBox(this, "listsingle");
    // Both lists are bound to the same items, so Refresh fills them once whichever list is
    // visible.
    for (YStringListBox* shown : {list, singleList})
        shown->SetList(&shownItems, false);
    list->SetMinimalClientSize(200, 200);
    singleList->SetMinimalClientSize(300, 200);
    splitter->SetPaneControl(0, 0, tree);
    splitter->SetPaneControl(1, 0, list);
}

YStringListBoxWithTree::~YStringListBoxWithTree()
{
    // The lists only show the items; they forget them before they go.
    for (YStringListBox* shown : {list, singleList})
        shown->SetList(nullptr, false);
}

// The hash has to match the comparison in FindGroup: paths that count as equal must fall into the
// same bucket. Switching the case mode after groups exist would make lookups search other buckets
// than the ones they were stored in.
int32_t YStringListBoxWithTree::BucketOfPath(const YString& path) const
{
    if (groupsIgnoreCase)
        return static_cast<int32_t>(path.HashNoCase() % static_cast<uint32_t>(Buckets));
    return BucketOf(path, Buckets);
}

YTreeControlItem* YStringListBoxWithTree::FindGroup(const YString& path) const
{
    for (const auto& [name, item] : groups[BucketOfPath(path)])
    {
        // Group paths are told apart code unit for code unit unless case is ignored.
        const bool same = groupsIgnoreCase ? name.Length() == path.Length() && YString::CompareRegion(name, 0, path, 0) == 0
                                           : YSameUnits(name, path);
        if (same)
            return item;
    }
    return nullptr;
}

void YStringListBoxWithTree::AddGroup(const YString& path, YTreeControlItem* item)
{
    Bucket& bucket = groups[BucketOfPath(path)];
    auto at = bucket.begin();
    // Inserts before the first name that does not compare less, which keeps the bucket sorted.
    // FindGroup scans the whole bucket and does not rely on that order.
    while (at != bucket.end() && YString::CompareRegionCase(at->first, 0, path, 0) < 0)
        ++at;
    bucket.insert(at, {path, item});
    ++groupCount;
}

void YStringListBoxWithTree::AddString(const YString& groupPath, char16_t separator, const YString& text,
                                       int32_t value)
{
    AddString(groupPath, YString::FromChar(separator), text, value);
}

void YStringListBoxWithTree::AddString(const YString& groupPath, const YString& separator, const YString& text,
                                       int32_t value)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    YTreeControlItem* group = tree->GetRoot();
    if (!groupPath.IsEmpty())
    {
        // The full path is tried first, so further entries of a known group skip the walk below.
        group = FindGroup(groupPath);
        if (group == nullptr)
        {
            // Walk the parts from the root, creating the missing ones.
            group = tree->GetRoot();
            int32_t start = 0;
            // With "/" the path "a/b" runs twice: start 0 handles prefix "a", start 2 handles
            // prefix "a/b", and start 4 is past the length 3 and ends the loop.
            while (start <= groupPath.Length())
            {
                const int32_t end = FindSeparator(groupPath, separator, start);
                const YString prefix = groupPath.Mid(0, end);
                YTreeControlItem* known = FindGroup(prefix);
                if (known == nullptr)
                {
                    // The tree item shows only this part, while the table key is the whole prefix.
                    // Parts with the same name under different parents therefore stay separate
                    // groups.
                    known = group->AddChild(groupPath.Mid(start, end - start));
                    AddGroup(prefix, known);
                }
                group = known;
                // The step is at least 1 because an empty separator makes the end equal the
                // length; a step of 0 would repeat the last round forever.
                start = end + std::max<int32_t>(separator.Length(), 1);
            }
        }
    }
    // Entries are only ever appended, so the indices stored in shown items stay valid.
    entries.push_back(std::make_unique<Entry>(Entry{group, text, value}));
}

void YStringListBoxWithTree::OnTreeSelection(const YOnNotifyParams&)
{
    Refresh();
}

// Without a current tree item the lists become empty. The inner block releases the write lock
// before the list boxes are refreshed.
void YStringListBoxWithTree::Refresh()
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        shownItems.Clear();
        YTreeControlItem* group = tree->GetCurrentItem();
        for (size_t i = 0; i < entries.size(); ++i)
        {
            if (group == nullptr || entries[i]->group != group)
                continue;
            auto* item = new YStringListBoxItem(entries[i]->text);
            // The index into the entries, not the value, is stored; GetSelectedValue uses it to
            // find the entry again.
            item->SetIndexData(static_cast<int32_t>(i));
            shownItems.Append(item);
        }
    }
    list->Refresh();
    singleList->Refresh();
}

void YStringListBoxWithTree::OnPlaced()
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        // Any child of the root means that at least one entry came with a group path. The choice
        // is made before the base places the container, so the client control is already the right
        // one.
        const bool grouped = !tree->GetRoot()->children.empty();
        splitter->SetVisible(grouped);
        singleList->SetVisible(!grouped);
        SetClientControl(grouped ? static_cast<YControl*>(splitter) : singleList);
    }
    Refresh();
    YContainer::OnPlaced();
}

void YStringListBoxWithTree::SelectValue(int32_t value)
{
    const Entry* found = nullptr;
    for (const auto& entry : entries)
        if (entry->value == value)
        {
            found = entry.get();
            break;
        }
    // Throws before anything is changed, so a failed call leaves the selection as it was.
    if (found == nullptr)
        throw YException(YString(), "Unknown item to set.", 0);
    tree->SetCurrentItem(found->group, false);
    // The lists hold only the current group's items, so they must be rebuilt before the text is
    // searched in them.
    Refresh();
    for (YStringListBox* shown : {list, singleList})
    {
        const int32_t index = shown->FindItemByText(found->text);
        if (index >= 0)
            shown->SetSelectedIndex(index, false);
    }
}

YStringListBox* YStringListBoxWithTree::GetShownList() const
{
    return singleList->IsShowing() ? singleList : list;
}

// The result 0 also stands for a selected entry whose value is 0, so callers that must tell the
// two apart need to check the selection itself.
int32_t YStringListBoxWithTree::GetSelectedValue() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YStringListBox* shown = GetShownList();
    const int32_t index = shown->GetSelectedIndex();
    if (!shown->IsValidIndex(index))
        return 0;
    const YStringListBoxItem* item = shown->GetItem(index);
    const intptr_t entry = item->GetData();
    // The data counts as an entry index only if the item says so and it lies within the entries.
    if (item->GetDataKind() != YStringListBoxItem::DataIndex || entry < 0 ||
        entry >= static_cast<intptr_t>(entries.size()))
        return 0;
    return entries[static_cast<size_t>(entry)]->value;
}

YStringListBoxWithTreeWindow::YStringListBoxWithTreeWindow(const YString& identifier, const YString& title,
                                                           const YString& rootText)
    : YWindow(identifier)
{
    SetCaption(title, GetCaptionType());
    SetFlag(FlagSaveSubControlState, false);
    SetCaptionOptions(static_cast<uint8_t>(GetCaptionOptions() & ~CaptionHelpButton));
    auto* buttons = new YLayoutBottom(this);
    buttons->AddControl(new YButton(this, "ok", YButton::KindOk));
    buttons->AddControl(new YButton(this, "cancel", YButton::KindCancel));
    chooser = new YStringListBoxWithTree(this, identifier, rootText);
    SetClientControl(chooser);
    // Which list shows is decided at placing, after this constructor, so both are connected.
    chooser->GetList()->OnLeftDoubleClick.Connect(this, &YStringListBoxWithTreeWindow::OnListDoubleClick);
    chooser->GetSingleList()->OnLeftDoubleClick.Connect(this, &YStringListBoxWithTreeWindow::OnListDoubleClick);
}

void YStringListBoxWithTreeWindow::OnListDoubleClick(const YOnClickParams&)
{
    YStringListBox* shown = chooser->GetShownList();
    // A double click while nothing is selected leaves the window open.
    if (shown->IsValidIndex(shown->GetSelectedIndex()))
        EndModal(1);
}
