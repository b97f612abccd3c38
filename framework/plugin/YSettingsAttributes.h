#pragma once

#include <cstdint>

class YXmlItem;

// Settings attributes that a stored element leaves out while they hold their
// default: loading a missing one gives the default back.
namespace YSettingsAttributes {

// The attribute as a real; the default when it is missing or reads as NaN.
double LoadReal(YXmlItem& item, const char* key, double defaultValue);
// The same clamped into 0..1, for normalised values.
double LoadFraction(YXmlItem& item, const char* key, double defaultValue);
// The attribute as an integer; the default when it is missing.
int64_t LoadInteger(YXmlItem& item, const char* key, int64_t defaultValue);
// Writes the value, or removes the attribute when the value is within 1e-50 of the default.
void StoreReal(YXmlItem& item, const char* key, double value, double defaultValue);
// Writes the value, or removes the attribute when it equals the default.
void StoreInteger(YXmlItem& item, const char* key, int64_t value, int64_t defaultValue);

} // namespace YSettingsAttributes
