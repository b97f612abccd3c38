/*
 * Implements the cursor's property table, a small hash table with linear probing in a fixed array.
 * Setting a tag first removes its old entry, so a tag has at most one slot, and entries of
 * OwnedKind delete their value when they go.
 */
#include "framework/graphics/YCursor.h"

YCursor::~YCursor()
{
    ClearProperties();
}

int32_t YCursor::HomeSlot(uint32_t tag)
{
    // Folds the four bytes together: 0x44433357 gives 0x63 in the low byte, hence slot 3.
    return static_cast<int32_t>((tag ^ (tag >> 8) ^ (tag >> 16) ^ (tag >> 24)) % PropertySlots);
}

int32_t YCursor::FindSlot(uint32_t tag) const
{
    const int32_t home = HomeSlot(tag);
    int32_t index = home;
    do
    {
        if (slots[index].tag == tag)
            return index;
        index = (index + 1) % PropertySlots;
    } while (index != home);
    return -1;
}

bool YCursor::SetProperty(uint32_t tag, YObject* value, int32_t kind)
{
    if (tag == FreeTag)
        return false;
    RemoveProperty(tag);
    const int32_t home = HomeSlot(tag);
    int32_t index = home;
    do
    {
        if (slots[index].tag == FreeTag)
        {
            // If no slot is free, the value is not stored and stays the caller's.
            slots[index] = Slot{tag, kind, value};
            return true;
        }
        index = (index + 1) % PropertySlots;
    } while (index != home);
    return false;
}

YObject* YCursor::GetProperty(uint32_t tag) const
{
    const int32_t index = FindSlot(tag);
    return index < 0 ? nullptr : slots[index].value;
}

void YCursor::RemoveProperty(uint32_t tag)
{
    if (tag == FreeTag)
        return;
    const int32_t index = FindSlot(tag);
    if (index < 0)
        return;
    // The slot is emptied before the delete, so a destructor that looks here no longer finds the
    // entry.
    Slot removed = slots[index];
    slots[index] = Slot{};
    if (removed.kind == OwnedKind)
        delete removed.value;
}

void YCursor::ClearProperties()
{
    for (Slot& slot : slots)
    {
        Slot removed = slot;
        slot = Slot{};
        if (removed.tag != FreeTag && removed.kind == OwnedKind)
            delete removed.value;
    }
}
