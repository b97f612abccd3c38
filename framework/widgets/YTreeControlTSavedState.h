/*
 * Saves open states, checks, the current item and the first visible row as XML, and restores them.
 * Items are named by their texts along the way down from the root, not by position, so saved
 * states still apply after items are reordered. SaveState writes nested "item" elements and two
 * paths, "selected" and "firstvisible". LoadState clears the old states, applies the saved ones
 * and then follows the paths; saved items that are not found are skipped.
 */
#pragma once

// YTreeControlT's saving and restoring the open states and the current item.
#include "framework/widgets/YTreeControlT.h"

// ---- Saved state

template <class Item>
void YTreeControlT<Item>::ClearItemStates(Item* item)
{
    if (item == nullptr)
        return;
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    item->flags &= static_cast<uint8_t>(~(YTreeItemFlags::CheckMask | YTreeItemFlags::Open));
    for (Item* child : item->children)
        ClearItemStates(child);
}

// Returns the first child with this text, so of several siblings with the same text only the first
// can be found. An empty id matches nothing.
template <class Item>
int32_t YTreeControlT<Item>::FindChildById(Item* item, const YString& id)
{
    if (item == nullptr || id.IsEmpty())
        return -1;
    NeedChildren(item);
    for (size_t i = 0; i < item->children.size(); ++i)
        if (YString::CompareRegion(item->children[i]->GetText(), 0, id, 0) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

template <class Item>
Item* YTreeControlT<Item>::FindItemByPath(YXmlItem& element, const YString& name)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    // Without the path nothing is named; the state is only read.
    YXmlItem* path = element.FindSubItem(name);
    if (path == nullptr)
        return nullptr;
    Item* item = root;
    for (int32_t k = 0; k < path->GetSubItemCount() && item != nullptr; ++k)
    {
        YXmlItem* step = path->GetSubItem(k);
        if (!YXmlItem::SameName(step->GetName(), "item"))
            continue;
        const int32_t i = FindChildById(item, step->GetAttribute("id"));
        // A missing step ends the search at the deepest item found: if C is gone from the path A,
        // B, C, the result is B. A path without steps gives the root.
        if (i < 0)
            break;
        item = item->children[static_cast<size_t>(i)];
    }
    return item;
}

// The item must have a parent; the callers stop before the root. False means that an earlier
// sibling has the same text, or that the item has none.
template <class Item>
bool YTreeControlT<Item>::FoundByText(Item* item)
{
    const int32_t i = FindChildById(item->parent, item->GetText());
    return i >= 0 && item->parent->children[static_cast<size_t>(i)] == item;
}

template <class Item>
bool YTreeControlT<Item>::HasPath(Item* item)
{
    for (Item* i = item; i != nullptr && i != root; i = i->parent)
        if (!FoundByText(i))
            return false;
    return item != nullptr;
}

template <class Item>
bool YTreeControlT<Item>::SaveItemPath(Item* item, YXmlItem& element, const YString& name)
{
    if (item == nullptr)
        return false;
    std::vector<Item*> chain;
    // Collected from the item upwards and written in reverse, so that the path starts just below
    // the root.
    for (Item* i = item; i != nullptr && i != root; i = i->parent)
        chain.push_back(i);
    // A step whose text does not find its item would name another one: the
    // path ends above it.
    YXmlItem* path = element.AddSubItem(name);
    bool wrote = false;
    for (auto i = chain.rbegin(); i != chain.rend() && FoundByText(*i); ++i)
    {
        path->AddSubItem("item")->SetAttribute("id", (*i)->GetText());
        wrote = true;
    }
    return wrote;
}

// Uses the scroll bar's position as a row index, but only if the bar's own state is saved and
// present in the element. Otherwise it returns null, and Top later picks the first row.
template <class Item>
Item* YTreeControlT<Item>::SavedScrollItem(YXmlItem& element)
{
    if (!GetFlag(FlagSaveSubControlState) || !scrollBar->GetFlag(FlagEnableSaveState) ||
        scrollBar->HasNumberedIdentifier() || element.FindSubItem(scrollBar->GetID()) == nullptr)
        return nullptr;
    return GetItemByIndex(scrollBar->GetPosition());
}

template <class Item>
bool YTreeControlT<Item>::SaveItemCheck(Item* item, YXmlItem& element)
{
    if (!itemChecks || (item->flags & YTreeItemFlags::CheckMask) == 0)
        return false;
    // Every checked state is saved as 1.
    element.SetAttributeInt("check", 1);
    return true;
}

template <class Item>
bool YTreeControlT<Item>::SaveItemState(Item* item, YXmlItem& element)
{
    const bool checked = SaveItemCheck(item, element);
    bool result;
    // An open item is always kept. A closed one is searched further only when checks are in use,
    // since checked items may lie below it; without checks, nothing under a closed item is saved.
    if (IsOpen(item))
    {
        element.SetAttributeInt("open", 1);
        result = true;
    }
    else if (itemChecks)
        result = checked;
    else
        return checked;
    for (Item* child : item->children)
    {
        // Without a text there is no id to find the child by on loading, so its whole subtree is
        // left out.
        if (child->GetText().IsEmpty())
            continue;
        // The element is added before its content is known, because the recursion writes into it.
        // It is deleted again if nothing below was worth saving.
        YXmlItem* sub = element.AddSubItem("item");
        if (SaveItemState(child, *sub))
        {
            sub->SetAttribute("id", child->GetText());
            result = true;
        }
        else
            YXmlItem::Delete(sub);
    }
    return result;
}

template <class Item>
bool YTreeControlT<Item>::SaveState(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    element.ClearChildren();
    element.ClearAttributes();
    bool wrote = YControl::SaveState(element);
    wrote |= SaveItemPath(current, element, "selected");
    // A first row no path names is restored from the scroll position.
    if (HasPath(top))
        wrote |= SaveItemPath(top, element, "firstvisible");
    if (root != nullptr)
    {
        // A hidden root always counts as open.
        if (!showRoot)
            root->flags |= YTreeItemFlags::Open;
        wrote |= SaveItemState(root, element);
    }
    return wrote;
}

template <class Item>
void YTreeControlT<Item>::LoadItemState(Item* item, YXmlItem& element)
{
    if (itemChecks)
        item->flags = static_cast<uint8_t>((item->flags & ~YTreeItemFlags::CheckMask) |
                                           (LenientInteger(element.GetAttribute("check", "0")) & 3));
    // An absent "open" attribute means closed.
    if (LenientInteger(element.GetAttribute("open", "0")) != 0)
        item->flags |= YTreeItemFlags::Open;
    else
        item->flags &= static_cast<uint8_t>(~YTreeItemFlags::Open);
    for (int32_t k = 0; k < element.GetSubItemCount(); ++k)
    {
        YXmlItem* sub = element.GetSubItem(k);
        if (!YXmlItem::SameName(sub->GetName(), "item"))
            continue;
        // A child that is not found is passed over together with the states saved below it.
        const int32_t i = FindChildById(item, sub->GetAttribute("id"));
        if (i >= 0)
            LoadItemState(item->children[static_cast<size_t>(i)], *sub);
    }
}

template <class Item>
void YTreeControlT<Item>::LoadState(YXmlItem& element)
{
    {
        // The lock ends with this block, before the refresh that follows it.
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        // Runs first, because SavedScrollItem later reads the scroll bar's position.
        YControl::LoadState(element);
        if (root == nullptr)
            return;
        current = nullptr;
        top = nullptr;
        ClearItemStates(root);
        // Must come before the first row is looked up: a row index counts only the rows that the
        // restored open states show.
        LoadItemState(root, element);
        Item* item = FindItemByPath(element, "selected");
        // A hidden root has no row, so it cannot become the current item.
        if (item != nullptr && !IsHiddenRoot(item))
            SetCurrentItem(item, true);
        item = FindItemByPath(element, "firstvisible");
        if (item == nullptr)
            top = SavedScrollItem(element);
        else if (item != root || showRoot)
            top = item;
    }
    // The restored open states change the rows.
    if (IsTreePlaced())
        Refresh();
}
