#pragma once

#include "framework/core/YByteData.h"

#include <cstdint>

class YStringList;
namespace YCharFilter {
class Interface;
}

namespace YStringUtil {
// Count meaning "to the end of both strings".
constexpr int32_t WholeText = 0x7fffffff;
} // namespace YStringUtil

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

    // Text utilities built from the primitives (YStringUtilities.cpp):
    // case-insensitive search, replacing and splitting, trimming, ASCII case,
    // numbers, byte blocks. Case here is ASCII only. Nothing here throws except
    // on memory exhaustion: searches give -1, parsers give what they could read.

    // Search, replace, split.
    // First occurrence of text at or after start, ASCII case ignored; -1 when
    // none, when start is beyond the length or when text is empty.
    static int32_t FindNoCase(const YString& s, const YString& text, int32_t start = 0);
    // Replaces every occurrence of what (case ignored) by with, resuming after
    // the inserted text; returns the number of replacements.
    static int32_t ReplaceAll(YString& s, const YString& what, const YString& with);
    // Replaces every occurrence of the unit by text; returns the count.
    static int32_t ReplaceChar(YString& s, char16_t unit, const YString& text);
    // Appends the pieces between separators to list: leading separators are
    // skipped, two in a row give an empty piece, a final one adds nothing.
    static void Split(const YString& s, char16_t separator, YStringList& list);
    // Appends the pieces between case-insensitive occurrences of separator: a
    // leading one gives an empty piece, a final one none; an empty separator
    // gives the whole string, an empty string nothing.
    static void SplitByString(const YString& s, const YString& separator, YStringList& list);

    // In place.
    static void TrimLeft(YString& s);
    static void TrimRight(YString& s);
    static void Trim(YString& s);
    // Removes every unit of code 32 or below.
    static void RemoveBlanks(YString& s);
    // Removes the units 1-8 and 11-31 (so CR goes, TAB and LF stay).
    static void RemoveControlChars(YString& s);
    // Replaces every unit of code 32 or below by a space.
    static void BlankControlChars(YString& s);
    // Keeps only the units the filter accepts.
    static void FilterChars(YString& s, const YCharFilter::Interface& filter);

    static YString ToUpper(const YString& s);
    static YString ToLower(const YString& s);

    // Numbers.
    // An optional "-", then digits of the radix (0-9, and A-F/a-f valued 10-15
    // for other radixes) while they last; no "+", blanks or prefix. Overflow
    // wraps. used (if given) receives the characters read, sign included.
    static int64_t ToInt64(const YString& s, int32_t radix = 10, int32_t* used = nullptr);
    // The real number at the start of the text (leading blanks, sign, digits,
    // point, fraction, exponent); 0 when none. Independent of the locale.
    static double ToDouble(const YString& s);
    // Digits in radix 2..16 (upper case), padded in front to width with pad; a
    // minus goes before the padding.
    static YString FromInt64(int64_t value, int32_t radix = 10, int32_t width = 0, char16_t pad = u' ');
    static YString FromUInt64(uint64_t value, int32_t radix = 10, int32_t width = 0, char16_t pad = u' ');
    // The value as a signed 32-bit integer in 8 hexadecimal digits: values from
    // 0x80000000 come out as "-" and the digits of their magnitude.
    static YString FromHex32(uint32_t value);
    static YString FromUInt16(uint16_t value);
    // Fixed point with exactly decimals (0..99) decimals, as printf's f
    // conversion writes it in the C locale; cut at 8191 characters.
    static YString FromDouble(double value, int32_t decimals);
    // The low bytes of the first four units, the first in bits 0-7.
    static uint32_t ToFourCC(const YString& s);

    // Byte blocks.
    // One byte per character: a literal lends its own bytes (static block);
    // owned text stores the low byte of each folded unit (é gives e).
    static YByteData To8BitBuffer(const YString& s, bool terminate);
    // The UTF-16 units: owned text lends its own units (static block, valid
    // only while the string keeps that block unchanged); a literal is widened.
    static YByteData ToWideBuffer(const YString& s, bool terminate);
    static YByteData ToUTF8Buffer(const YString& s, bool terminate);
    // One unit per byte (sign-extended), up to the first 0 byte.
    static void AssignBytes(YString& s, const YByteData& data);
    // Little-endian 16-bit units, up to the first 0 unit.
    static void AssignUnits16(YString& s, const YByteData& data);

    // Similarity of two names: for every run of ASCII letters of s, the longest
    // common prefix (letters compared ignoring case) with other starting at any
    // of its positions, summed.
    static int32_t MatchScore(const YString& s, const YString& other);
    // The longest prefix of s[start .. start + length) that occurs in other.
    static int32_t LongestMatchAt(const YString& s, int32_t start, int32_t length, const YString& other);

    // Ordering and matching of names; YAccentFolding.h gives the folding and
    // the result. Compares a from startA with b from startB over at most count
    // characters, accents and ASCII case ignored. Starts are cut into 0..length.
    static int32_t CompareRegion(const YString& a, int32_t startA, const YString& b, int32_t startB,
                                 int32_t count = YStringUtil::WholeText);
    // The same with accents ignored and case kept.
    static int32_t CompareRegionCase(const YString& a, int32_t startA, const YString& b, int32_t startB,
                                     int32_t count = YStringUtil::WholeText);
    // Whether two texts hold the same code units (no folding of case or
    // accents); a block at a time where both are stored alike.
    static bool SameUnits(const YString& a, const YString& b);
    // Whether two texts of equal length match by CompareRegion: accents and
    // ASCII case ignored, up to a NUL unit; two empty texts match.
    static bool SameIgnoringAccentsAndCase(const YString& a, const YString& b);
    // Whether two texts of equal length match with ASCII case ignored and
    // accents kept; an empty text matches nothing, not even another empty one.
    static bool SameNonEmptyIgnoringASCIICase(const YString& a, const YString& b);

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
