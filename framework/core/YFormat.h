#pragma once

#include "framework/core/YString.h"

#include <cstdint>

// Pattern syntax, shared by YFormat and YFormatScanner:
//   literal characters stand for themselves; "{{" is one "{"; outside a
//   placeholder "}" is dropped and the next character taken literally, so
//   "}}" is one "}".
//   "{" index placeholder "}" is a placeholder. The index is a signed decimal read
//   from at most 3 characters (no digit: 0); valid indices are 0 to 31.
//   Spec characters: ' ' pad with spaces and read a width (at most 2
//   digits); '0' pad with zeros and read a width; '.' read a precision (at
//   most 2 digits); '+' plus sign on positive numbers; 'x' hexadecimal;
//   anything else is ignored (":" and ";" serve as separators).
// A pattern that ends inside a placeholder throws "Formatting string ends in
// an argument specification.", code 0.
//
// Placeholders with an index outside 0 to 31 are ignored, as are arguments
// fed beyond the 32nd or for an index without a placeholder.

// Formatting engine: the pattern is compiled once into its literal text plus
// up to 32 argument slots, then the arguments are fed in index order, each
// inserted at its placeholder. Copies of a handle share one record.
// A formatter belongs to the thread that made it.
class YFormat
{
public:
    static constexpr int MaxArguments = 32;

    explicit YFormat(const YString& pattern);
    YFormat(const YFormat& other) noexcept;
    YFormat& operator=(const YFormat& other) noexcept;
    ~YFormat();

    // Feeders fill the current index and move on to the next.
    // The string's text as it is; the slot's flags, width and pad are not used.
    YFormat& ArgString(const YString& text);
    // Zero-terminated 8-bit text, widened.
    YFormat& ArgText(const char* text);
    // Integers by the slot's base, width, pad and plus flag. Narrower
    // integers are fed sign- or zero-extended.
    YFormat& ArgInt64(int64_t value);
    YFormat& ArgUInt64(uint64_t value);
    // Fixed-point text with the slot's precision (4 by default).
    YFormat& ArgDouble(double value);

    // The output text so far (shares its storage).
    YString GetString() const;

    // Drops this handle's reference; the record is freed with the last one.
    // A released handle feeds nothing and gives an empty text.
    void Release() noexcept;

private:
    struct Record;
    void Compile(const YString& pattern);
    void Insert(const YString& text);

    Record* mRecord;
};

// The reverse of YFormat: matches an input against a pattern of the same
// syntax and captures the text at each placeholder, to be read in index
// order. Readers never fail: a destination that no read fills keeps its
// value, so callers preset defaults.
class YFormatScanner
{
public:
    YFormatScanner(const YString& pattern, const YString& input);
    YFormatScanner(const YFormatScanner& other) noexcept;
    YFormatScanner& operator=(const YFormatScanner& other) noexcept;
    ~YFormatScanner();

    // Reads the next capture as an integer (base 16 for a hexadecimal
    // placeholder). A capture without a number stores 0 and goes on.
    YFormatScanner& ArgInt64(int64_t& destination);
    // As ArgInt64, cut to the destination's width; a capture without a
    // number stores 0 and stops every later read.
    YFormatScanner& ArgInt(int32_t& destination);
    YFormatScanner& ArgShort(int16_t& destination);
    YFormatScanner& ArgByte(uint8_t& destination);
    // Reads the next capture as a real number (0 when none starts it).
    YFormatScanner& ArgDouble(double& destination);

    void Release() noexcept;

private:
    struct Record;
    void Scan(const YString& pattern);
    bool ReadInteger(int64_t& value);

    Record* mRecord;
};
