/*
 * Sets up a bar from 0 to 100 at the style's default height and moves it in whole per cents,
 * leaving out steps that would not change it.
 */
#include "installer/interface/YSetupProgressBar.h"

#include "framework/styles/YStyle.h"
#include "framework/widgets/YWidgetSupport.h"

#include <cmath>

YSetupProgressBar::YSetupProgressBar(YControl* parent, const YString& identifier)
    : YProgressBar(parent, identifier, 0, 100)
{
    if (YStyle* style = YWidgetStyleOf(*this)) {
        int32_t width = 0, height = 0;
        style->GetDefaultSize(*this, width, height);
        SetMinimalClientSize(0, height);
    }
}

bool YSetupProgressBar::SetShare(int64_t value, int64_t maximum)
{
    if (maximum <= 0)
        return false;
    const double percent = std::floor(100.0 * static_cast<double>(value) / static_cast<double>(maximum));
    // GetValue() is taken as a fraction here, hence the factor of 100. With the bar at 49, 995 of
    // 2000 floors to 49 and is dropped, while 1000 of 2000 gives 50 and moves it.
    if (std::abs(100.0 * GetValue() - percent) < 0.5)
        return false;
    SetValue(percent);
    return true;
}
