/*
 * Reads optional integer attributes into layout values, leaving a value as it was when its
 * attribute is absent.
 */
#include "framework/controls/YLayoutSupport.h"

#include "framework/controls/YControl.h"
#include "framework/core/YStringUtilities.h"
#include "framework/io/YXmlItem.h"

void YLayoutSupport::ReadInt(YXmlItem& item, const char* name, int32_t& value)
{
    // GetCachedAttribute takes no name, so it depends on the HasAttribute call just before it.
    if (item.HasAttribute(YString(name)))
        value = static_cast<int32_t>(YString::ToInt64(item.GetCachedAttribute()));
}

void YLayoutSupport::ReadExtent(YXmlItem& item, const char* name, int32_t& value)
{
    if (item.HasAttribute(YString(name)))
        value = YControl::DescribedExtent(YString::ToInt64(item.GetCachedAttribute()));
}

void YLayoutSupport::ReadSpace(YControl* control, YXmlItem& item)
{
    if (control == nullptr)
        return;
    // Starting from the current value makes an absent "space" write back the same number.
    int32_t space = control->GetLayoutCellData();
    ReadExtent(item, "space", space);
    control->SetLayoutCellData(space);
}
