#pragma once

#include <cstdint>

// Character filters: each decides, one UTF-16 unit at a time, whether a
// character may enter a text (edit controls, YString::FilterChars). Only
// the ASCII characters listed count as letters, digits or signs, and signs
// are admitted anywhere: a filter judges characters, not number syntax.
// The filters are stateless constants, usable from any thread.
//
// Kind codes: bit 0 ASCII letters, bit 1 digits, bit 2 the point (for
// AlphaFilter also space and minus), bit 3 hexadecimal letters only, bit 4
// characters outside these classes.
namespace YCharFilter {

class Interface
{
public:
    virtual bool Accept(char16_t unit) const = 0;
    // Stores the filter's kind code in place and returns place.
    virtual uint8_t* GetKind(uint8_t* place) const = 0;

protected:
    ~Interface() = default;
};

// Every unit (23).
class AllFilter final : public Interface
{
public:
    bool Accept(char16_t unit) const override;
    uint8_t* GetKind(uint8_t* place) const override;
    static const AllFilter Instance;
};

// A-Z, a-z (1).
class LettersFilter final : public Interface
{
public:
    bool Accept(char16_t unit) const override;
    uint8_t* GetKind(uint8_t* place) const override;
    static const LettersFilter Instance;
};

// A-Z, a-z, 0-9 (3).
class AlphaStrictFilter final : public Interface
{
public:
    bool Accept(char16_t unit) const override;
    uint8_t* GetKind(uint8_t* place) const override;
    static const AlphaStrictFilter Instance;
};

// A-Z, a-z, 0-9, space, "-", "." (7).
class AlphaFilter final : public Interface
{
public:
    bool Accept(char16_t unit) const override;
    uint8_t* GetKind(uint8_t* place) const override;
    static const AlphaFilter Instance;
};

// 0-9, "-" (2).
class IntegerFilter final : public Interface
{
public:
    bool Accept(char16_t unit) const override;
    uint8_t* GetKind(uint8_t* place) const override;
    static const IntegerFilter Instance;
};

// 0-9, "-", "." (6).
class FloatFilter final : public Interface
{
public:
    bool Accept(char16_t unit) const override;
    uint8_t* GetKind(uint8_t* place) const override;
    static const FloatFilter Instance;
};

// 0-9, A-F, a-f (10).
class IntegerHexaFilter final : public Interface
{
public:
    bool Accept(char16_t unit) const override;
    uint8_t* GetKind(uint8_t* place) const override;
    static const IntegerHexaFilter Instance;
};

} // namespace YCharFilter
