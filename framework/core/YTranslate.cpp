/*
 * Hands text and context to the installed dictionary, or returns the text unchanged.
 */
#include "framework/core/YTranslate.h"

#include "framework/core/YTextDictionary.h"

YString YTranslate(const YString& text, const YString& context)
{
    if (const YTextDictionary* dictionary = YInstalledTextDictionary())
        return dictionary->Lookup(text, context);
    return text;
}
