/*
 * Paints pictures of a style: a test sheet of sample controls, a help page, and real control
 * trees. The sheet is driven by one table of rows, which the layout, the name lookup and the
 * painting each build anew, so they agree on count and order. For each cell a throwaway control is
 * created in the column's draw state, adjusted by the row, prepared and painted by the style, and
 * then given its sample content. The style has to be loaded and scaled before a sheet is
 * constructed, because the cell sizes are taken from it once. Rectangles throughout include their
 * right and bottom edges.
 */
#include "tools/stylesheet/StyleSheet.h"

#include "framework/controls/YControl.h"
#include "framework/graphics/YTextLayout.h"
#include "framework/io/YStdFileStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YSTML.h"
#include "framework/styles/YStyledControl.h"
#include "framework/styles/YTexturedStyle.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <vector>

namespace
{
using StyleDrawer = YDrawerUsingStyle<YDrawerToYBitmap>;

// The values double as column positions on the sheet, so their order must match ColumnNames and
// their count must match StyleSheet::Columns.
enum Column : int32_t
{
    Normal,
    Hover,
    Pressed,
    Disabled,
    Focused,
    Checked,
};
// The array is sized by StyleSheet::Columns, so a missing name would compile, leave a null pointer
// and reach the header drawing in Paint. Add the name whenever a column is added.
constexpr const char* ColumnNames[StyleSheet::Columns] = {"normal", "hover", "pressed", "disabled", "focused",
                                                          "checked"};

// Maps a column to draw state bits. Normal and Checked both end in the default case as plain
// enabled, since no single bit means "checked" for all kinds; the rows express it themselves
// through a check state, a value, a selected item or a replaced draw state.
uint32_t DrawStateOf(int32_t column)
{
    switch (column)
    {
    // The pointer columns add up: hover is enabled plus highlighted, and pressed adds clicked to
    // that, as when a button is held with the pointer over it.
    case Hover: return YDrawStateEnabled | YDrawStateHighlighted;
    case Pressed: return YDrawStateEnabled | YDrawStateHighlighted | YDrawStateClicked;
    // Disabled is the absence of the enabled bit, so no bit is set at all. The caption button row
    // tests that bit to fade its icon.
    case Disabled: return 0;
    case Focused: return YDrawStateEnabled | YDrawStateFocused;
    default: return YDrawStateEnabled;
    }
}

// A control of one kind in one draw state, with the values the style reads.
class SheetControl : public YControl, public YStyledControl
{
public:
    // Width and height are pixels that the caller has scaled already. The remaining fields start
    // at neutral defaults, and a row's prepare step changes just those its kind needs.
    SheetControl(int32_t type, int32_t width, int32_t height, uint32_t drawState) : YControl(nullptr), drawState(drawState)
    {
        SetControlType(type);
        SetSizeX(width);
        SetSizeY(height);
    }
    int32_t GetDrawState() override { return static_cast<int32_t>(drawState); }
    double GetValueFraction() override { return value; }
    int32_t GetCheckState() override { return checkState; }
    bool IsInRadioGroup() override { return radio; }
    // Invents a plausible thumb, as nothing is really scrolled: a third of the track between the
    // arrows, but not less than minimalLength, placed after a third of the free space. With length
    // 96, arrows of 10 and a minimum of 8, the track is 76, the thumb 25, start is 10 + 51 / 3 =
    // 27 and end is 51, the last pixel inside the thumb.
    void GetScrollThumb(int32_t arrowSize, int32_t minimalLength, int32_t& start, int32_t& end) override
    {
        const int32_t length = GetControlType() == YControlTypeHScrollBar ? GetCurrentWidth() : GetCurrentHeight();
        const int32_t thumb = std::max(minimalLength, (length - 2 * arrowSize) / 3);
        start = arrowSize + (length - 2 * arrowSize - thumb) / 3;
        end = start + thumb - 1;
    }
    YString GetCaptionText() override { return caption; }

    uint32_t drawState;
    double value = 0.0;
    int32_t checkState = 0;
    bool radio = false;
    YString caption;
};

// One line of the sheet as data. Paint calls both functions for each cell without checking them,
// and calling an empty std::function throws, so a row with nothing to do has to supply a
// do-nothing lambda.
struct Row
{
    // Serves as the printed label and as the key for RowOf. It is empty for a row that continues
    // the one above it.
    const char* name;
    int32_t type;
    // Size at 100 %, scaled by the style.
    int32_t width, height;
    // Sets the control up for a column; draws the content it carries.
    std::function<void(SheetControl&, int32_t column)> prepare;
    // Runs after the style has painted the control, with the drawer's origin at the control's top
    // left corner and its clip set to the control, so coordinates are local and anything outside
    // is cut off.
    std::function<void(YTexturedStyle&, SheetControl&, YDrawer&, int32_t column)> content;
};

// The draw state is passed on explicitly, so the style can answer with a different colour for the
// same index in, say, the disabled column.
uint32_t TextColour(YTexturedStyle& style, YControl& control, uint32_t drawState, int32_t index = YStdColorText)
{
    YColor colour;
    style.GetColor(colour, index, &control, drawState);
    return colour.value;
}

// Draws text in the colour the style gives for the control's current draw state, which is why
// labels follow the column without the rows handling it. Passing flags replaces the centring
// defaults entirely, so callers wanting left-aligned text must repeat YTextVCenter and
// YTextSingleLine.
void Label(YTexturedStyle& style, YControl& control, YDrawer& drawer, const YRect& rect, const YString& text,
           int32_t font = YStdFontNormal, uint32_t flags = YTextCenter | YTextVCenter | YTextSingleLine,
           int32_t colour = YStdColorText)
{
    const uint32_t drawState = static_cast<uint32_t>(control.GetDrawState());
    drawer.AlignedTextOut(*style.GetFont(font, nullptr, 0), rect, text, flags,
                          TextColour(style, control, drawState, colour), YColorOp::Alphablend);
}

// The control's own area in local coordinates. The edges are inclusive, hence the minus one: a 96
// by 22 button gives {0, 0, 95, 21}.
YRect Whole(YControl& control)
{
    return YRect{0, 0, control.GetCurrentWidth() - 1, control.GetCurrentHeight() - 1};
}

// Builds the table on each call, in order from top to bottom. Adding or moving a row here shifts
// the indices RowOf returns and changes the sheet's height, with no other place to update. Samples
// should stay within the 136 by 64 cell at 100 %; the largest here are 128 by 56.
std::vector<Row> Rows()
{
    const auto none = [](SheetControl&, int32_t) {};
    // A switched button reports pressed without hot, whether the pointer is
    // over it or not; held, it reports both (the pressed column).
    const auto switched = [](SheetControl& control, int32_t column) {
        if (column == Checked)
            control.drawState = YDrawStateEnabled | YDrawStateClicked;
    };
    const auto nothing = [](YTexturedStyle&, SheetControl&, YDrawer&, int32_t) {};
    // Returns a prepare step that captures the text as a bare pointer. That holds because the
    // callers pass string literals, which outlive the table; a temporary string's buffer would
    // not.
    const auto captioned = [](const char* text, int32_t captionType) {
        return [text, captionType](SheetControl& control, int32_t) {
            control.caption = text;
            control.SetCaptionType(captionType);
        };
    };
    return {
        {"window", YControlTypeWindow, 128, 56, captioned("Window", YCaptionNormal), nothing},
        {"panel", YControlTypePanel, 128, 56, captioned("Filter", YCaptionSmall), nothing},
        {"group", YControlTypeControl, 128, 56, captioned("Output", YCaptionSmall), nothing},
        {"button", YControlTypeButton, 96, 22, switched,
         [](YTexturedStyle& style, SheetControl& control, YDrawer& drawer, int32_t) {
             // The rectangle goes through OffsetContent before the label is drawn, so the text
             // lands wherever the style moves content for the control's present state.
             YRect rect = Whole(control);
             style.OffsetContent(control, rect);
             Label(style, control, drawer, rect, "Bypass");
         }},
        {"caption button", YControlTypeCaptionButton, 16, 16, switched,
         [](YTexturedStyle& style, SheetControl& control, YDrawer& drawer, int32_t) {
             YBitmap* icon = style.GetIcon(16, nullptr, 0);
             YRect rect = Whole(control);
             style.OffsetContent(control, rect);
             // The whole icon is mapped onto the whole rectangle, whatever the icon's own size.
             // Without the enabled bit it is blended at 102 of 255, which is 40 %.
             drawer.FillWithBitmap(rect, *icon, YRect{0, 0, icon->Width() - 1, icon->Height() - 1}, 0,
                                   (control.GetDrawState() & YDrawStateEnabled) ? 255 : 102, YColorOp::Alphablend);
         }},
        {"check box", YControlTypeCheckBox, 96, 18,
         [](SheetControl& control, int32_t column) { control.checkState = column == Checked ? 1 : (column == Pressed ? 2 : 0); },
         [](YTexturedStyle& style, SheetControl& control, YDrawer& drawer, int32_t) {
             // The label begins 6 pixels past the box, whose size is asked of the style, so the
             // text keeps clear of it when a style uses larger icons.
             const int32_t left = style.GetMetric(YMetricCheckBoxIconSize) + 6;
             Label(style, control, drawer, YRect{left, 0, control.GetCurrentWidth() - 1, control.GetCurrentHeight() - 1},
                   "Link", YStdFontNormal, YTextVCenter | YTextSingleLine);
         }},
        {"radio button", YControlTypeCheckBox, 96, 18,
         [](SheetControl& control, int32_t column) {
             // Has to be set in each column: this row shares its control type with the check box,
             // and the flag is what tells the style to treat it as a radio button.
             control.radio = true;
             control.checkState = column == Checked ? 1 : 0;
         },
         [](YTexturedStyle& style, SheetControl& control, YDrawer& drawer, int32_t) {
             const int32_t left = style.GetMetric(YMetricCheckBoxIconSize) + 6;
             Label(style, control, drawer, YRect{left, 0, control.GetCurrentWidth() - 1, control.GetCurrentHeight() - 1},
                   "Stereo", YStdFontNormal, YTextVCenter | YTextSingleLine);
         }},
        {"edit", YControlTypeEdit, 96, 22, none,
         [](YTexturedStyle& style, SheetControl& control, YDrawer& drawer, int32_t) {
             YRect rect = Whole(control);
             rect.left += 8;
             Label(style, control, drawer, rect, "-12.0 dB", YStdFontNormal, YTextVCenter | YTextSingleLine);
         }},
        {"selector", YControlTypeSwitcher, 96, 22, none,
         [](YTexturedStyle& style, SheetControl& control, YDrawer& drawer, int32_t) {
             Label(style, control, drawer, Whole(control), "Peak");
         }},
        {"slider", YControlTypeTracker, 120, 20,
         [](SheetControl& control, int32_t column) { control.value = column == Checked ? 1.0 : 0.62; }, nothing},
        {"progress", YControlTypeProgressBar, 120, 20,
         [](SheetControl& control, int32_t column) { control.value = column == Checked ? 1.0 : 0.35; }, nothing},
        {"knob", YControlTypeRotator, 40, 40,
         [](SheetControl& control, int32_t column) { control.value = column == Checked ? 1.0 : 0.7; }, nothing},
        {"scroll bars", YControlTypeHScrollBar, 96, 10, none, nothing},
        {"", YControlTypeVScrollBar, 10, 40, none, nothing},
        {"tabs", YControlTypeTabSet, 120, 24, none,
         [](YTexturedStyle& style, SheetControl& control, YDrawer& drawer, int32_t column) {
             // Both tabs get the same width, and an odd width leaves the last pixel column free:
             // 121 gives half 60 and tabs at 0 to 59 and 60 to 119.
             const int32_t half = control.GetCurrentWidth() / 2;
             // The calls that draw parts take no state argument, so the control's state is put on
             // the drawer first. The list, menu, menu bar, tree and splitter rows do the same.
             drawer.SetDrawState(static_cast<uint32_t>(control.GetDrawState()));
             style.DrawTab(control, drawer, YRect{0, 0, half - 1, control.GetCurrentHeight() - 1}, true);
             // The first tab is drawn with the flag set in each column, the second just in the
             // checked one. The second label's colour below follows the same condition, so the two
             // must change together.
             style.DrawTab(control, drawer, YRect{half, 0, 2 * half - 1, control.GetCurrentHeight() - 1},
                           column == Checked);
             Label(style, control, drawer, YRect{0, 0, half - 1, control.GetCurrentHeight() - 1}, "EQ");
             Label(style, control, drawer, YRect{half, 0, 2 * half - 1, control.GetCurrentHeight() - 1}, "Dyn",
                   YStdFontNormal, YTextCenter | YTextVCenter | YTextSingleLine,
                   column == Checked ? YStdColorText : YStdColorShape);
         }},
        {"list", YControlTypeListBox, 120, 44, none,
         [](YTexturedStyle& style, SheetControl& control, YDrawer& drawer, int32_t column) {
             // Items are stacked from y = 2 by the style's item height. With a height of 18 the
             // first covers 2 to 19 and the second 20 to 37.
             const int32_t item = style.GetMetric(YMetricDefaultListBoxItemHeight);
             const int32_t right = control.GetCurrentWidth() - 2;
             drawer.SetDrawState(static_cast<uint32_t>(control.GetDrawState()));
             // The two items split the states between them: the first reacts to the hover column,
             // the second to focused and pressed, so one row shows both kinds of item.
             style.DrawItemBackground(control, drawer, YRect{1, 2, right, 1 + item}, 4 | 8, column == Hover);
             style.DrawItemBackground(control, drawer, YRect{1, 2 + item, right, 1 + 2 * item}, 4,
                                      column == Focused || column == Pressed);
             Label(style, control, drawer, YRect{8, 2, right, 1 + item}, "Vocal bus", YStdFontNormal,
                   YTextVCenter | YTextSingleLine);
             Label(style, control, drawer, YRect{8, 2 + item, right, 1 + 2 * item}, "Drums", YStdFontNormal,
                   YTextVCenter | YTextSingleLine);
         }},
        {"menu", YControlTypeMenu, 120, 44, none,
         [](YTexturedStyle& style, SheetControl& control, YDrawer& drawer, int32_t column) {
             const int32_t item = style.GetMetric(YMetricDefaultListBoxItemHeight);
             // Minus 3 with a left edge of 2 leaves two pixels free on either side: 2 to 117 at a
             // width of 120.
             const int32_t right = control.GetCurrentWidth() - 3;
             drawer.SetDrawState(static_cast<uint32_t>(control.GetDrawState()));
             // The checked column swaps one look for another: it adds the 8 to the flags and
             // clears the last argument, which is set in the other columns.
             style.DrawItemBackground(control, drawer, YRect{2, 2, right, 1 + item}, 4 | (column == Checked ? 8 : 0),
                                      column != Checked);
             Label(style, control, drawer, YRect{10, 2, right, 1 + item}, "Copy", YStdFontNormal,
                   YTextVCenter | YTextSingleLine);
             Label(style, control, drawer, YRect{10, 2 + item, right, 1 + 2 * item}, "Paste", YStdFontNormal,
                   YTextVCenter | YTextSingleLine);
         }},
        {"menu bar", YControlTypeMenuBar, 120, 22, none,
         [](YTexturedStyle& style, SheetControl& control, YDrawer& drawer, int32_t column) {
             // Two items fill two thirds of the bar, and the last third stays empty so that the
             // bare bar can be seen beside them. At a width of 120 they cover 0 to 39 and 40 to
             // 79.
             const int32_t third = control.GetCurrentWidth() / 3;
             const int32_t bottom = control.GetCurrentHeight() - 1;
             drawer.SetDrawState(static_cast<uint32_t>(control.GetDrawState()));
             style.DrawMenuBarItem(control, drawer, YRect{0, 0, third - 1, bottom}, column == Checked, true);
             style.DrawMenuBarItem(control, drawer, YRect{third, 0, 2 * third - 1, bottom}, false, column != Disabled);
             Label(style, control, drawer, YRect{0, 0, third - 1, bottom}, "File");
             Label(style, control, drawer, YRect{third, 0, 2 * third - 1, bottom}, "Edit");
         }},
        {"tree", YControlTypeTreeControl, 120, 30, none,
         [](YTexturedStyle& style, SheetControl& control, YDrawer& drawer, int32_t column) {
             const int32_t item = style.GetMetric(YMetricDefaultTreeItemHeight);
             drawer.SetDrawState(static_cast<uint32_t>(control.GetDrawState()));
             // The expander spans x 4 to 14, so its middle is 9. The line below uses that x and
             // starts at 16, one pixel under the expander's bottom edge.
             style.DrawTreeExpander(control, drawer, YRect{4, 5, 14, 15}, column == Checked);
             style.DrawTreeLine(control, drawer, 9, 16, 9, control.GetCurrentHeight() - 2);
             Label(style, control, drawer, YRect{20, 0, control.GetCurrentWidth() - 1, item}, "Presets",
                   YStdFontNormal, YTextVCenter | YTextSingleLine);
         }},
        {"splitter", YControlTypeEmpty, 96, 8, none,
         [](YTexturedStyle& style, SheetControl& control, YDrawer& drawer, int32_t column) {
             drawer.SetDrawState(static_cast<uint32_t>(control.GetDrawState()));
             style.DrawSplitter(control, drawer, YRect{0, 2, control.GetCurrentWidth() - 1, 5}, 1,
                                column == Pressed);
         }},
    };
}
} // namespace

// The order matters: the resources are read from the package first, then the scale and colour are
// applied, and the definition is loaded last, with those settings already in place.
void StyleSheet::LoadPackage(YTexturedStyle& style, const char* path, const char* scale, const char* mainColour)
{
    YStdFileStream package(path, YStdFileStream::ReadFlag);
    style.LoadResources(package);
    YXmlItem configuration("StyleConfiguration");
    configuration.SetAttribute("ResizeX", scale);
    configuration.SetAttribute("ResizeY", scale);
    // Without a colour the attribute is left out altogether rather than set to an empty value.
    if (mainColour != nullptr)
        configuration.SetAttribute("maincolor1", mainColour);
    // The qualified name calls the base class's version directly, bypassing an override in a
    // derived class.
    style.YBaseStyle::ApplyConfiguration(configuration);
    style.LoadDefinition(nullptr);
}

// Cell sizes are fixed here, so a later change of the style's scale needs a new StyleSheet. At 100
// % the 20 rows give a sheet of 92 + 6 * 136 = 908 by 28 + 20 * 64 = 1308 pixels.
StyleSheet::StyleSheet(YTexturedStyle& style)
    : style(style), cellWidth(style.ScaleX(136)), rowHeight(style.ScaleY(64)), labelWidth(style.ScaleX(92)),
      headerHeight(style.ScaleY(28))
{
    width = labelWidth + Columns * cellWidth;
    height = headerHeight + static_cast<int32_t>(Rows().size()) * rowHeight;
}

// Compares the exact text, case included, and returns the first match. The name must not be null.
int32_t StyleSheet::RowOf(const char* name)
{
    const std::vector<Row> rows = Rows();
    for (size_t index = 0; index < rows.size(); ++index)
        if (std::string_view(rows[index].name) == name)
            return static_cast<int32_t>(index);
    return -1;
}

// Neither argument is checked against the sheet. Row 1, column 2 at 100 % gives left 92 + 272 =
// 364 and top 28 + 64 = 92, thus {364, 92, 499, 155}.
YRect StyleSheet::Cell(int32_t row, int32_t column) const
{
    const int32_t left = labelWidth + column * cellWidth, top = headerHeight + row * rowHeight;
    return YRect{left, top, left + cellWidth - 1, top + rowHeight - 1};
}

void StyleSheet::Paint(YBitmap& target)
{
    // A window control as large as the sheet supplies the background and also stands in as the
    // owner of the header and row labels, so their colours are those the style uses on a window.
    SheetControl ground(YControlTypeWindow, width, height, YDrawStateEnabled);
    StyleDrawer groundDrawer(&ground, style, &target);
    style.PaintControl(ground, groundDrawer);
    for (int32_t column = 0; column < Columns; ++column)
        Label(style, ground, groundDrawer,
              YRect{labelWidth + column * cellWidth, 0, labelWidth + (column + 1) * cellWidth - 1, headerHeight - 1},
              ColumnNames[column], YStdFontBold, YTextCenter | YTextVCenter | YTextSingleLine, YStdColorShape);

    const std::vector<Row> rows = Rows();
    for (size_t index = 0; index < rows.size(); ++index)
    {
        const Row& row = rows[index];
        const int32_t top = headerHeight + static_cast<int32_t>(index) * rowHeight;
        Label(style, ground, groundDrawer, YRect{style.ScaleX(8), top, labelWidth - 1, top + rowHeight - 1}, row.name,
              YStdFontNormal, YTextVCenter | YTextSingleLine, YStdColorShape);
        for (int32_t column = 0; column < Columns; ++column)
        {
            // A fresh control for each cell keeps one column's settings from carrying over into
            // the next.
            SheetControl control(row.type, style.ScaleX(row.width), style.ScaleY(row.height), DrawStateOf(column));
            // The row's settings come before PrepareControl so the style sees the final caption,
            // state and value, and the centring below reads the size only after both have run.
            row.prepare(control, column);
            style.PrepareControl(control);
            // Centres the control in its cell: at 100 % a 96 by 22 button sits 20 pixels from the
            // cell's left and 21 from its top.
            const int32_t left = labelWidth + column * cellWidth + (cellWidth - control.GetCurrentWidth()) / 2;
            const int32_t cellTop = top + (rowHeight - control.GetCurrentHeight()) / 2;
            StyleDrawer base(&control, style, &target);
            // The second drawer shifts the origin to the control's corner, which lets the style
            // and the row's content draw as if the control stood alone at 0, 0.
            YDrawer drawer(&base, left, cellTop);
            drawer.SetClipRect(Whole(control));
            style.PaintControl(control, drawer);
            row.content(style, control, drawer, column);
            base.SetClipRect(YRect{0, 0, target.Width() - 1, target.Height() - 1});
        }
    }
}

// The neighbouring literals join into one string, so the spaces at their ends are part of the
// text. The tagsets at the start define the name, value and range tags and so must precede their
// use.
const char* StyleSheet::HelpPageMarkup()
{
    return "<tagset name=name><b></tagset><tagset name=value><cgreen></tagset><tagset name=range><s><cd></tagset>"
           "<l2>Equalizer</l2><hline>"
           "<p><name>Gain</name><p>Sets the level of the band in decibels. Drag up or down to change it, "
           "hold <b>Shift</b> for fine steps and double-click to return to the default. The value is shown as "
           "<value>-3.5 dB</value> beside the knob.<p><range>Range: -24 dB to 24 dB, default 0 dB</range>"
           "<p><name>Frequency</name><p>The centre of the band. Each band may sweep the whole audible range; "
           "bands may overlap and cross each other freely.<p><range>Range: 20 Hz to 20000 Hz, default 1000 Hz</range>"
           "<hline><l1>Shortcuts</l1>"
           "<li size=1>Double-click a value to type it.</li><li size=1>Right-click for the context menu.</li>"
           "<li size=1>F1 shows this help for the control under the pointer.</li>"
           "<tr cellspaces=8><td width=35%><b>Band</b><td><b>Level</b><td autosize=1><b>Q</b></tr>"
           "<tr cellspaces=8><td width=35%>Low shelf<td><indicator value=0.3 min=-1 max=1 middle=0 width=100% height=10 "
           "color=5B8CFFFF bordercolor=3A3F47FF><td autosize=1>0.71</tr>"
           "<tr cellspaces=8><td width=35%>Peak 2<td><indicator value=-0.5 min=-1 max=1 middle=0 width=100% height=10 "
           "color=5B8CFFFF bordercolor=3A3F47FF><td autosize=1>1.40</tr>"
           "<p><justify>Changes are smoothed over a few milliseconds so that automation and fast moves stay free "
           "of clicks. The analyser shows the output after every band, with the peak hold of the last seconds "
           "drawn as a thin line above the spectrum.</justify>";
}

// The window ground is painted first and the text laid over it through the same drawer. The margin
// scales with the style: at 12 pixels, a target 450 wide leaves the text 12 to 437.
void StyleSheet::PaintHelpPage(YTexturedStyle& style, YBitmap& target)
{
    SheetControl ground(YControlTypeWindow, target.Width(), target.Height(), YDrawStateEnabled);
    StyleDrawer drawer(&ground, style, &target);
    style.PaintControl(ground, drawer);
    YSTML page;
    page.SetText(HelpPageMarkup());
    const int32_t margin = style.ScaleX(12);
    page.Paint(drawer, YRect{margin, margin, target.Width() - 1 - margin, target.Height() - 1 - margin}, false, -1, 0);
}

// An invisible control ends the walk for its whole branch. The offset is handed down unchanged
// because each control adds its own window position, not one relative to its parent; adding the
// parent's position as well would count it twice.
void StyleSheet::PaintControlTree(YTexturedStyle& style, YControl& control, YBitmap& target, int32_t x, int32_t y)
{
    if (!control.IsVisible())
        return;
    YDrawerUsingStyle<YDrawerToYBitmap> base(&control, style, &target);
    YDrawer drawer(&base, x + control.GetWindowX(), y + control.GetWindowY());
    drawer.SetClipRect(YRect{0, 0, control.GetCurrentWidth() - 1, control.GetCurrentHeight() - 1});
    // The style's look goes down first, then the control's own painting, then its content.
    // Children follow, so they cover their parent, and later siblings cover earlier ones.
    style.PaintControl(control, drawer);
    control.Paint(drawer);
    control.PaintContent(drawer);
    for (YControl* child : control.Children())
        PaintControlTree(style, *child, target, x, y);
}

void StyleSheet::SaveWindowPicture(YTexturedStyle& style, YControl& window, const char* path)
{
    // Cached sizes are dropped before the layout runs, and the bitmap is created after it, since
    // the window's size is settled only then.
    window.InvalidateSizes();
    window.PlaceTree();
    YBitmap image(window.GetCurrentWidth(), window.GetCurrentHeight());
    image.Fill(0xFF000000u);
    PaintControlTree(style, window, image);
    // Painting may leave other alpha values behind, so the picture is made fully opaque just
    // before it is saved.
    image.SetAlpha(255);
    image.SavePNGToFile(path);
}
