#pragma once

#include <array>
#include <cstdint>

// A fixed table of (key, kind, object) slots found by key: an STML
// document's images (64 slots), the objects a caption button carries (8),
// a control's attachments (16). Size is a power of two; key -1 marks a free
// slot. Not locked: one thread fills and reads a table.
template <int32_t Size>
class YTagTable
{
    static_assert(Size > 0 && (Size & (Size - 1)) == 0, "the slot count is a power of two");

public:
    static constexpr int32_t FreeKey = -1;

    struct Slot
    {
        int32_t key = FreeKey;
        int32_t kind = 0;
        intptr_t object = 0;
    };

    // Writes the entry into the first free slot from the key's home slot
    // on, wrapping; false when every slot is taken.
    bool Set(int32_t key, int32_t kind, intptr_t object)
    {
        int32_t index = Home(key);
        for (int32_t tried = 0; tried < Size; ++tried, index = (index + 1) & (Size - 1)) {
            if (slots[index].key != FreeKey)
                continue;
            slots[index] = Slot{key, kind, object};
            return true;
        }
        return false;
    }

    // The first slot holding key, searched in the order Set fills; null
    // when there is none.
    const Slot* Find(int32_t key) const
    {
        int32_t index = Home(key);
        for (int32_t tried = 0; tried < Size; ++tried, index = (index + 1) & (Size - 1)) {
            if (slots[index].key == key)
                return &slots[index];
        }
        return nullptr;
    }

    void Clear() { slots.fill(Slot{}); }

    // The home slot: the key's four bytes folded together, masked.
    static int32_t Home(int32_t key)
    {
        const uint32_t k = static_cast<uint32_t>(key);
        return static_cast<int32_t>((k ^ (k >> 8) ^ (k >> 16) ^ (k >> 24)) & (Size - 1));
    }

    const Slot& At(int32_t index) const { return slots[index]; }

private:
    std::array<Slot, Size> slots{};
};
