#pragma once

#include "framework/core/YString.h"

#include <cstdint>
#include <type_traits>

// The blend mode of every drawing operation. Each drawing family of YBitmap
// exists once per mode 1..16 (a member template instantiated per mode), so no
// pixel loop switches on the mode; None and values above 16 draw nothing.
enum class YColorOp : int32_t
{
    None = 0,
    Alphablend = 1,
    Modulate = 2,
    Copy = 3,
    Overlay = 4,
    Color = 5,
    Invert = 6,
    Add = 7,
    Subtract = 8,
    Lighten = 9,
    Darken = 10,
    Difference = 11,
    IncContrast = 12,
    DecContrast = 13,
    LightenByContrast = 14,
    DarkenByContrast = 15,
    AddAndOverflow = 16,
};

constexpr int32_t YColorOpCount = 17;

// How an image covers an area (style documents name these).
enum class YBitmapFill : int32_t
{
    Stretch = 0,
    HPattern = 1,
    VPattern = 2,
    Pattern = 3,
};

// The text form of a mode ("Alphablend", ...); null for values outside 0..16.
const char* YColorOpName(YColorOp mode);
// Reads a mode name ignoring ASCII case; throws YException
// "Invalid YColorOp identifier to parse ({0})." for an unknown name.
YColorOp YParseColorOpName(const YString& name);

const char* YBitmapFillName(YBitmapFill fill);
// Throws "Invalid YBitmapFill identifier to parse ({0})." for an unknown name.
YBitmapFill YParseBitmapFillName(const YString& name);

// Calls body.template operator()<Mode>() for the member of the given mode and
// returns true; returns false without calling anything for None and for
// values outside 1..16. This is how a caller picks "member k of a family":
//   YDispatchColorOp(mode, [&]<YColorOp M>() { bitmap.FillRectClipped<M>(...); });
template <typename Body>
bool YDispatchColorOp(YColorOp mode, Body&& body)
{
    switch (mode) {
    case YColorOp::Alphablend: body.template operator()<YColorOp::Alphablend>(); return true;
    case YColorOp::Modulate: body.template operator()<YColorOp::Modulate>(); return true;
    case YColorOp::Copy: body.template operator()<YColorOp::Copy>(); return true;
    case YColorOp::Overlay: body.template operator()<YColorOp::Overlay>(); return true;
    case YColorOp::Color: body.template operator()<YColorOp::Color>(); return true;
    case YColorOp::Invert: body.template operator()<YColorOp::Invert>(); return true;
    case YColorOp::Add: body.template operator()<YColorOp::Add>(); return true;
    case YColorOp::Subtract: body.template operator()<YColorOp::Subtract>(); return true;
    case YColorOp::Lighten: body.template operator()<YColorOp::Lighten>(); return true;
    case YColorOp::Darken: body.template operator()<YColorOp::Darken>(); return true;
    case YColorOp::Difference: body.template operator()<YColorOp::Difference>(); return true;
    case YColorOp::IncContrast: body.template operator()<YColorOp::IncContrast>(); return true;
    case YColorOp::DecContrast: body.template operator()<YColorOp::DecContrast>(); return true;
    case YColorOp::LightenByContrast: body.template operator()<YColorOp::LightenByContrast>(); return true;
    case YColorOp::DarkenByContrast: body.template operator()<YColorOp::DarkenByContrast>(); return true;
    case YColorOp::AddAndOverflow: body.template operator()<YColorOp::AddAndOverflow>(); return true;
    default: return false;
    }
}

// Explicit instantiation of a family for every drawing mode; F is a macro
// taking the mode token, used in the .cpp file that defines the family.
#define Y_FOR_EACH_COLOR_OP(F) \
    F(YColorOp::Alphablend) F(YColorOp::Modulate) F(YColorOp::Copy) F(YColorOp::Overlay) \
    F(YColorOp::Color) F(YColorOp::Invert) F(YColorOp::Add) F(YColorOp::Subtract) \
    F(YColorOp::Lighten) F(YColorOp::Darken) F(YColorOp::Difference) F(YColorOp::IncContrast) \
    F(YColorOp::DecContrast) F(YColorOp::LightenByContrast) F(YColorOp::DarkenByContrast) \
    F(YColorOp::AddAndOverflow)
