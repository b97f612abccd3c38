#pragma once

#include "framework/core/YString.h"

#include <cstdint>

class YValue;
class YXmlItem;

// Builds one kind of value for XML descriptions: a self-contained value with
// the kind's construction defaults, then the element's definition.
class YValueCreator
{
public:
    explicit YValueCreator(const char* kindName) : mKindName(kindName) {}
    virtual ~YValueCreator() = default;

    // A new value (the caller owns it) defined by the element.
    virtual YValue* Create(YXmlItem& definition) const = 0;
    const YString& KindName() const { return mKindName; }

private:
    YString mKindName;
};

// The creators in their registration order ("int", "int32", "int64", ...).
int32_t YValueCreatorCount();
const YValueCreator& YValueCreatorAt(int32_t index);
// The creator of a kind name (case and accents ignored), null when none.
const YValueCreator* YFindValueCreator(const YString& kindName);
// The value the element's required "type" names, or null for an unknown
// kind; an element without "type" throws "Could not find required
// attribute (type)."
YValue* YCreateValue(YXmlItem& definition);
