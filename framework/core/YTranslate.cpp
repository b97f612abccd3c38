#include "framework/core/YTranslate.h"

YString YTranslate(const YString& text, const YString& context)
{
    return text;
}
