#pragma once

#include "framework/core/YString.h"
#include "framework/io/YXmlLineSource.h"

#include <array>
#include <cstdint>

// Units of a token: they point into the scanner's current line or its
// scratch text and stay valid until the scanner's next call.
struct YXmlSpan
{
    const char16_t* units = nullptr;
    int32_t length = 0;

    YString ToString() const { return YString::YStringWide(units, length); }
};

// The markup parser's tokens over the lines of a document, cut exactly as
// YTextTokenReader cuts them with the parser's classes (codes 0-32 separate,
// < > " / ! = are tokens of their own, a line end separates), without a
// string per token. Each line is held with a line feed at its end, the
// one place a line feed can be, which stands for the line end.
class YXmlScanner
{
public:
    explicit YXmlScanner(YXmlLineSource& source) : mSource(source) {}
    YXmlScanner(const YXmlScanner&) = delete;
    YXmlScanner& operator=(const YXmlScanner&) = delete;

    // The next token; empty at the end.
    YXmlSpan ReadToken()
    {
        for (;;) {
            if (mPosition >= mSize && !LoadLine())
                return {};
            uint8_t kind = ClassOf(mUnits[mPosition]);
            if (kind == Ordinary)
                return ReadWord();
            if (kind == SingleToken)
                return {mUnits + mPosition++, 1};
            ++mPosition;
        }
    }
    // The next single-character token (consumed) after separators, or 0
    // when a word follows (nothing consumed) or the input ended.
    char16_t PeekTokenChar()
    {
        for (;;) {
            if (mPosition >= mSize && !LoadLine())
                return 0;
            char16_t c = mUnits[mPosition];
            uint8_t kind = ClassOf(c);
            if (kind == Ordinary)
                return 0;
            ++mPosition;
            if (kind == SingleToken)
                return c;
        }
    }
    // The next character above 32, consumed; 0 at the end.
    char16_t NextNonBlank();
    // Word mode (blank runs and line ends become single spaces) up to the
    // delimiter, which is consumed; what there is at the end.
    YXmlSpan ReadUntil(char16_t delimiter) { return ReadWords(delimiter, false); }
    // As ReadUntil; in raw mode every character, line ends dropped. Running
    // out of input throws "Invalid file contents. No ending delimiter
    // found." (256).
    YXmlSpan ReadUntilRequired(char16_t delimiter, bool wordMode)
    {
        return wordMode ? ReadWords(delimiter, true) : ReadRaw(delimiter);
    }
    // Words up to the text, which is consumed; running out throws as above.
    YXmlSpan ReadUntilText(const YString& text);
    // At a word: an attribute written name="value" within the current line
    // (blanks allowed around the "="), read as ReadToken, PeekTokenChar
    // twice and ReadUntilRequired(u'"', false) read it, without the scratch
    // text; ampersand tells whether the value holds an '&'. False, with
    // nothing consumed, for any other form or a name "?".
    bool ReadQuotedAttribute(YXmlSpan& name, YXmlSpan& value, bool& ampersand);

    bool IsAtEnd() const { return mEnd; }
    // Index of the first unit equal to unit, -1 if none.
    static int32_t Find(const char16_t* units, int32_t count, char16_t unit);
    YXmlLineSource* GetSource() const { return &mSource; }

private:
    enum Class : uint8_t
    {
        Ordinary = 0,
        Separator = 1,
        SingleToken = 2,
    };
    static const std::array<uint8_t, 256> Classes;
    static uint8_t ClassOf(char16_t c) { return c < 256 ? Classes[c] : static_cast<uint8_t>(Ordinary); }

    // Makes a unit available at the position, loading lines; false at the
    // end (end flag set).
    bool Available() { return mPosition < mSize || LoadLine(); }
    // Loads lines until one has units; false at the end (end flag set).
    bool LoadLine();
    // The word at the position, and the one separator after it.
    YXmlSpan ReadWord();
    // Defined (inline) where the scanner's own steps use it.
    static inline int32_t SkipOrdinary(const char16_t* units, int32_t start, int32_t size);
    YXmlSpan ReadWords(char16_t delimiter, bool required);
    YXmlSpan ReadRaw(char16_t delimiter);
    [[noreturn]] void ThrowNoDelimiter();
    YXmlSpan Scratch() const { return {mScratch.Data(), mScratch.Size()}; }

    YXmlLineSource& mSource;
    YXmlUnitBuffer mLine;
    YXmlUnitBuffer mScratch;
    // The current line's units.
    const char16_t* mUnits = nullptr;
    int32_t mSize = 0;
    int32_t mPosition = 0;
    bool mEnd = false;
};
