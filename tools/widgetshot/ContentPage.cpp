/*
 * Fills a given window or panel with a header, a grid of labelled number fields, statics with
 * icons or alignments, a wrapped note and gradient panels. Build attaches the style first, then
 * creates the controls at fixed places in style units, which Put scales. The number objects behind
 * the trackers are kept in the page's values member, so the page must stay alive as long as the
 * trackers are used. PlaceTree comes last, once the controls have their places and sizes.
 */
#include "tools/widgetshot/ContentPage.h"

#include "framework/controls/YPanel.h"
#include "framework/controls/YWindow.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YPanelGradient.h"
#include "framework/widgets/YStatic.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tools/widgetshot/PagePlacing.h"

namespace
{

// Starts from the left-text layout and replaces its alignment with the named one, such as
// "right,bottom", narrowed to the 8 bits the content stores.
YContent Aligned(const char* text, const char* alignment)
{
    YContent content(YString(text), YWidgetLeftText);
    content.Private().alignment = static_cast<uint8_t>(YControl::AlignmentFromName(YString(alignment)));
    return content;
}
} // namespace

void ContentPage::Build(YControl& window)
{
    YSetWidgetStyle(window, &style);
    // The size follows from the rows below: the footer ends at 310 + 26 = 336, which leaves 10
    // units, and the widest controls end at 12 + 436 = 448, which leaves 12.
    window.SetSizeX(style.ScaleX(460));
    window.SetSizeY(style.ScaleY(346));

    auto* header = new YPanelGradient(&window, "header", YContent(YString("Statics and labels"), YWidgetCenteredText));
    header->edgeColourIndex[YPanelGradient::EdgeBottom] = YStdColorDark;
    header->edgeColourIndex[YPanelGradient::EdgeTop] = YStdColorLight;
    Put(style, header, 0, 0, 460, 28);

    // Labelled rows: a two-column grid filled by the labels and their fields.
    auto* rows = new YPanel(&window, "rows");
    Put(style, rows, 12, 40, 260, 128);
    const char* const names[] = {"Gain", "Threshold", "Release"};
    const char* const formats[] = {"{0.1} dB", "{0.1} dB", "{0.0} ms"};
    // Each row holds the start value, the minimum and the maximum, in the order of the names:
    // Threshold starts at -18 between -60 and 0. The three arrays must keep the same length and
    // order as the loop's count.
    const double numbers[][3] = {{-6.5, -24, 24}, {-18, -60, 0}, {120, 1, 1000}};
    for (int32_t i = 0; i < 3; ++i) {
        auto value = std::make_unique<YValueDouble>(YValueRef<double>(numbers[i][0]), numbers[i][1], numbers[i][2]);
        value->format = formats[i];
        auto* tracker = new YTracker(rows, names[i], value.get(), false);
        // The tracker was given the raw pointer. Moving the unique_ptr, or growing the vector
        // later, leaves the object at the same address, so that pointer stays valid after Build
        // returns.
        values.push_back(std::move(value));
        YAddLabeledControl(*rows, YContent(YString(names[i]), YWidgetLeftText), *tracker);
    }
    auto* sidechain = new YCheckBox(rows, "sidechain", "External side chain");
    YAddLabeledControl(*rows, YContent(YString("Key"), YWidgetLeftText), *sidechain);

    // Texts with icons, in the four arrangements, and aligned texts.
    Put(style, new YStatic(&window, "ok", YContent::WithIcon(YString("Saved"), YStdIconOk, YContentData::ImageLeft)), 290,
        40, 158, 22);
    Put(style,
        new YStatic(&window, "cancel",
                    YContent::WithIcon(YString("Not saved"), YStdIconCancel, YContentData::ImageRight)),
        290, 64, 158, 22);
    // The two small statics share the width of the rows above: 290 + 76 = 366, a gap of 6, then
    // 372 + 76 = 448, the same right edge as 290 + 158.
    Put(style, new YStatic(&window, "above", YContent::WithIcon(YString("Above"), YStdIconUp, YContentData::ImageAbove)),
        290, 90, 76, 50);
    Put(style, new YStatic(&window, "below", YContent::WithIcon(YString("Below"), YStdIconDown, YContentData::ImageBelow)),
        372, 90, 76, 50);
    Put(style, new YStatic(&window, "centred", Aligned("Centred", "center,center")), 12, 176, 140, 22);
    Put(style, new YStatic(&window, "right", Aligned("Right, bottom", "right,bottom")), 160, 176, 140, 22);
    auto* disabled = new YStatic(&window, "disabled", YContent(YString("Disabled label"), YWidgetLeftText));
    disabled->SetEnabled(false);
    Put(style, disabled, 308, 176, 140, 22);

    auto* note = new YStaticMultiLine(&window, "note",
                             YString("A multi-line static wraps its text at the blanks and stretches in both "
                                     "directions; a line feed\nstarts a new paragraph."));
    // Its minimal width is its longest word.
    note->SetFlag(YControl::FlagPlastic, true);
    Put(style, note, 12, 206, 436, 52);

    // The dark panel of the progress window, bordered, and a plain one.
    Put(style, new YPanelGradientBlack(&window, "progress", YContent(YString("Processing 3 of 8 files...")), true),
        12, 268, 436, 34);
    auto* plain = new YPanelGradient(&window, "footer", YContent(YString("Gradient from light to dark"),
                                                                 YWidgetCenteredText));
    plain->edgeColourIndex[YPanelGradient::EdgeLeft] = YStdColorShape;
    plain->edgeColourIndex[YPanelGradient::EdgeRight] = YStdColorShape;
    Put(style, plain, 12, 310, 436, 26);

    window.PlaceTree();
}
