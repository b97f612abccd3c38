/*
 * Cuts the lines of a document into the words, single characters and longer runs the markup parser
 * asks for, without a string per piece. Each reader starts at mPosition, leaves it just past what
 * it consumed and goes through LoadLine when the line is used up. That refills the line buffer, so
 * a returned span must be used or copied before the next call. Text that crosses a line end or has
 * its blanks joined is gathered in the scratch text instead. With SSE2 the searches test eight
 * units at a time, and a plain loop finishes the rest by the same rule.
 */
#include "framework/io/YXmlScanner.h"

#include "framework/core/YException.h"
#include "framework/io/YIOSupport.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char16_t Blank = u' ';
constexpr char16_t LineEnd = 0x0A;

// The unit is unsigned, so the comparison covers codes 0 to 32, the same codes the class table
// calls Separator. The line feed that ends a line is therefore a blank too.
inline bool IsBlank(char16_t c)
{
    return c <= Blank;
}

#if defined(__SSE2__)
constexpr int32_t Lanes = 8;

// Unaligned, because searches start anywhere in a line. It reads eight units at once, so the
// caller must know that all eight lie inside the line.
__m128i Load(const char16_t* units)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(units));
}

// The byte mask has two bits per 16-bit lane: a match in lane 3 sets bits 6 and 7, the lowest set
// bit is 6, and half of that is 3. The mask must not be 0, for which the bit count is undefined.
int32_t FirstLane(int mask)
{
    return __builtin_ctz(static_cast<unsigned>(mask)) / 2;
}
#endif

// The first position from start that holds the delimiter or a line end.
int32_t FindDelimiterOrLineEnd(const char16_t* units, int32_t start, int32_t size, char16_t delimiter)
{
    int32_t i = start;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(delimiter));
    const __m128i lineEnd = _mm_set1_epi16(LineEnd);
    // Only whole blocks inside the size are loaded. From start 3 with size 20 the blocks begin at
    // 3 and 11, and the loop below looks at unit 19. When nothing matches the result is size, so
    // callers must compare with it before reading the unit.
    for (; i + Lanes <= size; i += Lanes) {
        __m128i v = Load(units + i);
        int mask = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, wanted), _mm_cmpeq_epi16(v, lineEnd)));
        if (mask != 0)
            return i + FirstLane(mask);
    }
#endif
    while (i < size && units[i] != delimiter && units[i] != LineEnd)
        ++i;
    return i;
}

// As FindDelimiterOrLineEnd for a quote, telling whether an '&' lies before it.
int32_t FindQuoteOrLineEnd(const char16_t* units, int32_t start, int32_t size, bool& ampersand)
{
    int32_t i = start;
    bool found = false;
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi16(static_cast<short>(u'"'));
    const __m128i lineEnd = _mm_set1_epi16(LineEnd);
    const __m128i reference = _mm_set1_epi16(static_cast<short>(u'&'));
    for (; i + Lanes <= size; i += Lanes) {
        __m128i v = Load(units + i);
        auto stops = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, quote), _mm_cmpeq_epi16(v, lineEnd))));
        auto references = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, reference)));
        if (stops != 0) {
            // Only the references before the first stop count.
            unsigned before = (1u << __builtin_ctz(stops)) - 1;
            // With the quote in lane 5 the lowest stop bit is 10, so before is 0x3FF and covers
            // lanes 0 to 4. An '&' in lane 6 lies behind the value and must not count, while found
            // brings in those of earlier blocks.
            ampersand = found || (references & before) != 0;
            return i + FirstLane(static_cast<int>(stops));
        }
        found = found || references != 0;
    }
#endif
    for (; i < size && units[i] != u'"' && units[i] != LineEnd; ++i)
        found = found || units[i] == u'&';
    ampersand = found;
    return i;
}

} // namespace

// Unlike the searches above, a miss gives -1 and not the count, and a count of 0 gives -1 without
// reading a unit.
int32_t YXmlScanner::Find(const char16_t* units, int32_t count, char16_t unit)
{
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(unit));
    for (; i + Lanes <= count; i += Lanes) {
        int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(Load(units + i), wanted));
        if (mask != 0)
            return i + FirstLane(mask);
    }
#endif
    for (; i < count; ++i)
        if (units[i] == unit)
            return i;
    return -1;
}

// The first position from start that is not an ordinary unit.
inline int32_t YXmlScanner::SkipOrdinary(const char16_t* units, int32_t start, int32_t size)
{
    int32_t i = start;
#if defined(__SSE2__)
    // The stops lie in three runs: 0 to '"' (the blanks, '!' and '"'), '/',
    // and '<' to '>' ('<', '=' and '>'); a saturating subtraction leaves 0
    // exactly for the units of a run.
    static_assert(u'!' == Blank + 1 && u'"' == Blank + 2 && u'=' == u'<' + 1 && u'>' == u'<' + 2);
    const __m128i lowRunEnd = _mm_set1_epi16(static_cast<short>(u'"'));
    const __m128i slash = _mm_set1_epi16(static_cast<short>(u'/'));
    const __m128i angleStart = _mm_set1_epi16(static_cast<short>(u'<'));
    const __m128i angleWidth = _mm_set1_epi16(static_cast<short>(u'>' - u'<'));
    const __m128i zero = _mm_setzero_si128();
    for (; i + Lanes <= size; i += Lanes) {
        __m128i v = Load(units + i);
        __m128i low = _mm_cmpeq_epi16(_mm_subs_epu16(v, lowRunEnd), zero);
        // The first subtraction wraps, which puts units below '<' far out of the run: '>' gives 2
        // and then 0, a stop; '?' gives 3 and then 1; '0' wraps to 65524 and stays above 0.
        __m128i angle = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(v, angleStart), angleWidth), zero);
        __m128i stops = _mm_or_si128(_mm_or_si128(low, angle), _mm_cmpeq_epi16(v, slash));
        int mask = _mm_movemask_epi8(stops);
        if (mask != 0)
            return i + FirstLane(mask);
    }
#endif
    // This loop goes by the class table and the blocks above by their own comparisons. Both must
    // describe the same set, so a change to the table needs the same change there, or the result
    // would depend on where a unit falls in its line.
    while (i < size && ClassOf(units[i]) == Ordinary)
        ++i;
    return i;
}

// Codes 0-32 separate; < > " / ! = are tokens of their own.
const std::array<uint8_t, 256> YXmlScanner::Classes = [] {
    // The table starts zeroed, which is Ordinary, so only the exceptions are filled in. Units from
    // 256 up never reach it: ClassOf calls them Ordinary.
    std::array<uint8_t, 256> table{};
    for (int i = 0; i <= 32; ++i)
        table[static_cast<size_t>(i)] = Separator;
    for (char c : {'<', '>', '"', '/', '!', '='})
        table[static_cast<uint8_t>(c)] = SingleToken;
    return table;
}();

bool YXmlScanner::LoadLine()
{
    // Loops because a line may come back without units. Position and size are reset before the
    // read, so after a failed one nothing looks available and later calls return false at once
    // through the end flag.
    while (mPosition >= mSize) {
        if (mEnd)
            return false;
        mLine.Clear();
        mPosition = 0;
        mSize = 0;
        if (!mSource.ReadLine(mLine)) {
            mEnd = true;
            return false;
        }
        mUnits = mLine.Data();
        mSize = mLine.Size();
    }
    return true;
}

void YXmlScanner::ThrowNoDelimiter()
{
    mEnd = true;
    YIOSupport::ThrowJoined("Invalid file contents. ", "No ending delimiter found.", YException::DataError);
}

YXmlSpan YXmlScanner::ReadWord()
{
    int32_t start = mPosition;
    mPosition = SkipOrdinary(mUnits, mPosition, mSize);
    YXmlSpan word{mUnits + start, mPosition - start};
    // Only a separator is swallowed. In name="x" the position stays on the '=', which the next
    // call returns as a token of its own.
    if (mPosition < mSize && ClassOf(mUnits[mPosition]) == Separator)
        ++mPosition;
    return word;
}

// The 0 for the end cannot be mistaken for input, since code 0 is itself a blank and is skipped.
char16_t YXmlScanner::NextNonBlank()
{
    for (;;) {
        if (!Available())
            return 0;
        char16_t c = mUnits[mPosition++];
        if (!IsBlank(c))
            return c;
    }
}

// Within one line the result is the line's own units; across lines the
// pieces are joined in the scratch text.
YXmlSpan YXmlScanner::ReadRaw(char16_t delimiter)
{
    mScratch.Clear();
    for (;;) {
        if (!Available())
            ThrowNoDelimiter();
        const char16_t* units = mUnits;
        int32_t size = mSize;
        int32_t start = mPosition;
        mPosition = FindDelimiterOrLineEnd(units, mPosition, size, delimiter);
        bool found = mPosition < size && units[mPosition] == delimiter;
        // An empty scratch text means that no earlier line gave units, so the span can point into
        // the line. Otherwise the pieces are joined: ab, a line end, then cd before the delimiter
        // gives abcd, with nothing in place of the line end.
        if (found && mScratch.Size() == 0) {
            ++mPosition;
            return {units + start, mPosition - 1 - start};
        }
        mScratch.Append(units + start, mPosition - start);
        ++mPosition; // the delimiter, or the line end that is dropped
        if (found)
            return Scratch();
    }
}

YXmlSpan YXmlScanner::ReadWords(char16_t delimiter, bool required)
{
    mScratch.Clear();
    for (;;) {
        bool skipped = false;
        for (;;) {
            if (mPosition >= mSize) {
                // A line end counts as a blank.
                if (!Available()) {
                    if (required)
                        ThrowNoDelimiter();
                    // Blanks before the end of the input leave no trace here, whereas blanks
                    // before the delimiter become one space.
                    return Scratch();
                }
                skipped = true;
                continue;
            }
            if (!IsBlank(mUnits[mPosition]))
                break;
            ++mPosition;
            skipped = true;
        }
        const char16_t* units = mUnits;
        int32_t size = mSize;
        // Blanks at either side survive as a single space: up to '<', "a  <" gives "a " and "a<"
        // gives "a". Leading blanks are kept the same way by the push before the word.
        if (units[mPosition] == delimiter) {
            ++mPosition;
            if (skipped)
                mScratch.Push(Blank);
            return Scratch();
        }
        int32_t start = mPosition;
        while (mPosition < size && !IsBlank(units[mPosition]) && units[mPosition] != delimiter)
            ++mPosition;
        if (skipped || mScratch.Size() > 0)
            mScratch.Push(Blank);
        mScratch.Append(units + start, mPosition - start);
        if (mPosition < size && units[mPosition] == delimiter) {
            ++mPosition;
            return Scratch();
        }
    }
}

// Works on local positions and moves mPosition only after the whole form has matched, so each
// false return leaves the parser free to read the same units token by token. On false ampersand
// may already have been written, but name and value have not.
bool YXmlScanner::ReadQuotedAttribute(YXmlSpan& name, YXmlSpan& value, bool& ampersand)
{
    const char16_t* units = mUnits;
    const int32_t size = mSize;
    const int32_t start = mPosition;
    if (start >= size)
        return false;
    const int32_t nameEnd = SkipOrdinary(units, start, size);
    // '?' is an ordinary unit and would pass as a name, so it is refused when it stands alone;
    // "?x" is still accepted.
    if (nameEnd == start || (nameEnd - start == 1 && units[start] == u'?'))
        return false;
    // The line's last unit is its line end, a separator: both skips stop
    // before the size unless the form goes on past the line.
    auto skipSeparators = [&](int32_t at) {
        while (at < size && ClassOf(units[at]) == Separator)
            ++at;
        return at;
    };
    // Mostly written name="value": the separator skips only where it is not.
    int32_t at = nameEnd;
    if (at >= size || units[at] != u'=') {
        at = skipSeparators(at);
        if (at >= size || units[at] != u'=')
            return false;
    }
    ++at;
    if (at >= size || units[at] != u'"') {
        at = skipSeparators(at);
        if (at >= size || units[at] != u'"')
            return false;
    }
    const int32_t valueStart = at + 1;
    const int32_t close = FindQuoteOrLineEnd(units, valueStart, size, ampersand);
    // The search also stops at the line end, so a value that goes on in the next line is refused
    // here and left to ReadRaw, which can join lines.
    if (close >= size || units[close] != u'"')
        return false;
    // For id="7" at position 0, nameEnd is 2, the opening quote is at 3, valueStart is 4 and close
    // is 5. The value has length 1 and reading goes on at 6.
    name = {units + start, nameEnd - start};
    value = {units + valueStart, close - valueStart};
    mPosition = close + 1;
    return true;
}

// Unlike ReadWords it drops leading blanks and blanks before the end mark. The text is matched
// inside one word only, so a text that holds a blank would never be found and the call would end
// in the throw.
YXmlSpan YXmlScanner::ReadUntilText(const YString& text)
{
    mScratch.Clear();
    int32_t textLength = text.Length();
    for (;;) {
        for (;;) {
            if (!Available())
                ThrowNoDelimiter();
            if (!IsBlank(mUnits[mPosition]))
                break;
            ++mPosition;
        }
        const char16_t* units = mUnits;
        int32_t size = mSize;
        int32_t start = mPosition;
        // The word is scanned only up to the first match, so that a line of
        // many markups without blanks is read in linear time.
        int32_t found = -1;
        // A match is tried at each unit, so overlapping starts are handled: looking for --> in
        // ---> fails at 0, matches at 1 and keeps one '-' as content.
        for (; mPosition < size && !IsBlank(units[mPosition]); ++mPosition) {
            int32_t k = 0;
            while (k < textLength && mPosition + k < size && !IsBlank(units[mPosition + k]) &&
                   units[mPosition + k] == text.UnitAt(k))
                ++k;
            if (k == textLength) {
                found = mPosition - start;
                break;
            }
        }
        if (found < 0) {
            if (mScratch.Size() > 0)
                mScratch.Push(Blank);
            mScratch.Append(units + start, mPosition - start);
            continue;
        }
        // Units after the match stay unread. For "a b-->c" the second word starts at 2 and found
        // is 1, so the position becomes 6, the c, and the result is "a b". With found at 0 no
        // space is pushed, so "a -->" gives "a".
        mPosition = start + found + textLength;
        if (found >= 1) {
            if (mScratch.Size() > 0)
                mScratch.Push(Blank);
            mScratch.Append(units + start, found);
        }
        return Scratch();
    }
}
