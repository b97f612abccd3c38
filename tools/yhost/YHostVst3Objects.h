// The host side objects a VST 3 plug-in talks to: application, component
// handler, memory stream, parameter changes and event lists. They live as
// long as the plug-in and ignore reference counts.
#pragma once

#include "framework/plugin/vst3/IAudioProcessor.h"
#include "framework/plugin/vst3/IBStream.h"
#include "framework/plugin/vst3/IEditController.h"
#include "framework/plugin/vst3/IHostApplication.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace YHostVst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

// Reference counting for objects owned by the host.
constexpr uint32 kFixedReferences = 1;

// The application object answers only for its own interface and its name, and makes no objects for
// the plug-in.
class YHostApplication : public IHostApplication {
public:
    tresult Y_VST3_API queryInterface(const TUID iid, void** obj) override
    {
        return queryInterfaces<YHostApplication, IHostApplication>(this, iid, obj);
    }
    uint32 Y_VST3_API addRef() override { return kFixedReferences; }
    uint32 Y_VST3_API release() override { return kFixedReferences; }
    tresult Y_VST3_API getName(String128 name) override
    {
        // 128 is the length of a String128 in UTF-16 units, which bounds the copy.
        copyText(name, 128, "yhost");
        return kResultOk;
    }
    tresult Y_VST3_API createInstance(TUID cid, TUID iid, void** obj) override
    {
        // The out pointer is cleared before the refusal, so a caller that looks only at the
        // pointer finds null instead of a stale value.
        if (obj != nullptr)
            *obj = nullptr;
        return kResultFalse;
    }
};

// Passes parameter edits on to onEdit. The begin and end of an edit gesture are accepted but not
// recorded, so a listener sees single values without knowing which belong to one gesture.
class YHostComponentHandler : public IComponentHandler {
public:
    tresult Y_VST3_API queryInterface(const TUID iid, void** obj) override
    {
        return queryInterfaces<YHostComponentHandler, IComponentHandler>(this, iid, obj);
    }
    uint32 Y_VST3_API addRef() override { return kFixedReferences; }
    uint32 Y_VST3_API release() override { return kFixedReferences; }
    tresult Y_VST3_API beginEdit(ParamID id) override { return kResultOk; }
    tresult Y_VST3_API performEdit(ParamID id, ParamValue valueNormalized) override
    {
        // Calling an empty std::function throws, so the edit is dropped quietly when no listener
        // is set. The listener runs inside the plug-in's call and on its thread.
        if (onEdit)
            onEdit(id, valueNormalized);
        return kResultOk;
    }
    tresult Y_VST3_API endEdit(ParamID id) override { return kResultOk; }
    tresult Y_VST3_API restartComponent(int32 flags) override { return kResultOk; }

    // The plug-in's editor moved a parameter.
    std::function<void(ParamID id, ParamValue value)> onEdit;
};

// A growable byte stream in memory.
class YHostMemoryStream : public IBStream {
public:
    YHostMemoryStream() = default;
    // The parameter hides the member of the same name, so the move takes from the by-value
    // argument. The cursor stays at 0, ready to read the given bytes from the start.
    explicit YHostMemoryStream(std::vector<unsigned char> bytes) : bytes(std::move(bytes)) {}

    const std::vector<unsigned char>& Bytes() const { return bytes; }

    tresult Y_VST3_API queryInterface(const TUID iid, void** obj) override
    {
        return queryInterfaces<YHostMemoryStream, IBStream>(this, iid, obj);
    }
    uint32 Y_VST3_API addRef() override { return kFixedReferences; }
    uint32 Y_VST3_API release() override { return kFixedReferences; }

    tresult Y_VST3_API read(void* buffer, int32 numBytes, int32* numBytesRead) override
    {
        // The count is zeroed first, so a refused call also reports that nothing was read.
        if (numBytesRead != nullptr)
            *numBytesRead = 0;
        if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
            return kInvalidArgument;
        // The subtraction is unsigned and relies on the cursor never passing the end. With 10
        // bytes and the cursor at 7, a request for 5 yields 3. A short read, or one at the end
        // that yields 0, still returns kResultOk, so callers must check the count.
        std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(numBytes), bytes.size() - cursor);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(cursor), n, static_cast<unsigned char*>(buffer));
        cursor += n;
        if (numBytesRead != nullptr)
            *numBytesRead = static_cast<int32>(n);
        return kResultOk;
    }
    tresult Y_VST3_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override
    {
        if (numBytesWritten != nullptr)
            *numBytesWritten = 0;
        if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
            return kInvalidArgument;
        const unsigned char* source = static_cast<const unsigned char*>(buffer);
        // Writing overwrites from the cursor and grows the vector only for what passes the end.
        // With 10 bytes and the cursor at 8, writing 4 replaces two bytes and leaves a size of 12.
        // A write that ends inside the data never shortens it.
        if (cursor + static_cast<std::size_t>(numBytes) > bytes.size())
            bytes.resize(cursor + static_cast<std::size_t>(numBytes));
        std::copy_n(source, numBytes, bytes.begin() + static_cast<std::ptrdiff_t>(cursor));
        cursor += static_cast<std::size_t>(numBytes);
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return kResultOk;
    }
    tresult Y_VST3_API seek(int64 pos, int32 mode, int64* result) override
    {
        // An unknown mode gives -1, which the check below turns into kInvalidArgument.
        int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? static_cast<int64>(cursor)
                                            : mode == kIBSeekEnd ? static_cast<int64>(bytes.size())
                                                                 : -1;
        // The end itself is a valid position, but nothing beyond it is, so seeking never opens a
        // gap. With 10 bytes, kIBSeekEnd and -4 lead to 6. A refused seek leaves both the cursor
        // and the result untouched.
        if (base < 0 || base + pos < 0 || base + pos > static_cast<int64>(bytes.size()))
            return kInvalidArgument;
        cursor = static_cast<std::size_t>(base + pos);
        if (result != nullptr)
            *result = static_cast<int64>(cursor);
        return kResultOk;
    }
    tresult Y_VST3_API tell(int64* pos) override
    {
        if (pos == nullptr)
            return kInvalidArgument;
        *pos = static_cast<int64>(cursor);
        return kResultOk;
    }

private:
    std::vector<unsigned char> bytes;
    // Shared by reading and writing. It stays between 0 and bytes.size(), which the arithmetic in
    // read depends on.
    std::size_t cursor = 0;
};

// The changes of a single parameter, as pairs of sample offset and value.
class YHostParamValueQueue : public IParamValueQueue {
public:
    explicit YHostParamValueQueue(ParamID id) : id(id) {}

    tresult Y_VST3_API queryInterface(const TUID iid, void** obj) override
    {
        return queryInterfaces<YHostParamValueQueue, IParamValueQueue>(this, iid, obj);
    }
    uint32 Y_VST3_API addRef() override { return kFixedReferences; }
    uint32 Y_VST3_API release() override { return kFixedReferences; }

    ParamID Y_VST3_API getParameterId() override { return id; }
    int32 Y_VST3_API getPointCount() override { return static_cast<int32>(points.size()); }
    tresult Y_VST3_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) override
    {
        // On a bad index the two output references keep their former values.
        if (index < 0 || index >= getPointCount())
            return kResultFalse;
        sampleOffset = points[static_cast<std::size_t>(index)].first;
        value = points[static_cast<std::size_t>(index)].second;
        return kResultOk;
    }
    tresult Y_VST3_API addPoint(int32 sampleOffset, ParamValue value, int32& index) override
    {
        // Points stay in order of arrival, and a repeated offset adds a second point instead of
        // replacing the first. The new index is therefore the last one.
        points.emplace_back(sampleOffset, value);
        index = getPointCount() - 1;
        return kResultOk;
    }

private:
    ParamID id;
    std::vector<std::pair<int32, ParamValue>> points;
};

class YHostParameterChanges : public IParameterChanges {
public:
    tresult Y_VST3_API queryInterface(const TUID iid, void** obj) override
    {
        return queryInterfaces<YHostParameterChanges, IParameterChanges>(this, iid, obj);
    }
    uint32 Y_VST3_API addRef() override { return kFixedReferences; }
    uint32 Y_VST3_API release() override { return kFixedReferences; }

    int32 Y_VST3_API getParameterCount() override { return static_cast<int32>(queues.size()); }
    IParamValueQueue* Y_VST3_API getParameterData(int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[static_cast<std::size_t>(index)] : nullptr;
    }
    IParamValueQueue* Y_VST3_API addParameterData(const ParamID& id, int32& index) override
    {
        // A linear search keeps one queue per parameter. With queues for 5 and 9, adding 9 returns
        // the existing queue at index 1, while adding 7 appends one at index 2.
        for (std::size_t i = 0; i < queues.size(); ++i)
            if (queues[i].getParameterId() == id) {
                index = static_cast<int32>(i);
                return &queues[i];
            }
        queues.emplace_back(id);
        index = getParameterCount() - 1;
        return &queues.back();
    }
    void Clear() { queues.clear(); }

private:
    // The queues are held by value and handed out as pointers into this vector. Such a pointer
    // belongs to this object and holds only until a new queue makes the vector reallocate or Clear
    // runs.
    std::vector<YHostParamValueQueue> queues;
};

// Events are stored and returned as copies, in the order they were added, with no sorting by time.
class YHostEventList : public IEventList {
public:
    tresult Y_VST3_API queryInterface(const TUID iid, void** obj) override
    {
        return queryInterfaces<YHostEventList, IEventList>(this, iid, obj);
    }
    uint32 Y_VST3_API addRef() override { return kFixedReferences; }
    uint32 Y_VST3_API release() override { return kFixedReferences; }

    int32 Y_VST3_API getEventCount() override { return static_cast<int32>(events.size()); }
    tresult Y_VST3_API getEvent(int32 index, Event& e) override
    {
        // A bad index leaves e unchanged and gives kInvalidArgument, unlike getPoint, which
        // answers kResultFalse.
        if (index < 0 || index >= getEventCount())
            return kInvalidArgument;
        e = events[static_cast<std::size_t>(index)];
        return kResultOk;
    }
    tresult Y_VST3_API addEvent(Event& e) override
    {
        events.push_back(e);
        return kResultOk;
    }
    void Clear() { events.clear(); }

private:
    std::vector<Event> events;
};

// UTF-16 text of the plug-in as UTF-8.
inline std::string YNarrow(const char16* text, std::size_t capacity)
{
    std::string out;
    // Capacity counts UTF-16 units, not bytes. It ends the loop when a full fixed-size array has
    // no terminator, and it is tested before the unit is read.
    for (std::size_t i = 0; i < capacity && text[i] != 0; ++i) {
        char32_t c = text[i];
        // A high surrogate counts only when a low one follows within capacity; the bound must be
        // checked before looking ahead.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < capacity && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            // Each surrogate carries ten bits. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low surrogate is already used up, so the loop must skip it or it would be seen
            // as a lone one.
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            // A surrogate without its partner has no valid UTF-8 form, so the replacement
            // character stands in for it.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            // The lead byte holds the top bits and each following byte six more: 0xE9 becomes C3
            // A9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // Three bytes cover the rest of the basic plane, including the replacement character,
            // which becomes EF BF BD.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            // Only joined surrogate pairs get here: 0x1F600 becomes F0 9F 98 80.
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

}  // namespace YHostVst3
