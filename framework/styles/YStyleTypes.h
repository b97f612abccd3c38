#pragma once

#include "framework/core/YString.h"

#include <cstdint>

// The enumerations by which controls, style documents and the styles name
// control looks, captions and standard resources. The value names (the
// texts in the comments) are those of style documents and XML attributes.

// The look a control is drawn as.
enum YControlType : int32_t
{
    YControlTypeEmpty = 0,         // "empty"
    YControlTypeNoBackground = 1,  // "nobackground"
    YControlTypeWindow = 2,        // "window"
    YControlTypePanel = 3,         // "panel"
    YControlTypeControl = 4,       // "control"
    YControlTypeStatic = 5,        // "static"
    YControlTypeButton = 6,        // "button"
    YControlTypeCaptionButton = 7, // "captionbutton"
    YControlTypeCheckBox = 8,      // "checkbox"
    YControlTypeTracker = 9,       // "tracker"
    YControlTypeRotator = 10,      // "rotator"
    YControlTypeHScrollBar = 11,   // "hscrollbar"
    YControlTypeVScrollBar = 12,   // "vscrollbar"
    YControlTypeEdit = 13,         // "edit"
    YControlTypeSwitcher = 14,     // "switcher"
    YControlTypeProgressBar = 15,  // "progressbar"
    YControlTypeListBox = 16,      // "listbox"
    YControlTypeTreeControl = 17,  // "treecontrol"
    YControlTypeTabSet = 18,       // "tabset"
    YControlTypeMenu = 19,         // "menu"
    YControlTypeMenuBar = 20,      // "menubar"
};
// Rows of every per-type table; a type of this value or more has no row.
constexpr int32_t YControlTypeCount = 21;

// The caption a control shows above its content.
enum YCaptionType : int32_t
{
    YCaptionNone = 0,   // "none"
    YCaptionSmall = 1,  // "small"
    YCaptionNormal = 2, // "normal"
    YCaptionLarge = 3,  // "large"
};
constexpr int32_t YCaptionVariantCount = 3;

// "normal", "bold", "italic", "small", "large1" .. "large4".
enum YStdFont : int32_t
{
    YStdFontNormal = 0,
    YStdFontBold = 1,
    YStdFontItalic = 2,
    YStdFontSmall = 3,
    YStdFontLarge1 = 4,
    YStdFontLarge2 = 5,
    YStdFontLarge3 = 6,
    YStdFontLarge4 = 7,
};
constexpr int32_t YStdFontCount = 8;

// "text", "shape", "highlight", "light", "dark", "red", "green", "blue".
enum YStdColor : int32_t
{
    YStdColorText = 0,
    YStdColorShape = 1,
    YStdColorHighlight = 2,
    YStdColorLight = 3,
    YStdColorDark = 4,
    YStdColorRed = 5,
    YStdColorGreen = 6,
    YStdColorBlue = 7,
};
constexpr int32_t YStdColorCount = 8;
// Colours below this index follow a control's colour inversion.
constexpr int32_t YStdColorInvertibleCount = 5;

// The message bitmaps "yes", "no", "notice", "question", "exclamation".
constexpr int32_t YStdBitmapCount = 5;
// The 53 standard icons, "left" (0) to "phone" (52).
constexpr int32_t YStdIconCount = 53;
// The standard icons by index, in the order of their names.
enum YStdIcon : int32_t
{
    YStdIconLeft = 0,
    YStdIconRight = 1,
    YStdIconUp = 2,
    YStdIconDown = 3,
    YStdIconAdd = 4,
    YStdIconDelete = 5,
    YStdIconMoveUp = 6,
    YStdIconMoveDown = 7,
    YStdIconDuplicate = 8,
    YStdIconReport = 9,
    YStdIconList = 10,
    YStdIconEye = 11,
    YStdIconPlus = 12,
    YStdIconMinus = 13,
    YStdIconMul = 14,
    YStdIconDiv = 15,
    YStdIconClose = 16,
    YStdIconMaximize = 17,
    YStdIconUnmaximize = 18,
    YStdIconMinimize = 19,
    YStdIconHelp = 20,
    YStdIconCollapse = 21,
    YStdIconLoad = 22,
    YStdIconSave = 23,
    YStdIconSaveAs = 24,
    YStdIconDeleteFile = 25,
    YStdIconDirectory = 26,
    YStdIconDirectoryUp = 27,
    YStdIconCancel = 28,
    YStdIconOk = 29,
    YStdIconDefault = 30,
    YStdIconEnable = 31,
    YStdIconPencil = 32,
    YStdIconSelector = 33,
    YStdIconEraser = 34,
    YStdIconArrow = 35,
    YStdIconClipboardCopy = 36,
    YStdIconClipboardPaste = 37,
    YStdIconProcess = 38,
    YStdIconPlay = 39,
    YStdIconPause = 40,
    YStdIconZoomIn = 41,
    YStdIconZoomOut = 42,
    YStdIconZoomDefault = 43,
    YStdIconBullet1 = 44,
    YStdIconBullet2 = 45,
    YStdIconBullet3 = 46,
    YStdIconCheckBoxOff = 47,
    YStdIconCheckBoxOn = 48,
    YStdIconCheckBoxGrayed = 49,
    YStdIconWww = 50,
    YStdIconMail = 51,
    YStdIconPhone = 52,
};

// "arrow", "wait", "cross", "ibeam", "link", "no", "pen", "eraser",
// "selection", "move", "size", "arrowud", "arrowlr", "hollow".
enum YStdCursor : int32_t
{
    YStdCursorArrow = 0,
    YStdCursorWait = 1,
    YStdCursorCross = 2,
    YStdCursorIBeam = 3,
    YStdCursorLink = 4,
    YStdCursorNo = 5,
    YStdCursorPen = 6,
    YStdCursorEraser = 7,
    YStdCursorSelection = 8,
    YStdCursorMove = 9,
    YStdCursorSize = 10,
    YStdCursorArrowUpDown = 11,
    YStdCursorArrowLeftRight = 12,
    YStdCursorHollow = 13,
};
constexpr int32_t YStdCursorCount = 14;

// Integer metrics, in pixels unless said otherwise.
enum YStdMetric : int32_t
{
    YMetricDefLayoutSpace = 0,
    YMetricScrollerLayoutSpace = 1,
    YMetricXSpaceInMContent = 2,
    YMetricYSpaceInMContent = 3,
    YMetricXBorderInMContent = 4,
    YMetricYBorderInMContent = 5,
    YMetricDefaultListBoxItemHeight = 6,
    YMetricListBoxItemCheckBoxSize = 7,
    YMetricDefaultTreeItemHeight = 8,
    YMetricTreeItemCheckBoxSize = 9,
    YMetricAlphaEnabled = 10,  // alpha 0..255 of content in enabled controls
    YMetricAlphaDisabled = 11, // ... and in disabled ones
    YMetricTabSetLeftSize = 12,
    YMetricTabSetRightSize = 13,
    YMetricTabSetOverlapSize = 14,
    YMetricMenuBarLeftSize = 15,
    YMetricMenuBarRightSize = 16,
    YMetricMenuBarOverlapSize = 17,
    YMetricCheckBoxIconSize = 18,
    YMetricMaxStdIconSizeX = 19,
    YMetricMaxStdIconSizeY = 20,
    YMetricMaxStdBitmapSizeX = 21,
    YMetricMaxStdBitmapSizeY = 22,
    YMetricHSplitterSize = 23,
    YMetricVSplitterSize = 24,
    // The thin border of frameless controls.
    YMetricWindowBorderSizeX = 25,
    YMetricWindowBorderSizeY = 26,
};
constexpr int32_t YStdMetricCount = 27;

// Draw state bits a control reports for painting.
enum YDrawStateBits : uint32_t
{
    YDrawStateEnabled = 1,
    YDrawStateFocused = 2,
    YDrawStateHighlighted = 4, // "hl"
    YDrawStateClicked = 8,
};

// What GetDescription fills in; the integers carry no meaning for callers.
struct YStyleDescription
{
    int32_t first = 0;
    int32_t second = 0;
    YString name;
    YString description;
    YString notice;
};

// The entry a selector control shows for a position 0..1 among count
// values: 0 when count <= 1, else position * (count - 1) rounded with
// halves up.
int32_t YSelectorIndex(int32_t count, double position);

// An alpha byte times the product of the state alpha factors for a draw
// state, held to 0..255 and truncated.
uint32_t YScaleAlpha(uint32_t alpha, float factor);
