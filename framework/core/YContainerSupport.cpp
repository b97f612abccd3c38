/*
 * Raises the containers' shared errors and resizes their raw memory blocks.
 */
#include "framework/core/YContainerSupport.h"

#include "framework/core/YException.h"

#include <cstdlib>
#include <limits>

[[noreturn]] void YContainerDetail::ThrowIndexOutOfRange()
{
    YThrowUntranslated("Index out of range.");
}

[[noreturn]] void YContainerDetail::ThrowOutOfMemory()
{
    YThrow("Out of memory.");
}

void* YContainerDetail::Reallocate(void* block, int32_t elements, size_t elementSize)
{
    if (elements <= 0) {
        std::free(block);
        return nullptr;
    }
    // Dividing the limit keeps this test itself from overflowing; elementSize must not be 0.
    if (static_cast<size_t>(elements) > std::numeric_limits<size_t>::max() / elementSize)
        ThrowOutOfMemory();
    void* result = std::realloc(block, static_cast<size_t>(elements) * elementSize);
    // A failed realloc leaves the old block allocated, so the caller still owns it after the
    // throw.
    if (!result)
        ThrowOutOfMemory();
    return result;
}
