#pragma once

#include "framework/core/YList.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YWindows.h"
#include "framework/widgets/YListBoxBase.h"

#include <cstdint>

template <class List>
struct YListItemOf;
template <class T, int Ownership>
struct YListItemOf<YList<T, Ownership>>
{
    using Type = T;
};

// The list box over an item list YList<Item,2>. Items carry a 32-bit
// `state` (YListItemState bits) and answer GetText(). The list is created
// on first use; while ownsItems is set the list box deletes it with its
// items, otherwise it shows a list someone else keeps (item removal still
// deletes the removed items: a YList owns what it holds).
template <class List>
class YListBoxT : public YListBoxBase
{
public:
    using Item = typename YListItemOf<List>::Type;
    using ItemCheckEvent = YEvent<YOnItemParams<Item*>, YHandlerNoAdditionals>;

    YListBoxT(YControl* parent, const YString& identifier) : YListBoxBase(parent, identifier) {}
    ~YListBoxT() override { ReleaseList(); }

    bool ownsItems = true;

    List* GetList() const { return items; }
    List& CreateList()
    {
        if (items == nullptr)
            items = new List();
        return *items;
    }
    // Shows a list; the list box owns it only when told so.
    void SetList(List* list, bool owns)
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        ReleaseList();
        items = list;
        ownsItems = owns;
        if (IsTreePlaced())
            Refresh();
    }

    bool HasList() const override { return items != nullptr; }
    int32_t GetItemCount() const override
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
        return items != nullptr ? items->Count() : 0;
    }
    // A valid index only.
    Item* GetItem(int32_t index) const { return items->Get(index); }
    uint32_t GetItemState(int32_t index) const override { return items->Get(index)->state; }
    void SetItemState(int32_t index, uint32_t state) override { items->Get(index)->state = state; }
    YString GetItemText(int32_t index) const override { return items->Get(index)->GetText(); }

    void AddItem(Item* item)
    {
        {
            YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
            CreateList().Append(item);
        }
        Refresh();
    }
    void RemoveItemAt(int32_t index) override
    {
        {
            YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
            if (items == nullptr || !IsValidIndex(index))
                return;
            items->Remove(index);
        }
        Refresh();
    }
    void RemoveItem(Item* item)
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (items == nullptr)
            return;
        for (int32_t i = 0; i < items->Count(); ++i)
            if (items->Get(i) == item)
            {
                RemoveItemAt(i);
                return;
            }
    }
    void ClearItems() override
    {
        {
            YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
            if (items == nullptr)
                return;
            items->Clear();
        }
        Refresh();
    }

    ItemCheckEvent OnItemCheck;

protected:
    void MoveItem(int32_t from, int32_t to) override { items->Move(from, to); }
    void PostItemCheck(int32_t index) override
    {
        OnItemCheck.Post(YWindows::Get(),
                         YOnItemParams<Item*>{nullptr, reinterpret_cast<intptr_t>(this), items->Get(index)});
    }

private:
    void ReleaseList()
    {
        if (ownsItems)
            delete items;
        items = nullptr;
    }

    List* items = nullptr;
};
