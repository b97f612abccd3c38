/*
 * Shares byte buffers between holders by counting references in a separately allocated block. Each
 * holder owns one count: copying adds one, moving hands it over, and Release gives it back and
 * frees the block with the last. Changes of length go through MakePrivate first, so other holders
 * keep seeing the old bytes. Owned bytes come from the C allocator, since they are resized with
 * realloc and released with free.
 */
#include "framework/core/YByteData.h"

#include "framework/core/YException.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic_ref<int32_t> Count(YByteData::Block* block)
{
    return std::atomic_ref<int32_t>(block->refCount);
}

// A negative length is refused before the cast to size_t would turn it into a huge one. Length 0
// gives null, so null bytes are normal for an empty block.
uint8_t* AllocateBytes(int32_t length)
{
    if (length < 0)
        YThrow("Out of memory.");
    if (length == 0)
        return nullptr;
    auto* bytes = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(length), 1));
    if (!bytes)
        YThrow("Out of memory.");
    return bytes;
}

} // namespace

// The initial count of 1 belongs to the holder the caller puts the block in; the private
// constructor adds none.
YByteData::Block* YByteData::NewBlock()
{
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block)));
    if (!block)
        YThrow("Out of memory.");
    block->refCount = 1;
    block->bytes = nullptr;
    block->length = 0;
    block->flags = 0;
    return block;
}

YByteData::YByteData(const YByteData& other) noexcept : mBlock(other.mBlock)
{
    if (mBlock)
        Count(mBlock).fetch_add(1);
}

YByteData::YByteData(YByteData&& other) noexcept : mBlock(other.mBlock)
{
    other.mBlock = nullptr;
}

// The new block is counted before the old one is dropped, so self-assignment goes from 1 to 2 and
// back to 1 without freeing. The local holder takes over the old count and releases it on return.
YByteData& YByteData::operator=(const YByteData& other) noexcept
{
    if (other.mBlock)
        Count(other.mBlock).fetch_add(1);
    Block* old = mBlock;
    mBlock = other.mBlock;
    YByteData dropped(old);
    return *this;
}

YByteData& YByteData::operator=(YByteData&& other) noexcept
{
    if (this != &other) {
        Release();
        mBlock = other.mBlock;
        other.mBlock = nullptr;
    }
    return *this;
}

YByteData::~YByteData()
{
    Release();
}

YByteData YByteData::Allocate(int32_t length)
{
    uint8_t* bytes = AllocateBytes(length);
    Block* block;
    // Until the block exists nothing owns the bytes, so a failure here has to free them.
    try {
        block = NewBlock();
    } catch (...) {
        std::free(bytes);
        throw;
    }
    block->bytes = bytes;
    block->length = length;
    return YByteData(block);
}

YByteData YByteData::Copy(const void* bytes, int32_t length)
{
    YByteData data = Allocate(length);
    if (length > 0)
        std::memcpy(data.mBlock->bytes, bytes, static_cast<size_t>(length));
    return data;
}

YByteData YByteData::Static(const void* bytes, int32_t length)
{
    Block* block = NewBlock();
    block->bytes = static_cast<uint8_t*>(const_cast<void*>(bytes));
    block->length = length;
    block->flags = StaticFlag;
    return YByteData(block);
}

void YByteData::CreateEmpty()
{
    // Made before the release, so a failed allocation leaves the current block held.
    Block* block = NewBlock();
    Release();
    mBlock = block;
}

int32_t YByteData::Release() noexcept
{
    Block* block = mBlock;
    if (!block)
        return 0;
    mBlock = nullptr;
    // The result of the subtraction itself decides who frees: of two holders releasing at once,
    // one gets 1 and the other 0. With a count left, the block may vanish at any moment and is not
    // touched again.
    int32_t left = Count(block).fetch_sub(1) - 1;
    if (left <= 0) {
        if (!(block->flags & StaticFlag))
            std::free(block->bytes);
        std::free(block);
        return 0;
    }
    return left;
}

int32_t YByteData::ShareCount() const
{
    return mBlock ? Count(mBlock).load() : 0;
}

void YByteData::MakePrivate()
{
    if (!mBlock || Count(mBlock).load() <= 1)
        return;
    YByteData copy = Copy(mBlock->bytes, mBlock->length);
    *this = std::move(copy);
}

void YByteData::SetLength(int32_t length)
{
    if (!mBlock) {
        *this = Allocate(length);
        return;
    }
    MakePrivate();
    // Lent bytes can still be here, because MakePrivate returns early for a single holder. They
    // are copied even when the length stays the same, and the lent buffer is not freed.
    if (mBlock->flags & StaticFlag) {
        uint8_t* bytes = AllocateBytes(length);
        int32_t kept = length < mBlock->length ? length : mBlock->length;
        if (kept > 0)
            std::memcpy(bytes, mBlock->bytes, static_cast<size_t>(kept));
        mBlock->bytes = bytes;
        mBlock->length = length;
        mBlock->flags &= ~StaticFlag;
        return;
    }
    if (length == mBlock->length)
        return;
    if (length < 0)
        YThrow("Out of memory.");
    if (length == 0) {
        std::free(mBlock->bytes);
        mBlock->bytes = nullptr;
        mBlock->length = 0;
        return;
    }
    // The result is kept apart because a failed realloc leaves the old buffer valid and still
    // owned by the block.
    auto* bytes = static_cast<uint8_t*>(std::realloc(mBlock->bytes, static_cast<size_t>(length)));
    if (!bytes)
        YThrow("Out of memory.");
    // Realloc leaves added bytes unset; growing from 3 to 5 clears bytes 3 and 4.
    if (length > mBlock->length)
        std::memset(bytes + mBlock->length, 0, static_cast<size_t>(length - mBlock->length));
    mBlock->bytes = bytes;
    mBlock->length = length;
}
