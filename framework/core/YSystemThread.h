#pragma once

#include <cstdint>

class YThread;

// The platform side of YThread. A handle is opaque; every function takes one
// that Create returned and Close has not yet released.
namespace YSystemThread
{
// A suspended system thread that will run YThreadProc (owner); null when the
// system refuses.
void* Create(YThread* owner);
// Lets a suspended thread run; the previous suspend count, -1 on failure.
int32_t Resume(void* handle);
bool SetPriority(void* handle, int32_t systemPriority);
// True when the thread has ended within the time (-1: without limit).
bool Wait(void* handle, int32_t milliseconds);
// Releases the handle: of an ended thread, or of the calling thread itself.
void Close(void* handle);
// Ends the thread: forcibly where the system can, otherwise by calling
// requestStop (context) and waiting for it. A forced end happens before the
// stop is requested, so the thread is never woken into motion (into locks of
// the run-time library) just before it is killed. The handle stays to be closed.
void Terminate(void* handle, void (*requestStop)(void* context), void* context);
bool IsCurrent(void* handle);
}
