/*
 * Scans text for tokens and delimited passages with one position in one current line. The reading
 * methods share that position, so they can be mixed freely and each goes on where the last one
 * stopped. When the line is used up, Available fetches the next through HasMore, until the source
 * ends or, over a fixed text, at once. Two notions of a gap exist side by side: ReadToken and
 * PeekTokenChar follow the class table, while NextNonBlank and the word-wise reads test for codes
 * up to 32.
 */
#include "framework/io/YTextTokenReader.h"

#include "framework/core/YException.h"
#include "framework/io/YIOSupport.h"
#include "framework/io/YStreamReader.h"

#include <cstring>

namespace {

constexpr char16_t Blank = u' ';

bool IsBlank(char16_t c)
{
    return c <= Blank;
}

} // namespace

// The class table starts out all ordinary, so until SetClasses is called ReadToken returns a whole
// line, blanks included, as one word.
YTextTokenReader::YTextTokenReader(const YString& text)
{
    SetLine(text);
}

YTextTokenReader::YTextTokenReader(YStreamReader& source) : mSource(&source) {}

// The copy comes first because mUnits is taken from mLine itself; it has to be fetched again
// whenever mLine changes.
void YTextTokenReader::SetLine(const YString& line)
{
    mLine = line;
    mUnits = mLine.Units();
    mLength = mLine.Length();
    mPosition = 0;
}

// Later steps override earlier ones: a character named in both lists, or a code up to 32 named as
// a single token, ends up as a single token. The cast to uint8_t keeps characters above 127 from
// becoming negative indexes.
void YTextTokenReader::SetClasses(const char* separators, const char* singleTokens)
{
    std::memset(mClasses, Ordinary, sizeof mClasses);
    for (int i = 0; i <= 32; ++i)
        mClasses[i] = Separator;
    for (const char* c = separators; c && *c; ++c)
        mClasses[static_cast<uint8_t>(*c)] = Separator;
    for (const char* c = singleTokens; c && *c; ++c)
        mClasses[static_cast<uint8_t>(*c)] = SingleToken;
}

// Loads at most one line, and true may mean that this line is empty; use Available where a
// character is needed. Once the end is flagged the source is not asked again.
bool YTextTokenReader::HasMore()
{
    if (mPosition < mLength)
        return true;
    if (mSource && !mEnd) {
        YString line;
        if (mSource->ReadLine(line)) {
            // The check comes before SetLine, so a line that is too long does not replace the
            // current one.
            if (mMaxLineLength > 0 && line.Length() > mMaxLineLength)
                YIOSupport::ThrowJoined("Invalid file contents. ", "Line too long.", YException::DataError);
            SetLine(line);
            return true;
        }
    }
    mEnd = true;
    return false;
}

// The loop passes over empty lines, for which HasMore returns true without giving a character.
bool YTextTokenReader::Available()
{
    while (mPosition >= mLength) {
        if (!HasMore())
            return false;
    }
    return true;
}

// With '=' as a single token, "a = b" gives "a", "=" and "b". A word holds at least one character,
// so an empty result means the end of the input.
YString YTextTokenReader::ReadToken()
{
    if (!HasMore())
        return YString();
    for (;;) {
        if (!Available())
            return YString();
        char16_t c = At(mPosition);
        uint8_t kind = ClassOf(c);
        if (kind == Separator) {
            ++mPosition;
            continue;
        }
        if (kind == SingleToken) {
            ++mPosition;
            return YString::FromChar(c);
        }
        break;
    }
    int32_t start = mPosition;
    while (mPosition < mLength && ClassOf(At(mPosition)) == Ordinary)
        ++mPosition;
    YString word = mLine.Mid(start, mPosition - start);
    // One separator behind the word is consumed with it, so a raw read that follows starts after
    // it. A single token stays for the next call.
    if (mPosition < mLength && ClassOf(At(mPosition)) == Separator)
        ++mPosition;
    return word;
}

// Separators passed on the way stay consumed even when the result is 0; only the word is left for
// ReadToken.
char16_t YTextTokenReader::PeekTokenChar()
{
    for (;;) {
        if (!Available())
            return 0;
        char16_t c = At(mPosition);
        uint8_t kind = ClassOf(c);
        if (kind == Separator) {
            ++mPosition;
            continue;
        }
        if (kind == SingleToken) {
            ++mPosition;
            return c;
        }
        return 0;
    }
}

char16_t YTextTokenReader::NextNonBlank()
{
    for (;;) {
        if (!Available())
            return 0;
        char16_t c = At(mPosition++);
        if (!IsBlank(c))
            return c;
    }
}

void YTextTokenReader::ThrowNoDelimiter()
{
    mEnd = true;
    YIOSupport::ThrowJoined("Invalid file contents. ", "No ending delimiter found.", YException::DataError);
}

YString YTextTokenReader::ReadUntil(char16_t delimiter)
{
    return ReadUntilInternal(delimiter, true, false);
}

YString YTextTokenReader::ReadUntilRequired(char16_t delimiter, bool wordMode)
{
    return ReadUntilInternal(delimiter, wordMode, true);
}

YString YTextTokenReader::ReadUntilInternal(char16_t delimiter, bool wordMode, bool required)
{
    YString result;
    // Raw mode joins the pieces of successive lines directly: "ab" and then "cd>" give "abcd" for
    // the delimiter '>'.
    if (!wordMode) {
        for (;;) {
            if (!Available()) {
                if (required)
                    ThrowNoDelimiter();
                return result;
            }
            int32_t start = mPosition;
            while (mPosition < mLength && At(mPosition) != delimiter)
                ++mPosition;
            if (mPosition > start)
                result.Append(mLine.Mid(start, mPosition - start));
            if (mPosition < mLength) {
                ++mPosition;
                return result;
            }
        }
    }
    // The flag skipped records whether blanks or a line end came before the next word or the
    // delimiter, and the whole gap becomes one space. Gaps at both ends count too: "  a   b >"
    // read up to '>' gives " a b ".
    for (;;) {
        bool skipped = false;
        for (;;) {
            if (mPosition >= mLength) {
                // A line end counts as a blank.
                if (!Available()) {
                    if (required)
                        ThrowNoDelimiter();
                    // A gap that runs into the end of the input adds nothing: "a b  " gives "a b".
                    return result;
                }
                skipped = true;
                continue;
            }
            if (!IsBlank(At(mPosition)))
                break;
            ++mPosition;
            skipped = true;
        }
        char16_t c = At(mPosition);
        if (c == delimiter) {
            ++mPosition;
            if (skipped)
                result.AppendUnits(&Blank, 1);
            return result;
        }
        int32_t start = mPosition;
        while (mPosition < mLength && !IsBlank(At(mPosition)) && At(mPosition) != delimiter)
            ++mPosition;
        if (skipped || !result.IsEmpty())
            result.AppendUnits(&Blank, 1);
        result.Append(mLine.Mid(start, mPosition - start));
        if (mPosition < mLength && At(mPosition) == delimiter) {
            ++mPosition;
            return result;
        }
    }
}

// Unlike word mode this leaves no space at either end: "a  b-->c" read up to "-->" gives "a b" and
// stops at 'c'. The comparison ends at blanks and line ends, so a text that contains a blank is
// not found.
YString YTextTokenReader::ReadUntilText(const YString& text)
{
    YString result;
    for (;;) {
        for (;;) {
            if (!Available())
                ThrowNoDelimiter();
            if (!IsBlank(At(mPosition)))
                break;
            ++mPosition;
        }
        int32_t start = mPosition;
        // The word is scanned only up to the first match, so that a line of
        // many markups without blanks is read in linear time.
        int32_t found = -1;
        int32_t textLength = text.Length();
        // The comparison starts afresh at each character, so an overlapping start is not missed:
        // in "--->" the text "-->" fails at 0 and matches at 1, which leaves "-" as the word.
        for (; mPosition < mLength && !IsBlank(At(mPosition)); ++mPosition) {
            int32_t k = 0;
            while (k < textLength && mPosition + k < mLength && !IsBlank(At(mPosition + k)) &&
                   At(mPosition + k) == text.UnitAt(k))
                ++k;
            if (k == textLength) {
                found = mPosition - start;
                break;
            }
        }
        if (found < 0) {
            if (!result.IsEmpty())
                result.AppendUnits(&Blank, 1);
            result.Append(mLine.Mid(start, mPosition - start));
            continue;
        }
        mPosition = start + found + textLength;
        // With found at 0 the text opens the word, so there is nothing to add and no space is put
        // behind the previous word.
        if (found >= 1) {
            if (!result.IsEmpty())
                result.AppendUnits(&Blank, 1);
            result.Append(mLine.Mid(start, found));
        }
        return result;
    }
}
