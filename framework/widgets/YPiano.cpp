/*
 * Draws and operates a horizontally scrolling row of piano octaves. Painting and hit testing both
 * take the key shapes from the two edge tables, turn them into pixels with OctavePixels and
 * EdgePixels, and shift them by the scroll position. That position lives in the scroll bar when
 * there is one and in scrollOffset otherwise, which GetScrollPosition and SetScrollPosition hide
 * from the other methods. A press goes from OnEvent to ClickAt, which changes a mark or the
 * selection under the tree lock and posts its notifications after releasing it.
 */
#include "framework/widgets/YPiano.h"

#include "framework/controls/YLayoutSide.h"
#include "framework/core/YColor.h"
#include "framework/core/YRelaxed.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/graphics/YDrawer.h"
#include "framework/graphics/YFont.h"
#include "framework/graphics/YWindows.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YControlHelp.h"
#include "framework/widgets/YScrollBar.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>

namespace
{
// The scroll bar before the first placing.
constexpr int32_t ScrollBarRange = 100;
constexpr int32_t ScrollBarPage = 10;
constexpr int32_t ScrollBarLine = 16;
// Hover and gradient brightening, gradient darkening (largest channel).
constexpr int32_t BrightenStep = 20;
constexpr int32_t DarkenStep = 40;

constexpr uint32_t WhiteKeyRGB = 0xF0F0F0u;
// Style units: the accent bar of a marked key and its inset from the key's edges.
constexpr int32_t MarkHeight = 5;
constexpr int32_t MarkInset = 2;
constexpr uint32_t BlackKeyRGB = 0x141414u;

uint32_t Alpha(uint32_t colour) { return colour >> 24; }

uint32_t Halved(uint32_t colour)
{
    // The mask drops the bit that each channel shifts into the one below it. 0xFFC03020 becomes
    // 0xFF601810, with the alpha untouched.
    return (colour & 0xFF000000u) | ((colour >> 1) & 0x007F7F7Fu);
}

// The colour with its largest channel moved to `largest` (held to
// 0..255) and the other two scaled alike; all three become it when the
// largest was 0. Alpha stays.
uint32_t WithLargestChannel(uint32_t colour, int32_t largest)
{
    const int32_t r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    const int32_t m = std::max({r, g, b});
    const int32_t target = std::clamp(largest, 0, 255);
    // Scaling by target / m keeps the hue: (200, 100, 50) brightened by 20 becomes (220, 110, 55).
    // Black has no ratio to keep and would divide by zero, so it turns into a grey of the target
    // value.
    const auto scale = [&](int32_t c) { return m == 0 ? target : c * target / m; };
    return (colour & 0xFF000000u) | static_cast<uint32_t>(scale(r)) << 16 | static_cast<uint32_t>(scale(g)) << 8 |
           static_cast<uint32_t>(scale(b));
}

int32_t LargestChannel(uint32_t colour)
{
    return std::max({static_cast<int32_t>((colour >> 16) & 0xFF), static_cast<int32_t>((colour >> 8) & 0xFF),
                     static_cast<int32_t>(colour & 0xFF)});
}

uint32_t Brightened(uint32_t colour) { return WithLargestChannel(colour, LargestChannel(colour) + BrightenStep); }
uint32_t Darkened(uint32_t colour) { return WithLargestChannel(colour, LargestChannel(colour) - DarkenStep); }

// The hovered key: alpha and the largest channel up by the step.
uint32_t Hovered(uint32_t colour)
{
    return YWithAlpha(Brightened(colour), std::min<uint32_t>(Alpha(colour) + BrightenStep, 255));
}
} // namespace

bool YPiano::IsBlackKey(int32_t keyInOctave)
{
    // The black keys counted in semitones from C = 0: C sharp, D sharp, F sharp, G sharp and A
    // sharp.
    switch (keyInOctave)
    {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10: return true;
    default: return false;
    }
}

YPiano::YPiano(YControl* parent, const YString& identifier, bool withButtons) : YControl(parent, identifier)
{
    SetControlType(YControlTypeNoBackground);
    // Exactly one of the two scrolling modes is built. The pointers of the other mode stay null,
    // and the rest of the class tests scrollBar to tell which mode it is in.
    if (withButtons)
    {
        const auto button = [this](const char* id, int32_t icon, YLayoutSide* layout) {
            auto* b = new YRepeaterButton(this, YString(id), YString());
            b->SetIcon(icon);
            b->SetFlag(FlagTabStop, false);
            b->SetFlag(FlagUseParentHelp, true);
            // Both buttons share one handler, which tells them apart by the sender.
            b->OnButtonClick.Connect(this, &YPiano::OnScrollButton);
            layout->AddControl(b);
            return b;
        };
        leftButton = button("Left", YStdIconLeft, new YLayoutLeft(this));
        rightButton = button("Right", YStdIconRight, new YLayoutRight(this));
    }
    else
    {
        scrollBar = new YScrollBar(this, "ScrollBar", YScrollBar::Horizontal, 0, ScrollBarRange, 0, ScrollBarPage,
                                   ScrollBarLine);
        scrollBar->SetFlag(FlagUseParentHelp, true);
        scrollBar->OnNotify.Connect(this, &YPiano::OnScrollBarChanged);
        (new YLayoutBottom(this))->AddControl(scrollBar);
    }
}

YPiano::~YPiano()
{
    // An array handed over with its ownership flag must come from new[]. The labels have no such
    // flag and are never freed here.
    if (ownsMarks)
        delete[] marks;
    if (ownsHighlights)
        delete[] highlights;
}

int32_t YPiano::GetSelectedKey() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return selectedKey.Load();
}

void YPiano::BindSelectedKey(const YValueRef<int32_t>& reference)
{
    bool changed = false;
    int32_t bound;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        if (!reference.IsSelfContained())
        {
            selectedKey.set = true;
            // Addresses are compared, not values, so binding to another int counts as a change
            // even when both hold the same key.
            if (selectedKey.target != reference.target)
            {
                selectedKey.target = reference.target;
                changed = true;
            }
        }
        else if (reference.set)
        {
            // A set self-contained reference only carries a value: the key is stored and the
            // current target stays as it is.
            selectedKey.set = true;
            if (selectedKey.Load() != reference.local)
            {
                selectedKey.Store(reference.local);
                changed = true;
            }
        }
        else if (!selectedKey.IsSelfContained())
        {
            // Going back to the piano's own key leaves the set flag alone, so IsSelectedKeySet
            // keeps its last answer.
            selectedKey.target = &selectedKey.local;
            changed = true;
        }
        // The key is read while the lock is held, so that repainting and scrolling can follow
        // after the lock is released.
        bound = selectedKey.Load();
    }
    if (changed)
    {
        Invalidate();
        EnsureKeyVisible(bound);
    }
}

int32_t YPiano::GetScrollPosition() const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    return scrollBar != nullptr ? scrollBar->GetPosition() : scrollOffset;
}

void YPiano::SetScrollPosition(int32_t x)
{
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        const YRect& client = GetClientRect();
        // Client edges are inclusive, hence the + 1: columns 0 to 399 make a page of 400.
        const int32_t page = client.right - client.left + 1;
        // Without a scroll bar the clamp is done here. Ten octaves at scale 1 are 1100 wide, so a
        // page of 400 allows offsets 0 to 700. The max with 0 comes last because a page wider than
        // the octaves makes the upper limit negative.
        if (scrollBar != nullptr)
            scrollBar->SetRange(0, TotalWidth(), x, page, false);
        else
            scrollOffset = std::max(std::min(x, TotalWidth() - page), 0);
    }
    Invalidate();
}

void YPiano::UpdateScrollBar()
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    if (scrollBar == nullptr)
        return;
    const YRect& client = GetClientRect();
    // The bar's own position is passed back in, so a resize updates the range and page without
    // asking for a different place.
    scrollBar->SetRange(0, TotalWidth(), scrollBar->GetPosition(), client.right - client.left + 1, false);
}

void YPiano::OnScrollButton(const YOnClickParams& params)
{
    int32_t target;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
        const int32_t step = ScaleX(params.sender == leftButton ? -ButtonScrollStep : ButtonScrollStep);
        // The buttons exist only when there is no scroll bar, so scrollOffset is the position
        // here. SetScrollPosition holds the result: from offset 30 a left step of 55 gives -25,
        // which becomes 0.
        target = scrollOffset + step;
    }
    SetScrollPosition(target);
}

void YPiano::EnsureKeyVisible(int32_t key)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    const YRect& client = GetClientRect();
    const int32_t w = client.right - client.left;
    // w is one less than the width, so a negative value means an empty client area in which no key
    // can be shown.
    if (w < 0)
        return;
    // Keys are treated as evenly spaced, which is close enough for scrolling. At scale 1 key 60
    // lies at 60 * 110 / 12 = 550; with a 400-pixel page at position 0 that is out of view, so the
    // piano scrolls to 550 - 200 = 350.
    const int32_t p = key * OctavePixels() / KeysPerOctave;
    const int32_t position = GetScrollPosition();
    if (p < position || p >= position + w + 1)
        SetScrollPosition(p - (w + 1) / 2);
}

int32_t YPiano::KeyAreaBottom() const
{
    const YRect& client = GetClientRect();
    // The result is the last row of the keys, not their height. For client rows 0 to 55 at scale 1
    // it is 42, and two thirds of that puts the split at row 28.
    return client.bottom - client.top - ScaleY(KeyAreaInset);
}

int32_t YPiano::KeyAtPoint(int32_t x, int32_t y) const
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    const YRect& client = GetClientRect();
    const int32_t h = KeyAreaBottom();
    if (y < client.top || y > h)
        return -1;
    // The same column can belong to different keys above and below the split. At scale 1,
    // unscrolled, x = 10 is key 1 in the upper part (9 <= 10 < 19) but key 0 in the lower part (10
    // < 13).
    const int32_t* edges = y <= 2 * h / 3 ? UpperEdges : LowerEdges;
    const int32_t origin = client.left - GetScrollPosition();
    // The edges rise from left to right across all octaves, so the first one beyond x names the
    // key. A point right of the last octave matches none and gives -1.
    for (int32_t octave = 0; octave < octaveCount; ++octave)
        for (int32_t k = 0; k < KeysPerOctave; ++k)
            if (x < origin + OctavePixels() * octave + EdgePixels(edges, k))
                return KeysPerOctave * octave + k;
    return -1;
}

void YPiano::ClickAt(int32_t x, int32_t y)
{
    bool changed = false;
    {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        const int32_t key = KeyAtPoint(x, y);
        if (key != -1)
        {
            // A marks array takes precedence: clicks then toggle flags and leave selectedKey
            // alone.
            if (marks != nullptr)
            {
                YStoreRelaxed(marks[key], !YLoadRelaxed(marks[key]));
                changed = true;
            }
            else
            {
                // Set even when the key stays the same, so a first click on the default key 0
                // counts as a selection although nothing is notified.
                selectedKey.set = true;
                if (key != selectedKey.Load())
                {
                    selectedKey.Store(key);
                    changed = true;
                }
            }
        }
    }
    if (changed)
    {
        PostNotify();
        Invalidate();
    }
    // This stands outside the test for a change, so a press on the label strip or on the key
    // already selected is reported too.
    OnKeyPress.Post(YWindows::Get(), YOnNotifyParams{nullptr, reinterpret_cast<intptr_t>(this)});
}

bool YPiano::IsMarked(int32_t key) const
{
    // The marks may be an effect's pitch classes the audio thread sets.
    return marks != nullptr ? YLoadRelaxed(marks[key]) : key == selectedKey.Load();
}

void YPiano::GetContentSize(int32_t& width, int32_t& height)
{
    width = contentWidthOne ? 1 : TotalWidth();
    height = ScaleY(ContentHeight);
}

void YPiano::OnPlaced()
{
    // Both pointers are null in scroll bar mode. The buttons get their size before the base class
    // handles the placing, and UpdateScrollBar comes last because it takes the page from the
    // client area.
    for (YRepeaterButton* button : {leftButton, rightButton})
        if (button != nullptr)
            YSizeToContent(*button);
    YControl::OnPlaced();
    UpdateScrollBar();
}

intptr_t YPiano::OnEvent(const YSystemEvent& event)
{
    switch (event.type)
    {
    case YSystemEvent::LeftButtonDown:
        ClickAt(event.x - GetWindowX(), event.y - GetWindowY());
        return 1;
    case YSystemEvent::MouseMove: {
        bool changed;
        {
            YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
            const int32_t key = KeyAtPoint(event.x - GetWindowX(), event.y - GetWindowY());
            // Mouse moves within one key cause no repaint. The result is carried out of the scope
            // so that Invalidate runs without this lock.
            changed = key != hoveredKey;
            hoveredKey = key;
        }
        if (changed)
            Invalidate();
        break;
    }
    case YSystemEvent::MouseWheel: {
        YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
        // The division comes first, so only whole notches scroll: a delta of 240 moves two steps
        // and one of 60 moves none.
        SetScrollPosition(GetScrollPosition() + event.wheelDelta / 120 * ScaleX(WheelScrollStep));
        return 1;
    }
    case EventMouseLeave: {
        bool changed;
        {
            YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
            // Without this the last key under the mouse would stay lit after the pointer has left.
            changed = hoveredKey != -1;
            hoveredKey = -1;
        }
        if (changed)
            Invalidate();
        break;
    }
    default: break;
    }
    // Moves and leaves also reach the base class, whereas a press or a wheel turn is consumed
    // above by returning 1.
    return YControl::OnEvent(event);
}

void YPiano::PaintContent(YDrawer& drawer)
{
    // The + 1 lets a metric of 255 leave the shape alpha unchanged (256 / 256), while 127 halves
    // it: 200 * 128 / 256 = 100.
    const uint32_t a =
        Alpha(drawer.GetStdColor(YStdColorShape)) *
        static_cast<uint32_t>(drawer.GetMetric(IsEnabled() ? YMetricAlphaEnabled : YMetricAlphaDisabled) + 1) / 256;
    const uint32_t whiteKey = YWithAlpha(WhiteKeyRGB, a), blackKey = YWithAlpha(BlackKeyRGB, a);
    const uint32_t marked = drawer.GetStdColor(YStdColorRed), highlighted = drawer.GetStdColor(YStdColorBlue);
    // Marked keys stay keys and carry a bar in the accent that reads on
    // them; without the style's accent they are filled in its red.
    YStyle* style = YWidgetStyleOf(*this);
    const YColor onWhite = YTexturedStyle::AccentOnGround(style, WhiteKeyRGB);
    const YColor onBlack = YTexturedStyle::AccentOnGround(style, BlackKeyRGB);
    // Both accents are required. If either is missing, white and black keys alike fall back to the
    // filled look, so one piano never mixes the two styles of mark.
    const bool accentMarks = onWhite.Alpha() != 0 && onBlack.Alpha() != 0;
    const int32_t markInset = ScaleX(MarkInset), markHeight = ScaleY(MarkHeight);

    const YRect& client = GetClientRect();
    YClipRectScope clip(drawer, client, true);
    const int32_t h = KeyAreaBottom(), split = 2 * h / 3;
    const int32_t position = GetScrollPosition();
    const int32_t stripHeight = drawer.ScaleY(LabelStripHeight);
    YFont* font = drawer.GetStdFont(-1);
    const int32_t octaveWidth = OctavePixels();
    for (int32_t octave = 0; octave < octaveCount; ++octave)
    {
        const int32_t x0 = client.left - position + octaveWidth * octave;
        // Octaves wholly outside the client area are skipped. One that starts at x0 covers x0 to
        // x0 + octaveWidth - 1, hence the <= on the left side.
        if (x0 > client.right || x0 + octaveWidth <= client.left)
            continue;
        for (int32_t k = 0; k < KeysPerOctave; ++k)
        {
            const int32_t key = KeysPerOctave * octave + k;
            const bool black = IsBlackKey(k);
            const bool isMarked = IsMarked(key), isHighlighted = highlights != nullptr && highlights[key];
            const bool filled = isMarked && !accentMarks;
            uint32_t main, bottom;
            if (!black)
            {
                // A filled mark wins over a highlight, and a highlight over the plain key. Black
                // keys use the same order below with halved colours, so they stay darker than
                // their white neighbours.
                main = filled ? marked : isHighlighted ? highlighted : whiteKey;
                bottom = main;
            }
            else
            {
                main = filled ? Halved(marked) : isHighlighted ? Halved(highlighted) : blackKey;
                bottom = filled ? blackKey : main;
            }
            if (key == hoveredKey)
            {
                main = Hovered(main);
                // A hovered black key keeps its bottom colour, so only the start of its lower
                // gradient lights up.
                if (!black)
                    bottom = Hovered(bottom);
            }
            // E and B end one pixel early: the gap before F and the next C.
            const int32_t gap = k == 4 || k == 11 ? ScaleX(1) : 0;
            // Each key starts one pixel after the previous key's right edge, so key 1 covers
            // columns 10 to 19 here and 14 to 15 in the lower part at scale 1. EdgePixels scales
            // edge + 1 and then subtracts 1, which makes the last edge end exactly at
            // OctavePixels() - 1 at any scale.
            const YRect upper{x0 + (k == 0 ? 0 : EdgePixels(UpperEdges, k - 1) + 1), client.top,
                              x0 + EdgePixels(UpperEdges, k) - gap, split};
            const YRect lower{x0 + (k == 0 ? 0 : EdgePixels(LowerEdges, k - 1) + 1), split + 1,
                              x0 + EdgePixels(LowerEdges, k) - gap, h};
            // The two gradients meet at the main colour on the split, so the key reads as one
            // surface from its bright top to its dark foot.
            drawer.FillRectangleGradient(upper, YScaleColourAlpha(Brightened(main), a), YScaleColourAlpha(main, a), 0,
                                         YColorOp::Alphablend);
            drawer.FillRectangleGradient(lower, YScaleColourAlpha(main, a), YScaleColourAlpha(Darkened(bottom), a), 0,
                                         YColorOp::Alphablend);
            if (isMarked && accentMarks)
            {
                // The bar across the foot of the key's visible part.
                const YRect& foot = black ? upper : lower;
                const int32_t end = black ? split : h;
                // With h = 42 at scale 1 a white key's bar covers rows 36 to 40: five rows, with
                // two left free below.
                const YRect bar{foot.left + markInset, end - markInset - markHeight + 1, foot.right - markInset,
                                end - markInset};
                drawer.FillRectangle(bar, YScaleColourAlpha((black ? onBlack : onWhite).value, a),
                                     YColorOp::Alphablend);
            }
        }
        // Painted after the keys, because at scale 1 its 14 rows (42 to 55 of 56) overlap the last
        // key row. Ending two units early leaves a gap between octaves.
        const YRect strip{x0, client.bottom - stripHeight + 1, x0 + octaveWidth - ScaleX(2), client.bottom};
        drawer.FillRectangle(strip, blackKey, YColorOp::Alphablend);
        // The number is widened before the addition so that it cannot overflow 32 bits. With the
        // default first number of -2 the ten octaves read -2 to 7.
        const YString label =
            labels != nullptr ? labels[octave] : YString::FromInt64(static_cast<int64_t>(firstOctaveNumber) + octave);
        if (font != nullptr && !label.IsEmpty())
            drawer.AlignedTextOut(*font, strip, label, YWidgetCenteredText, whiteKey, YColorOp::Alphablend);
    }
}

void YPiano::GetHelp(YXmlItem& document)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Read);
    YControl::GetHelp(document);
    YSetControlKind(document, "Piano", "Piano provides easy way to mark a set of keys for some purpose.",
                    {
                        "<control>Left mouse button</control> marks or unmarks particular key.",
                        "<control>Mouse-wheel</control> or <control>border buttons</control> scroll the piano if it "
                        "cannot fit.",
                    });
}
