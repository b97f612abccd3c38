#pragma once

#include <cstdint>

// One thread-local storage slot: every thread sees its own value, 0 until the
// thread sets one. Allocation failure throws "Could not create thread local
// storage." (translated, code 0).
class YThreadLocalSlot
{
public:
    YThreadLocalSlot();
    ~YThreadLocalSlot();
    YThreadLocalSlot(const YThreadLocalSlot&) = delete;
    YThreadLocalSlot& operator=(const YThreadLocalSlot&) = delete;

    uintptr_t Get() const;
    void Set(uintptr_t value);

private:
    uintptr_t mSlot = 0;
};
