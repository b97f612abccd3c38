#pragma once

#include "framework/widgets/YEdit.h"

// The edit in multi-line mode, stretched by layouts in both directions.
class YMultiLineEdit : public YEdit
{
public:
    YMultiLineEdit(YControl* parent, const YString& identifier, const YString& text = YString());
};
