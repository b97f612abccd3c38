#pragma once

#include "framework/core/YString.h"

#include <cstdint>
#include <functional>
#include <initializer_list>

class YContent;
class YControl;
class YWindow;
class YXmlItem;

// Help documents: a YXmlItem filled by YControl::GetHelp with the control's
// own help text ("info"), the translated name and description of its kind
// ("controlname", "control") and one "controlitem" sub-item per translated
// usage hint, hints appended in call order.

// Appends one usage hint (translated, empty context).
void YAddUsageHint(YXmlItem& document, const char* hint);
// Sets "controlname" and, when given, "control" (both translated), then
// appends the usage hints in order.
void YSetControlKind(YXmlItem& document, const char* name, const char* description = nullptr,
                     std::initializer_list<const char*> hints = {});

// The first hint of lists and trees.
inline constexpr const char* YItemSelectHint =
    "<control>Left mouse button</control> selects an item. If you click on a check-box, the item will be "
    "checked/unchecked.";
// The hints of trees, in order.
extern const char* const YTreeHelpHints[5];
// The hints of a value on a scale (trackers and knobs): one value, or the
// bottom and top limits of an interval; the typed-entry hints only with
// textEntry.
void YAddValueUsageHints(YXmlItem& document, bool interval, bool textEntry);

// The help texts of a control's shown caption buttons and visible children,
// each as a justified paragraph of its own; children that are help groups
// (the help-button rule) are descended into instead of asked. Empty when the
// control does not include its children's help.
YString YCollectHelp(YControl& control);

// The help page of a control: the help documents of the controls that take
// their parent's help and of the parent reached (their hints first), and
// the collected help of that parent, as STML. hasContent is false when there
// is nothing to show.
YString YComposeControlHelp(YControl& control, bool& hasContent);

// Help for a control: mode 0 (F1) shows a page only when there is help,
// mode 1 (the Help caption button) always answers, with the apology text
// when nothing is defined. Walks up through the controls that take their
// parent's help first. Nothing without a control. The parser's exception of
// invalid help markup passes to the caller; no window is shown then.
void YShowControlHelp(int32_t mode, YControl* control);

// Shows a content in the modal help viewer over the owner's window: the
// forced cursor of the window manager is cleared for the time and put back
// afterwards (also when the window fails).
void YShowHelpViewer(const YContent& content, YControl* owner, const YString& title);

// How the help viewer runs its window: ShowModal unless replaced (null puts
// the default back). The answer is the modal result.
using YHelpViewerRunner = std::function<int32_t(YWindow& viewer)>;
void YSetHelpViewerRunner(YHelpViewerRunner runner);
