#pragma once

#include "framework/core/YString.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

// The framework's one exception type. Thrown by value, caught by reference.
// Every raise site of the framework leaves the context empty.
class YException
{
public:
    // Error classes; the high byte names the area (0 general, 1 streams and
    // files, 2 network, 3 graphics).
    enum Code : uint32_t
    {
        General = 0,
        NotImplemented = 1,
        InvalidArgument = 2,
        DataError = 256,        // bad data, failed read, write or seek
        OpenError = 257,        // file not opened or created, zlib not initialised
        NotInitialized = 258,   // object used before it was opened or initialised
        NetworkError = 512,
        ProtocolError = 513,    // malformed or unexpected HTTP reply
        GraphicsError = 768,
    };

    YException(const YString& context, const YString& message, uint32_t code);
    YException(const YException&) = default;
    YException& operator=(const YException&) = default;
    virtual ~YException();

    const YString& Context() const { return mContext; }
    const YString& Message() const { return mMessage; }
    uint32_t Code() const { return mCode; }

private:
    YString mContext;
    YString mMessage;
    uint32_t mCode;
};

// Raises the literal after the translation lookup, with an empty context.
[[noreturn]] void YThrow(const char* message, uint32_t code = YException::General);
// Raises the literal as it is (the lock, list and event messages).
[[noreturn]] void YThrowUntranslated(const char* message, uint32_t code = YException::General);
// Raises a text already translated or formatted, with an empty context.
[[noreturn]] void YThrowText(const YString& message, uint32_t code = YException::General);

// Receives the formatted report of an unexpected exception caught by an
// entry guard. It does nothing unless a reporter is installed.
void YReportException(const YString& report);

// Diagnostic hook behind YReportException (null: reports are dropped).
// Returns the previous reporter. Not synchronised: install it before entries
// can run.
using YExceptionReporter = void (*)(const YString& report);
YExceptionReporter YSetExceptionReporter(YExceptionReporter reporter);

// Formats "SYSTEM EXCEPTION! {0}" with the entry's name and hands it to
// YReportException. Never throws.
void YReportSystemException(const char* entryName) noexcept;

// The entry guard, run around every function entered from outside the
// framework's own call chains (exports, host callbacks, thread routines,
// module start-up and tear-down). A YException that escapes the body is
// dropped; any other exception is reported under the entry's name. Either
// way the caller gets the neutral value; nothing is shown to the user.
template <typename Body>
std::invoke_result_t<Body&> YEntryGuard(const char* entryName,
                                        std::type_identity_t<std::invoke_result_t<Body&>> neutral,
                                        Body&& body) noexcept
{
    try {
        return body();
    } catch (const YException&) {
        return neutral;
    } catch (...) {
        YReportSystemException(entryName);
        return neutral;
    }
}

// The entry guard for entries without a result.
template <typename Body>
void YEntryGuard(const char* entryName, Body&& body) noexcept
{
    static_assert(std::is_void_v<std::invoke_result_t<Body&>>,
                  "an entry with a result needs its neutral value");
    try {
        body();
    } catch (const YException&) {
    } catch (...) {
        YReportSystemException(entryName);
    }
}

// One entry of the module's memory-function table.
using YAllocateFunction = void* (*)(size_t size);
using YFreeFunction = void (*)(void* block);
using YReallocateFunction = void* (*)(void* block, size_t size);
using YHookFunction = void (*)();

// The module's table of memory functions: the contract through which the
// library initialisation export takes a loading host's functions and hands
// them on to loaded libraries. The framework itself allocates on the
// run-time heap. Entries are in the host-visible order.
struct YModuleAllocatorTable
{
    YAllocateFunction Allocate;
    YFreeFunction Free;
    YReallocateFunction Reallocate;
    YHookFunction FirstHook;
    YHookFunction SecondHook;
};

// The module's own entries.
// Run-time heap; throws "Out of memory." (translated), code 0, on failure.
void* YDefaultAllocate(size_t size);
// Throws "NULL cannot be released." (untranslated), code 0, for null.
void YDefaultFree(void* block);
// Size 0 frees a non-null block through the current table's Free and gives
// null; a null block gives the current table's Allocate (size); otherwise
// resizes on the run-time heap, throwing "Out of memory." on failure.
void* YDefaultReallocate(void* block, size_t size);
void YDefaultHook();

// A table of the default entries.
YModuleAllocatorTable YDefaultAllocatorTable();

// The module's table, starting with the default entries.
extern YModuleAllocatorTable YModuleAllocator;
