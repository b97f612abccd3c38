/*
 * Builds formatted text by splicing: the constructor reduces the pattern to its literal characters
 * and remembers the offset in that text where a placeholder stood, and each feeder then inserts
 * its argument's text at the remembered offset. An insertion shifts the offsets of slots still to
 * be fed. Arguments meet slots only through a counter in the record, so they must be fed in index
 * order. Copies of a handle share that counter and the output, so feeding one copy moves the
 * others on too.
 */
#include "framework/core/YFormat.h"

#include "framework/core/YFormatSyntax.h"

#include <atomic>

using namespace YFormatSyntax;

namespace {

// Literal characters are collected in pieces of this many before they are
// appended to the output.
constexpr int32_t LiteralPiece = 255;

struct Slot
{
    int32_t position = -1; // -1 while the pattern has no placeholder for it
    uint8_t flags = 0;
    uint8_t width = 0;
    uint8_t pad = DefaultPad;
    uint8_t precision = DefaultPrecision;
    uint8_t tieRank = 0; // placeholders compiled before this one at its position

    Placeholder Spec() const
    {
        Placeholder placeholder;
        placeholder.flags = flags;
        placeholder.width = width;
        placeholder.pad = pad;
        placeholder.precision = precision;
        return placeholder;
    }
};

} // namespace

struct YFormat::Record
{
    std::atomic<int32_t> refCount{1};
    Slot slots[MaxArguments];
    YString output;
    int32_t slotCount = 0;
    int32_t current = 0;
};

YFormat::YFormat(const YString& pattern) : mRecord(new Record)
{
    try {
        Compile(pattern);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the record has to be freed
        // here.
        Release();
        throw;
    }
}

YFormat::YFormat(const YFormat& other) noexcept : mRecord(other.mRecord)
{
    if (mRecord)
        mRecord->refCount.fetch_add(1, std::memory_order_relaxed);
}

YFormat& YFormat::operator=(const YFormat& other) noexcept
{
    if (other.mRecord)
        other.mRecord->refCount.fetch_add(1, std::memory_order_relaxed);
    Release();
    mRecord = other.mRecord;
    return *this;
}

YFormat::~YFormat()
{
    Release();
}

void YFormat::Release() noexcept
{
    if (mRecord && mRecord->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete mRecord;
    // With a null pointer a second call does nothing, so the destructor may follow an explicit
    // Release.
    mRecord = nullptr;
}

void YFormat::Compile(const YString& pattern)
{
    Record& record = *mRecord;
    char16_t piece[LiteralPiece];
    int32_t pieceLength = 0;
    auto add = [&](char16_t unit) {
        if (pieceLength == LiteralPiece) {
            record.output.AppendUnits(piece, pieceLength);
            pieceLength = 0;
        }
        piece[pieceLength++] = unit;
    };

    int32_t length = pattern.Length();
    int32_t cursor = 0;
    while (cursor < length) {
        char16_t unit = pattern.UnitAt(cursor);
        if (unit == u'{') {
            if (cursor + 1 < length && pattern.UnitAt(cursor + 1) == u'{') {
                add(u'{');
                cursor += 2;
                continue;
            }
            ++cursor;
            Placeholder placeholder = ReadPlaceholder(pattern, cursor);
            if (placeholder.index < 0 || placeholder.index >= MaxArguments)
                continue; // no slot to hold it
            int32_t index = static_cast<int32_t>(placeholder.index);
            if (record.slotCount < index + 1)
                record.slotCount = index + 1;
            // A repeated index overwrites its slot, so its last placeholder is the one filled:
            // "{0}-{0}" fed with "X" gives "-X".
            Slot& slot = record.slots[index];
            // Literals still waiting in piece count as well, because they will be appended ahead
            // of this point.
            slot.position = record.output.Length() + pieceLength;
            int tieRank = 0;
            // Adjacent placeholders share one offset, and the rank keeps their pattern order. In
            // "{1}{0}" both stand at 0, slot 1 with rank 0 and slot 0 with rank 1. Feeding "A"
            // leaves slot 1 at 0, so "B" then lands before it and gives "BA".
            for (int32_t other = 0; other < record.slotCount; ++other) {
                if (other != index && record.slots[other].position == slot.position)
                    ++tieRank;
            }
            slot.tieRank = static_cast<uint8_t>(tieRank);
            slot.flags = placeholder.flags;
            slot.width = placeholder.width;
            slot.pad = placeholder.pad;
            slot.precision = placeholder.precision;
        } else if (unit == u'}') {
            // The closing brace is dropped and the next character taken as it
            // is; a closing brace that ends the pattern is just dropped.
            if (cursor + 1 < length)
                add(pattern.UnitAt(cursor + 1));
            cursor += 2;
        } else {
            add(unit);
            ++cursor;
        }
    }
    record.output.AppendUnits(piece, pieceLength);
}

void YFormat::Insert(const YString& text)
{
    if (!mRecord)
        return;
    Record& record = *mRecord;
    int32_t index = record.current;
    // The index is used up even when no placeholder wants it, which keeps later arguments on their
    // own numbers.
    if (index < MaxArguments)
        ++record.current;
    else
        return;
    const Slot& slot = record.slots[index];
    if (slot.position < 0)
        return; // no placeholder for this argument
    int32_t position = slot.position;
    int32_t before = record.output.Length();
    record.output.Insert(position, text);
    int32_t inserted = record.output.Length() - before;
    // Slots up to this index are done, so only later ones move. In "x{0}y{1}" the offsets are 1
    // and 2; inserting "AB" gives "xABy" and moves slot 1 to 4.
    for (int32_t other = index + 1; other < MaxArguments; ++other) {
        Slot& later = record.slots[other];
        if (later.position > position || (later.position == position && later.tieRank > slot.tieRank))
            later.position += inserted;
    }
}

YFormat& YFormat::ArgString(const YString& text)
{
    Insert(text);
    return *this;
}

YFormat& YFormat::ArgText(const char* text)
{
    Insert(YString(text));
    return *this;
}

YFormat& YFormat::ArgInt64(int64_t value)
{
    // The slot's spec has to be read before Insert, which steps current on. The bound protects the
    // array, since current is 32 once all slots are used.
    if (mRecord && mRecord->current < MaxArguments) {
        bool negative = value < 0;
        // Negating as unsigned avoids signed overflow: the smallest int64_t yields 2^63.
        uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        Insert(IntegerText(magnitude, negative, mRecord->slots[mRecord->current].Spec()));
    } else {
        Insert(YString());
    }
    return *this;
}

YFormat& YFormat::ArgUInt64(uint64_t value)
{
    if (mRecord && mRecord->current < MaxArguments)
        Insert(IntegerText(value, false, mRecord->slots[mRecord->current].Spec()));
    else
        Insert(YString());
    return *this;
}

YFormat& YFormat::ArgDouble(double value)
{
    if (mRecord && mRecord->current < MaxArguments)
        Insert(RealText(value, mRecord->slots[mRecord->current].Spec()));
    else
        Insert(YString());
    return *this;
}

YString YFormat::GetString() const
{
    return mRecord ? mRecord->output : YString();
}
