#pragma once

#include <cstddef>
#include <cstdint>

// Storage for the items and attributes one load creates: objects are cut
// from large blocks, and a block is freed when its last object has been
// deleted and the load is over. Objects created elsewhere come from the
// heap. A word before each object names its block (none for the heap), so
// that Free serves both.
//
// The objects of one block belong to one tree, and one thread uses a tree
// at a time, so the block counts are not atomic.
class YXmlArena
{
public:
    YXmlArena() = default;
    // The blocks stay while any of their objects lives.
    ~YXmlArena();
    YXmlArena(const YXmlArena&) = delete;
    YXmlArena& operator=(const YXmlArena&) = delete;

    // size bytes aligned for pointers; throws std::bad_alloc.
    void* Allocate(size_t size);
    static void* AllocateHeap(size_t size);
    // An object of either kind; size is the one it was allocated with.
    static void Free(void* object, size_t size) noexcept;

private:
    struct Block;
    void StartBlock();
    static void ReleaseBlock(Block* block) noexcept;

    Block* mBlock = nullptr;
    size_t mUsed = 0;
};
