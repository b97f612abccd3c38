#pragma once

#include <cstdint>

// A fixed hash table of Size entries for small integer keys, each entry a
// key and two values. A key of -1 marks an empty entry. The table never
// grows; inserting a key twice stores two entries. Not thread-safe.
template <int Size>
class YSmallHashMapT
{
    static_assert(Size == 8 || Size == 16);

public:
    static constexpr uint32_t EmptyKey = 0xFFFFFFFFu;

    struct Entry
    {
        uint32_t key;
        intptr_t first;
        intptr_t second;
    };

    YSmallHashMapT() { Reset(); }

    // Marks every entry empty.
    void Reset()
    {
        for (Entry& entry : mEntries)
            entry = Entry{EmptyKey, 0, 0};
    }

    // Stores the entry at the first empty slot of the key's probe sequence.
    // Returns false, storing nothing, when the table is full.
    bool Insert(uint32_t key, intptr_t first, intptr_t second)
    {
        uint32_t slot = Hash(key);
        for (int probes = 0; probes < Size; ++probes, slot = (slot + 1) % Size) {
            if (mEntries[slot].key == EmptyKey) {
                mEntries[slot] = Entry{key, first, second};
                return true;
            }
        }
        return false;
    }

    // The first entry of the key along the probe sequence, null when an
    // empty entry or the whole table is passed without finding it.
    const Entry* Find(uint32_t key) const
    {
        uint32_t slot = Hash(key);
        for (int probes = 0; probes < Size; ++probes, slot = (slot + 1) % Size) {
            if (mEntries[slot].key == key && key != EmptyKey)
                return &mEntries[slot];
            if (mEntries[slot].key == EmptyKey)
                return nullptr;
        }
        return nullptr;
    }

    const Entry& EntryAt(int index) const { return mEntries[index]; }

    // Index of the first entry tried for a key.
    static uint32_t Hash(uint32_t key)
    {
        return (key ^ (key >> 8) ^ (key >> 16) ^ (key >> 24)) & static_cast<uint32_t>(Size - 1);
    }

private:
    Entry mEntries[Size];
};

using YSmallHashMap8 = YSmallHashMapT<8>;
using YSmallHashMap16 = YSmallHashMapT<16>;
