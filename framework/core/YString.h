#pragma once

#include <cstdint>

// The one text type of the framework. A YString either points at a static,
// zero-terminated 8-bit literal that it never copies or frees, or shares a
// reference-counted block of UTF-16 units with other strings and copies the
// block only when one of them is about to change it (copy on write).
//
// Shared block layout (one run-time heap block):
//   int32 capacity   total bytes of the block, both header words included
//   int32 refCount   number of strings sharing it; atomic increment/decrement
//   char16_t units[] the text and one 0 unit
// The string's text pointer designates units[0].
//
// Capacity rule: room for n units (terminator included) is 2n + 8 bytes
// rounded up to a power of two. Blocks never shrink.
//
// 8-bit text is always widened by sign extension: bytes 0x80-0xFF read as
// U+FF80-U+FFFF; narrowing keeps the low byte, so bytes survive a round trip.
//
// One YString value is not safe for concurrent use; different values sharing
// one block may be used and released by different threads.
class YString
{
public:
    // The empty literal.
    YString() noexcept;
    // Attaches an 8-bit literal without copying; the text must outlive every
    // string that refers to it (static storage). Null gives the empty literal.
    YString(const char* literal) noexcept;
    // Shares the other string's text (at most one atomic increment).
    YString(const YString& other) noexcept;
    YString(YString&& other) noexcept;
    ~YString();

    YString& operator=(const YString& other) noexcept;
    YString& operator=(YString&& other) noexcept;

    // An owned copy of 8-bit text, every byte widened; null gives the empty literal.
    static YString YStringCopy8Bit(const char* text);
    // An owned copy of zero-terminated UTF-16 text; null gives the empty literal.
    static YString YStringWide(const char16_t* text);
    // An owned copy of count UTF-16 units (zeros included) in one block;
    // a count of 0 or less gives the empty literal.
    static YString YStringWide(const char16_t* units, int32_t count);
    // An owned string of one unit.
    static YString FromChar(char16_t unit);

    // Points the string at a literal; any text it held is released first.
    void AttachLiteral(const char* literal) noexcept;
    // Releases the held text, then attaches the literal.
    void AssignLiteral(const char* literal) noexcept;
    // Drops this string's reference to its text; the string becomes empty.
    void Release() noexcept;
    // Releases the held text and attaches the empty literal.
    void Clear() noexcept;

    // Afterwards the string owns an unshared block with room for n units
    // (terminator included). Throws "Out of memory." when no block can be had.
    void Reserve(int32_t units);

    // Edits. Each makes the block private first, so text that another string
    // shares is never changed. Each returns this string.
    YString& Append(const YString& other);
    YString& AppendLiteral(const char* text);
    YString& AppendNewLine();
    YString& AppendRepeated(char16_t unit, int32_t count);
    YString& AppendUnits(const char16_t* units, int32_t count);
    // Inserts before the unit at index; an index above the length means the end.
    YString& Insert(int32_t index, const YString& other);
    YString& InsertChar(int32_t index, char16_t unit);
    // Removes count units from index; a negative index or a count of 0 or
    // less removes nothing; the count is cut to the end.
    YString& Delete(int32_t index, int32_t count);

    YString operator+(const YString& other) const;
    static YString ConcatLiteralFirst(const char* literal, const YString& text);

    // Substring: empty for an index outside 0..length or a count cut to 0 or
    // less; the whole string shares its text.
    YString Mid(int32_t index, int32_t count) const;
    // Index of the first occurrence at or after start, -1 if none. A start at
    // or beyond the length gives -1; a negative start searches from 0.
    int32_t Find(char16_t unit, int32_t start = 0) const;
    // Index of the last occurrence at or before start, -1 if none. A negative
    // start gives -1; a start at or beyond the length means the last unit.
    int32_t FindReverse(char16_t unit, int32_t start = 0x7fffffff) const;
    // Hash of the hashed name tables, ASCII case ignored. Strings of 16 or
    // more characters sample only indices 0, 4, ... below min(length / 4, 8).
    uint32_t HashNoCase() const;

    int32_t Length() const { return mLength; }
    bool IsEmpty() const { return mLength == 0; }
    bool IsLiteral() const { return (mFlags & LiteralFlag) != 0; }
    // The unit at index (8-bit text widened); throws "Index out of range."
    // outside 0..length-1.
    char16_t CharAt(int32_t index) const;
    // Unchecked unit read for callers that have checked the index.
    char16_t UnitAt(int32_t index) const
    {
        return IsLiteral() ? Widen(static_cast<const char*>(mText)[index])
                           : static_cast<const char16_t*>(mText)[index];
    }
    // The literal's bytes, or null when the string owns a block.
    const char* LiteralText() const { return IsLiteral() ? static_cast<const char*>(mText) : nullptr; }
    // The block's zero-terminated units, or null when the string is a literal.
    const char16_t* Units() const { return IsLiteral() ? nullptr : static_cast<const char16_t*>(mText); }
    // Size of the owned block in bytes, 0 for a literal.
    int32_t BlockCapacity() const;
    // Number of strings sharing the owned block, 0 for a literal.
    int32_t ShareCount() const;

    // Sign extension of one 8-bit character to a UTF-16 unit.
    static char16_t Widen(char byte)
    {
        return static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(byte)));
    }
    // Block size in bytes for room of n units by the capacity rule.
    static int32_t CapacityFor(int32_t units);

private:
    static constexpr uint8_t LiteralFlag = 1;

    struct Block;
    Block* GetBlock() const;
    void AddReference() const noexcept;
    void AttachEmpty() noexcept;
    void TakeText(const YString& other) noexcept;
    void InsertUnits(int32_t index, const char16_t* units, int32_t count);
    void InsertLiteral(int32_t index, const char* bytes, int32_t count);
    int32_t GrownLength(int32_t extra) const;

    // Literal bytes when the literal flag is set, else units of a block.
    const void* mText;
    int32_t mLength;
    // Bit 0: literal. Bits 1-7 belong to no string operation and are kept
    // when another string is copied or assigned into this one.
    uint8_t mFlags;
};
