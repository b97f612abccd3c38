/*
 * Builds a page with a splitter, a colour field and its neighbours, either as a captioned window
 * or inside a panel. Build adds the caption, its pin button and the caption height, then calls
 * Fill, which makes the controls common to both uses. The colour field has a fixed pixel size
 * while the rest follows the style's scale, so positions next to it mix scaled and unscaled
 * lengths. Some controls refer directly to members of the page, which must therefore outlive them.
 */
#include "tools/widgetshot/PanesPage.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YPanel.h"
#include "framework/controls/YWindow.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YButtonWithInfo.h"
#include "framework/widgets/YColorButton.h"
#include "framework/widgets/YColorEditorField.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YSplitter.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YVector2DEditor.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tools/widgetshot/PagePlacing.h"
#include "framework/widgets/YZoomer.h"

namespace
{
constexpr int32_t IconOk = 29;
constexpr int32_t IconUp = 2;

// Makes a panel whose client control is a wrapped text named after it, such as "leftText" in
// "left". The caller still has to assign the pane to a cell of the splitter.
YControl* Pane(YControl* splitter, const char* name, const char* text)
{
    auto* pane = new YPanel(splitter, YString(name));
    auto* label = new YStaticMultiLine(pane, YString(name) + YString("Text"), YString(text));
    pane->SetClientControl(label);
    return pane;
}
} // namespace

void PanesPage::Build(YWindow& window)
{
    window.SetCaption(YString("Panes"), YCaptionNormal);
    window.SetHelp(YString("The panes page of the widget picture."));
    window.SetFlag(YControl::FlagResizableX, true);
    window.SetFlag(YControl::FlagResizableY, true);
    // The window holds the caption band; its controls are placed below it.
    top = style.GetCaptionHeight(YControlTypeWindow, YCaptionNormal, false);
    // The button refers to the pinned member itself, so the page must not be moved or destroyed
    // while the button is in use.
    auto* pin = new YCaptionButton(YString("pin"), YString(), IconUp, true, YValueRef<bool>::At(&pinned));
    window.AddCaptionButton(pin);
    // Fill comes after top has been set, because it adds top to the window's height. When Fill is
    // called directly on a fresh page, top is 0 and no room is added for a caption.
    Fill(window);
}

void PanesPage::Fill(YControl& window)
{
    YSetWidgetStyle(window, &style);
    window.SetSizeX(style.ScaleX(500));
    // The 256 is the colour field's height in pixels and top is in pixels too, so both stay
    // outside the scaling.
    window.SetSizeY(style.ScaleY(300) + 256 + top);
    window.SetFlag(YControl::FlagAutoMinimalSize, false);

    // Two panes side by side, 1:2.
    auto* splitter = new YSplitter(&window, "split", true);
    // The grid has two columns and one row, so the panes go into cells (0, 0) and (1, 0).
    splitter->SetGridSize(2, 1);
    YControl* left = Pane(splitter, "left", "Left pane: drag the divider to share the width.");
    YControl* right = Pane(splitter, "right", "Right pane, twice as wide at first.");
    left->SetLayoutRatio(100, 100);
    right->SetLayoutRatio(200, 100);
    splitter->SetPaneControl(0, 0, left);
    splitter->SetPaneControl(1, 0, right);
    Put(style, splitter, 10, 10, 480, 100);

    // The colour field keeps its own size at every scale.
    auto* field = new YColorEditorField(&window, "field");
    field->SetColor(accent);
    field->SetPosition(style.ScaleX(10), style.ScaleY(122));
    field->SetSizeX(312);
    field->SetSizeY(256);

    // Right of the field and below it, in pixels: the field does not scale.
    const int32_t column = style.ScaleX(10) + 312 + style.ScaleX(16);
    const int32_t below = style.ScaleY(122) + 256 + style.ScaleY(10);
    // Takes the position in pixels but the size in style units. Put would scale the position as
    // well, and column and below, which already contain scaled parts, would be scaled twice.
    const auto place = [this](YControl* control, int32_t x, int32_t y, int32_t width, int32_t height) {
        control->SetPosition(x, y);
        control->SetSizeX(style.ScaleX(width));
        control->SetSizeY(style.ScaleY(height));
    };
    // This button is bound to the accent member, while the field above was only given its colour.
    // The "shadow" button has no member behind it.
    place(new YColorButton(&window, "accent", YValueRef<YColor>::At(&accent)), column, style.ScaleY(122), 60, 26);
    place(new YColorButton(&window, "shadow", YValueRef<YColor>(YColor(0x20, 0x30, 0x60, 0xFF))),
          column + style.ScaleX(70), style.ScaleY(122), 60, 26);
    place(new YVector2DEditor(&window, "direction", YValueRef<YVector2D>::At(&direction)), column,
          style.ScaleY(160), 64, 64);

    auto* zoomer = new YZoomer(&window, "zoom", YZoomer::Horizontal, 0, 1,
                               YZoomer::ZoomInButton | YZoomer::ZoomOutButton | YZoomer::ZoomDefaultButton, 0.05);
    zoomer->ZoomInAt(0.3, false);
    // The children at the style's sizes: the bar's default, the icons' largest.
    int32_t barWidth = 0, barHeight = 0;
    style.GetDefaultSize(*zoomer->GetScrollBar(), barWidth, barHeight);
    zoomer->GetScrollBar()->SetSizeY(barHeight);
    for (YControl* button : {static_cast<YControl*>(zoomer->GetZoomInButton()), static_cast<YControl*>(zoomer->GetZoomOutButton()),
                             static_cast<YControl*>(zoomer->GetZoomDefaultButton())})
    {
        // The widest standard icon plus 4 style units gives the width. The height is the bar's, so
        // the buttons and the bar are equally high.
        button->SetSizeX(style.GetMetric(YMetricMaxStdIconSizeX) + style.ScaleX(4));
        button->SetSizeY(barHeight);
    }
    place(zoomer, style.ScaleX(10), below, 480, 0);
    // barHeight is already in pixels, so it is set directly after place was given 0; passing it to
    // place would scale it again.
    zoomer->SetSizeY(barHeight);
    place(new YButtonWithInfo(&window, "save", "Save preset", "Stores the current settings", IconOk),
          style.ScaleX(10), below + style.ScaleY(28), 300, 44);

    style.PrepareControl(window);
    window.PlaceTree();
    // The second round prepares and places the controls again, starting from the sizes that the
    // first PlaceTree left.
    style.PrepareControl(window);
    window.PlaceTree();
}
