#pragma once

#include "framework/core/YList.h"
#include "framework/core/YString.h"
#include "framework/core/YStringList.h"

// A file filter: a caption and the sorted bare extensions it admits ("htm");
// an empty list admits every file.
struct YNamedStringList
{
    YString name;
    YStringList list;
};

using YFileFilters = YList<YNamedStringList, 2>;

// The extensions of every filter together.
int32_t YCountFilterPatterns(const YFileFilters* filters);

// The name with "." and the single pattern of the filters appended, when
// they hold exactly one pattern and the name does not already end with it
// (accents and ASCII case ignored); otherwise the name as it is.
YString YAddFilterExtension(const YString& name, const YFileFilters* filters);
