/*
 * Keeps copied data in process memory, each block under a numeric format. A caller turns a format
 * name into a number with RegisterFormat, stores bytes under it with Put and fetches them with
 * Take. All three work on one static table and hold its mutex while they touch it. Put and Take
 * copy the bytes on the way in and out, so a caller's buffer and the stored block stay
 * independent.
 */
#include "framework/core/YClipboard.h"

#include "framework/core/YStringUtilities.h"

#include <map>
#include <mutex>
#include <vector>

// The in-process clipboard: one table of registered names and one data
// block per format, shared by every thread of the process.
namespace
{
// Registered formats take the numbers the system clipboard gives them.
constexpr uint32_t FirstRegisteredFormat = 0xC000;
constexpr uint32_t LastRegisteredFormat = 0xFFFF;

struct Clipboard
{
    std::mutex lock;
    std::vector<YString> names;
    std::map<uint32_t, YByteData> blocks;
};

Clipboard& TheClipboard()
{
    // Built on first use, which the language makes thread-safe.
    static Clipboard clipboard;
    return clipboard;
}

bool SameName(const YString& a, const YString& b)
{
    // Equal lengths are needed first, as the loop indexes b by the length of a.
    if (a.Length() != b.Length())
        return false;
    for (int32_t i = 0; i < a.Length(); ++i)
        if (YStringUtil::YAsciiLower(a.UnitAt(i)) != YStringUtil::YAsciiLower(b.UnitAt(i)))
            return false;
    return true;
}
}

uint32_t YClipboardPlatform::RegisterFormat(const YString& name)
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::mutex> hold(clipboard.lock);
    // The position in the table is the number: the first name gives 0xC000, the third 0xC002.
    // Names must therefore never be removed or reordered.
    for (size_t i = 0; i < clipboard.names.size(); ++i)
        if (SameName(clipboard.names[i], name))
            return FirstRegisteredFormat + static_cast<uint32_t>(i);
    // The range holds 0x4000 names. Once it is full, a new name gets 0, the format that Put
    // refuses.
    if (FirstRegisteredFormat + clipboard.names.size() > LastRegisteredFormat)
        return 0;
    clipboard.names.push_back(name);
    return FirstRegisteredFormat + static_cast<uint32_t>(clipboard.names.size() - 1);
}

YClipboardPlatform::Result YClipboardPlatform::Put(uint32_t format, const uint8_t* bytes, int32_t size)
{
    if (format == 0)
        return Result::CannotAccess;
    // Copied before the lock is taken, so other threads do not wait for it.
    YByteData copy = YByteData::Copy(bytes, size);
    Clipboard& clipboard = TheClipboard();
    std::lock_guard<std::mutex> hold(clipboard.lock);
    clipboard.blocks[format] = copy;
    return Result::Done;
}

YClipboardPlatform::Result YClipboardPlatform::Take(uint32_t format, YByteData& data)
{
    YByteData shared;
    {
        Clipboard& clipboard = TheClipboard();
        std::lock_guard<std::mutex> hold(clipboard.lock);
        const auto found = clipboard.blocks.find(format);
        if (found == clipboard.blocks.end())
            return Result::NoData;
        shared = found->second;
    }
    // A block that is too large stays stored, and data is left unchanged.
    if (shared.Length() > YClipboardMaxBytes)
        return Result::TooLarge;
    // The caller gets its own copy, as from the system clipboard.
    data = YByteData::Copy(shared.Bytes(), shared.Length());
    return Result::Done;
}

YString YClipboardPlatform::LastErrorText()
{
    return "No error description available.";
}
