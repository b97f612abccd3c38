/*
 * Builds a black gradient panel that shows the given title in a large font and docks itself in a
 * new top strip of the window, so a caller only has to construct it.
 */
#include "installer/interface/YSetupHeader.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/styles/YStyleTypes.h"

namespace {

// Single line, vertically centred, with the borders of the gradient.
constexpr uint32_t TitleFormat = 1 | 8 | 16;
constexpr int32_t TitleHeight = 48;

} // namespace

YSetupHeader::YSetupHeader(YControl& window, const YString& title)
    : YPanelGradientBlack(&window, YString("header"), YContent(title, TitleFormat), true)
{
    GetContentRef().Private().fontIndex = YStdFontLarge3;
    SetMinimalClientSize(0, TitleHeight);
    (new YLayoutTop(&window))->AppendControl(this);
}
