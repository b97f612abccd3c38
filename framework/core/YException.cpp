/*
 * Implements the raising and reporting of errors and the module's memory functions. The throw
 * helpers differ in whether the text passes through YTranslate first, and reports go to one
 * installable function pointer. The allocator table is replaceable; its default entries use the
 * run-time heap and signal failure by throwing instead of returning null.
 */
#include "framework/core/YException.h"

#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"

#include <cstdlib>

namespace {

YExceptionReporter InstalledReporter = nullptr;

} // namespace

YException::YException(const YString& context, const YString& message, uint32_t code)
    : mContext(context), mMessage(message), mCode(code)
{
}

YException::~YException() = default;

void YThrow(const char* message, uint32_t code)
{
    throw YException(YString(), YTranslate(message), code);
}

void YThrowUntranslated(const char* message, uint32_t code)
{
    throw YException(YString(), message, code);
}

void YThrowText(const YString& message, uint32_t code)
{
    throw YException(YString(), message, code);
}

void YReportException(const YString& report)
{
    if (InstalledReporter)
        InstalledReporter(report);
}

YExceptionReporter YSetExceptionReporter(YExceptionReporter reporter)
{
    YExceptionReporter previous = InstalledReporter;
    InstalledReporter = reporter;
    return previous;
}

void YReportSystemException(const char* entryName) noexcept
{
    try {
        YReportException(YFormat("SYSTEM EXCEPTION! {0}").ArgText(entryName).GetString());
    } catch (...) {
        // A report that cannot even be formatted is dropped.
    }
}

void* YDefaultAllocate(size_t size)
{
    // A zero-byte request still yields a distinct block.
    void* block = std::malloc(size ? size : 1);
    if (!block)
        YThrow("Out of memory.");
    return block;
}

void YDefaultFree(void* block)
{
    if (!block)
        YThrowUntranslated("NULL cannot be released.");
    std::free(block);
}

void* YDefaultReallocate(void* block, size_t size)
{
    // Freeing and allocating go through the current table, so replaced entries are honoured; a
    // real resize calls the run-time heap directly and needs a block from that heap.
    if (size == 0) {
        if (block)
            YModuleAllocator.Free(block);
        return nullptr;
    }
    if (!block)
        return YModuleAllocator.Allocate(size);
    void* resized = std::realloc(block, size);
    // A failed realloc leaves the old block allocated, so the caller still owns it after the
    // throw.
    if (!resized)
        YThrow("Out of memory.");
    return resized;
}

void YDefaultHook() {}

YModuleAllocatorTable YDefaultAllocatorTable()
{
    return {YDefaultAllocate, YDefaultFree, YDefaultReallocate, YDefaultHook, YDefaultHook};
}

// Constant initialisation puts the entries in place before dynamic initialisers run, so those can
// already use the table.
constinit YModuleAllocatorTable YModuleAllocator = {YDefaultAllocate, YDefaultFree, YDefaultReallocate,
                                                    YDefaultHook, YDefaultHook};
