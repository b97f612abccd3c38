#pragma once

#include "framework/core/YFormat.h"
#include "framework/core/YString.h"

// A message pattern with its one argument ("{0}").
inline YString YSetupFormatted(const YString& pattern, const YString& argument)
{
    YFormat format(pattern);
    format.ArgString(argument);
    return format.GetString();
}
