#pragma once

#include "framework/core/YString.h"

#include <cstdint>

// Where the installation worker reports: the phase text, the per-file
// message and two bars. The caller owns what shows them (the processing
// page's controls, the uninstaller's bar); every operation may come from
// the worker's thread. The defaults show nothing.
class YInstallationProgress
{
public:
    virtual ~YInstallationProgress() = default;
    virtual void SetStatusText(const YString& text) {}
    virtual void SetFileText(const YString& text) {}
    // Bars run from 0 to maximum.
    virtual void SetFileProgress(int64_t value, int64_t maximum) {}
    virtual void SetTotalProgress(int64_t value, int64_t maximum) {}
};
