/*
 * Builds the exceptions for the streams, with an empty context string. Translation comes before
 * filling, so the lookup sees the literal with its placeholder.
 */
#include "framework/io/YIOSupport.h"

#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YTranslate.h"

void YIOSupport::ThrowFormatted(const char* message, const YString& argument, uint32_t code)
{
    YFormat format(YTranslate(message));
    format.ArgString(argument);
    throw YException(YString(), format.GetString(), code);
}

void YIOSupport::ThrowJoined(const char* prefix, const char* message, uint32_t code)
{
    throw YException(YString(), YTranslate(prefix) + YTranslate(message), code);
}

void YIOSupport::ThrowFormattedUntranslated(const char* message, const YString& argument, uint32_t code)
{
    // The braces matter: with parentheses this line would declare a function instead of an object.
    YFormat format{YString(message)};
    format.ArgString(argument);
    throw YException(YString(), format.GetString(), code);
}
