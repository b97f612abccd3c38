// The base keys of a control's XML description and the name tables.
#include "framework/controls/YControl.h"

#include "framework/core/YAccentFolding.h"
#include "framework/core/YException.h"
#include "framework/core/YSynchronizationObject.h"
#include "framework/io/YXmlItem.h"

#include <algorithm>
#include <iterator>

namespace
{
// A name's position is the number ControlTypeFromName returns, so reordering entries changes what
// existing descriptions mean. Position 0 is also the result for an unknown name.
const char* const ControlTypeNames[] = {
    "empty",     "nobackground", "window",     "panel",  "control",     "static",  "button",
    "captionbutton", "checkbox", "tracker",    "rotator", "hscrollbar", "vscrollbar", "edit",
    "switcher",  "progressbar",  "listbox",    "treecontrol", "tabset", "menu",    "menubar",
};
const char* const CaptionTypeNames[] = {"none", "small", "normal", "large", "shortcut"};
// The index is column plus four times row: columns run center, left, right, and rows center, top,
// bottom. The fillers at 3 and 7 keep the row step at four, so "left,top" is 1 + 4 * 1 = 5.
const char* const AlignmentNames[] = {"center,center", "left,center", "right,center", "yyy",
                                      "center,top",    "left,top",    "right,top",    "xxx",
                                      "center,bottom", "left,bottom", "right,bottom"};
const char* const FontNames[] = {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"};
// Must stay equal to the position of "normal" in CaptionTypeNames.
constexpr int32_t CaptionTypeNormal = 2;

// N is deduced from the table, so the loop bound follows when entries are added. A name not found
// gives -1, which each caller turns into its own fallback or error.
template <size_t N>
int32_t IndexOf(const char* const (&names)[N], const YString& name)
{
    for (size_t i = 0; i < N; ++i)
        if (YStringUtil::Equal(name, YString(names[i])))
            return static_cast<int32_t>(i);
    return -1;
}

// The text passed in before opens the parenthesis that is closed here.
[[noreturn]] void Invalid(const char* before, const YString& name)
{
    throw YException(YString(), YString(before) + name + YString(")."), 0);
}
} // namespace

int32_t YControl::ControlTypeFromName(const YString& name)
{
    // The -1 of a failed search is raised to 0, so an unknown type reads as "empty".
    return std::max(IndexOf(ControlTypeNames, name), 0);
}

int32_t YControl::CaptionTypeFromName(const YString& name)
{
    // A name not in the list reads as "none".
    return std::max(IndexOf(CaptionTypeNames, name), 0);
}

int8_t YControl::AlignmentFromName(const YString& name)
{
    const int32_t index = IndexOf(AlignmentNames, name);
    // Unlike the other name lookups, this one throws: falling back to 0 would silently turn a
    // misspelt alignment into "center,center".
    if (index < 0)
        Invalid("Invalid YAlignment identifier to parse (", name);
    return static_cast<int8_t>(index);
}

int32_t YControl::FontFromName(const YString& name)
{
    return std::max(IndexOf(FontNames, name), 0);
}

// Reads an optional minus and the digits after it, and stops at the first other character: "12px"
// gives 12 and "-5" gives -5, while an empty text, "abc" or "+3" gives 0.
int32_t YControl::LenientInteger(const YString& text)
{
    int32_t i = 0;
    const bool negative = text.Length() > 0 && text.UnitAt(0) == u'-';
    if (negative)
        i = 1;
    int64_t value = 0;
    // Capping at 2^31 on each step keeps a long digit string from overflowing. The cap is one
    // above INT32_MAX so that "-2147483648" is still read exactly; the same digits without the
    // minus are clamped to 2147483647.
    for (; i < text.Length() && text.UnitAt(i) >= u'0' && text.UnitAt(i) <= u'9'; ++i)
        value = std::min<int64_t>(value * 10 + (text.UnitAt(i) - u'0'), int64_t{1} << 31);
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// A key that is absent leaves its field alone, except for "showhelp", which counts as "1". An
// invalid "layoutplacement" throws midway, with the keys before it already applied.
void YControl::LoadProperties(YXmlItem& element)
{
    YScopedSyncLock lock(GetTreeLock(), YERWLock::Write);
    auto has = [&](const char* key) { return element.HasAttribute(key); };
    auto text = [&](const char* key) { return element.GetAttribute(key); };
    auto integer = [&](const char* key, int32_t& field) {
        if (has(key))
            field = DescribedExtent(LenientInteger(text(key)));
    };
    // Only a nonzero number sets the bit. A word such as "true" reads as 0 and clears it.
    auto flag = [&](const char* key, Flag bit) {
        if (has(key))
            SetFlag(bit, LenientInteger(text(key)) != 0);
    };

    if (has("id")) {
        mIdentifier = text("id");
        mNumberedIdentifier = false;
    }
    if (has("visible"))
        SetVisible(LenientInteger(text("visible")) != 0);
    if (has("controltype"))
        SetControlType(ControlTypeFromName(text("controltype")));
    if (has("enabled"))
        SetEnabled(LenientInteger(text("enabled")) != 0);
    flag("tabstop", FlagTabStop);
    if (has("font"))
        SetFont(FontFromName(text("font")));
    integer("posx", mPosX);
    integer("posy", mPosY);
    // A description's sizes, borders and spaces are style units: written
    // for 100 %, they grow with the style's size factors.
    integer("sizex", mSizeX);
    integer("sizey", mSizeY);
    // Scaled only when the key is present, since otherwise a size already stored would be scaled a
    // second time. Zero or less is kept as it is, and DefaultSizePass can later replace it with
    // the style's size.
    if (has("sizex") && mSizeX > 0)
        mSizeX = ScaleX(mSizeX);
    if (has("sizey") && mSizeY > 0)
        mSizeY = ScaleY(mSizeY);
    SetLayoutGapsInStyleUnits(true);
    // Stored unscaled, because MinimalSize applies the scale whenever it uses these two.
    integer("minclientsizex", mMinimalClientWidth);
    integer("minclientsizey", mMinimalClientHeight);
    flag("autodetectminimalsize", FlagAutoMinimalSize);
    flag("overlaycontrol", FlagOverlay);
    flag("adaptsize", FlagAdaptSize);
    flag("plastic", FlagPlastic);
    flag("plasticadaptsize", FlagPlasticAdaptSize);
    flag("collapsable", FlagCollapsable);
    if (has("collapsed"))
        SetCollapsed(LenientInteger(text("collapsed")) != 0);
    integer("layoutratiox", mLayoutRatioX);
    integer("layoutratioy", mLayoutRatioY);
    integer("layoutborderx", mLayoutBorderX);
    integer("layoutbordery", mLayoutBorderY);
    // The parent must already be linked when the description is read, or the key has no effect.
    if (mParent != nullptr && LenientInteger(element.GetAttribute("clientlayout", "0")) != 0)
        mParent->SetClientControl(this);
    if (has("layoutplacement"))
        mLayoutPlacement = AlignmentFromName(text("layoutplacement"));
    flag("layoutsaveratio", FlagLayoutSaveRatio);
    // The caption comes first with the normal type, so that a "captiontype" key can still override
    // it.
    if (has("caption"))
        SetCaption(text("caption"), CaptionTypeNormal);
    if (has("captiontype"))
        SetCaptionType(CaptionTypeFromName(text("captiontype")));
    // The button is requested by default, and "0" adds no bit but does not clear one already set.
    // OnPlaced drops the bit again if there is no help to show.
    if (LenientInteger(element.GetAttribute("showhelp", "1")) != 0)
        SetCaptionOptions(static_cast<uint8_t>(mCaptionOptions | CaptionHelpButton));
    if (has("help"))
        SetHelp(text("help"));
    flag("useparenthelp", FlagUseParentHelp);
    flag("closeonescape", FlagCloseOnEscape);
    flag("movetoscreencenter", FlagMoveToScreenCenter);
    flag("autosavestate", FlagAutoSaveState);
    flag("savewindowpossize", FlagSaveWindowPosSize);
    flag("enablesavestate", FlagEnableSaveState);
    flag("savesubcontrolstate", FlagSaveSubControlState);

    // Children come last, when this control's own keys are in place, and still under the write
    // lock.
    YXmlLoader::CreateChildren(this, element, false);
}
