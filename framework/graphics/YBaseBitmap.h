#pragma once

#include "framework/core/YObject.h"

#include <cstdint>

// An inclusive rectangle: empty when right < left or bottom < top.
struct YRect
{
    int32_t left = 0, top = 0, right = -1, bottom = -1;

    bool IsEmpty() const { return right < left || bottom < top; }
    bool operator==(const YRect&) const = default;
};

struct YPoint
{
    int32_t x = 0, y = 0;
    bool operator==(const YPoint&) const = default;
};

struct YPointF
{
    double x = 0.0, y = 0.0;
};

// Common base of YBitmap and YAlphaMask: size, inclusive clip rectangle and
// an eight-slot table through which other parts attach objects to an image.
class YBaseBitmap : public YObject
{
public:
    static constexpr int32_t PropertySlots = 8;
    static constexpr int32_t FreeTag = -1;

    YBaseBitmap() = default;
    YBaseBitmap(const YBaseBitmap&) = delete;
    YBaseBitmap& operator=(const YBaseBitmap&) = delete;
    // Deletes every owned attached object.
    ~YBaseBitmap() override;

    int32_t Width() const { return mWidth; }
    int32_t Height() const { return mHeight; }
    const YRect& ClipRect() const { return mClip; }

    // Attaches an object under a tag (replacing, and deleting if owned, one
    // already there). Returns false when all slots are taken.
    bool SetProperty(int32_t tag, YObject* object, bool owned);
    YObject* GetProperty(int32_t tag) const;
    // Detaches the tag's object, deleting it when owned.
    void RemoveProperty(int32_t tag);
    void ClearProperties();

protected:
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    YRect mClip;

private:
    struct Slot
    {
        int32_t tag = FreeTag;
        int32_t kind = 0; // OwnedKind: the slot deletes its object
        YObject* object = nullptr;
    };
    static constexpr int32_t OwnedKind = 2;
    Slot mSlots[PropertySlots];
};
