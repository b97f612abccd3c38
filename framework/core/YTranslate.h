#pragma once

#include "framework/core/YString.h"

// The user-interface translation lookup. Every translated message passes
// through it with an empty context before its placeholders are filled.
// While no text dictionary is installed the result is the text itself
// (sharing its storage). It never fails.
YString YTranslate(const YString& text, const YString& context = YString());

// The same for a literal, with the empty context.
inline YString YTranslate(const char* text)
{
    return YTranslate(YString(text));
}
