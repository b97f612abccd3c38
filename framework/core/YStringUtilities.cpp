/*
 * Searches, replaces, splits, trims and converts text by UTF-16 unit, and builds path, web address
 * and character replacement helpers on top. Filters and case conversion gather units in a
 * std::u16string and turn it into a YString through FromUnits, while replacing and trimming edit
 * the text in place. Case-insensitive work goes through the two ASCII case helpers, so other
 * letters must match exactly. The path helpers share LastSeparator to find where the file name
 * begins, and current-folder lookup and absolute-path building call each other.
 */
#include "framework/core/YStringUtilities.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YCharFilter.h"
#include "framework/core/YEncoding.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YStringList.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr char16_t Blank = 32;
constexpr char16_t Tab = 9;
constexpr char16_t LineFeed = 10;
constexpr int32_t MaxDecimals = 99;
constexpr size_t MaxDoubleText = 8191;
constexpr uint16_t DefaultPort = 80;
constexpr char Digits[] = "0123456789ABCDEF";

YString FromUnits(const std::u16string& units)
{
    YString text;
    if (!units.empty())
        text.AppendUnits(units.data(), static_cast<int32_t>(units.size()));
    return text;
}

// Each byte becomes a unit by plain integer conversion, so the bytes must be ASCII: where char is
// signed, a byte above 127 would become a unit of 0xFF80 or more.
YString FromAscii(const char* bytes, size_t count)
{
    std::u16string units(bytes, bytes + count);
    return FromUnits(units);
}

template <typename Keep>
void KeepUnits(YString& s, Keep&& keep)
{
    std::u16string units;
    units.reserve(static_cast<size_t>(s.Length()));
    for (int32_t i = 0; i < s.Length(); ++i) {
        char16_t unit = s.UnitAt(i);
        if (keep(unit))
            units.push_back(unit);
    }
    // Units are only ever dropped, so equal lengths mean nothing changed and s is left untouched.
    if (static_cast<int32_t>(units.size()) != s.Length())
        s = FromUnits(units);
}

bool IsAsciiLetter(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

int32_t DigitValue(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    return -1;
}

// Clamps to 2..16, which keeps every remainder inside the Digits table and the division in
// DigitsOf finite.
int32_t CutRadix(int32_t radix)
{
    return radix < 2 ? 2 : (radix > 16 ? 16 : radix);
}

// Builds the text backwards, lowest digit first, then padding, then the sign, and reverses it at
// the end. The width therefore excludes the sign: -5 in radix 10 with width 3 and pad '0' gives
// "-005". The do loop runs once even for zero, so 0 gives "0".
YString DigitsOf(uint64_t magnitude, bool negative, int32_t radix, int32_t width, char16_t pad)
{
    radix = CutRadix(radix);
    std::u16string digits;
    do {
        digits.push_back(static_cast<char16_t>(Digits[magnitude % static_cast<uint64_t>(radix)]));
        magnitude /= static_cast<uint64_t>(radix);
    } while (magnitude != 0);
    while (static_cast<int32_t>(digits.size()) < width)
        digits.push_back(pad);
    if (negative)
        digits.push_back(u'-');
    return FromUnits(std::u16string(digits.rbegin(), digits.rend()));
}

// Index of the last backslash, else of the last slash, else -1.
int32_t LastSeparator(const YString& path)
{
    int32_t backslash = path.FindReverse(u'\\', 0x7fffffff);
    return backslash >= 0 ? backslash : path.FindReverse(u'/', 0x7fffffff);
}

} // namespace

// Tries each start position in turn and returns the first match, or -1. An empty search text never
// matches, which the replace and split loops rely on to end. A negative start counts as 0.
int32_t YString::FindNoCase(const YString& s, const YString& text, int32_t start)
{
    int32_t length = s.Length();
    int32_t searched = text.Length();
    if (start > length || searched == 0)
        return -1;
    if (start < 0)
        start = 0;
    std::u16string lower;
    for (int32_t i = 0; i < searched; ++i)
        lower.push_back(YStringUtil::YAsciiLower(text.UnitAt(i)));
    // When the searched text is longer than s the bound is negative or below start, so the loop
    // does not run and no unit past the end is read.
    for (int32_t candidate = start; candidate <= length - searched; ++candidate) {
        int32_t k = 0;
        while (k < searched && YStringUtil::YAsciiLower(s.UnitAt(candidate + k)) == lower[static_cast<size_t>(k)])
            ++k;
        if (k == searched)
            return candidate;
    }
    return -1;
}

// With equal lengths the only possible match is at 0. Two empty strings give false, because
// FindNoCase finds no empty text.
bool YString::SameNonEmptyIgnoringASCIICase(const YString& a, const YString& b)
{
    return a.Length() == b.Length() && FindNoCase(a, b) == 0;
}

int32_t YString::ReplaceAll(YString& s, const YString& what, const YString& with)
{
    int32_t count = 0;
    int32_t position = 0;
    for (;;) {
        int32_t match = FindNoCase(s, what, position);
        if (match < 0)
            return count;
        s.Delete(match, what.Length());
        s.Insert(match, with);
        // Continuing after the inserted text keeps a replacement from being searched again:
        // replacing "a" by "aa" in "aa" gives "aaaa" and a count of 2, where restarting at the
        // match would never end.
        position = match + with.Length();
        ++count;
    }
}

int32_t YString::ReplaceChar(YString& s, char16_t unit, const YString& text)
{
    int32_t count = 0;
    int32_t position = 0;
    for (;;) {
        // A replacement at the very end leaves position equal to the length; the test ends the
        // loop without asking Find to start there.
        int32_t match = position < s.Length() ? s.Find(unit, position) : -1;
        if (match < 0)
            return count;
        s.Delete(match, 1);
        s.Insert(match, text);
        position = match + text.Length();
        ++count;
    }
}

// Appends to list without clearing it. Leading separators are skipped, inner empty fields are
// kept, and a trailing separator adds nothing: ",,a,,b," split at ',' gives "a", "" and "b".
void YString::Split(const YString& s, char16_t separator, YStringList& list)
{
    int32_t length = s.Length();
    int32_t i = 0;
    while (i < length && s.UnitAt(i) == separator)
        ++i;
    while (i < length) {
        int32_t next = s.Find(separator, i);
        if (next < 0) {
            list.Append(s.Mid(i, length - i));
            return;
        }
        list.Append(next > i ? s.Mid(i, next - i) : YString());
        i = next + 1;
    }
}

// Unlike Split, a leading separator yields an empty first field: "--a--" split at "--" gives ""
// and "a". The separator matches without ASCII case, and an empty one never matches, so a
// non-empty text is appended whole.
void YString::SplitByString(const YString& s, const YString& separator, YStringList& list)
{
    int32_t length = s.Length();
    int32_t i = 0;
    while (i < length) {
        int32_t next = FindNoCase(s, separator, i);
        if (next < 0) {
            list.Append(s.Mid(i, length - i));
            return;
        }
        list.Append(next > i ? s.Mid(i, next - i) : YString());
        i = next + separator.Length();
    }
}

// Every unit up to 32 counts as blank, so control characters, tabs and line ends are trimmed too.
void YString::TrimLeft(YString& s)
{
    int32_t count = 0;
    while (count < s.Length() && s.UnitAt(count) <= Blank)
        ++count;
    if (count == s.Length())
        s.Clear();
    else if (count > 0)
        s.Delete(0, count);
}

void YString::TrimRight(YString& s)
{
    int32_t end = s.Length();
    while (end > 0 && s.UnitAt(end - 1) <= Blank)
        --end;
    if (end == 0)
        s.Clear();
    else if (end < s.Length())
        s.Delete(end, s.Length() - end);
}

void YString::Trim(YString& s)
{
    TrimLeft(s);
    TrimRight(s);
}

void YString::RemoveBlanks(YString& s)
{
    KeepUnits(s, [](char16_t u) { return u > Blank; });
}

void YString::RemoveControlChars(YString& s)
{
    // Zero, tab and line feed survive, but a carriage return is dropped, so CR LF line ends become
    // plain LF.
    KeepUnits(s, [](char16_t u) { return u == 0 || u == Tab || u == LineFeed || u >= Blank; });
}

// Replaces units below 32, including tab, line feed and zero, by blanks one for one, so the length
// and all positions stay the same. The first pass avoids rebuilding a text that has none.
void YString::BlankControlChars(YString& s)
{
    bool any = false;
    for (int32_t i = 0; i < s.Length() && !any; ++i)
        any = s.UnitAt(i) < Blank;
    if (!any)
        return;
    std::u16string units;
    for (int32_t i = 0; i < s.Length(); ++i) {
        char16_t unit = s.UnitAt(i);
        units.push_back(unit <= Blank ? Blank : unit);
    }
    s = FromUnits(units);
}

void YString::FilterChars(YString& s, const YCharFilter::Interface& filter)
{
    KeepUnits(s, [&filter](char16_t u) { return filter.Accept(u); });
}

char16_t YStringUtil::YAsciiUpper(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 32) : unit;
}

char16_t YStringUtil::YAsciiLower(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 32) : unit;
}

YString YString::ToUpper(const YString& s)
{
    std::u16string units;
    for (int32_t i = 0; i < s.Length(); ++i)
        units.push_back(YStringUtil::YAsciiUpper(s.UnitAt(i)));
    return FromUnits(units);
}

YString YString::ToLower(const YString& s)
{
    std::u16string units;
    for (int32_t i = 0; i < s.Length(); ++i)
        units.push_back(YStringUtil::YAsciiLower(s.UnitAt(i)));
    return FromUnits(units);
}

// Reads an optional '-' and then digits up to the first unit that is no digit of the radix; blanks
// and '+' are not skipped. used receives the count of units consumed, sign included: "-12x" in
// radix 10 gives -12 and 3. A used count of 0, or of 1 after a lone '-', means no digits were
// read.
int64_t YString::ToInt64(const YString& s, int32_t radix, int32_t* used)
{
    int32_t length = s.Length();
    int32_t i = 0;
    bool negative = false;
    if (length > 0 && s.UnitAt(0) == u'-') {
        negative = true;
        i = 1;
    }
    // Unsigned arithmetic makes a value beyond 64 bits wrap around instead of overflowing a signed
    // type.
    uint64_t value = 0;
    for (; i < length; ++i) {
        char16_t unit = s.UnitAt(i);
        int32_t digit = radix == 10 ? ((unit >= u'0' && unit <= u'9') ? unit - u'0' : -1) : DigitValue(unit);
        if (digit < 0 || digit >= radix)
            break;
        value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(digit);
    }
    if (used)
        *used = i;
    return static_cast<int64_t>(negative ? 0 - value : value);
}

// Skips white space and takes the sign itself, since std::from_chars accepts neither leading
// blanks nor '+'. Text that does not start a number gives 0.0, and text after the number is
// ignored.
double YString::ToDouble(const YString& s)
{
    YByteData bytes = To8BitBuffer(s, false);
    const char* text = reinterpret_cast<const char*>(bytes.Bytes());
    const char* end = text + bytes.Length();
    const char* p = text;
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    // Only a digit or a point followed by a digit starts a number.
    bool digitFirst = p < end && *p >= '0' && *p <= '9';
    bool pointFirst = p + 1 < end && *p == '.' && p[1] >= '0' && p[1] <= '9';
    // This also keeps out "inf" and "nan", which std::from_chars would otherwise accept.
    if (!digitFirst && !pointFirst)
        return 0.0;
    double value = 0.0;
    std::from_chars_result result = std::from_chars(p, end, value, std::chars_format::general);
    // std::from_chars leaves value unmodified on a range error, so the result is chosen here by
    // the exponent's sign: "1e400" gives HUGE_VAL and "1e-400" gives 0.0. The text's own sign is
    // applied at the return.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small: the limit the text tends to.
        const char* q = p;
        bool exponentNegative = false;
        while (q < end && *q != 'e' && *q != 'E')
            ++q;
        if (q + 1 < end && q[1] == '-')
            exponentNegative = true;
        value = exponentNegative ? 0.0 : HUGE_VAL;
    } else if (result.ec != std::errc()) {
        return 0.0;
    }
    return negative ? -value : value;
}

YString YString::FromInt64(int64_t value, int32_t radix, int32_t width, char16_t pad)
{
    bool negative = value < 0;
    // Negating in unsigned arithmetic also covers the smallest int64_t, whose magnitude, 2 to the
    // power 63, has no signed 64-bit form.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return DigitsOf(magnitude, negative, radix, width, pad);
}

YString YString::FromUInt64(uint64_t value, int32_t radix, int32_t width, char16_t pad)
{
    return DigitsOf(value, false, radix, width, pad);
}

YString YString::FromHex32(uint32_t value)
{
    constexpr int32_t HexWidth = 8;
    return FromInt64(static_cast<int32_t>(value), 16, HexWidth, u'0');
}

YString YString::FromUInt16(uint16_t value)
{
    return FromUInt64(value, 10, 0, u' ');
}

// Writes fixed notation with exactly the clamped number of decimals, 0 to 99: 3.14159 with 2 gives
// "3.14". std::to_chars adds no terminator, so the length comes from the returned pointer.
YString YString::FromDouble(double value, int32_t decimals)
{
    decimals = decimals < 0 ? 0 : (decimals > MaxDecimals ? MaxDecimals : decimals);
    // The longest text, 309 digits, the point and 99 decimals, fits well.
    char buffer[MaxDoubleText];
    std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return YString();
    return FromAscii(buffer, static_cast<size_t>(result.ptr - buffer));
}

// Packs the low bytes of up to four units, the first into the lowest byte; missing ones stay 0.
// "AB" gives 0x41 | 0x42 << 8 = 0x4241.
uint32_t YString::ToFourCC(const YString& s)
{
    uint32_t code = 0;
    for (int32_t i = 0; i < 4 && i < s.Length(); ++i)
        code |= static_cast<uint32_t>(s.UnitAt(i) & 0xFF) << (8 * i);
    return code;
}

// A text backed by an 8-bit literal is handed over as it is, and with terminate the length also
// covers the byte after it. Otherwise each unit is folded to its unaccented form and cut to its
// low byte. The loop does not write the terminator, so that byte depends on what Allocate puts
// there.
YByteData YString::To8BitBuffer(const YString& s, bool terminate)
{
    int32_t length = s.Length() + (terminate ? 1 : 0);
    if (const char* literal = s.LiteralText())
        return YByteData::Static(literal, length);
    YByteData data = YByteData::Allocate(length);
    uint8_t* bytes = data.MutableBytes();
    for (int32_t i = 0; i < s.Length(); ++i)
        bytes[i] = static_cast<uint8_t>(YFoldDiacritic(s.UnitAt(i)) & 0xFF);
    return data;
}

// Lengths are in bytes, two per unit. The copying branch writes the low byte first, the order
// AssignUnits16 reads: unit 0x0141 becomes 0x41, 0x01.
YByteData YString::ToWideBuffer(const YString& s, bool terminate)
{
    int32_t units = s.Length() + (terminate ? 1 : 0);
    if (const char16_t* owned = s.Units())
        return YByteData::Static(owned, 2 * units);
    YByteData data = YByteData::Allocate(2 * units);
    uint8_t* bytes = data.MutableBytes();
    for (int32_t i = 0; i < s.Length(); ++i) {
        char16_t unit = s.UnitAt(i);
        bytes[2 * i] = static_cast<uint8_t>(unit & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(unit >> 8);
    }
    return data;
}

YByteData YString::ToUTF8Buffer(const YString& s, bool terminate)
{
    return YEncoding::UTF8Codec::Instance.Encode(s, terminate);
}

// Stops at the first zero byte or at the end of the data, so terminated and unterminated buffers
// give the same text.
void YString::AssignBytes(YString& s, const YByteData& data)
{
    std::u16string units;
    const uint8_t* bytes = data.Bytes();
    for (int32_t i = 0; i < data.Length() && bytes[i] != 0; ++i)
        units.push_back(YString::Widen(static_cast<char>(bytes[i])));
    s = FromUnits(units);
}

// Reads low byte first and stops at a zero unit. Halving the length ignores an odd last byte: 5
// bytes hold at most 2 units.
void YString::AssignUnits16(YString& s, const YByteData& data)
{
    std::u16string units;
    const uint8_t* bytes = data.Bytes();
    for (int32_t i = 0; i < data.Length() / 2; ++i) {
        auto unit = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    s = FromUnits(units);
}

// Returns how many leading units of the run at start occur together anywhere in other, ignoring
// ASCII case. The caller must keep start + length within s, since only other is bounds-checked.
int32_t YString::LongestMatchAt(const YString& s, int32_t start, int32_t length, const YString& other)
{
    int32_t best = 0;
    for (int32_t j = 0; j < other.Length(); ++j) {
        int32_t k = 0;
        while (k < length && j + k < other.Length()
               && YStringUtil::YAsciiUpper(s.UnitAt(start + k)) == YStringUtil::YAsciiUpper(other.UnitAt(j + k)))
            ++k;
        if (k > best)
            best = k;
    }
    return best;
}

// Adds the best match of each run of ASCII letters in s; other units only separate runs. "foo bar"
// against "foobaz" scores 3 for "foo" and 2 for "ba", so 5. Swapping the arguments can change the
// score.
int32_t YString::MatchScore(const YString& s, const YString& other)
{
    int32_t score = 0;
    int32_t i = 0;
    int32_t length = s.Length();
    while (i < length) {
        while (i < length && !IsAsciiLetter(s.UnitAt(i)))
            ++i;
        int32_t start = i;
        while (i < length && IsAsciiLetter(s.UnitAt(i)))
            ++i;
        if (i > start)
            score += LongestMatchAt(s, start, i - start, other);
    }
    return score;
}

YString YExtractDirectory(const YString& path)
{
    int32_t separator = LastSeparator(path);
    return separator < 0 ? YString() : path.Mid(0, separator);
}

YString YExtractFileName(const YString& path)
{
    int32_t separator = LastSeparator(path);
    return separator < 0 ? path : path.Mid(separator + 1, path.Length() - separator - 1);
}

// Drops the directory as well as the last extension: "dir/a.tar.gz" gives "a.tar". YStripExtension
// keeps the directory.
YString YRemoveExtension(const YString& path)
{
    YString name = YExtractFileName(path);
    int32_t point = name.FindReverse(u'.', 0x7fffffff);
    return point < 0 ? name : name.Mid(0, point);
}

YString YExtractExtension(const YString& path)
{
    // Searching the file name alone keeps a point in a directory from counting: "v1.2/readme" has
    // no extension.
    YString name = YExtractFileName(path);
    int32_t point = name.FindReverse(u'.', 0x7fffffff);
    return point < 0 ? YString() : name.Mid(point + 1, name.Length() - point - 1);
}

YString YStripExtension(const YString& path)
{
    YString extension = YExtractExtension(path);
    if (extension.IsEmpty())
        return path;
    // The extra 1 is the point: "dir/a.gz" has 8 units and an extension of 2, so the first 5
    // remain, "dir/a".
    return path.Mid(0, path.Length() - extension.Length() - 1);
}

YString YJoinExtension(const YString& name, const YString& extension)
{
    YString result = name;
    result.AppendLiteral(".");
    result.Append(extension);
    return result;
}

// Takes the new extension without its point. Only a point after the last separator is replaced: in
// "v1.2/readme" the point at 2 lies before the separator at 4, so "txt" is appended, giving
// "v1.2/readme.txt". With no separator the limit is 0, so a bare ".cfg" becomes ".cfg.txt".
YString YChangeExtension(const YString& path, const YString& extension)
{
    int32_t separator = LastSeparator(path);
    if (separator < 0)
        separator = 0;
    int32_t point = path.FindReverse(u'.', 0x7fffffff);
    if (point > separator) {
        YString result = path.Mid(0, point + 1);
        result.Append(extension);
        return result;
    }
    return YJoinExtension(path, extension);
}

YString YSiblingPath(const YString& path, const YString& name)
{
    return YJoinPath(YExtractDirectory(path), name);
}

YString YGetCurrentDirectory()
{
    // YMakeAbsolutePath calls back here for a relative path, so the platform must return an
    // absolute folder or the two would recurse without end.
    return YMakeAbsolutePath(YStringUtilPlatform::CurrentDirectory());
}

YString YMakeAbsolutePath(const YString& path)
{
    if (path.IsEmpty())
        return YString();
    YString result;
    bool drive = path.Length() >= 2 && path.UnitAt(1) == u':';
    bool rooted = path.UnitAt(0) == u'/' || path.UnitAt(0) == u'\\';
    if (!drive && !rooted) {
        // The current folder comes back without a final "/", so exactly one is added before the
        // path.
        result = YGetCurrentDirectory();
        result.AppendLiteral("/");
    }
    result.Append(path);
    // Runs after the folder is put in front, so both parts end up with "/". One final "/" is then
    // removed: "C:\Data\" becomes "C:/Data".
    YString::ReplaceChar(result, u'\\', "/");
    if (result.Length() > 0 && result.UnitAt(result.Length() - 1) == u'/')
        result.Delete(result.Length() - 1, 1);
    return result;
}

void YSplitURL(const YString& address, YString& host, YString& path, uint16_t& port)
{
    YString rest = address;
    int32_t scheme = YString::FindNoCase(rest, "://", 0);
    if (scheme >= 0)
        rest.Delete(0, scheme + 3);
    int32_t slash = rest.Find(u'/', 0);
    if (slash < 0) {
        host = rest;
        path = "/";
    } else {
        host = rest.Mid(0, slash);
        path = rest.Mid(slash, rest.Length() - slash);
    }
    port = DefaultPort;
    int32_t colon = host.Find(u':', 0);
    if (colon >= 0) {
        // Parsing to 64 bits lets the range test see values such as 70000 before the narrowing
        // cast; those and a missing number keep the default port.
        int64_t value = YString::ToInt64(host.Mid(colon + 1, host.Length() - colon - 1), 10, nullptr);
        if (value > 0 && value <= 0xFFFF)
            port = static_cast<uint16_t>(value);
        host = host.Mid(0, colon);
    }
}

YString YGetLastErrorText()
{
    return YStringUtilPlatform::LastErrorText();
}

void YCharReplaceMap::Set(char16_t unit, const YString& replacement)
{
    if (unit >= Size)
        return;
    // The flag is kept apart from the text so that an empty replacement is still a valid entry: it
    // deletes the character. Units of 256 and above are ignored.
    mFlags[unit] = true;
    mReplacements[unit] = replacement;
}

void YCharReplaceMap::Unset(char16_t unit)
{
    if (unit >= Size)
        return;
    mFlags[unit] = false;
    mReplacements[unit].Clear();
}

// Makes one pass over the input and never looks at replaced text again, so mapping '&' to "&amp;"
// does not affect the '&' it inserts.
YString YCharReplaceMap::Apply(const YString& text) const
{
    YString result;
    std::u16string batch;
    for (int32_t i = 0; i < text.Length(); ++i) {
        char16_t unit = text.UnitAt(i);
        if (unit < Size && mFlags[unit]) {
            const YString& replacement = mReplacements[unit];
            for (int32_t k = 0; k < replacement.Length(); ++k)
                batch.push_back(replacement.UnitAt(k));
        } else {
            batch.push_back(unit);
        }
    }
    if (!batch.empty())
        result.AppendUnits(batch.data(), static_cast<int32_t>(batch.size()));
    return result;
}
