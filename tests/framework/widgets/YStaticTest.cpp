/*
 * Checks static text controls, the helper that pairs a label with another control, and the
 * gradient panels built on the same content. The fixture installs a test style with fixed metrics
 * and colours, so sizes can be worked out by hand: 5 pixels per character, 10 per line, and
 * borders of 2 and 1. Painting goes to a drawer that records its calls, and the tests compare the
 * order, rectangles and colours of those calls. Several tests also check that a control changing
 * its content leaves the caller's YContent handle untouched.
 */
#include "framework/controls/YLayoutGrid.h"
#include "framework/controls/YLayoutSide.h"
#include "framework/controls/YPanel.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YPanelGradient.h"
#include "framework/widgets/YStatic.h"
#include "tests/framework/widgets/YContentTestSupport.h"
#include "tests/framework/widgets/YWidgetTestSupport.h"

#include <string>

namespace
{
using Look = YContentTestLook;

// Used as a predicate with EXPECT_PRED2, which prints both rectangles when they differ.
bool Same(const YRect& a, const YRect& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The widget window with a manager that answers with the content test look.
class StaticTest : public WidgetTest
{
protected:
    YStyle* NewStyle() override { return new YContentTestStyle(); }
};

// Records the contents it is asked to prepare.
class PreparingStatic : public YStatic
{
public:
    using YStatic::YStatic;
    // Private() has to come before the write. The block behind the handle may be shared with the
    // caller, and writing to it directly would change the caller's content too.
    void PrepareContent(YContent& content) override
    {
        ++prepared;
        content.Private().alignment = 0;
    }
    // Counts calls made after construction. A virtual call from the YStatic constructor could not
    // reach this override, because the derived part does not exist at that point.
    int32_t prepared = 0;
};
} // namespace

TEST_F(StaticTest, ConstructorsSetTheStaticSettings)
{
    struct Case
    {
        const char* name;
        YStatic* control;
        // A horizontal ratio of 0 belongs to the label made with false as its last argument: it
        // keeps its own width when the layout shares out space.
        int32_t ratioX, ratioY;
    } cases[] = {
        {"static", new YStatic(&window, "a", YContent(YString("a"))), 100, 100},
        {"static keeping its width", new YStatic(&window, "b", YContent(YString("b")), false), 0, 100},
        {"multi-line", new YStaticMultiLine(&window, "c", YString("c")), 100, 100},
        {"gradient panel", new YPanelGradient(&window, "d", YContent(YString("d"))), 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.control->GetFlag(YControl::FlagTabStop));
        EXPECT_TRUE(c.control->GetFlag(YControl::FlagPassive));
        EXPECT_EQ(c.control->GetLayoutRatioX(), c.ratioX);
        EXPECT_EQ(c.control->GetLayoutRatioY(), c.ratioY);
        // The minimal size stays 0 although the control has text, so construction alone does not
        // measure the content.
        EXPECT_EQ(c.control->GetMinimalWidth(), 0);
        EXPECT_EQ(c.control->GetMinimalHeight(), 0);
    }
    // These checks pick cases by position, so a row inserted above them shifts their meaning.
    EXPECT_EQ(cases[0].control->GetControlType(), YControlTypeStatic);
    EXPECT_EQ(cases[2].control->GetControlType(), YControlTypeStatic);
    EXPECT_EQ(cases[3].control->GetControlType(), YControlTypeNoBackground);
    // A multi-line static wraps even when asked for a single line.
    YStaticMultiLine wrapped(&window, "e", YString("one two"), 8 | 16);
    // 8 | 16 goes in and 8 comes back: the constructor removes the bit 16 and keeps the other one.
    EXPECT_EQ(wrapped.GetContent()->textFormat, 8);
    EXPECT_TRUE(wrapped.GetContent()->WrapsText(0));
}

TEST_F(StaticTest, ContentSizesFollowThePlasticFlag)
{
    // "aa bbbb c": 45 x 10 plus borders 2 x 1; longest word 20.
    YStatic label(&window, "label", YContent(YString("aa bbbb c")));
    int32_t w = 0, h = 0;
    label.GetContentSize(w, h);
    // Nine characters of 5 pixels make 45, plus 2 on each side gives 49. One line of 10 plus 1
    // above and below gives 12.
    EXPECT_EQ(w, 49);
    EXPECT_EQ(h, 12);
    // The first argument names the given direction, and the result is the size needed in the other
    // one. A width of 30 leaves 26 for text, too little for "bbbb c" at 30, so each word gets its
    // own line: 3 x 10 + 2 = 32.
    EXPECT_EQ(label.ComputePlasticSize(0, 30), 32);
    // A height of 22 leaves room for two lines. The narrowest split is "aa" over "bbbb c", 30
    // pixels wide, plus 4 for the borders.
    EXPECT_EQ(label.ComputePlasticSize(1, 22), 34);
    label.SetFlag(YControl::FlagPlastic, true);
    label.GetContentSize(w, h);
    // A plastic control reports the narrowest width it can wrap to, the longest word plus borders:
    // 20 + 4. The height stays that of a single line.
    EXPECT_EQ(w, 24);
    EXPECT_EQ(h, 12);
}

TEST_F(StaticTest, SetContentSharesTheHandleRepaintsAndKeepsTheSize)
{
    auto* label = new PreparingStatic(&window, "label", YContent(YString("ab")), false);
    label->SetPosition(10, 10);
    label->SetSizeX(60);
    label->SetSizeY(20);
    window.PlaceTree();
    // Both flags are cleared after placing, so that the dirty state checked below can only come
    // from SetContent.
    window.SetDirty(false);
    label->SetDirty(false);

    YContent longer(YString("a much longer text"));
    label->SetContent(longer);
    EXPECT_EQ(label->prepared, 1);
    // The longer text would need more than 60 pixels, yet the placed size stays until a layout
    // changes it.
    EXPECT_EQ(label->GetCurrentWidth(), 60);
    EXPECT_EQ(label->GetCurrentHeight(), 20);
    EXPECT_TRUE(label->IsDirty());
    EXPECT_EQ(Text(label->GetContent().GetText()), "a much longer text");
    // The preparation made the control's block private: the caller's is unchanged.
    EXPECT_EQ(label->GetContent()->alignment, 0);
    EXPECT_EQ(longer->alignment, YContentData::AlignFill);
    // The label has moved to its own copy, which leaves the caller's handle as the sole holder of
    // the original block.
    EXPECT_EQ(longer.ReferenceCount(), 1);
}

TEST_F(StaticTest, XmlLoadsBaseAndContentKeys)
{
    // Starts with an empty ID and empty content, so the values checked below must come from the
    // XML.
    YStatic label(&window, "", YContent());
    YXmlItem item(YString("static"));
    item.SetAttribute("id", "title");
    item.SetAttribute("text", "Hello");
    item.SetAttribute("font", "large2");
    // Static controls are constructed without the tab stop, so this key shows that XML overrides
    // the constructor's setting.
    item.SetAttribute("tabstop", "1");
    label.LoadProperties(item);
    EXPECT_EQ(Text(label.GetID()), "title");
    EXPECT_TRUE(label.GetFlag(YControl::FlagTabStop));
    EXPECT_EQ(Text(label.GetContent().GetText()), "Hello");
    EXPECT_EQ(label.GetContent()->fontIndex, 5);
}

TEST_F(StaticTest, PaintDrawsTheContentInTheActiveRectangleOrOneInvertedFill)
{
    auto* label = new YStatic(&window, "label", YContent(YString("abc")));
    label->SetPosition(10, 10);
    label->SetSizeX(60);
    label->SetSizeY(20);
    window.PlaceTree();
    YContentTestDrawer drawer;
    label->Paint(drawer);
    label->PaintContent(drawer);
    // One call after both painting functions means that the text is not drawn twice.
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_EQ(drawer.calls[0].what, "text:abc");
    const YRect& a = label->GetActiveRect();
    EXPECT_PRED2(Same, drawer.calls[0].rect, (YRect{a.left + 2, a.top + 1, a.right - 2, a.bottom - 1}));

    drawer.calls.clear();
    drawer.stateAlpha = 128;
    label->SetFlag(YControl::FlagInvertColors, true);
    label->Paint(drawer);
    ASSERT_EQ(drawer.calls.size(), 1u);
    EXPECT_EQ(drawer.calls[0].what, "fill");
    // The fill covers the whole 60 x 20 control in its own coordinates, so the position 10, 10
    // does not show up here.
    EXPECT_PRED2(Same, drawer.calls[0].rect, (YRect{0, 0, 59, 19}));
    // Shape colour 0xFF111111 inverted, alpha (255 + 1) x 128 >> 8.
    EXPECT_EQ(drawer.calls[0].value, 0x80EEEEEEu);
}

TEST_F(StaticTest, LabeledControlsFillGridRowsAndFollowTheControl)
{
    // The panel is declared before its children. Locals are destroyed in reverse order, so the
    // children go first and the panel last.
    YPanel panel(&window, "panel", false);
    panel.SetPosition(0, 0);
    panel.SetSizeX(300);
    panel.SetSizeY(200);
    YTestControl gain(&panel, 50, 12);
    YTestControl pan(&panel, 50, 12);
    // Clears the ratio, so that the 100 checked below must have been set by the helper.
    gain.SetLayoutRatio(0, 0);
    YControl* gainControl = &gain;
    YStatic* gainLabel = YAddLabeledControl(panel, YContent(YString("Gain")), *gainControl);
    YStatic* panLabel = YAddLabeledControl(panel, YContent(YString("Panorama")), pan);
    // The first call creates a grid and the second adds its row to the same one. A separate grid
    // per call would not line up the labels.
    ASSERT_EQ(panel.GetLayouts().size(), 1u);
    auto* grid = dynamic_cast<YLayoutGrid*>(panel.GetLayouts()[0]);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(Text(gainLabel->GetID()), Text(gain.GetID()) + "Label");
    EXPECT_EQ(gainLabel->GetLayoutRatioX(), 0);
    EXPECT_EQ(gainLabel->GetLayoutRatioY(), 0);
    EXPECT_EQ(gain.GetLayoutRatioX(), 100);
    EXPECT_EQ(gain.GetEnabledPartner(), gainLabel);
    EXPECT_EQ(pan.GetEnabledPartner(), panLabel);

    // Minimal sizes from the contents, then placing.
    window.SetFlag(YControl::FlagAutoMinimalSize, true);
    window.PlaceTree();
    // Labels at their own width in the first column ("Panorama" 40 + 4),
    // controls stretched to the panel's right edge in the second.
    EXPECT_EQ(gainLabel->GetPosX(), panLabel->GetPosX());
    EXPECT_EQ(panLabel->GetCurrentWidth(), 44);
    EXPECT_EQ(gain.GetPosX(), pan.GetPosX());
    EXPECT_GT(gain.GetPosX(), gainLabel->GetPosX() + gainLabel->GetCurrentWidth() - 1);
    EXPECT_EQ(gain.GetPosX() + gain.GetCurrentWidth(), 300);
    EXPECT_LT(gain.GetPosY(), pan.GetPosY());

    // Each row gets a different change. Disabling one control must not touch the other row's
    // label, and hiding a control hides its label without disabling it.
    gain.SetEnabled(false);
    pan.SetVisible(false);
    EXPECT_FALSE(gainLabel->IsEnabled());
    EXPECT_TRUE(panLabel->IsEnabled());
    EXPECT_FALSE(panLabel->IsVisible());
}

TEST_F(StaticTest, LabeledControlsJoinALayoutOfAnotherKind)
{
    YPanel panel(&window, "panel", false);
    // The layout exists before the helper runs, so the label and the field join it and no grid is
    // created.
    auto* column = new YLayoutTop(&panel);
    YTestControl field(&panel, 50, 12);
    YStatic* label = YAddLabeledControl(panel, YContent(YString("Name")), field);
    ASSERT_EQ(panel.GetLayouts().size(), 1u);
    EXPECT_EQ(panel.GetLayouts()[0], column);
    EXPECT_EQ(label->GetOwnerLayout(), column);
    EXPECT_EQ(field.GetOwnerLayout(), column);
}

// ---- Gradient panels

TEST(YPanelGradient, FactorsHoldEachColourByteAt255)
{
    // The factor applies to the three colour bytes and leaves alpha alone, so a factor of 0 gives
    // opaque black. 0x7F x 2.01 is 255.27, which is held at 255 where a plain byte conversion
    // could wrap around.
    struct Case
    {
        uint32_t colour;
        float factor;
        uint32_t expected;
    } cases[] = {
        {0x80C86432u, 2.0f, 0x80FFC864u}, // 200 -> 255, 100 -> 200, 50 -> 100; alpha kept
        {0xFF808080u, 1.0f, 0xFF808080u},
        {0xFF808080u, 0.5f, 0xFF404040u},
        {0xFF030303u, 0.5f, 0xFF010101u}, // 1.5 truncated
        {0xFF7F7F7Fu, 2.01f, 0xFFFFFFFFu},
        {0xFF808080u, 0.0f, 0xFF000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(YPanelGradient::ApplyFactor(c.colour, c.factor), c.expected) << std::hex << c.colour;
}

TEST_F(StaticTest, GradientPanelDrawsEdgesThenTheGradientInsideThem)
{
    using P = YPanelGradient;
    struct Case
    {
        const char* name;
        // Style colour index for each edge. With -1 the edge is not drawn and takes no space from
        // the gradient.
        int32_t left, right, top, bottom;
        // Expected in drawing order: left, top, right, bottom. Each corner pixel belongs to one
        // line: left takes the full height, top starts at x = 1, right starts at y = 1, and bottom
        // runs from 1 to 78 between the two sides.
        std::vector<YRect> lines;
        // The gradient gives up one pixel on each side that has an edge, so with all four edges 80
        // x 30 shrinks to 1..78 by 1..28.
        YRect gradient;
    } cases[] = {
        {"no edges", -1, -1, -1, -1, {}, {0, 0, 79, 29}},
        {"left and top", 5, -1, 6, -1, {{0, 0, 0, 29}, {1, 0, 79, 0}}, {1, 1, 79, 29}},
        {"all four", 5, 6, 7, 2, {{0, 0, 0, 29}, {1, 0, 79, 0}, {79, 1, 79, 29}, {1, 29, 78, 29}}, {1, 1, 78, 28}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        P panel(&window, "header", YContent(YString("Title")));
        panel.SetSizeX(80);
        panel.SetSizeY(30);
        window.PlaceTree();
        panel.edgeColourIndex[P::EdgeLeft] = c.left;
        panel.edgeColourIndex[P::EdgeRight] = c.right;
        panel.edgeColourIndex[P::EdgeTop] = c.top;
        panel.edgeColourIndex[P::EdgeBottom] = c.bottom;
        YContentTestDrawer drawer;
        panel.PaintContent(drawer);
        // The two extra calls are the gradient, which follows the edge lines, and the text, which
        // comes last so that it lies on top.
        ASSERT_EQ(drawer.calls.size(), c.lines.size() + 2);
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(drawer.calls[i].what, "line");
            EXPECT_PRED2(Same, drawer.calls[i].rect, c.lines[i]) << i;
        }
        const auto& gradient = drawer.calls[c.lines.size()];
        EXPECT_EQ(gradient.what, "gradient");
        EXPECT_PRED2(Same, gradient.rect, c.gradient);
        EXPECT_EQ(gradient.value, Look::Colour(3));
        EXPECT_EQ(gradient.second, Look::Colour(4));
        EXPECT_EQ(gradient.format, 2u);
        EXPECT_EQ(drawer.calls.back().what, "text:Title");
    }
    // Edge colours are style colours with their factors.
    P panel(&window, "header", YContent(YString("Title")));
    panel.SetSizeX(80);
    panel.SetSizeY(30);
    window.PlaceTree();
    panel.edgeColourIndex[P::EdgeTop] = 6;
    panel.edgeColourFactor[P::EdgeTop] = 2.0f;
    panel.topColourFactor = 0.5f;
    panel.bottomColour = 0x01020304u;
    YContentTestDrawer drawer;
    panel.PaintContent(drawer);
    ASSERT_GE(drawer.calls.size(), 2u);
    // Style colour 6 has the bytes 0x66, and twice that is 0xCC.
    EXPECT_EQ(drawer.calls[0].value, 0xFFCCCCCCu);
    EXPECT_EQ(drawer.calls[1].value, 0xFF191919u); // 0x33 x 0.5, truncated
    EXPECT_EQ(drawer.calls[1].second, 0xFF020304u); // explicit, made opaque
}

TEST_F(StaticTest, BlackGradientPanelShowsWhiteTextOnDarkGreyToBlack)
{
    // Both forms must draw the same colours. They differ in the text rectangle alone, where the
    // bordered one uses 8 pixels on each side in place of the style's borders.
    for (bool bordered : {false, true}) {
        SCOPED_TRACE(bordered);
        YContent shared(YString("Working"));
        YPanelGradientBlack panel(&window, "progress", shared, bordered);
        panel.SetSizeX(100);
        panel.SetSizeY(40);
        window.PlaceTree();
        YContentTestDrawer drawer;
        panel.PaintContent(drawer);
        ASSERT_EQ(drawer.calls.size(), 2u);
        EXPECT_EQ(drawer.calls[0].value, 0xFF404040u);
        EXPECT_EQ(drawer.calls[0].second, 0xFF000000u);
        EXPECT_EQ(drawer.calls[1].what, "text:Working");
        EXPECT_EQ(drawer.calls[1].value, 0xFFFFFFFFu);
        const int32_t bx = bordered ? 8 : Look::BorderX, by = bordered ? 8 : Look::BorderY;
        const YRect& a = panel.GetActiveRect();
        EXPECT_PRED2(Same, drawer.calls[1].rect, (YRect{a.left + bx, a.top + by, a.right - bx, a.bottom - by}));
        // The caller's content is left as it was.
        EXPECT_EQ(shared->textColourIndex, 0);
        EXPECT_EQ(shared->flags & YContentData::ExplicitBorders, 0);
    }
}

TEST_F(StaticTest, GradientPanelClickRaisesNotifyOnceAndCursorFollowsThePassiveFlag)
{
    auto* panel = new YPanelGradient(&window, "header", YContent(YString("Title")));
    panel->SetPosition(10, 10);
    panel->SetSizeX(100);
    panel->SetSizeY(30);
    window.PlaceTree();
    notified.Watch(*panel);
    // Counts presses reported through OnLeftDown, to tell them apart from the notification.
    struct Downs : YEventTarget
    {
        void Count(const YOnClickParams&) { ++count; }
        int32_t count = 0;
    } downs;
    panel->OnLeftDown.Connect(&downs, &Downs::Count);

    window.DispatchEvent(WidgetMouse(YSystemEvent::LeftButtonDown, 20, 20));
    window.DispatchEvent(WidgetMouse(YSystemEvent::LeftButtonUp, 20, 20));
    window.DispatchEvent(WidgetMouse(YSystemEvent::RightButtonDown, 20, 20));
    // The count covers all three events above: a left press with its release notifies once, and
    // the right press adds nothing.
    EXPECT_EQ(Notified(), 1);
    EXPECT_EQ(downs.count, 0);

    YCursor* custom = nullptr;
    // The panel is at 10, 10, so its point 15, 15 is 25, 25 in the window. While passive, the
    // panel returns the window's cursor, even for a point outside itself such as -9, -9.
    EXPECT_EQ(panel->GetCursor(15, 15, custom), window.GetCursor(25, 25, custom));
    EXPECT_EQ(panel->GetCursor(-9, -9, custom), window.GetCursor(1, 1, custom));
    panel->SetFlag(YControl::FlagPassive, false);
    EXPECT_EQ(panel->GetCursor(15, 15, custom), YControl::CursorLink);
}
