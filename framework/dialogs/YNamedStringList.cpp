/*
 * Counts the patterns across a set of filters and, when there is exactly one, completes a file
 * name with it as the extension.
 */
#include "framework/dialogs/YNamedStringList.h"

int32_t YCountFilterPatterns(const YFileFilters* filters)
{
    int32_t count = 0;
    if (filters != nullptr)
        for (const YNamedStringList* filter : *filters)
            count += filter->list.Count();
    return count;
}

YString YAddFilterExtension(const YString& name, const YFileFilters* filters)
{
    if (YCountFilterPatterns(filters) != 1)
        return name;
    for (const YNamedStringList* filter : *filters)
    {
        if (filter->list.IsEmpty())
            continue;
        const YString& pattern = filter->list[0];
        if (pattern.IsEmpty())
            return name;
        // Where the dot must stand: "a.mid" with "mid" gives 5 - 3 - 1 = 1. Names too short give a
        // negative value, and ".mid" gives 0; both fail the test before UnitAt and get the
        // extension appended.
        const int32_t dot = name.Length() - pattern.Length() - 1;
        if (dot > 0 && name.UnitAt(dot) == u'.' && YString::CompareRegion(name, dot + 1, pattern, 0) == 0)
            return name;
        YString result = name;
        result.AppendLiteral(".");
        result.Append(pattern);
        return result;
    }
    return name;
}
