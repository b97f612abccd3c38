#pragma once

#include "framework/core/YString.h"
#include "framework/widgets/YContent.h"

class YControl;

// The message windows that the setup program's own windows show over
// themselves: the stock information, error and yes/no windows by default;
// tests record them instead.
class YSetupMessages
{
public:
    virtual ~YSetupMessages() = default;
    virtual void ShowInformation(YControl* owner, const YContent& message);
    virtual void ShowError(YControl* owner, const YString& message);
    // True for "Yes".
    virtual bool AskYesNo(YControl* owner, const YString& question);

    // The stock windows.
    static YSetupMessages& Stock();
    // Rich text (STML) content.
    static YContent RichText(const YString& markup);
};
