/*
 * Translates the fixed message before the name is appended, so the translation lookup sees
 * constant text.
 */
#include "installer/YRegistryKey.h"

#include "framework/core/YException.h"
#include "framework/core/YTranslate.h"

void YRegistryKey::Fail(const char* message, const YString& name)
{
    YString text = YTranslate(message);
    text.Append(name);
    text.AppendLiteral(".");
    throw YException(YString(), text, YException::General);
}
