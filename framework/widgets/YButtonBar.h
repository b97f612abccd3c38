#pragma once

class YButton;
class YControl;
class YLayoutBottom;

// A standard button bar at the bottom of a window: its layout and button,
// both owned by the window.
struct YButtonBar
{
    YLayoutBottom* layout = nullptr;
    YButton* button = nullptr;

    // A row (AddRow) with the default "Close" button "closebutton" (modal
    // value cancel) at the right, so that Enter anywhere that does not take
    // it closes.
    static YButtonBar AddCloseButton(YControl& window);
    // A bottom layout put first in the window's layouts (the bar spans the
    // whole bottom edge) with the icon buttons "buttonok" (modal value ok)
    // and "buttoncancel" (cancel); both are default buttons unless
    // noDefault, OK first, so Enter clicks OK. Answers the bar with the OK
    // button.
    static YButtonBar AddOkCancelIcons(YControl& window, bool noDefault);

    // A bottom layout for a row of buttons at the right edge: a spacer
    // first takes the width the buttons leave.
    static YLayoutBottom* AddRow(YControl& window);
    // Adds a button to such a row: it keeps at least the style's default
    // button size, with 8 px after it (to the next one or the edge) and
    // 6 px above and below.
    static void AddToRow(YLayoutBottom& row, YButton& button);
};
