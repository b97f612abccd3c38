/*
 * Implements a modal window that blends four stored presets of an audio plug-in while the user
 * drags a handle on a square pad. The window loads the four slots to copy their parameter values
 * and from then on blends those copies. A mouse event on the pad becomes a position from 0 to 1 on
 * both axes, kept in the window's morphX and morphY, and ApplyMorph writes the blend into the
 * plug-in. OnPresetMorph runs the window and stores the live settings in the current slot first,
 * since the constructor reads the slots.
 */
#include "framework/shell/YABCDEditor.h"

#include "framework/core/YColor.h"
#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/core/YSynchronizer.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/graphics/YTextLayout.h"
#include "framework/shell/YTarnwellAudioEffectPlugin.h"
#include "framework/styles/YStyle.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double MorphThreshold = 1e-5;
constexpr int32_t PadSize = 220;

// The colour with its alpha scaled by factor / 256.
uint32_t Faded(uint32_t colour, uint32_t factor)
{
    return YWithAlpha(colour, YScaledAlpha(colour >> 24, factor));
}

} // namespace

YABCDPad::YABCDPad(YABCDEditor& owner, const YString& identifier) : YControl(&owner, identifier), editor(owner)
{
    SetControlType(YControlTypeControl);
}

// ScaleX serves both directions, so margins, radii and corner boxes stay square. Without a style
// the 100 % size is used.
int32_t YABCDPad::Scaled(int32_t pixels) const
{
    YStyle* style = YWidgetStyleOf(*this);
    return style != nullptr ? style->ScaleX(pixels) : pixels;
}

YRect YABCDPad::Inner() const
{
    const YRect& c = GetClientRect();
    const int32_t margin = Scaled(Margin);
    return YRect{c.left + margin, c.top + margin, c.right - margin, c.bottom - margin};
}

// Maps morphX and morphY to a pixel of the inner area, whose right and bottom edges are included,
// hence the + 1. With an inner area from 8 to 211 the width is 204, and morphX 0.25 gives 8 + 51 =
// 59.
YPoint YABCDPad::HandleCentre() const
{
    const YRect inner = Inner();
    const int32_t width = inner.right - inner.left + 1;
    const int32_t height = inner.bottom - inner.top + 1;
    return YPoint{inner.left + static_cast<int32_t>(std::trunc(width * editor.morphX)),
                  inner.top + static_cast<int32_t>(std::trunc(height * editor.morphY))};
}

// Tests the square around the handle's circle, edges included: a centre at 110 and a radius of 8
// accept x from 102 to 118.
bool YABCDPad::InHandle(int32_t x, int32_t y) const
{
    const YPoint h = HandleCentre();
    const int32_t r = Scaled(HandleRadius);
    return x >= h.x - r && x <= h.x + r && y >= h.y - r && y <= h.y + r;
}

// The inverse of HandleCentre: x = 59 in an inner area from 8 to 211 gives 51 / 204 = 0.25. Points
// outside are clamped, so a drag may leave the pad.
void YABCDPad::MoveTo(int32_t x, int32_t y)
{
    const YRect inner = Inner();
    // Doubles, so that the divisions below keep their fraction. A pad smaller than its margins can
    // yield zero or less here, and that axis then falls back to the middle.
    const double width = inner.right - inner.left + 1;
    const double height = inner.bottom - inner.top + 1;
    editor.morphX = width > 0 ? std::clamp((x - inner.left) / width, 0.0, 1.0) : 0.5;
    editor.morphY = height > 0 ? std::clamp((y - inner.top) / height, 0.0, 1.0) : 0.5;
    Invalidate();
    editor.ApplyMorph();
}

void YABCDPad::GetContentSize(int32_t& width, int32_t& height)
{
    YStyle* style = YWidgetStyleOf(*this);
    width = style != nullptr ? style->ScaleX(PadSize) : PadSize;
    height = style != nullptr ? style->ScaleY(PadSize) : PadSize;
}

void YABCDPad::PaintContent(YDrawer& drawer)
{
    const YRect& c = GetClientRect();
    const uint32_t blue = drawer.GetStdColor(YStdColorBlue);
    const uint32_t shape = drawer.GetStdColor(YStdColorShape);
    const uint32_t guide = Faded(blue, 80);
    const int32_t cx = (c.left + c.right) / 2;
    const int32_t cy = (c.top + c.bottom) / 2;
    const auto line = [&drawer, guide](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        drawer.MoveTo(YPoint{x0, y0});
        drawer.LineTo(YPoint{x1, y1}, guide, YColorOp::Alphablend);
    };
    line(c.left, c.top, c.right, c.bottom);
    line(c.right, c.top, c.left, c.bottom);
    line(cx, c.top, cx, c.bottom);
    line(c.left, cy, c.right, cy);
    drawer.FillCircle(cx, cy, Scaled(3), guide, YColorOp::Alphablend);

    const int32_t box = Scaled(CornerBox);
    // In slot order, A and B above C and D, so index i gives the letter as well as the corner at
    // which ApplyMorph yields slot i.
    const YRect corners[4] = {
        {c.left, c.top, c.left + box, c.top + box},
        {c.right - box, c.top, c.right, c.top + box},
        {c.left, c.bottom - box, c.left + box, c.bottom},
        {c.right - box, c.bottom - box, c.right, c.bottom},
    };
    YFont* font = drawer.GetStdFont(YStdFontNormal);
    for (int32_t i = 0; i < 4; ++i) {
        drawer.FillRectangle(corners[i], blue, YColorOp::Alphablend);
        if (font != nullptr)
            drawer.AlignedTextOut(*font, corners[i], YString::FromChar(static_cast<char16_t>(u'A' + i)),
                                  YTextCenter | YTextVCenter | YTextSingleLine, 0xFF000000u, YColorOp::Alphablend);
    }

    // Painted last, so that the handle stays visible above the guides and the corner boxes.
    const YPoint h = HandleCentre();
    const int32_t radius = Scaled(HandleRadius);
    drawer.FillCircle(h.x, h.y, radius, Faded(shape, 60), YColorOp::Alphablend);
    drawer.Circle(h.x, h.y, radius, shape, YColorOp::Alphablend);
    drawer.FillCircle(h.x, h.y, Scaled(2), shape, YColorOp::Alphablend);
}

intptr_t YABCDPad::OnEvent(const YSystemEvent& event)
{
    // Events come in window coordinates, while the client rectangle, InHandle and MoveTo work in
    // control coordinates.
    const int32_t x = event.x - GetWindowX();
    const int32_t y = event.y - GetWindowY();
    const YRect& c = GetClientRect();
    switch (event.type) {
    case YSystemEvent::LeftButtonDown: {
        if (x < c.left || x > c.right || y < c.top || y > c.bottom)
            break;
        // The grab offset is measured after this move, because clamping can keep the handle away
        // from the pointer. A press at x = 2 with an inner left edge of 8 puts the handle at 8 and
        // grabX at -6; a move to x = 3 then asks for 9, and the handle follows without a jump.
        if (!InHandle(x, y))
            MoveTo(x, y);
        const YPoint h = HandleCentre();
        grabX = x - h.x;
        grabY = y - h.y;
        dragging = true;
        return 1;
    }
    case YSystemEvent::LeftButtonUp:
        dragging = false;
        return 1;
    case YSystemEvent::MouseMove:
        if (!dragging)
            break;
        MoveTo(x - grabX, y - grabY);
        return 1;
    default:
        break;
    }
    return YControl::OnEvent(event);
}

int32_t YABCDPad::GetCursor(int32_t x, int32_t y, YCursor*& custom)
{
    // Tested before the handle, because during a clamped drag the pointer can be far away from it.
    if (dragging)
        return YStdCursorHollow;
    if (InHandle(x, y))
        return YStdCursorMove;
    return YControl::GetCursor(x, y, custom);
}

YABCDEditor::YABCDEditor(YControl* owner, YTarnwellAudioEffectPlugin& effect)
    : YDialogWindow("ABCDEditor"), plugin(effect)
{
    SetOwner(owner);
    SetCaption(YTranslate("ABCD morphing"), CaptionNormal);
    SetFlag(FlagAutoSaveState, false);
    SetFlag(FlagEnableSaveState, false);
    AddOkCancelButtons(true);
    pad = new YABCDPad(*this, "pad");
    SetClientControl(pad);

    const int32_t slot = plugin.GetCurrentActivePreset();
    // Slots A to D start the handle on their own corner: slot 2 (C) gives morphX 0 and morphY 1.
    // With a different slot current it starts in the middle.
    if (slot >= 0 && slot < 4) {
        morphX = slot % 2;
        morphY = slot / 2;
    }
    ReadCorners();
    // Bound after the first ReadCorners, so the loads made there do not call OnSettingsLoaded.
    binding.Bind(&plugin.settingsBindings, [this] { OnSettingsLoaded(); });
}

void YABCDEditor::ReadCorners()
{
    // A later read reuses the backup, so its old content has to go before the live settings are
    // stored into it.
    backup.ClearChildren();
    backup.ClearAttributes();
    backup.text = YString();
    {
        // The loads replace the plug-in's targets: bound windows hear of it
        // once the locks below are released.
        YSettingsBindings::Load loading(plugin.settingsBindings);
        // Loading the four slots live must not reach a running block: the
        // editor lock first (the order every settings load takes), then the
        // processing lock; both are re-entrant for the nested loads.
        YScopedLock editorLock(&plugin.GetEditorLock());
        YScopedLock processing(&plugin.GetProcessingLock());
        YStoreRecord save{true, &backup};
        plugin.StoreSettings(save);
        const int32_t count = plugin.GetNumberOfParameters();
        cornerValues.assign(static_cast<size_t>(std::max(count, 0)), {});
        for (int32_t s = 0; s < 4; ++s) {
            YStoreRecord load{false, &plugin.GetActivePreset(s)};
            load.keepProcessing = true;
            plugin.StoreSettings(load);
            for (int32_t i = 0; i < count; ++i)
                cornerValues[static_cast<size_t>(i)][static_cast<size_t>(s)] = plugin.GetParameter(i);
        }
        YStoreRecord restore{false, &backup};
        restore.keepProcessing = true;
        plugin.StoreSettings(restore);
    }
}

void YABCDEditor::OnSettingsLoaded()
{
    // Reading the corners loads settings too: that load tells this window
    // again, which has nothing more to read.
    if (reading)
        return;
    reading = true;
    ReadCorners();
    reading = false;
}

void YABCDEditor::ApplyMorph()
{
    {
        YScopedLock processing(&plugin.GetProcessingLock());
        const double x = morphX, y = morphY;
        for (size_t i = 0; i < cornerValues.size(); ++i) {
            const auto& v = cornerValues[i];
            // y blends A with C and B with D, then x blends the two columns. Values 0, 0.4, 0.8
            // and 1 at x = 0.25, y = 0.5 give columns of 0.4 and 0.7, and 0.4 * 0.75 + 0.7 * 0.25
            // = 0.475.
            const double blended = ((1 - y) * v[0] + y * v[2]) * (1 - x) + x * ((1 - y) * v[1] + y * v[3]);
            const int32_t index = static_cast<int32_t>(i);
            if (std::fabs(blended - plugin.GetParameter(index)) > MorphThreshold) {
                plugin.SetParameter(index, blended, true);
                // The host gets the value read back after the set, so it sees what the plug-in
                // holds and not the raw blend.
                plugin.SendAutomation(index, plugin.GetParameter(index));
            }
        }
        plugin.interpolationFresh = true;
        plugin.ProcessUpdate();
    }
    // Runs after the processing lock is released, so audio processing does not wait for the
    // layout.
    if (plugin.editor != nullptr)
        plugin.editor->UpdateLayout();
}

void YABCDEditor::RestoreBackup()
{
    YStoreRecord load{false, &backup};
    plugin.StoreSettings(load);
    // The morph has already reported blended values to the host, which needs the restored ones in
    // their place.
    plugin.SendAllParameters();
    if (plugin.editor != nullptr)
        plugin.editor->UpdateLayout();
}

void YTarnwellAudioEffectPlugin::OnPresetMorph()
{
    try {
        // The current slot takes the live settings first. Otherwise, with A to D current, its
        // corner would lack the edits made since the slot was last stored.
        YXmlItem& stored = activePresets[currentSlot];
        stored.ClearChildren();
        stored.ClearAttributes();
        stored.text = YString();
        YStoreRecord save{true, &stored};
        StoreSettings(save);
        YABCDEditor morph(editor, *this);
        // A slot switch during the run keeps the morph out of the slot it
        // leaves (OnChangePreset stores the backup there).
        morphBackup = &morph.GetBackup();
        // Clears the pointer when ShowModal throws. It is declared after morph and so destroyed
        // before it, which keeps morphBackup from outliving the backup it points to.
        struct EndMorph
        {
            const YXmlItem*& backup;
            ~EndMorph() { backup = nullptr; }
        } endMorph{morphBackup};
        const int32_t result = morph.ShowModal();
        morphBackup = nullptr;
        if (result != 1) {
            morph.RestoreBackup();
            return;
        }
        // The slot that is current now: a program change may have switched.
        const int32_t slot = currentSlot;
        // Slots A to D are the corners, so a result kept in one of them changes the next morph.
        // Index 4 is E, and from there on no question is needed.
        if (slot < 4) {
            YFormat pattern(YTranslate("Preset {0} is currently selected, which means that the changes you have made using ABCD "
                           "morphing will replace it. ABCD morphing uses presets A,B,C and D, so next time you use it "
                           "you would be morphing different presets, because you are going to change one of them."
                           "<p><p><b>Would you like to select preset E, so that the ABCD settings will be preseved?"));
            pattern.ArgString(YString::FromChar(static_cast<char16_t>(u'A' + slot)));
            YContent message;
            message.Private().SetSTMLText(pattern.GetString());
            if (YMessageDialogWindow::AskQuestion(message, editor, true, YString()))
                AdoptActivePreset(4);
        }
    } catch (const YException&) {
    } catch (...) {
        YReportException(YString("OnPresetMorph"));
    }
}
