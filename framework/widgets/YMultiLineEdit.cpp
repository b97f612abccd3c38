/*
 * Switches a plain edit to multi-line and changes only its vertical layout ratio.
 */
#include "framework/widgets/YMultiLineEdit.h"

YMultiLineEdit::YMultiLineEdit(YControl* parent, const YString& identifier, const YString& text)
    : YEdit(parent, identifier, text)
{
    SetMultiLine(true);
    SetLayoutRatio(GetLayoutRatioX(), DefaultLayoutRatio);
}
