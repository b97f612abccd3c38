/*
 * Saves or loads a colour array as numbered attributes; when loading, HasAttribute must directly
 * precede GetCachedAttribute, which is given no key.
 */
#include "framework/dsp/YValueToColor.h"

#include "framework/io/YXmlItem.h"

void YSerializeColorMap(YColor* colours, int32_t count, YXmlItem& item, bool store)
{
    for (int32_t i = 0; i < count; ++i) {
        const YString key = YString("Color") + YString::FromInt64(i);
        if (store)
            item.SetAttribute(key, colours[i].ToText());
        else if (item.HasAttribute(key))
            colours[i] = YColor::ParseHex(item.GetCachedAttribute());
    }
}
