/*
 * Hands out memory for many small objects by cutting it from 64 KB blocks, front to back. Allocate
 * writes the owning block into the word before the object, and Free reads it there to find the
 * count to lower. The space of a freed object is not cut again; the block goes back as a whole
 * when its count reaches zero.
 */
#include "framework/io/YXmlArena.h"

#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define Y_XML_ARENA_POISON 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Y_XML_ARENA_POISON 1
#endif
#endif

#if defined(Y_XML_ARENA_POISON)
#include <sanitizer/asan_interface.h>
// Unused and freed parts of a block are poisoned, so that the sanitizer
// still reports a use after delete.
#define Y_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define Y_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define Y_POISON(address, size) ((void)(address), (void)(size))
#define Y_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

struct YXmlArena::Block
{
    // Objects cut from the block, plus one while the arena still cuts.
    size_t live;
};

namespace {

constexpr size_t BlockBytes = 64 * 1024;
constexpr size_t Alignment = alignof(void*);
// The word before each object: its block, or null for the heap.
constexpr size_t HeaderBytes = sizeof(void*);
// The block's count comes first.
constexpr size_t FirstOffset = (sizeof(size_t) + Alignment - 1) / Alignment * Alignment;

size_t Rounded(size_t size)
{
    // Rounds up to a multiple of the alignment: with 8, a size of 13 becomes 16 and 16 stays.
    return (size + Alignment - 1) / Alignment * Alignment;
}

} // namespace

YXmlArena::~YXmlArena()
{
    if (mBlock)
        ReleaseBlock(mBlock);
}

void YXmlArena::StartBlock()
{
    static_assert(sizeof(Block) <= FirstOffset);
    auto* block = static_cast<Block*>(std::malloc(BlockBytes));
    if (!block)
        throw std::bad_alloc();
    // The arena's own share: it keeps the block alive while it is being cut, even when every
    // object so far has been freed.
    block->live = 1;
    Y_POISON(reinterpret_cast<char*>(block) + FirstOffset, BlockBytes - FirstOffset);
    // The old block is given up only after the new one exists, so a failed malloc leaves the arena
    // as it was.
    if (mBlock)
        ReleaseBlock(mBlock);
    mBlock = block;
    mUsed = FirstOffset;
}

void* YXmlArena::Allocate(size_t size)
{
    size_t needed = HeaderBytes + Rounded(size);
    if (needed > BlockBytes - FirstOffset)
        return AllocateHeap(size);
    if (!mBlock || mUsed + needed > BlockBytes)
        StartBlock();
    char* header = reinterpret_cast<char*>(mBlock) + mUsed;
    Y_UNPOISON(header, needed);
    mUsed += needed;
    ++mBlock->live;
    *reinterpret_cast<Block**>(header) = mBlock;
    return header + HeaderBytes;
}

void* YXmlArena::AllocateHeap(size_t size)
{
    char* header = static_cast<char*>(std::malloc(HeaderBytes + size));
    if (!header)
        throw std::bad_alloc();
    *reinterpret_cast<Block**>(header) = nullptr;
    return header + HeaderBytes;
}

void YXmlArena::Free(void* object, size_t size) noexcept
{
    if (!object)
        return;
    char* header = static_cast<char*>(object) - HeaderBytes;
    Block* block = *reinterpret_cast<Block**>(header);
    if (!block) {
        std::free(header);
        return;
    }
    // The header has been read by now; poisoning must come before the release, which may free the
    // block.
    Y_POISON(header, HeaderBytes + Rounded(size));
    ReleaseBlock(block);
}

void YXmlArena::ReleaseBlock(Block* block) noexcept
{
    if (--block->live > 0)
        return;
    Y_UNPOISON(block, BlockBytes);
    std::free(block);
}
