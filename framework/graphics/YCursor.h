#pragma once

#include "framework/core/YObject.h"
#include "framework/graphics/YBitmap.h"

#include <cstdint>

// A mouse cursor described by a style: a 32-bit image with alpha, a hot
// spot and an alpha threshold (pixels whose alpha is below it are
// transparent). The window system caches its native cursor in the cursor's
// property table; the cached object is deleted with the cursor.
class YCursor : public YObject
{
public:
    static constexpr int32_t PropertySlots = 8;
    static constexpr uint32_t FreeTag = 0xFFFFFFFFu;
    static constexpr int32_t OwnedKind = 2;
    // Tag of the native cursor cached by the window system.
    static constexpr uint32_t NativeCursorTag = 0x44433357u;

    YCursor() = default;
    ~YCursor() override;
    YCursor(const YCursor&) = delete;
    YCursor& operator=(const YCursor&) = delete;

    // Inserts at the tag's home slot, probing forward to the first free
    // one; false when the table is full. Owned values are deleted with
    // their entry.
    bool SetProperty(uint32_t tag, YObject* value, int32_t kind);
    // Probes every slot from the home slot (removals never hide an entry).
    YObject* GetProperty(uint32_t tag) const;
    void RemoveProperty(uint32_t tag);
    void ClearProperties();

    YBitmap bitmap;
    int16_t hotX = 0;
    int16_t hotY = 0;
    uint32_t alphaThreshold = 128;

private:
    static int32_t HomeSlot(uint32_t tag);
    int32_t FindSlot(uint32_t tag) const;

    struct Slot
    {
        uint32_t tag = FreeTag;
        int32_t kind = 0;
        YObject* value = nullptr;
    };
    Slot slots[PropertySlots];
};
