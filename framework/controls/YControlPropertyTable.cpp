/*
 * Stores tagged values in a fixed array by linear probing from the slot Home gives, wrapping at
 * Size. Removal simply empties a slot, so searches must pass over free slots instead of stopping
 * there. Values of kind Owned are YObject pointers that the table deletes on replacement, Remove
 * and Clear, while Detach hands them back undeleted.
 */
#include "framework/controls/YControl.h"

void YControlPropertyTable::Release(Entry& entry)
{
    if (entry.kind == Owned)
        delete reinterpret_cast<YObject*>(entry.value);
    entry = Entry{};
}

bool YControlPropertyTable::Set(uint32_t tag, intptr_t value, int32_t kind)
{
    if (tag == FreeTag)
        return false;
    // The whole array is searched first: after a removal the tag may lie beyond a free slot, and
    // would otherwise be stored twice.
    for (Entry& entry : mEntries) {
        if (entry.tag != tag)
            continue;
        // Setting the same pointer again must not delete the object that stays stored.
        if (entry.kind == Owned && entry.value != value)
            delete reinterpret_cast<YObject*>(entry.value);
        entry.kind = kind;
        entry.value = value;
        return true;
    }
    uint32_t slot = Home(tag);
    for (int32_t probes = 0; probes < Size; ++probes, slot = (slot + 1) % Size) {
        if (mEntries[slot].tag == FreeTag) {
            mEntries[slot] = Entry{tag, kind, value};
            return true;
        }
    }
    // The table is full; the value was not taken over.
    return false;
}

const YControlPropertyTable::Entry* YControlPropertyTable::Find(uint32_t tag) const
{
    if (tag == FreeTag)
        return nullptr;
    uint32_t slot = Home(tag);
    for (int32_t probes = 0; probes < Size; ++probes, slot = (slot + 1) % Size) {
        if (mEntries[slot].tag == tag)
            return &mEntries[slot];
    }
    return nullptr;
}

intptr_t YControlPropertyTable::Get(uint32_t tag, intptr_t missing) const
{
    const Entry* entry = Find(tag);
    return entry != nullptr ? entry->value : missing;
}

bool YControlPropertyTable::Remove(uint32_t tag)
{
    Entry* entry = const_cast<Entry*>(Find(tag));
    if (entry == nullptr)
        return false;
    Release(*entry);
    return true;
}

intptr_t YControlPropertyTable::Detach(uint32_t tag)
{
    Entry* entry = const_cast<Entry*>(Find(tag));
    if (entry == nullptr)
        return 0;
    // Ownership passes to the caller.
    intptr_t value = entry->value;
    *entry = Entry{};
    return value;
}

void YControlPropertyTable::Clear()
{
    for (Entry& entry : mEntries) {
        if (entry.tag != FreeTag)
            Release(entry);
    }
}

int32_t YControlPropertyTable::Count() const
{
    int32_t count = 0;
    for (const Entry& entry : mEntries)
        count += entry.tag != FreeTag ? 1 : 0;
    return count;
}
