#pragma once

#include "framework/core/YString.h"

#include <cstdint>

// Raising helpers shared by the streams, the XML code and the network client.
namespace YIOSupport {

// Translates the literal, fills "{0}" with argument, raises with an empty context.
[[noreturn]] void ThrowFormatted(const char* message, const YString& argument, uint32_t code);
// Raises the translations of two literals joined (the "Invalid file contents. " form).
[[noreturn]] void ThrowJoined(const char* prefix, const char* message, uint32_t code);
// Raises the literal untranslated with "{0}" filled.
[[noreturn]] void ThrowFormattedUntranslated(const char* message, const YString& argument, uint32_t code);

} // namespace YIOSupport
