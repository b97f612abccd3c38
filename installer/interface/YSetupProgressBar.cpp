#include "installer/interface/YSetupProgressBar.h"

#include "framework/styles/YStyle.h"
#include "framework/widgets/YWidgetSupport.h"

YSetupProgressBar::YSetupProgressBar(YControl* parent, const YString& identifier)
    : YProgressBar(parent, identifier, 0, 100)
{
    if (YStyle* style = YWidgetStyleOf(*this)) {
        int32_t width = 0, height = 0;
        style->GetDefaultSize(*this, width, height);
        SetMinimalClientSize(0, height);
    }
}

void YSetupProgressBar::SetShare(int64_t value, int64_t maximum)
{
    if (maximum > 0)
        SetValue(100.0 * static_cast<double>(value) / static_cast<double>(maximum));
}
