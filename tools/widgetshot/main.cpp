// widgetshot <package.yrf> <output.png> [<scale> [<page>]]
//
// Loads a style package at a scale (1 when absent) and writes a picture of
// one window holding the standard widgets (trackers, rotators, a switcher,
// a progress bar, selectors, buttons, check boxes, a radio group, a focused
// edit with a selection, a combo edit, a multi-line edit, a tab set and an
// expanded tree with a current item), painted through the style as the window
// would paint them. Page "content" shows statics, labelled rows and gradient panels
// instead; page "lists" list boxes with a selection, a scroll bar, an
// open menu with its sub-menu and a combo edit's open drop-down; page "panes" a captioned window with its
// caption buttons, a splitter, the colour field and their neighbours; page
// "all" the four pages' controls together in one window; page "help" the
// help viewer with the page of a tracker.

#include "framework/controls/YPanel.h"
#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/graphics/YBitmap.h"
#include "framework/io/YValueEnum.h"
#include "framework/io/YValueNumber.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YCheckBox.h"
#include "framework/widgets/YComboEdit.h"
#include "framework/widgets/YEdit.h"
#include "framework/widgets/YMultiLineEdit.h"
#include "framework/widgets/YProgressBar.h"
#include "framework/widgets/YRotator.h"
#include "framework/widgets/YSelector.h"
#include "framework/widgets/YSwitcher.h"
#include "framework/widgets/YTabSet.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YTreeControl.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tools/stylesheet/StyleSheet.h"
#include "tools/widgetshot/PanesPage.h"
#include "tools/widgetshot/ContentPage.h"
#include "tools/widgetshot/HelpPage.h"
#include "tools/widgetshot/ListsPage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
std::unique_ptr<YValueDouble> Number(double number, double minimum, double maximum, const char* format)
{
    auto value = std::make_unique<YValueDouble>(YValueRef<double>(number), minimum, maximum);
    value->increment = (maximum - minimum) / 100;
    value->largestStep = maximum - minimum;
    value->format = format;
    return value;
}

// Paints the control and its children as the window does, through the
// style, with the window's origin at (x, y) of the target.
class Shot
{
public:
    explicit Shot(YTexturedStyle& style) : style(style) {}

    void Build(YControl& window)
    {
        YSetWidgetStyle(window, &style);
        window.SetSizeX(X(700));
        window.SetSizeY(Y(486));
        window.SetFlag(YControl::FlagAutoMinimalSize, false);

        gain = Number(-6.5, -24, 24, "{0.1} dB");
        low = Number(200, 20, 2000, "{0.0} Hz");
        high = Number(1200, 20, 2000, "{0.0} Hz");
        Put(new YTracker(&window, "gain", gain.get(), false), 16, 40, 260, 0);
        Put(new YTracker(&window, "band", low.get(), false, high.get(), false), 16, 72, 260, 0);

        for (int32_t i = 0; i < 3; ++i)
        {
            knobs.push_back(Number(i * 45 + 10, 0, 100, "{0.0} %"));
            Put(new YRotator(&window, YString(), knobs.back().get(), false), 296 + i * 52, 36, 0, 0);
        }
        static const char* const curves[] = {"Linear", "Logarithmic", "Exponential"};
        curve = std::make_unique<YValueList>(YValueRef<int32_t>(1), curves, 3);
        Put(new YSwitcher(&window, "curve", curve.get(), false), 296, 104, 148, 0);
        auto* progress = new YProgressBar(&window, "progress", 0, 1);
        progress->SetValue(0.62);
        Put(progress, 16, 108, 260, 0);

        static const char* const modes[] = {"Low", "Mid", "High"};
        mode = std::make_unique<YValueList>(YValueRef<int32_t>(1), modes, 3);
        auto* selector = new YSelector(&window, "mode", mode.get(), false);
        Put(selector, 16, 140, 200, 24);
        static const char* const shapes[] = {"Sine", "Saw", "Square", "Noise"};
        shape = std::make_unique<YValueList>(YValueRef<int32_t>(2), shapes, 4);
        auto* framed = new YSelector(&window, "shape", shape.get(), false);
        framed->framedSelection = true;
        framed->alwaysShaded = true;
        Put(framed, 232, 140, 212, 24);

        auto* ok = new YButton(&window, "ok", YButton::KindOk);
        ok->SetDefault();
        Put(ok, 264, 334, 84, 28);
        Put(new YButton(&window, "cancel", YButton::KindCancel), 360, 334, 84, 28);
        auto* bypass = new YButton(&window, "bypass", YString("Bypass"));
        bypass->switchable = true;
        bypass->SetSwitched(true);
        Put(bypass, 16, 334, 96, 28);
        auto* flat = new YButton(&window, "flat", YString("Flat"));
        flat->SetControlType(YControlTypeNoBackground);
        flat->SetSwitched(false);
        Put(flat, 124, 334, 72, 28);

        auto* on = new YCheckBox(&window, "on", "Oversampling", YValueRef<int8_t>(1));
        Put(on, 16, 180, 180, 0);
        Put(new YCheckBox(&window, "off", "Auto gain"), 16, 208, 180, 0);
        auto* grayed = new YCheckBox(&window, "grayed", "Some channels", YValueRef<int8_t>(2));
        grayed->threeState = true;
        Put(grayed, 16, 236, 180, 0);
        const char* const names[] = {"Stereo", "Mid/side", "Mono"};
        for (int32_t i = 0; i < 3; ++i)
        {
            auto* box = new YCheckBox(&window, YString(), names[i], YValueRef<int8_t>(i == 1 ? 1 : 0));
            Put(box, 232, 180 + i * 28, 180, 0);
            group.Add(box);
        }
        Put(new YCheckBoxWithInfo(&window, "dither", "Dither", "Adds shaped noise when the output is cut to 16 bits",
                                  YValueRef<int8_t>(1)),
            16, 268, 428, 44);
        auto* name = new YEdit(&window, "name", YString("Warm pad with slow attack"));
        Put(name, 16, 384, 200, 0);
        auto* preset = new YComboEdit(&window, "preset", YString("Default"));
        YStringList presets;
        for (const char* text : {"Default", "Bright", "Dark"})
            presets.Append(YString(text));
        preset->SetItems(presets);
        Put(preset, 16, 424, 200, 0);
        auto* notes = new YMultiLineEdit(&window, "notes",
                                         YString("Recorded at 48 kHz.\nThe second take has the long release "
                                                 "tail that the mix needed, so keep it.\nRemember the dither."));
        Put(notes, 232, 384, 212, 88);

        auto* tabs = new YTabSet(&window, "pages", false);
        for (const char* title : {"Input", "Filter", "Dynamics", "Output"})
            tabs->AddTab(title, nullptr);
        tabs->SetSelected(1, false);
        Put(tabs, 460, 16, 224, 0);
        auto* tree = new YTreeControl(&window, "presets");
        tree->itemChecks = true;
        YTreeControlItem* root = tree->CreateRoot();
        root->SetText("Presets");
        YTreeControlItem* factory = root->AddChild("Factory");
        for (const char* preset : {"Warm room", "Studio", "Plate", "Hall", "Chamber", "Spring", "Booth", "Church",
                                   "Canyon", "Cathedral"})
            factory->AddChild(preset);
        YTreeControlItem* user = root->AddChild("User");
        YTreeControlItem* drums = user->AddChild("Drums");
        drums->AddChild("Tight snare")->flags |= 1;
        drums->AddChild("Big kick");
        YTreeControlItem* keys = user->AddChild("Keys");
        for (const char* preset : {"Piano", "Organ", "Pad", "Strings"})
            keys->AddChild(preset);
        user->AddChild("Vocals")->flags &= static_cast<uint8_t>(~YTreeItemFlags::Open);
        user->children.back()->AddChild("Lead");
        root->AddChild("Imported");
        Put(tree, 460, 56, 224, 416);
        // The tree's own scroll bar takes the style's size for its type.
        Put(tree->GetScrollBar(), 0, 0, 0, 0);
        window.PlaceTree();
        tree->SetCurrentItem(drums->children.front(), false);
        name->SetFocus();
        name->SetCursorPos(9);
        name->SetSelection(5, 9);
    }

private:
    int32_t X(int32_t length) { return style.ScaleX(length); }
    int32_t Y(int32_t length) { return style.ScaleY(length); }
    // Style units; a size of 0 takes the style's default for the control.
    void Put(YControl* control, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        int32_t defaultWidth = 0, defaultHeight = 0;
        style.GetDefaultSize(*control, defaultWidth, defaultHeight);
        control->SetPosition(X(x), Y(y));
        control->SetSizeX(width != 0 ? X(width) : defaultWidth);
        control->SetSizeY(height != 0 ? Y(height) : defaultHeight);
    }

    YTexturedStyle& style;
    std::unique_ptr<YValueDouble> gain, low, high;
    std::vector<std::unique_ptr<YValueDouble>> knobs;
    std::unique_ptr<YValueList> mode, shape, curve;
    YRadioGroup group;
};
// One window holding the controls of every page, each page in a panel of
// its own: the standard widgets and the lists on top, the panes and the
// content below, the panels aligned in two columns with even gaps.
void BuildAll(YTexturedStyle& style, YWindow& window, Shot& shot, ListsPage& lists, PanesPage& panes,
              ContentPage& content)
{
    YSetWidgetStyle(window, &style);
    window.SetFlag(YControl::FlagAutoMinimalSize, false);
    const int32_t gapX = style.ScaleX(16), gapY = style.ScaleY(16);
    auto page = [&window](const char* name) { return new YPanel(&window, YString(name), false); };
    YControl* widgets = page("widgets");
    shot.Build(*widgets);
    YControl* listed = page("lists");
    lists.Build(*listed);
    YControl* paned = page("panes");
    panes.Fill(*paned);
    YControl* contents = page("content");
    content.Build(*contents);

    const int32_t left = std::max(widgets->GetCurrentWidth(), paned->GetCurrentWidth());
    const int32_t upper = std::max(widgets->GetCurrentHeight(), listed->GetCurrentHeight());
    widgets->SetPosition(0, 0);
    listed->SetPosition(left + gapX, 0);
    paned->SetPosition(0, upper + gapY);
    contents->SetPosition(left + gapX, upper + gapY);
    window.SetSizeX(left + gapX + std::max(listed->GetCurrentWidth(), contents->GetCurrentWidth()));
    window.SetSizeY(upper + gapY + std::max(paned->GetCurrentHeight(), contents->GetCurrentHeight()));
    window.PlaceTree();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: widgetshot <package.yrf> <output.png> [<scale> [<page>]]\n");
        return 2;
    }
    try
    {
        YTexturedStyle style;
        StyleSheet::LoadPackage(style, argv[1], argc > 3 ? argv[3] : "1.0");

        Shot shot(style);
        ContentPage content(style);
        ListsPage lists(style);
        PanesPage panes(style);
        HelpPage help(style);
        YWindow window;
        YWindow* shown = &window;
        const bool listsPage = argc > 4 && std::strcmp(argv[4], "lists") == 0;
        const bool allPage = argc > 4 && std::strcmp(argv[4], "all") == 0;
        // The menus show where the lists page lies in the window.
        YPoint listsAt{0, 0};
        if (allPage)
        {
            BuildAll(style, window, shot, lists, panes, content);
            const YControl* listed = window.Children()[1];
            listsAt = YPoint{listed->GetPosX(), listed->GetPosY()};
        }
        else if (argc > 4 && std::strcmp(argv[4], "content") == 0)
            content.Build(window);
        else if (listsPage)
            lists.Build(window);
        else if (argc > 4 && std::strcmp(argv[4], "panes") == 0)
            panes.Build(window);
        else if (argc > 4 && std::strcmp(argv[4], "help") == 0)
            shown = &help.Build();
        else
            shot.Build(window);
        YBitmap image(shown->GetCurrentWidth(), shown->GetCurrentHeight());
        image.Fill(0xFF000000u);
        StyleSheet::PaintControlTree(style, *shown, image);
        if (listsPage || allPage)
            for (const auto& [overlay, at] : lists.Overlays())
                StyleSheet::PaintControlTree(style, *overlay, image, listsAt.x + at.x, listsAt.y + at.y);
        image.SetAlpha(255);
        image.SavePNGToFile(argv[2]);
    }
    catch (const YException& error)
    {
        std::fprintf(stderr, "widgetshot: %s\n",
                     reinterpret_cast<const char*>(YString::ToUTF8Buffer(error.Message(), true).Bytes()));
        return 1;
    }
    return 0;
}
