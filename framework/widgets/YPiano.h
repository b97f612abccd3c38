#pragma once

#include "framework/controls/YControl.h"
#include "framework/io/YValue.h"

#include <cstdint>

class YRepeaterButton;
class YScrollBar;
class YXmlItem;

// A row of piano octaves. Keys are numbered from 0 across the octaves
// (12 × octave + key in octave, C = 0 .. B = 11). With a marks array a
// left click toggles the clicked key's mark (a set of keys, a scale);
// without one it selects a single key, held by the piano or bound to an
// int of the owner. A highlights array tints keys in a second colour, and
// the octaves carry numbers or the owner's labels. The piano scrolls
// horizontally through a bottom scroll bar, or through two repeater
// buttons at its ends, when the octaves do not fit.
//
// Every click that changes a mark or the selection posts the notify event;
// every left-button press also posts OnKeyPress. The arrays belong to the
// owner unless the ownership flags are set. UI thread only; the tree lock
// is taken shared for reads and exclusively for changes.
class YPiano : public YControl
{
public:
    // Octave geometry in style units: octaves repeat every OctaveWidth.
    static constexpr int32_t OctaveWidth = 110;
    static constexpr int32_t KeysPerOctave = 12;
    static constexpr int32_t ContentHeight = 56;
    // Rows below the key area kept for the labels (style units for the strip).
    static constexpr int32_t KeyAreaInset = 13;
    static constexpr int32_t LabelStripHeight = 14;
    // Pixels one border button click and one wheel notch scroll.
    static constexpr int32_t ButtonScrollStep = 55;
    static constexpr int32_t WheelScrollStep = 22;
    // Right edges of the twelve keys relative to the octave's left edge: in
    // the upper two thirds (black keys full) and the lower third (white keys
    // with the 2-pixel strips between them continuing the black keys).
    static constexpr int32_t UpperEdges[KeysPerOctave] = {9, 19, 28, 38, 46, 55, 65, 73, 83, 91, 101, 109};
    static constexpr int32_t LowerEdges[KeysPerOctave] = {13, 15, 29, 31, 46, 61, 63, 77, 79, 92, 94, 109};

    static bool IsBlackKey(int32_t keyInOctave);

    // With buttons: "Left" and "Right" repeater buttons at the ends; else
    // a horizontal "ScrollBar" at the bottom.
    YPiano(YControl* parent, const YString& identifier, bool withButtons);
    ~YPiano() override;

    // An outside int binds the selection to it; a self-contained set
    // reference assigns the selected key; an unset one binds back to the
    // piano's own key. A change repaints and scrolls the key into view.
    void BindSelectedKey(const YValueRef<int32_t>& reference);
    int32_t GetSelectedKey() const;
    bool IsSelectedKeySet() const { return selectedKey.set; }

    int32_t GetScrollPosition() const;
    // Held to 0 .. total − page (the scroll bar clamps it itself).
    void SetScrollPosition(int32_t x);
    // Scrolls so that the key stands in the middle when it is not visible.
    void EnsureKeyVisible(int32_t key);
    // The key under a point of the control's coordinates, or −1.
    int32_t KeyAtPoint(int32_t x, int32_t y) const;
    // A left-button press at a point of the control's coordinates.
    void ClickAt(int32_t x, int32_t y);
    void OnScrollButton(const YOnClickParams& params);
    void UpdateScrollBar();

    int32_t GetHoveredKey() const { return hoveredKey; }
    YScrollBar* GetScrollBar() const { return scrollBar; }
    YRepeaterButton* GetLeftButton() const { return leftButton; }
    YRepeaterButton* GetRightButton() const { return rightButton; }

    void GetContentSize(int32_t& width, int32_t& height) override;
    void OnPlaced() override;
    void PaintContent(YDrawer& drawer) override;
    void GetHelp(YXmlItem& document) override;
    bool HasItemHelp() const override { return true; }
    intptr_t OnEvent(const YSystemEvent& event) override;

    // Set by the owner before the piano is shown.
    int32_t firstOctaveNumber = -2;
    int32_t octaveCount = 10;
    // 12 × octave count flags each, or null.
    bool* marks = nullptr;
    bool ownsMarks = false;
    bool* highlights = nullptr;
    bool ownsHighlights = false;
    // Octave count texts written under the octaves instead of numbers (an
    // empty entry writes nothing), or null.
    const YString* labels = nullptr;
    // Reports a content width of 1, so that the layout decides the width.
    bool contentWidthOne = true;

    // Posted on every left-button press with the piano as data.
    YNotifyEvent OnKeyPress;

private:
    void OnScrollBarChanged(const YOnNotifyParams&) { Invalidate(); }
    // The octave geometry in pixels: the constants above are style units.
    int32_t OctavePixels() const { return ScaleX(OctaveWidth); }
    int32_t EdgePixels(const int32_t* edges, int32_t key) const { return ScaleX(edges[key] + 1) - 1; }
    int32_t TotalWidth() const { return octaveCount * OctavePixels(); }
    // The key area's bottom row (H) and the last row of its upper part.
    int32_t KeyAreaBottom() const;
    bool IsMarked(int32_t key) const;

    int32_t hoveredKey = -1;
    YScrollBar* scrollBar = nullptr;
    YRepeaterButton* leftButton = nullptr;
    YRepeaterButton* rightButton = nullptr;
    int32_t scrollOffset = 0;
    YValueRef<int32_t> selectedKey{0};
};
