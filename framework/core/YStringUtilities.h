#pragma once

#include "framework/core/YByteData.h"
#include "framework/core/YString.h"

#include <cstdint>

class YStringList;
namespace YCharFilter {
class Interface;
}

// Operations on YString built from its primitives: case-insensitive search,
// replacing and splitting, trimming, ASCII case, numbers, byte blocks,
// paths and addresses. Case here is ASCII only. Nothing here throws except
// on memory exhaustion: searches give -1, parsers give what they could read.
namespace YStringUtil {

// Search, replace, split.
// First occurrence of text at or after start, ASCII case ignored; -1 when
// none, when start is beyond the length or when text is empty.
int32_t FindNoCase(const YString& s, const YString& text, int32_t start = 0);
// Replaces every occurrence of what (case ignored) by with, resuming after
// the inserted text; returns the number of replacements.
int32_t ReplaceAll(YString& s, const YString& what, const YString& with);
// Replaces every occurrence of the unit by text; returns the count.
int32_t ReplaceChar(YString& s, char16_t unit, const YString& text);
// Appends the pieces between separators to list: leading separators are
// skipped, two in a row give an empty piece, a final one adds nothing.
void Split(const YString& s, char16_t separator, YStringList& list);
// Appends the pieces between case-insensitive occurrences of separator: a
// leading one gives an empty piece, a final one none; an empty separator
// gives the whole string, an empty string nothing.
void SplitByString(const YString& s, const YString& separator, YStringList& list);

// In place.
void TrimLeft(YString& s);
void TrimRight(YString& s);
void Trim(YString& s);
// Removes every unit of code 32 or below.
void RemoveBlanks(YString& s);
// Removes the units 1-8 and 11-31 (so CR goes, TAB and LF stay).
void RemoveControlChars(YString& s);
// Replaces every unit of code 32 or below by a space.
void BlankControlChars(YString& s);
// Keeps only the units the filter accepts.
void FilterChars(YString& s, const YCharFilter::Interface& filter);

char16_t YAsciiUpper(char16_t unit);
char16_t YAsciiLower(char16_t unit);
YString ToUpper(const YString& s);
YString ToLower(const YString& s);

// Numbers.
// An optional "-", then digits of the radix (0-9, and A-F/a-f valued 10-15
// for other radixes) while they last; no "+", blanks or prefix. Overflow
// wraps. used (if given) receives the characters read, sign included.
int64_t ToInt64(const YString& s, int32_t radix = 10, int32_t* used = nullptr);
// The real number at the start of the text (leading blanks, sign, digits,
// point, fraction, exponent); 0 when none. Independent of the locale.
double ToDouble(const YString& s);
// Digits in radix 2..16 (upper case), padded in front to width with pad; a
// minus goes before the padding.
YString FromInt64(int64_t value, int32_t radix = 10, int32_t width = 0, char16_t pad = u' ');
YString FromUInt64(uint64_t value, int32_t radix = 10, int32_t width = 0, char16_t pad = u' ');
// The value as a signed 32-bit integer in 8 hexadecimal digits: values from
// 0x80000000 come out as "-" and the digits of their magnitude.
YString FromHex32(uint32_t value);
YString FromUInt16(uint16_t value);
// Fixed point with exactly decimals (0..99) decimals, as printf's f
// conversion writes it in the C locale; cut at 8191 characters.
YString FromDouble(double value, int32_t decimals);
// The low bytes of the first four units, the first in bits 0-7.
uint32_t ToFourCC(const YString& s);

// Byte blocks.
// One byte per character: a literal lends its own bytes (static block);
// owned text stores the low byte of each folded unit (é gives e).
YByteData To8BitBuffer(const YString& s, bool terminate);
// The UTF-16 units: owned text lends its own units (static block, valid
// only while the string keeps that block unchanged); a literal is widened.
YByteData ToWideBuffer(const YString& s, bool terminate);
YByteData ToUTF8Buffer(const YString& s, bool terminate);
// One unit per byte (sign-extended), up to the first 0 byte.
void AssignBytes(YString& s, const YByteData& data);
// Little-endian 16-bit units, up to the first 0 unit.
void AssignUnits16(YString& s, const YByteData& data);

// Similarity of two names: for every run of ASCII letters of s, the longest
// common prefix (letters compared ignoring case) with other starting at any
// of its positions, summed.
int32_t MatchScore(const YString& s, const YString& other);
// The longest prefix of s[start .. start + length) that occurs in other.
int32_t LongestMatchAt(const YString& s, int32_t start, int32_t length, const YString& other);

} // namespace YStringUtil

// Paths. The backslash wins over the slash where both are separators.
YString YExtractDirectory(const YString& path);
YString YExtractFileName(const YString& path);
YString YRemoveExtension(const YString& path);
YString YExtractExtension(const YString& path);
YString YStripExtension(const YString& path);
YString YJoinExtension(const YString& name, const YString& extension);
YString YChangeExtension(const YString& path, const YString& extension);
// The name beside path: the name joined to the path's directory with
// relative steps resolved.
YString YSiblingPath(const YString& path, const YString& name);
// The process's current folder in framework form.
YString YGetCurrentDirectory();
// Absolute, "/" separators, no final "/". A path with a drive letter or a
// leading separator (a network share, a POSIX root) is already absolute;
// any other gets the current folder in front.
YString YMakeAbsolutePath(const YString& path);
// Host, path and port of a web address; the scheme is dropped, the path
// defaults to "/", the port to 80 (also for a port of 0 or out of range).
void YSplitURL(const YString& address, YString& host, YString& path, uint16_t& port);
// The system's text for the calling thread's last error, as the system
// gives it; "No error description available." when it has none.
YString YGetLastErrorText();

// Replacement strings for characters below 256.
class YCharReplaceMap
{
public:
    static constexpr int32_t Size = 256;

    void Set(char16_t unit, const YString& replacement);
    void Unset(char16_t unit);
    // The text with every unit below 256 whose entry is set replaced.
    YString Apply(const YString& text) const;

private:
    bool mFlags[Size] = {};
    YString mReplacements[Size];
};

// Platform pieces of the utilities.
namespace YStringUtilPlatform {
// The current folder as the system gives it (UTF-16, native separators).
YString CurrentDirectory();
YString LastErrorText();
} // namespace YStringUtilPlatform
