/*
 * Keeps one pointer-sized value per thread in a Windows thread-local slot. A thread that has not
 * called Set reads 0.
 */
#include "framework/core/YThreadLocalSlot.h"

#include "framework/core/YException.h"
#include "framework/core/YTranslate.h"

#include <windows.h>

YThreadLocalSlot::YThreadLocalSlot()
{
    const DWORD slot = TlsAlloc();
    // Throwing from the constructor means the destructor does not run, so TlsFree never sees the
    // invalid index.
    if (slot == TLS_OUT_OF_INDEXES)
        throw YException(YString(), YTranslate("Could not create thread local storage."), 0);
    mSlot = slot;
}

YThreadLocalSlot::~YThreadLocalSlot()
{
    // Releases the slot but nothing that the stored values may point to.
    TlsFree(static_cast<DWORD>(mSlot));
}

uintptr_t YThreadLocalSlot::Get() const
{
    return reinterpret_cast<uintptr_t>(TlsGetValue(static_cast<DWORD>(mSlot)));
}

void YThreadLocalSlot::Set(uintptr_t value)
{
    TlsSetValue(static_cast<DWORD>(mSlot), reinterpret_cast<void*>(value));
}
