#pragma once

#include "framework/widgets/YScroller.h"

class YContent;
class YStatic;

// A scroller that shows a long rich text: a wrapping static in the
// container, only the vertical bar, and with automatic size a box with the
// proportions of half the screen.
class YViewer : public YScroller
{
public:
    YViewer(YControl* parent, const YString& identifier, const YContent& content, bool automaticSize);

    YStatic* GetStatic() const { return text; }

private:
    void SizeToScreen();

    YStatic* text = nullptr;
};
