#pragma once

#include <cstdint>

// A reference-counted byte block shared through a holder of one pointer: the
// storage under memory streams and the 8-bit, UTF-8 and wide views of
// strings. Copying a holder shares the block (one atomic increment); a block
// whose bytes are static (lent, for example a literal's own bytes) never
// frees or reallocates them.
//
// Different holders of one block may live on different threads; one holder
// is not safe for concurrent use.
class YByteData
{
public:
    static constexpr uint8_t StaticFlag = 1;

    // The shared block. The count changes only atomically.
    struct Block
    {
        int32_t refCount;
        uint8_t* bytes;
        int32_t length;
        uint8_t flags;
    };

    // An empty holder (no block).
    YByteData() noexcept = default;
    YByteData(const YByteData& other) noexcept;
    YByteData(YByteData&& other) noexcept;
    YByteData& operator=(const YByteData& other) noexcept;
    YByteData& operator=(YByteData&& other) noexcept;
    ~YByteData();

    // A new block of length owned bytes, all 0.
    static YByteData Allocate(int32_t length);
    // A new owned copy of length bytes.
    static YByteData Copy(const void* bytes, int32_t length);
    // A new block over bytes it does not own; they must outlive the block.
    static YByteData Static(const void* bytes, int32_t length);

    // Replaces the held block by a new one with count 1, no bytes, length 0
    // and flags 0 (the previous block is released).
    void CreateEmpty();
    // Drops the held reference; the bytes (unless static) and the block are
    // freed with the last one. Returns the count left, 0 for an empty holder.
    int32_t Release() noexcept;

    // Before a change: a block shared with other holders is replaced by a
    // private copy (count 1, owned bytes of the same length).
    void MakePrivate();
    // Makes the block private and gives it exactly length bytes; the bytes
    // kept are preserved, new ones are 0. Static bytes are first copied into
    // an owned buffer. An empty holder gets a new block.
    void SetLength(int32_t length);

    bool IsEmpty() const { return mBlock == nullptr; }
    const uint8_t* Bytes() const { return mBlock ? mBlock->bytes : nullptr; }
    // Writable bytes; callers make the block private first.
    uint8_t* MutableBytes() { return mBlock ? mBlock->bytes : nullptr; }
    int32_t Length() const { return mBlock ? mBlock->length : 0; }
    bool IsStatic() const { return mBlock && (mBlock->flags & StaticFlag) != 0; }
    // Number of holders sharing the block, 0 for an empty holder.
    int32_t ShareCount() const;
    const Block* GetBlock() const { return mBlock; }

private:
    explicit YByteData(Block* block) noexcept : mBlock(block) {}
    static Block* NewBlock();

    Block* mBlock = nullptr;
};
