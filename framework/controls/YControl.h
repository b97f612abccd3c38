#pragma once

#include "framework/core/YCallback.h"
#include "framework/core/YEvent.h"
#include "framework/core/YEventTarget.h"
#include "framework/core/YString.h"
#include "framework/graphics/YBaseBitmap.h"
#include "framework/graphics/YSystemEvent.h"
#include "framework/graphics/YWindowClient.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class YCaptionButton;
class YCaptionContent;
class YBitmap;
class YControl;
class YControlGeometry;
class YCursor;
class YDrawer;
class YERWLock;
class YLayout;
class YValue;
class YValueCreator;
class YXmlItem;

// The common part of two inclusive rectangles; (0, 0, -1, -1) when none.
YRect YIntersectRect(const YRect& a, const YRect& b);

// Four-character tag of the property table: first character in the low byte.
constexpr uint32_t YPropertyTag(const char (&name)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(name[0])) |
           static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(name[3])) << 24;
}

// The per-control table in which other subsystems keep data under a tag
// (the window system its native window record, the renderer the back
// buffer). 16 entries; a tag's home entry is the XOR of its four bytes
// modulo 16, insertion probes forward to the first free entry, look-up
// probes forward until it finds the tag or has visited every entry. An
// entry of kind Owned holds a YObject that the table deletes with the entry.
class YControlPropertyTable
{
public:
    static constexpr int32_t Size = 16;
    static constexpr uint32_t FreeTag = 0xFFFFFFFFu;
    static constexpr int32_t Plain = 0;
    static constexpr int32_t Owned = 2;

    struct Entry
    {
        uint32_t tag = FreeTag;
        int32_t kind = Plain;
        intptr_t value = 0;
    };

    YControlPropertyTable() = default;
    YControlPropertyTable(const YControlPropertyTable&) = delete;
    YControlPropertyTable& operator=(const YControlPropertyTable&) = delete;
    // Frees every entry (owned objects deleted).
    ~YControlPropertyTable() { Clear(); }

    static uint32_t Home(uint32_t tag) { return (tag ^ (tag >> 8) ^ (tag >> 16) ^ (tag >> 24)) & (Size - 1); }

    // Stores a value under a tag. A tag already present gets the new value
    // (an owned object it held is deleted when it is not the new one).
    // False, storing and taking nothing, when all 16 entries are in use or
    // the tag is FreeTag.
    bool Set(uint32_t tag, intptr_t value, int32_t kind = Plain);
    bool SetOwned(uint32_t tag, YObject* object) { return Set(tag, reinterpret_cast<intptr_t>(object), Owned); }
    // The entry of a tag, or null.
    const Entry* Find(uint32_t tag) const;
    intptr_t Get(uint32_t tag, intptr_t missing = 0) const;
    YObject* GetObject(uint32_t tag) const { return reinterpret_cast<YObject*>(Get(tag)); }
    // Frees the tag's entry, deleting an owned object; false when absent.
    bool Remove(uint32_t tag);
    // Frees the tag's entry without deleting anything; the value, or 0.
    intptr_t Detach(uint32_t tag);
    void Clear();
    int32_t Count() const;
    const Entry& EntryAt(int32_t index) const { return mEntries[index]; }

private:
    static void Release(Entry& entry);
    Entry mEntries[Size];
};

// The process's answer to a help request that reaches a window without a
// request callback (the widgets install the help window). Null: none.
using YHelpRequestHandler = void (*)(int32_t kind, YControl* control);
void YSetHelpRequestHandler(YHelpRequestHandler handler);

// The record of the seven mouse events of a control: the control and the
// pointer position of the input event, in its root window's coordinates.
struct YOnClickParams
{
    YEventProcessor* windows;
    intptr_t data;
    YControl* sender;
    int32_t x;
    int32_t y;
};
using YClickEvent = YEvent<YOnClickParams, YHandlerNoAdditionals>;
using YNotifyEvent = YEvent<YOnNotifyParams, YHandlerNoAdditionals>;

// A control's keyboard shortcuts; the kind of an entry is its preview flag.
class YControlShortcuts : public YOnKeyboardShortcut
{
public:
    static constexpr int32_t Plain = 0;
    static constexpr int32_t Preview = 1;
    // Whether an entry of the kind matches (modifier bits 0 to 2 ignored).
    bool Matches(int32_t key, int32_t modifiers, int32_t kind) const;
};

// The control base: one node of a control tree whose top is a window
// (YWindow, a control without parent that carries the tree lock). The
// fields are those the window system, the renderer and the layouts use.
//
// Threads: trees are built by one thread before they are shown; afterwards
// every change (setters, placing, sizing) takes the window's tree lock
// exclusively and every read that needs a consistent tree takes it shared.
// A tree without window has no lock and the scoped holders do nothing.
// Plain field accessors take no lock: callers hold it (the layouts, the
// renderer and the paint pass run under the tree lock).
class YControl : public YEventTarget, public YTimerClient
{
public:
    // One bit of the ten flag bytes: byte index × 8 + bit.
    enum Flag : uint8_t
    {
        FlagCollapsed = 0 * 8 + 0,
        FlagCollapsable = 0 * 8 + 1,
        // Placed by a layout of the parent (or the client control): the
        // position counts from the parent's outer corner.
        FlagInLayout = 0 * 8 + 2,
        FlagNoOffset = 0 * 8 + 3,
        FlagTreePlaced = 0 * 8 + 4,
        FlagLayoutSaveRatio = 0 * 8 + 5,
        FlagPassive = 0 * 8 + 6,
        FlagHotTrack = 0 * 8 + 7,
        FlagInvertColorsSecond = 1 * 8 + 0,
        FlagVisible = 1 * 8 + 1,
        FlagF1Help = 1 * 8 + 2,
        FlagUseParentHelp = 1 * 8 + 3,
        FlagLeftPressed = 1 * 8 + 4,
        FlagMiddlePressed = 1 * 8 + 5,
        FlagRightPressed = 1 * 8 + 6,
        FlagEnabled = 1 * 8 + 7,
        FlagTabStop = 2 * 8 + 0,
        FlagMouseInside = 2 * 8 + 1,
        FlagDragging = 2 * 8 + 2,
        FlagModalLoop = 2 * 8 + 3,
        FlagShown = 2 * 8 + 4,
        FlagCloseOnEscape = 2 * 8 + 5,
        FlagResizableX = 2 * 8 + 6,
        FlagResizableY = 2 * 8 + 7,
        FlagMovable = 3 * 8 + 0,
        FlagEmbedded = 3 * 8 + 1,
        FlagMoveByCaption = 3 * 8 + 2,
        FlagDragIsMove = 3 * 8 + 3,
        // Help collection gathers this control's caption buttons and children
        // (set by default).
        FlagIncludeChildHelp = 3 * 8 + 4,
        FlagNativeFocus = 3 * 8 + 6,
        FlagAutoMinimalSize = 3 * 8 + 7,
        // Takes part in automatic size computation.
        FlagAutoSize = 4 * 8 + 0,
        FlagHasNativeWindow = 4 * 8 + 1,
        FlagStaysEnabled = 4 * 8 + 2,
        FlagOverlay = 4 * 8 + 3,
        FlagKeptOnDelete = 4 * 8 + 4,
        FlagPlastic = 4 * 8 + 5,
        FlagAdaptSize = 4 * 8 + 6,
        FlagAdaptSizeDone = 4 * 8 + 7,
        FlagPlasticAdaptSize = 5 * 8 + 0,
        FlagMoveToScreenCenter = 5 * 8 + 1,
        FlagAutoSaveState = 5 * 8 + 2,
        FlagStateFileRead = 5 * 8 + 3,
        FlagSaveWindowPosSize = 5 * 8 + 4,
        FlagEnableSaveState = 5 * 8 + 5,
        FlagMinimalSizesComputed = 5 * 8 + 6,
        FlagActivateOnPress = 5 * 8 + 7,
        FlagPositionRestored = 6 * 8 + 0,
        FlagMenuShowing = 6 * 8 + 1,
        FlagPassedWithOwner = 6 * 8 + 2,
        FlagStylePartsExist = 6 * 8 + 3,
        FlagSaveSubControlState = 6 * 8 + 4,
        FlagChildrenExtentsCount = 6 * 8 + 6,
        FlagShowPressed = 6 * 8 + 7,
        FlagSaveOnOkOnly = 7 * 8 + 0,
        FlagHelpButtonRule = 7 * 8 + 1,
        FlagKeepSize = 7 * 8 + 3,
        FlagLayoutsCount = 7 * 8 + 4,
        FlagStyleBorders = 7 * 8 + 5,
        FlagCloseOnDeactivate = 7 * 8 + 6,
        FlagRaiseLeftPress = 7 * 8 + 7,
        FlagQueryClose = 8 * 8 + 0,
        FlagPlaced = 8 * 8 + 1,
        FlagChildrenMayBeEnabled = 8 * 8 + 2,
        FlagKeepMinimalSize = 8 * 8 + 3,
        FlagSizeIsMinimal = 8 * 8 + 5,
        FlagTakesMouse = 8 * 8 + 6,
        FlagInvertColors = 8 * 8 + 7,
        FlagNoCaptureOnPress = 9 * 8 + 1,
        // Text contrast allowed (set by default): the style-aware drawer
        // takes the style's text shadow (contrast) opacity for this control.
        FlagTextContrast = 9 * 8 + 2,
        FlagTextShadow = FlagTextContrast,
        FlagMinimalSizeToRatios = 9 * 8 + 3,
        FlagUsedTimer = 9 * 8 + 4,
        // The paint pass skips PaintContent.
        FlagNoContent = 9 * 8 + 5,
        // Framed by the style's thin window border instead of its type's.
        FlagFrameless = 9 * 8 + 7,
    };
    static constexpr int32_t FlagBytes = 10;

    // Resize flag bits (GetResizeFlags).
    static constexpr int32_t ResizeX = 1;
    static constexpr int32_t ResizeY = 2;
    // Draw state bits (GetDrawState).
    static constexpr int32_t DrawEnabled = 1;
    static constexpr int32_t DrawFocused = 2;
    static constexpr int32_t DrawHot = 4;
    static constexpr int32_t DrawPressed = 8;
    // Layout placement (YAlignment): low two bits horizontal (0 centre,
    // 1 left, 2 right), next two vertical (0 centre, 1 top, 2 bottom).
    static constexpr int8_t AlignLeftCenter = 1;
    static constexpr int32_t DefaultLayoutRatio = 100;
    static constexpr int32_t Unlimited = 2147483647;
    // Control types used by the base (YControlType).
    static constexpr int32_t TypeEmpty = 0;
    static constexpr int32_t TypeWindow = 2;
    static constexpr int32_t TypeControl = 4;
    // Back-buffer modes: 0 none; any other value keeps an own back buffer,
    // 2 is not cleared to black before painting.
    static constexpr int32_t BackBufferNone = 0;
    static constexpr int32_t BackBufferCleared = 1;
    static constexpr int32_t BackBufferNotCleared = 2;

    // Appends the control to the parent's children. An empty identifier is
    // replaced by the decimal text of a process-wide counter (0, 1, 2 ...).
    explicit YControl(YControl* parent, const YString& identifier = YString());
    YControl(const YControl&) = delete;
    YControl& operator=(const YControl&) = delete;
    // Leaves its owner layout, deletes its layouts and children, leaves the
    // parent and frees the property table.
    ~YControl() override;

    // ---- Tree
    YControl* GetParent() const { return mParent; }
    // The control at the top of the tree (itself without parent).
    YControl* GetRoot() const { return mRoot; }
    // The root's tree lock; null while the tree has no window.
    YERWLock* GetTreeLock() const;
    int32_t GetItemCount() const { return static_cast<int32_t>(mChildren.size()); }
    // "Index out of range." for a bad index.
    YControl* GetItem(int32_t index) const;
    const std::vector<YControl*>& Children() const { return mChildren; }
    YString GetID() const { return mIdentifier; }
    YControl* GetNextInTabOrder() const { return mNextTab; }
    YControl* GetPreviousInTabOrder() const { return mPreviousTab; }
    // Root only: the control with the keyboard focus.
    YControl* GetFocusControl() const { return mRoot->mFocusControl; }

    // ---- Flags
    bool GetFlag(Flag flag) const { return (mFlags[flag >> 3] >> (flag & 7)) & 1; }
    void SetFlag(Flag flag, bool on);
    bool IsVisible() const { return GetFlag(FlagVisible); }
    bool IsCollapsed() const { return GetFlag(FlagCollapsed); }
    bool IsPlastic() const { return GetFlag(FlagPlastic); }
    bool IsInLayout() const { return GetFlag(FlagInLayout); }
    bool IsOverlay() const { return GetFlag(FlagOverlay); }
    bool IsTreePlaced() const { return mRoot->GetFlag(FlagTreePlaced); }
    // The control and every ancestor visible, and the current size not empty.
    bool IsShowing() const;
    bool IsEnabled() const;

    // ---- Property table
    YControlPropertyTable& Properties() { return mProperties; }
    const YControlPropertyTable& Properties() const { return mProperties; }

    // ---- Position and sizes (plain stores: no relayout, no repaint)
    int32_t GetPosX() const { return mPosX; }
    int32_t GetPosY() const { return mPosY; }
    void SetPosition(int32_t x, int32_t y) { mPosX = x; mPosY = y; }
    int32_t GetSizeX() const { return mSizeX; }
    int32_t GetSizeY() const { return mSizeY; }
    // A size set here is the builder's: the default-size pass keeps it.
    void SetSizeX(int32_t width)
    {
        mSizeX = width;
        mStyleSized &= ~StyleSizedX;
    }
    void SetSizeY(int32_t height)
    {
        mSizeY = height;
        mStyleSized &= ~StyleSizedY;
    }
    // Whether the control is never smaller than its type's default size in
    // the geometry (the style's): asked again at every sizing, so a restyled
    // window takes the new style's sizes.
    void SetKeepsTypeDefaultSize(bool keep)
    {
        mStyleSized = static_cast<uint8_t>(keep ? mStyleSized | StyleKeepsDefault : mStyleSized & ~StyleKeepsDefault);
    }
    bool KeepsTypeDefaultSize() const { return (mStyleSized & StyleKeepsDefault) != 0; }
    // The size in use: the collapsed size when collapsed and not 0.
    int32_t GetCurrentWidth() const { return IsCollapsed() && mCollapsedWidth != 0 ? mCollapsedWidth : mSizeX; }
    int32_t GetCurrentHeight() const { return IsCollapsed() && mCollapsedHeight != 0 ? mCollapsedHeight : mSizeY; }
    YPoint GetEffectiveSize() const { return YPoint{GetCurrentWidth(), GetCurrentHeight()}; }
    int32_t GetMinimalWidth() const { return mMinimalWidth; }
    int32_t GetMinimalHeight() const { return mMinimalHeight; }
    void SetMinimalWidth(int32_t width) { mMinimalWidth = width; }
    void SetMinimalHeight(int32_t height) { mMinimalHeight = height; }
    int32_t GetMaximalWidth() const { return mMaximalWidth; }
    int32_t GetMaximalHeight() const { return mMaximalHeight; }
    void SetMaximalSize(int32_t width, int32_t height) { mMaximalWidth = width; mMaximalHeight = height; }
    // In style units ("minclientsizex", "minclientsizey").
    int32_t GetMinimalClientWidth() const { return mMinimalClientWidth; }
    int32_t GetMinimalClientHeight() const { return mMinimalClientHeight; }
    void SetMinimalClientSize(int32_t width, int32_t height)
    {
        mMinimalClientWidth = width;
        mMinimalClientHeight = height;
    }
    // The smallest outer size in style units, frame and caption included
    // (0: none), scaled at every sizing: a window whose width is a share of
    // the screen keeps that share at every size factor, also restyled.
    int32_t GetMinimalOuterWidth() const { return mMinimalOuterWidth; }
    int32_t GetMinimalOuterHeight() const { return mMinimalOuterHeight; }
    void SetMinimalOuterSize(int32_t width, int32_t height)
    {
        mMinimalOuterWidth = width;
        mMinimalOuterHeight = height;
    }
    int32_t GetCollapsedWidth() const { return mCollapsedWidth; }
    int32_t GetCollapsedHeight() const { return mCollapsedHeight; }
    void SetCollapsedSize(int32_t width, int32_t height) { mCollapsedWidth = width; mCollapsedHeight = height; }
    int32_t GetOffsetX() const { return mOffsetX; }
    int32_t GetOffsetY() const { return mOffsetY; }
    void SetOffset(int32_t x, int32_t y) { mOffsetX = x; mOffsetY = y; }
    // Top-left corner in the root window's coordinates (set on placing).
    int32_t GetWindowX() const { return mWindowX; }
    int32_t GetWindowY() const { return mWindowY; }
    // Top-left corner in the parent's coordinates.
    int32_t GetPositionInParentX() const;
    int32_t GetPositionInParentY() const;
    YRect GetRectInParent() const;
    const YRect& GetActiveRect() const { return mActiveRect; }
    const YRect& GetClientRect() const { return mClientRect; }
    const YRect& GetFullClientRect() const { return mFullClientRect; }
    // The part not clipped by the ancestors, in own coordinates.
    const YRect& GetVisibleRect() const { return mVisibleRect; }
    float GetAspectFactor() const { return mAspectFactor; }
    void SetAspectFactor(float factor) { mAspectFactor = factor; }

    // ---- Layout properties
    // The owner layout's data: extra space after the control ("space"), or
    // for grids a column span (low 16 bits) and row span (high 16 bits).
    int32_t GetLayoutCellData() const { return mLayoutCellData; }
    void SetLayoutCellData(int32_t data) { mLayoutCellData = data; }
    int32_t GetLayoutRatioX() const { return mLayoutRatioX; }
    int32_t GetLayoutRatioY() const { return mLayoutRatioY; }
    void SetLayoutRatio(int32_t x, int32_t y) { mLayoutRatioX = x; mLayoutRatioY = y; }
    int32_t GetLayoutBorderX() const { return mLayoutBorderX; }
    int32_t GetLayoutBorderY() const { return mLayoutBorderY; }
    void SetLayoutBorder(int32_t x, int32_t y) { mLayoutBorderX = x; mLayoutBorderY = y; }
    // Whether the layout borders and a side layout's extra space are style
    // units, scaled whenever the layouts use them (a restyled window takes
    // the new factors), rather than pixels.
    void SetLayoutGapsInStyleUnits(bool units)
    {
        mStyleSized = static_cast<uint8_t>(units ? mStyleSized | StyleUnitGaps : mStyleSized & ~StyleUnitGaps);
    }
    // The borders and the extra space in pixels, as the layouts use them.
    int32_t LayoutBorderPixelsX() const;
    int32_t LayoutBorderPixelsY() const;
    int32_t LayoutSpacePixels(bool vertical) const;
    int8_t GetLayoutPlacement() const { return mLayoutPlacement; }
    void SetLayoutPlacement(int8_t alignment) { mLayoutPlacement = alignment; }
    YLayout* GetOwnerLayout() const { return mOwnerLayout; }
    // Joining and leaving a layout (the layouts call it): sets or clears the
    // in-layout flag with the owner.
    void SetOwnerLayout(YLayout* layout);
    YControl* GetClientControl() const { return mClientControl; }
    // The child becomes the control that fills the remaining client
    // rectangle; it and the previous one are marked as placed by a layout.
    void SetClientControl(YControl* child);
    // The layouts, applied in list order; the control owns them.
    const std::vector<YLayout*>& GetLayouts() const { return mLayouts; }
    // Called by the YLayout constructor and destructor.
    void AddLayout(YLayout* layout);
    void RemoveLayout(YLayout* layout);
    // Moves one of the control's layouts to the front of its list, so that
    // it takes its part of the client area before the others.
    void MoveLayoutToFront(YLayout* layout);
    void DeleteLayouts();

    // Places the control into an inclusive rectangle of the parent's outer
    // coordinates, per axis: with a layout ratio or when plastic it fills
    // the range less twice its layout border; otherwise it keeps its size
    // and is aligned by its layout placement. A collapsed control keeps its
    // height. The window position follows.
    void PlaceInRect(const YRect& rect);

    // ---- Painting state (guarded by the tree lock)
    int32_t GetBackBufferMode() const { return mBackBufferMode; }
    void SetBackBufferMode(int32_t mode) { mBackBufferMode = mode; }
    // Pending dirty rectangle and flag: areas requested since the last paint.
    const YRect& GetDirtyRect() const { return mDirtyRect; }
    void SetDirtyRect(const YRect& rect) { mDirtyRect = rect; }
    bool IsDirty() const { return mDirty; }
    void SetDirty(bool dirty) { mDirty = dirty; }
    // Paint rectangle and flag: what the running paint pass repaints.
    const YRect& GetPaintRect() const { return mPaintRect; }
    void SetPaintRect(const YRect& rect) { mPaintRect = rect; }
    bool IsPaintPending() const { return mPaintFlag; }
    void SetPaintPending(bool pending) { mPaintFlag = pending; }
    // Adds a rectangle (own coordinates) to the pending dirty rectangle:
    // false when it adds nothing (empty, or inside the pending rectangle).
    bool MarkDirty(const YRect& rect);
    // Marks the visible rectangle dirty when the tree is placed and the
    // control is showing; true when that added something.
    bool Invalidate();
    // The same with a rectangle first clipped to the visible rectangle.
    bool InvalidateRect(const YRect& rect);
    int32_t GetControlType() const { return mControlType; }
    void SetControlType(int32_t type) { mControlType = type; }
    // YCaptionType: 0 none, 1 small, 2 normal, 3 large, 4 shortcut.
    int32_t GetCaptionType() const { return mCaptionType; }
    void SetCaptionType(int32_t type) { mCaptionType = type; }

    // ---- Caption and help
    // Caption option bits (default 15).
    static constexpr uint8_t CaptionMaximizeOnDoubleClick = 2;
    static constexpr uint8_t CaptionHelpButton = 8;
    // A copy under the shared lock.
    YString GetCaption() const;
    // Stores the text and caption type and re-places the tree; a window's
    // native title follows. Nothing when both are unchanged (the text
    // compared exactly, so a change of letter case shows).
    void SetCaption(const YString& text, int32_t captionType);
    // The rich caption drawn in place of the text; SetCaption drops it.
    // Takes the tree lock exclusively, keeps a reference and repaints.
    void SetCaptionContent(std::shared_ptr<const YCaptionContent> content);
    // A reference for the caller, taken under the shared lock; null while
    // the caption is plain text.
    std::shared_ptr<const YCaptionContent> GetCaptionContent() const;
    // An object the control shows (an analyser display's data); an owned
    // one is deleted when replaced and with the control. Takes the tree
    // lock exclusively and repaints.
    void SetDisplayObject(YObject* object, bool owned);
    YObject* GetDisplayObject() const;
    uint8_t GetCaptionOptions() const { return mCaptionOptions; }
    // Re-places the tree; nothing when unchanged.
    void SetCaptionOptions(uint8_t options);
    // Appends a program-added caption button, which the control then owns,
    // and re-places the tree.
    void AddCaptionButton(YCaptionButton* button);
    // The same at a position of the list (held to its end).
    void InsertCaptionButton(int32_t index, YCaptionButton* button);
    const std::vector<std::unique_ptr<YCaptionButton>>& GetCaptionButtons() const { return mCaptionButtons; }
    // The STML help text ("help"); setting it does not repaint.
    YString GetHelpText() const;
    void SetHelp(const YString& text);
    // Slot 15: fills a help document ("info" = the help text when there is
    // one; classes add "controlname", "control" and "controlitem" usage
    // hints after their base).
    virtual void GetHelp(YXmlItem& document);
    // Slot 16: the class brings help of its own (it overrides GetHelp).
    // Base: false.
    virtual bool HasItemHelp() const;
    // Whether the control counts as having help for its help button: its
    // text, its item help, or (without the help-button rule) a visible child
    // that has help text or carries the rule.
    bool HasHelpForButton() const;
    bool IsFrameless() const { return GetFlag(FlagFrameless); }
    // The YStdFont index of the control's texts (0 normal); a drawer's font
    // -1 means this one.
    int32_t GetFont() const { return mFont; }
    void SetFont(int32_t font);

    // ---- Geometry of the tree's style
    // The window's geometry, else the process default.
    const YControlGeometry& GetGeometry() const;
    // Windows: the geometry that sizes the tree (not owned; null = default).
    // A new one first lets the old one drop the parts of the tree.
    void SetGeometry(YControlGeometry* geometry);
    // For the control and its subtree: where the style made its parts of a
    // control (placing), it drops them again.
    void ReleaseStyleParts();
    // The same for the control alone.
    void DropStyleParts();
    // Style units to pixels through the geometry (truncated).
    int32_t ScaleX(int32_t length) const;
    int32_t ScaleY(int32_t length) const;
    // The plastic size in outer units: axis 0 the height at an outer width,
    // axis 1 the width at an outer height (the frame taken off the given
    // length, ComputePlasticSize, the frame of the other axis added).
    int32_t GetOuterPlasticSize(int32_t axis, int32_t outer);

    // ---- Sizing and placing
    // Slot 2: size of the control's own content. Base 0 x 0.
    virtual void GetContentSize(int32_t& width, int32_t& height);
    // Slot 3: preferred size. Base: 0 x 0, then GetContentSize.
    virtual void GetDefaultSize(int32_t& width, int32_t& height);
    // Slot 4: bit 0 stretches horizontally, bit 1 vertically: the visible
    // client control's flags, ORed with every layout's unless they are 3.
    virtual int32_t GetResizeFlags();
    // Slot 5: the minimal size of this control alone from its layouts (their
    // current sizes), client control, children and style; enlarges the
    // control to it.
    virtual void ComputeMinimalSize();
    // Slot 6: axis 0: the content height at a content width; axis 1: the
    // content width at a content height. Base: raises "Service "compute
    // plastic control size" is not implemented." (code 1).
    virtual int32_t ComputePlasticSize(int32_t axis, int32_t size);
    // Slot 7: adjusts the rectangles the style computed. Base: nothing.
    virtual void AdjustClientRects(YRect& active, YRect& client);
    // Slot 8: the control received its size: rectangles, layouts place the
    // children, client control, visible rectangle. Overrides call it first.
    virtual void OnPlaced();
    // Slot 9: after a window's native window got a new size. Base: nothing.
    virtual void OnWindowSizeChanged(YPoint size);
    // Slot 11: DrawEnabled, DrawFocused, DrawHot, DrawPressed.
    virtual int32_t GetDrawState();
    // Slot 12: paints the control's frame and background. Base: nothing (the
    // style draws them); the renderer calls PaintContent after it.
    virtual void Paint(YDrawer& drawer);
    // Slot 13: the control's content. Base: nothing.
    virtual void PaintContent(YDrawer& drawer);
    // Slot 24: the collapsed flag changed. Base: nothing.
    virtual void OnCollapsedChanged();
    // Slot 32: a new size, not below the minimal size; relayout.
    virtual void SetSize(int32_t width, int32_t height);

    // The bottom-up pass over the subtree: children first, then the
    // minimal size from the layouts' minimal sizes. Children that have no
    // size of their own take the style's default size first, so a subtree
    // measured before its window is placed keeps the style's scale.
    void ComputeMinimalSizes();
    // Window: places the whole tree (minimal sizes once, then OnPlaced down
    // the tree) and sets the tree-placed flag.
    void PlaceTree();
    // Re-places after a change: nothing while the tree is not placed; a
    // window places its tree; another visible control is repainted and
    // placed again (MarkPlaced).
    void UpdateLayout();
    // Requests the minimal sizes again at the next placing.
    void InvalidateSizes();
    // When the tree is placed: OnPlaced, then MarkPlaced on each visible
    // child, and the placed flag.
    void MarkPlaced();
    // Applies a size not below the minimal size and re-places what depends
    // on it. Nothing when the size is unchanged.
    void ResizeTo(int32_t width, int32_t height);
    // Hiding sends event 20 to the control and its visible descendants;
    // hiding or disabling the focused control moves the focus on. The
    // enabled partner follows both.
    void SetVisible(bool visible);
    void SetCollapsed(bool collapsed);
    void SetEnabled(bool enabled);
    // A control of the same tree (a label) that follows this control's
    // enabled and visible state, forgotten when it is deleted. Null for none.
    void SetEnabledPartner(YControl* partner);
    // Offers the control every event its window left unhandled (after the
    // window's own frame handling, in the order of adding, while it is
    // showing and enabled); forgotten when it is deleted. Adding twice
    // adds once.
    void AddFrameEventReceiver();
    void RemoveFrameEventReceiver();
    YControl* GetEnabledPartner() const { return mEnabledPartner; }
    // Controls that collapse and expand together: this control joins the
    // ring of the other (leaving its own ring first); null leaves the ring.
    void JoinCollapseGroup(YControl* other);
    YControl* GetCollapseLink() const { return mCollapseLink; }
    static void EnableAll(const std::vector<YControl*>& controls, bool enabled);

    // ---- Events (see YControlInput.cpp)
    // Event types beyond those of the window system.
    static constexpr uint32_t EventMouseEnter = 11;
    static constexpr uint32_t EventMouseLeave = 12;
    static constexpr uint32_t EventFocusIn = 16;
    static constexpr uint32_t EventFocusOut = 17;
    static constexpr uint32_t EventCollapsed = 19;
    static constexpr uint32_t EventHidden = 20;
    // Cursor numbers of GetCursor.
    static constexpr int32_t CursorArrow = 0;
    static constexpr int32_t CursorLink = 4;
    static constexpr int32_t CursorArrowUpDown = 11;
    static constexpr int32_t CursorArrowLeftRight = 12;

    // Routes an event of the window system (window coordinates) into the
    // subtree; non-zero when some control used it.
    intptr_t DispatchEvent(const YSystemEvent& event);
    // Dispatches a copy to another control, moving a mouse position from
    // this control's window to the target's.
    intptr_t SendEvent(YControl* target, const YSystemEvent& event);
    // Slot 20: sees every event routed to a child (null for none) and key
    // events before the focus path; non-zero stops the routing.
    virtual intptr_t PreviewEvent(YControl* child, const YSystemEvent& event);
    // Slot 21: events the window left unhandled. Base: 0.
    virtual intptr_t OnFrameEvent(const YSystemEvent& event);
    // Slot 22: the control's own reaction (Tab, arrows, Escape).
    virtual intptr_t OnEvent(const YSystemEvent& event);
    // Slot 23: whether the window may close. Base: true.
    virtual bool QueryClose();
    // Closes a window: ends its modal loop with result 2 (the first result
    // stays) and hides it.
    virtual void Close();
    // Slot 25: the native capture was lost.
    virtual void ReleaseCaptureTree();
    // Slots 26 and 27: the pointer entered and left the control.
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    // Slot 28: the cursor number at a point of own coordinates; a control
    // may hand out a cursor object of its own instead.
    virtual int32_t GetCursor(int32_t x, int32_t y, YCursor*& custom);
    // Slot 17: asks the window to open help for a control (the root runs
    // the help request callback). Slot 18 posts, slot 19 raises the notify event.
    virtual void ShowHelp(int32_t kind, YControl* control);
    virtual void PostNotify();
    virtual void Notify();

    // The style's hit test at a window point (the visible rectangle).
    bool HitTest(int32_t windowX, int32_t windowY) const;
    // The first visible child hit at a window point, or null.
    YControl* ChildAt(int32_t windowX, int32_t windowY) const;
    // The deepest control of the subtree at a window point (this one when no child is hit).
    YControl* DeepestChildAt(int32_t windowX, int32_t windowY) const;
    // Whether an own-coordinates point lies in the active rectangle.
    bool InActiveRect(int32_t x, int32_t y) const;

    bool CanFocus() const;
    bool HasFocus() const { return mRoot->mFocusControl == this; }
    void SetFocus();
    void FocusNext();
    void FocusPrevious();
    YControl* GetFocusChild() const { return mFocusChild; }
    // Whether the focus control is this control or one of its descendants.
    bool IsOnFocusPath() const;

    void CaptureMouse();
    void ReleaseMouse();
    YControl* GetCaptureChild() const { return mCaptureChild; }
    // The control holding the capture: the end of the capture path.
    bool HoldsCapture() const;
    YControl* GetHoverChild() const { return mHoverChild; }
    bool IsMouseInside() const { return GetFlag(FlagMouseInside); }
    // Hover bookkeeping for a window point and the child found there.
    void UpdateMouseOver(int32_t windowX, int32_t windowY, YControl* child);
    // The deepest control under the last pointer position updates its cursor.
    void UpdateHover();
    // Sets the cursor for an own-coordinates point (the forced cursor of the
    // window manager first).
    void UpdateCursor(int32_t x, int32_t y);
    // Root: the cursor number last set for the window, -1 before any.
    int32_t GetCursorNumber() const { return mRoot->mCursorNumber; }
    // Root: the last pointer position that reached the window (window coordinates).
    YPoint GetMousePosition() const { return mRoot->mPointer; }
    uint8_t GetInputState() const { return mRoot->mInputState; }

    // Windows: the modal result (0 while none); the first non-zero one stays.
    int32_t GetModalResult() const { return mRoot->mModalResult; }
    // Only while a modal loop runs for the window: stores the result unless
    // one is stored and wakes the loop.
    void EndModal(int32_t result);

    // ---- Moving and resizing windows by the mouse
    // Resize zone bits (GetResizeZone) and drag mode bits.
    static constexpr int32_t ZoneLeft = 1;
    static constexpr int32_t ZoneRight = 2;
    static constexpr int32_t ZoneTop = 4;
    static constexpr int32_t ZoneBottom = 8;
    static constexpr int32_t CursorSize = 10;
    // Slot 33: the resize zone at a window point; 0 for none, for a
    // collapsed, maximised or fixed-size window, and where a child lies.
    virtual int32_t GetResizeZone(int32_t x, int32_t y);
    // Slots 30 and 31: start a resize by a zone or a move at a window point.
    virtual void BeginResize(int32_t x, int32_t y, int32_t zone);
    virtual void BeginMove(int32_t x, int32_t y);
    // Continue and end the running drag (window points); true while one runs.
    bool DragTo(int32_t x, int32_t y);
    bool EndDrag(int32_t x, int32_t y);
    // The rectangle a resize drag to a window point gives (x, y, width,
    // height in the parent's or screen coordinates).
    YRect DragRectangle(int32_t x, int32_t y) const;
    int32_t GetResizeBorder() const { return mRoot->mResizeBorder; }
    // The control's window moves to a screen point (its native window too).
    void MoveWindowTo(int32_t x, int32_t y);
    // The window moves to the point, shifted into the work area of the
    // monitor that holds the point (never flipped): menus and pop-ups.
    void MoveOnScreen(YPoint point);
    // The window moves to the centre of the work area under its owner's
    // centre (the primary work area without owner). Placing a window with
    // "movetoscreencenter" does it once, unless its state file restored
    // the position. Nothing without a window system.
    void CenterWindow();
    // Moves the mouse pointer to a point of the control (own coordinates);
    // false when the window system cannot (or there is none).
    bool MovePointerTo(int32_t x, int32_t y);
    // Windows resizable in some direction maximise onto the work area and
    // restore; a window not embedded (nor modally over an embedded one)
    // minimises, with the owners it runs modally over.
    void Maximize();
    void Restore();
    void Minimize();
    bool CanMinimize() const;
    bool IsMaximized() const;
    void ToggleMaximize();
    int32_t GetDragMode() const { return mRoot->mDragMode; }

    // ---- Properties from XML
    // The process-wide registry of the element names of window
    // descriptions: creators of controls and layouts (32 buckets) and of
    // values (8 buckets), each bucket sorted by name; names compare with
    // accents and ASCII case ignored. Filled once, at the first lookup, with
    // the controls library's own names and those of every registration that
    // an upper library installed; it owns its creators. Not locked: used by
    // the user-interface thread.
    class YXmlLoader
    {
    public:
        class Creator
        {
        public:
            explicit Creator(const YString& name) : name(name) {}
            virtual ~Creator() = default;
            // Builds the element's object under the parent (a control or a
            // layout of the parent) with its whole subtree.
            virtual YObject* Create(YControl* parent, YXmlItem& element, bool addToLayout) = 0;
            YString name;
        };
        // A control class: constructed under the parent with an empty
        // identifier, loaded from its element and, with the flag, added to
        // the parent's most recent layout, which reads its placement (unless
        // the control became the parent's client control).
        class Control : public Creator
        {
        public:
            using Construct = YControl* (*)(YControl* parent);
            Control(const YString& name, Construct construct) : Creator(name), construct(construct) {}
            YObject* Create(YControl* parent, YXmlItem& element, bool addToLayout) override;
            // The last step of a control creator; "The control has no layout
            // to add a child to." when the parent has none.
            static void AddToLayout(YControl* parent, YControl* child, YXmlItem& element);

        private:
            Construct construct;
        };
        // A layout class: constructed over the parent (its most recent
        // layout then), loaded from its element; the element's children go
        // into it.
        class Layout : public Creator
        {
        public:
            using Construct = YLayout* (*)(YControl* owner);
            Layout(const YString& name, Construct construct) : Creator(name), construct(construct) {}
            YObject* Create(YControl* parent, YXmlItem& element, bool addToLayout) override;

        private:
            Construct construct;
        };

        // Adds the names of a library above the controls: run by the first
        // lookup, or at once when that has been. Adding a registration twice
        // runs it once.
        using Registration = void (*)();
        static void AddRegistration(Registration registration);
        // Fills the tables once; later calls return at once.
        static void RegisterAll();
        // Inserts a creator (owned) before any equal name already held.
        static void Register(Creator* creator);
        static void RegisterValue(const YValueCreator* creator);
        // The creator of an element name, or null.
        static Creator* FindCreator(const YString& name);
        // The value the element's required "type" names, owned by the
        // caller; null for a type name that is not registered. "Could not
        // find required attribute (type)." without "type".
        static YValue* CreateValue(YXmlItem& element);
        // Builds the element's sub-elements in document order; a name
        // without creator is skipped with everything below it.
        static void CreateChildren(YControl* control, YXmlItem& element, bool addToLayout);
        // Names registered into the creator and the value table.
        static int32_t CreatorCount();
        static int32_t ValueCreatorCount();
    };
    // Slot 1: reads the base keys of a control from its element (every key
    // optional), then builds the children of sub-elements whose names have
    // a creator. A layout placement outside its table raises "Invalid
    // YAlignment identifier to parse ({0})." (code 0); a caption type
    // outside its table reads as "none".
    virtual void LoadProperties(YXmlItem& element);
    // Name tables: a control type, caption type or font not in its table
    // gives 0.
    static int32_t ControlTypeFromName(const YString& name);
    static int32_t CaptionTypeFromName(const YString& name);
    static int8_t AlignmentFromName(const YString& name);
    static int32_t FontFromName(const YString& name);
    // Decimal with an optional "-", up to the first non-digit; 0 without digits.
    static int32_t LenientInteger(const YString& text);
    // Sizes, positions and borders a description gives are held to
    // -this ... this pixels (the width of a 4K screen), so that the picture
    // of a described control stays below 64 MB.
    static constexpr int32_t MaximalDescribedExtent = 4096;
    static int32_t DescribedExtent(int64_t value)
    {
        return static_cast<int32_t>(std::clamp<int64_t>(value, -MaximalDescribedExtent, MaximalDescribedExtent));
    }

    // ---- State files ("{id}.winstate" in the module's data folder)
    // Slot 36: writes the control's state into the element; true when the
    // element is worth keeping. Base: "collapsed", window position and
    // size (or "maximized"), and the children that take part, each in the
    // sub-element named by its identifier.
    virtual bool SaveState(YXmlItem& element);
    // Slot 37: restores what SaveState wrote.
    virtual void LoadState(YXmlItem& element);
    // The window's state file; empty without a module, for a window with a
    // numbered identifier, or an identifier that is no plain file name.
    YString GetStateFileName() const;
    // Errors while saving or loading are swallowed: the window keeps its state.
    void SaveStateFile();
    void LoadStateFile();
    // The identifier was numbered by the constructor (none was given).
    bool HasNumberedIdentifier() const { return mNumberedIdentifier; }

    // ---- Pictures
    // The ids of the control and its parents, root first, joined with "_";
    // each cut to the maximal length when that is 0 or more.
    YString GetPathName(int32_t maximalIdLength) const;
    // Saves the control's part of its window's picture (alpha made opaque
    // as far as the window drew) in the folder as "<path name>.png", or as
    // the first free name with a number (0, 1, ...) before ".png"; path
    // separators are left out of the name. Answers the file name; empty,
    // and nothing written, for an empty picture or control.
    YString SaveScreenshot(const YBitmap& windowPicture, const YString& folder) const;

    // ---- Timers: the control itself is the native timer's identifier, on
    // its window's native window.
    // Starts (or with 0 or less stops) the control's timer.
    void SetTimer(int32_t milliseconds);
    // Stops the timer when the control ever started one.
    void KillTimer();
    // Slot 35: one tick. Base: repaints the control at once when the tree is placed.
    void OnTimer() override;
    YWindowClient* TimerWindow() override;

    // Deletes the children from an index on (except those with the kept
    // flag); the focus, capture and hover links into them are dropped.
    void DeleteChildren(int32_t first);

    YClickEvent OnLeftClick;
    YClickEvent OnRightClick;
    YClickEvent OnMiddleClick;
    YClickEvent OnLeftDown;
    YClickEvent OnLeftDoubleClick;
    YClickEvent OnRightDoubleClick;
    YClickEvent OnMiddleDoubleClick;
    YNotifyEvent OnNotify;
    // Called at once in the window's paint pass, after the control and all
    // its children were painted; the record's data is the control.
    YCallback<YOnNotifyParams> OnPainted;
    YControlShortcuts shortcuts;
    // Root: called with the control for which help is asked (F1, ShowHelp).
    std::function<void(YControl* control, int32_t kind)> onHelpRequest;

protected:
    // Passive building blocks: no tab stop, passive, the style's default size
    // for the control type and no minimal size of their own.
    void MakePassiveBlock();
    // The type's default size in the geometry, marked as the style's: the
    // default-size pass takes the style's again, so a restyled window
    // follows (a size set with SetSizeX or SetSizeY stays the builder's).
    void SetStyleDefaultSize();
    // Plastic adaptation (in and out: width, height): searches a size whose
    // width-to-height ratio is close to the reference area's times the
    // aspect factor, starting from the content width and the reference
    // width. Without a reference area the size is left as it is.
    void AdaptPlastic(int32_t& width, int32_t& height);
    // Minimal size steps shared by ComputeMinimalSize and the tree pass;
    // returns the outer minimal size.
    YPoint MinimalSize(bool minimalLayouts);

    YControl* mFocusControl = nullptr;

private:
    friend class YWindow;

    void RemoveChild(YControl* child);
    void RebuildTabOrder();
    intptr_t DispatchMouse(const YSystemEvent& event);
    intptr_t DispatchKey(const YSystemEvent& event);
    intptr_t DispatchTail(const YSystemEvent& event, intptr_t result);
    void BaseReaction(const YSystemEvent& event);
    void BaseReleaseReaction(const YSystemEvent& event);
    void RepaintOnPress();
    void PostClick(YClickEvent& event, const YSystemEvent& input);
    void DispatchOwn(uint32_t type);
    void SendHidden();
    // A drag's start: the native window's position; false when maximised.
    bool TakeNativePosition();
    void SetMaximized(bool maximized);
    void ForgetPartner(const YControl* partner);
    bool TakesPartInState(const YControl& child) const;
    void RestoreWindowRect(YXmlItem& element);
    void FocusAlong(bool forward);
    void AdaptSizePass();
    void DefaultSizePass();
    void MinimalSizesPass();
    void ApplyCollapsedSizes();

    uint8_t mFlags[FlagBytes];
    bool mNumberedIdentifier = false;
    YControlPropertyTable mProperties;
    YString mIdentifier;
    YControlGeometry* mGeometry = nullptr;
    std::vector<YControl*> mChildren;
    YControl* mRoot;
    YControl* mParent;
    YControl* mNextTab = nullptr;
    YControl* mPreviousTab = nullptr;
    int32_t mPosX = 0, mPosY = 0;
    int32_t mSizeX = 0, mSizeY = 0;
    // Directions whose size the geometry's default size gave (placing may
    // have changed it since): the next default-size pass gives it again, so
    // a restyled window takes the new style's sizes. Set by SetSizeX or
    // SetSizeY, a direction keeps the builder's size.
    static constexpr uint8_t StyleSizedX = 1;
    static constexpr uint8_t StyleSizedY = 2;
    // At least the geometry's type default size (SetKeepsTypeDefaultSize).
    static constexpr uint8_t StyleKeepsDefault = 4;
    // Layout borders and space in style units (SetLayoutGapsInStyleUnits).
    static constexpr uint8_t StyleUnitGaps = 8;
    uint8_t mStyleSized = 0;
    int32_t mMinimalWidth = 0, mMinimalHeight = 0;
    int32_t mMaximalWidth = Unlimited, mMaximalHeight = Unlimited;
    int32_t mMinimalClientWidth = 0, mMinimalClientHeight = 0;
    int32_t mMinimalOuterWidth = 0, mMinimalOuterHeight = 0;
    int32_t mCollapsedWidth = 0, mCollapsedHeight = 0;
    int32_t mOffsetX = 0, mOffsetY = 0;
    int32_t mWindowX = 0, mWindowY = 0;
    YRect mActiveRect;
    YRect mClientRect;
    YRect mFullClientRect;
    YRect mVisibleRect;
    float mAspectFactor = 1.0f;
    int32_t mLayoutCellData = 0;
    int32_t mLayoutRatioX = DefaultLayoutRatio, mLayoutRatioY = DefaultLayoutRatio;
    int32_t mLayoutBorderX = 0, mLayoutBorderY = 0;
    YControl* mClientControl = nullptr;
    std::vector<YLayout*> mLayouts;
    YLayout* mOwnerLayout = nullptr;
    int8_t mLayoutPlacement = AlignLeftCenter;
    YRect mDirtyRect;
    YRect mPaintRect;
    bool mDirty = false;
    bool mPaintFlag = false;
    int32_t mControlType = TypeControl;
    int32_t mCaptionType = 0;
    YString mCaption;
    std::shared_ptr<const YCaptionContent> mCaptionContent;
    YObject* mDisplayObject = nullptr;
    bool mOwnsDisplayObject = false;
    uint8_t mCaptionOptions = 15;
    std::vector<std::unique_ptr<YCaptionButton>> mCaptionButtons;
    YString mHelp;
    int32_t mFont = 0;
    int32_t mBackBufferMode = BackBufferNone;
    YControl* mFocusChild = nullptr;
    YControl* mHoverChild = nullptr;
    YControl* mCaptureChild = nullptr;
    YControl* mEnabledPartner = nullptr;
    YControl* mCollapseLink = nullptr;
    // Root only.
    std::vector<YControl*> mFrameEventReceivers;
    // Root only.
    bool mCapturedByRoot = false;
    int32_t mCursorNumber = -1;
    YPoint mPointer;
    uint8_t mInputState = 0;
    int32_t mModalResult = 0;
    uint8_t mResizeBorder = 6;
    int32_t mDragMode = 0;
    YPoint mDragStart;
    YPoint mDragOrigin;

protected:
    YERWLock* mTreeLock = nullptr;
};

// The height a plastic control needs at an outer width, and the width at an
// outer height: the style's content adjustment for the given direction, the
// control's ComputePlasticSize, then the style's outer adjustment for the
// other direction.
int32_t PlasticHeight(YControl& control, int32_t width);
int32_t PlasticWidth(YControl& control, int32_t height);
