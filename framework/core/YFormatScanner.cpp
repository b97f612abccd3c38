/*
 * Takes values out of a text by walking a pattern and the input side by side. The whole match
 * happens in the constructor, which first checks the pattern, then stores the text found at each
 * placeholder under its index. The readers convert these captures later, one per call, and share a
 * cursor in the record, so they must be called in index order. Copies of a handle share the
 * record, so a read through one copy advances the others.
 */
#include "framework/core/YFormat.h"

#include "framework/core/YFormatSyntax.h"

#include <atomic>

using namespace YFormatSyntax;

namespace {

// Pattern and input characters of this code or below count as blanks.
constexpr char16_t BlankLimit = 32;

struct Capture
{
    YString text;
    uint8_t flags = 0;
};

// Walks the whole pattern once so that a malformed one is refused whatever
// the input, exactly as the formatter refuses it.
void CheckPattern(const YString& pattern)
{
    int32_t length = pattern.Length();
    int32_t cursor = 0;
    while (cursor < length) {
        char16_t unit = pattern.UnitAt(cursor);
        if (unit == u'{') {
            if (cursor + 1 < length && pattern.UnitAt(cursor + 1) == u'{') {
                cursor += 2;
            } else {
                ++cursor;
                // Called for its exception and to move the cursor on; the placeholder itself is
                // not needed.
                ReadPlaceholder(pattern, cursor);
            }
        } else {
            // The character after a closing brace is a literal and is skipped with it, so a "{"
            // there opens no placeholder.
            cursor += unit == u'}' ? 2 : 1;
        }
    }
}

} // namespace

struct YFormatScanner::Record
{
    std::atomic<int32_t> refCount{1};
    Capture captures[YFormat::MaxArguments];
    YString input;
    int32_t captureCount = 0; // placeholders reached during the scan
    int32_t cursor = 0;       // the next capture to read
};

YFormatScanner::YFormatScanner(const YString& pattern, const YString& input) : mRecord(new Record)
{
    try {
        // Scan reads the input from the record, so it has to be stored first.
        mRecord->input = input;
        Scan(pattern);
    } catch (...) {
        Release();
        throw;
    }
}

YFormatScanner::YFormatScanner(const YFormatScanner& other) noexcept : mRecord(other.mRecord)
{
    if (mRecord)
        mRecord->refCount.fetch_add(1, std::memory_order_relaxed);
}

YFormatScanner& YFormatScanner::operator=(const YFormatScanner& other) noexcept
{
    if (other.mRecord)
        other.mRecord->refCount.fetch_add(1, std::memory_order_relaxed);
    Release();
    mRecord = other.mRecord;
    return *this;
}

YFormatScanner::~YFormatScanner()
{
    Release();
}

void YFormatScanner::Release() noexcept
{
    if (mRecord && mRecord->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete mRecord;
    mRecord = nullptr;
}

// The scan ends without error when the pattern or the input ends or when a
// character does not match; what was captured so far stays readable.
void YFormatScanner::Scan(const YString& pattern)
{
    CheckPattern(pattern);
    Record& record = *mRecord;
    const YString& input = record.input;
    int32_t patternLength = pattern.Length();
    int32_t inputLength = input.Length();
    int32_t p = 0;
    int32_t q = 0;
    // Once the input is used up, the remaining placeholders stay unreached: "{0},{1}" on "5,"
    // captures "5" alone, and the second destination keeps its value.
    while (p < patternLength && q < inputLength) {
        char16_t unit = pattern.UnitAt(p);
        if (unit == u'{') {
            if (p + 1 < patternLength && pattern.UnitAt(p + 1) == u'{') {
                if (input.UnitAt(q) != u'{')
                    return;
                p += 2;
                ++q;
                continue;
            }
            ++p;
            Placeholder placeholder = ReadPlaceholder(pattern, p);
            ++record.captureCount;
            // The delimiter is only looked at here; the next turn of the loop matches it. With
            // "{0}x{1}" on "640x480" the first capture stops at "x", and the second, having no
            // delimiter, runs on to a blank or the end.
            char16_t delimiter = p < patternLength ? pattern.UnitAt(p) : 0;
            int32_t start = q;
            if (delimiter > BlankLimit) {
                while (q < inputLength && input.UnitAt(q) != delimiter)
                    ++q;
            } else {
                while (q < inputLength && input.UnitAt(q) > BlankLimit)
                    ++q;
            }
            // A placeholder with an index outside the range still consumes its input, so the
            // pattern after it stays in step; only the storing is left out.
            if (placeholder.index >= 0 && placeholder.index < YFormat::MaxArguments) {
                Capture& capture = record.captures[placeholder.index];
                capture.text = input.Mid(start, q - start);
                capture.flags = placeholder.flags & (HexadecimalFlag | PlusFlag);
            }
        } else if (unit == u'}') {
            if (p + 1 >= patternLength)
                return; // a closing brace that ends the pattern matches nothing
            if (input.UnitAt(q) != pattern.UnitAt(p + 1))
                return;
            p += 2;
            ++q;
        } else if (unit > BlankLimit) {
            if (input.UnitAt(q) != unit)
                return;
            ++p;
            ++q;
        } else {
            // A run of blanks in the pattern matches a run of any length in the input, but at
            // least one blank: a single space also matches a tab and two spaces.
            if (input.UnitAt(q) > BlankLimit)
                return;
            while (p < patternLength && pattern.UnitAt(p) <= BlankLimit)
                ++p;
            while (q < inputLength && input.UnitAt(q) <= BlankLimit)
                ++q;
        }
    }
}

// Reads the capture under the cursor; false (and nothing read) when no
// capture is left.
bool YFormatScanner::ReadInteger(int64_t& value)
{
    if (!mRecord)
        return false;
    Record& record = *mRecord;
    // captureCount also counts repeated and out-of-range indices and can pass 32, so the array
    // needs its own bound.
    if (record.cursor >= record.captureCount || record.cursor >= YFormat::MaxArguments)
        return false;
    const Capture& capture = record.captures[record.cursor];
    int32_t used = 0;
    // The member function hides the namespace function of the same name, hence the full
    // qualification.
    value = YFormatSyntax::ReadInteger(capture.text, 0, capture.text.Length(),
                                       (capture.flags & HexadecimalFlag) ? 16 : 10, used);
    if (used == 0) {
        // No number: every later read does nothing.
        value = 0;
        // Lowering the count to the cursor makes the bound check of the other readers fail from
        // now on, ArgInt64 and ArgDouble included, and for all copies of the handle.
        record.captureCount = record.cursor;
        return true;
    }
    ++record.cursor;
    return true;
}

YFormatScanner& YFormatScanner::ArgInt64(int64_t& destination)
{
    if (!mRecord)
        return *this;
    Record& record = *mRecord;
    if (record.cursor >= record.captureCount || record.cursor >= YFormat::MaxArguments)
        return *this;
    const Capture& capture = record.captures[record.cursor];
    int32_t used = 0;
    destination = YFormatSyntax::ReadInteger(capture.text, 0, capture.text.Length(),
                                             (capture.flags & HexadecimalFlag) ? 16 : 10, used);
    // Steps on even when used is 0: with captures "x" and "5", two calls store 0 and 5, while two
    // ArgInt calls store 0 and leave the second destination alone.
    ++record.cursor;
    return *this;
}

YFormatScanner& YFormatScanner::ArgInt(int32_t& destination)
{
    int64_t value = 0;
    if (ReadInteger(value))
        destination = static_cast<int32_t>(value);
    return *this;
}

YFormatScanner& YFormatScanner::ArgShort(int16_t& destination)
{
    int64_t value = 0;
    if (ReadInteger(value))
        destination = static_cast<int16_t>(value);
    return *this;
}

YFormatScanner& YFormatScanner::ArgByte(uint8_t& destination)
{
    int64_t value = 0;
    if (ReadInteger(value))
        destination = static_cast<uint8_t>(value);
    // Only the low 8 bits are kept: 300 is stored as 44 and -1 as 255.
    return *this;
}

YFormatScanner& YFormatScanner::ArgDouble(double& destination)
{
    if (!mRecord)
        return *this;
    Record& record = *mRecord;
    if (record.cursor >= record.captureCount || record.cursor >= YFormat::MaxArguments)
        return *this;
    // No count of used characters comes back here, so a capture without a number cannot be told
    // from a real 0, and reading goes on either way.
    destination = ReadReal(record.captures[record.cursor].text);
    ++record.cursor;
    return *this;
}
