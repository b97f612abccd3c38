#pragma once

#include "framework/core/YString.h"

#include <cstdint>

class YStreamReader;

// Cuts text into tokens, line by line from a stream reader or over one
// fixed text. A 256-entry table classifies characters: 0 ordinary (words),
// 1 separator (skipped), 2 single-character token. Characters above 255 are
// ordinary. A line end always separates tokens.
class YTextTokenReader
{
public:
    enum Class : uint8_t
    {
        Ordinary = 0,
        Separator = 1,
        SingleToken = 2,
    };

    explicit YTextTokenReader(const YString& text);
    explicit YTextTokenReader(YStreamReader& source);

    // Codes 0-32 and the separators become 1, the single tokens 2.
    void SetClasses(const char* separators, const char* singleTokens);

    bool HasMore();
    // The next token; empty at the end.
    YString ReadToken();
    // The next single-character token (consumed) after separators, or 0
    // when a word follows (nothing consumed) or the input ended.
    char16_t PeekTokenChar();
    // The next character above 32, consumed; 0 at the end.
    char16_t NextNonBlank();
    // ReadUntilRequired in word mode, returning what it has at the end.
    YString ReadUntil(char16_t delimiter);
    // Word mode: blank runs and line ends become single spaces. Raw mode:
    // every character, line ends dropped. The delimiter is consumed. Running
    // out of input throws "Invalid file contents. No ending delimiter
    // found." (256).
    YString ReadUntilRequired(char16_t delimiter, bool wordMode);
    // Words up to the text, which is consumed.
    YString ReadUntilText(const YString& text);

    bool IsAtEnd() const { return mEnd; }
    // The stream reader, null over a fixed text.
    YStreamReader* GetSource() const { return mSource; }

    // A bound on one line's length (0: none); a longer line throws
    // "Invalid file contents. " + "Line too long." (256).
    void SetMaxLineLength(int32_t units) { mMaxLineLength = units; }

private:
    uint8_t ClassOf(char16_t c) const { return c < 256 ? mClasses[c] : static_cast<uint8_t>(Ordinary); }
    // Makes a character available at the position, loading lines; false at
    // the end (end flag set).
    bool Available();
    YString ReadUntilInternal(char16_t delimiter, bool wordMode, bool required);
    [[noreturn]] void ThrowNoDelimiter();

    YStreamReader* mSource = nullptr;
    uint8_t mClasses[256] = {};
    YString mLine;
    const char16_t* mUnits = nullptr;
    int32_t mPosition = 0;
    int32_t mLength = 0;
    bool mEnd = false;
    int32_t mMaxLineLength = 0;

    void SetLine(const YString& line);
    char16_t At(int32_t index) const { return mUnits ? mUnits[index] : mLine.UnitAt(index); }
};
