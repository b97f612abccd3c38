/*
 * Edits a five-colour map in place through colour buttons bound directly to its entries. A button
 * change and a preset load both end in a repaint and a posted notify event. Painting lays down a
 * dotted ground first and blends the gradient over it column by column, which makes the alpha of
 * the colours visible. The map is borrowed and has to outlive the control.
 */
#include "framework/editors/YColorMapEditor.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/editors/YSpectrumDisplay.h"
#include "framework/graphics/YDrawer.h"
#include "framework/io/YXmlItem.h"
#include "framework/widgets/YColorSelectButton.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YPresetBarHook.h"

#include <vector>

namespace {

constexpr int32_t kPreferredWidth = 96;
constexpr int32_t kPreferredHeight = 24;
constexpr int32_t kSwatchWidth = 12;
constexpr int32_t kSwatchHeight = 12;
// The buttons keep a size of their own until the style's sizes reach the
// layouts.
constexpr int32_t kButtonSize = 20;

} // namespace

YColorMapEditor::YColorMapEditor(YControl* parent, const YString& identifier, YValueToColor<Count>* colours)
    : YControl(parent, identifier), mColours(colours)
{
    YPresetBarOwner presets;
    presets.key = YString(PresetKey);
    // The sonogram's colours: a bar with the preset menu.
    presets.menu = true;
    presets.load = [this](YXmlItem& preset) { return LoadPreset(preset); };
    presets.store = [this](YXmlItem& preset) { return StorePreset(preset); };
    // A load changes the map behind the buttons, so each must be repainted along with the
    // gradient. The button array is still null at this point; the callback relies on running only
    // after the loop below has filled it.
    presets.loaded = [this] {
        for (YColorSelectButton* button : mButtons)
            button->Invalidate();
        Invalidate();
        PostNotify();
    };
    // The preview loads into a map of its own, so showing a preset leaves the edited one alone.
    // Starting from opaque black gives a defined colour to entries the preset lacks.
    presets.content = [](YXmlItem& preset, YContent& content, YControl* host) {
        YValueToColor<Count> map;
        for (YColor& c : map.colors)
            c = YColor(0xFF000000u);
        YSerializeColorMap(map, preset, false);
        content = YColorSwatches(std::vector<YColor>(map.colors, map.colors + Count), kSwatchWidth, kSwatchHeight,
                                 host);
        return true;
    };
    YAddPresetBar(*this, presets);

    auto* row = new YLayoutBottom(this);
    for (int32_t i = 0; i < Count; ++i) {
        // The reference points into the edited map, so a button writes its colour there itself and
        // OnColourChanged has nothing to copy.
        mButtons[i] = new YColorSelectButton(this, YString::FromInt64(i),
                                             YValueRef<YColor>::At(&mColours->colors[i]));
        mButtons[i]->SetText(YString::FromInt64(i));
        mButtons[i]->SetMinimalClientSize(kButtonSize, kButtonSize);
        mButtons[i]->OnNotify.Connect(this, &YColorMapEditor::OnColourChanged);
        row->AddControl(mButtons[i]);
    }
}

void YColorMapEditor::OnColourChanged(const YOnNotifyParams&)
{
    Invalidate();
    PostNotify();
}

bool YColorMapEditor::StorePreset(YXmlItem& preset)
{
    YSerializeColorMap(*mColours, preset, true);
    return true;
}

// The answer is true whatever the element holds; colours it lacks keep their present value.
bool YColorMapEditor::LoadPreset(YXmlItem& preset)
{
    YSerializeColorMap(*mColours, preset, false);
    return true;
}

void YColorMapEditor::GetDefaultSize(int32_t& width, int32_t& height)
{
    width = ScaleX(kPreferredWidth);
    height = ScaleY(kPreferredHeight);
}

YRect YColorMapEditor::GradientRect() const
{
    // What the row of buttons leaves.
    const YRect& client = GetClientRect();
    return YRect{client.left + Inset, client.top + Inset, client.right - Inset, client.bottom - Inset};
}

void YColorMapEditor::PaintContent(YDrawer& drawer)
{
    const YRect inner = GradientRect();
    // A client rectangle too small for the inset on both sides leaves nothing to paint.
    if (inner.IsEmpty())
        return;
    drawer.FillRectangle(inner, 0xFF000000u, YColorOp::Copy);
    // Setting the lowest bit starts at an odd coordinate: 4 becomes 5 and 5 stays. The dots thus
    // sit on odd rows and columns wherever the rectangle begins.
    for (int32_t y = inner.top | 1; y <= inner.bottom; y += 2)
        for (int32_t x = inner.left | 1; x <= inner.right; x += 2)
            drawer.SetPixel(YPoint{x, y}, 0xFFFFFFFFu);
    // The control's own width, so the gradient runs over the whole editor.
    const double span = GetCurrentWidth();
    // Positions count from the control's left edge, not from the inset: at a width of 100, column
    // 4 takes the colour at 0.04.
    for (int32_t x = inner.left; x <= inner.right; ++x) {
        const YColor c = YColorMapAt(*mColours, x / span);
        drawer.FillRectangle(YRect{x, inner.top, x, inner.bottom}, c.value, YColorOp::Alphablend);
    }
}
