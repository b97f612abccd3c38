/*
 * Hands out uninitialised aligned blocks from the heap, giving null instead of throwing.
 */
#include "framework/dsp/YIpp.h"

#include <cstddef>
#include <new>

namespace {

constexpr std::align_val_t kBlockAlignment{64};

}  // namespace

Ipp8u* ippsMalloc_8u(int length)
{
    if (length <= 0)
        return nullptr;
    return static_cast<Ipp8u*>(
        ::operator new(static_cast<size_t>(length), kBlockAlignment, std::nothrow));
}

void ippsFree(void* block)
{
    // The delete must name the same alignment as the allocation; a mismatch is undefined
    // behaviour.
    if (block != nullptr)
        ::operator delete(block, kBlockAlignment);
}
