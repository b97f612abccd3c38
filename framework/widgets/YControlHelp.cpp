/*
 * Builds the help page of a control and shows it in a viewer window. A request arrives through the
 * handler registered during static initialisation; the code then finds the control that answers
 * for it, gathers help from that control's caption buttons and children, composes the page and
 * opens the viewer. The hint helpers add translated entries to the kind of XML document that
 * GetHelp fills. The viewer runner is shared by the whole program and replaces the plain modal
 * call once one is installed.
 */
#include "framework/widgets/YControlHelp.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YControl.h"
#include "framework/core/YTranslate.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YHelpPage.h"
#include "framework/styles/YSTML.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YHelpViewerWindow.h"

#include <memory>
#include <utility>

const char* const YTreeHelpHints[5] = {
    YItemSelectHint,
    "<control>Mouse-wheel</control>, <control>up</control> and <control>down</control> arrow keys, "
    "<control>page-up</control> and <control>page-down</control> move the selection.",
    "<control>Enter</control> opens/closes selected item.",
    "<control>Space</control> checks or unchecks selected item.",
    "<control>Home</control> key selects the topmost item, <control>End</control> selects the last one.",
};

namespace
{
constexpr const char* ParagraphSeparator = "<justify><s/></justify>";

// The hints of a value on a scale: T1-T5 for one value, I1-I6 for an
// interval; typedEntry marks the hints shown only with the typed entry.
struct ValueHint
{
    const char* text;
    bool typedEntry;
};
constexpr ValueHint SingleValueHints[] = {
    {"<control>Click/drag using left mouse button</control> to change the value.", false},
    {"<control>Right mouse button</control> selects default value.", false},
    {"<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
     "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the value more "
     "accurately.",
     false},
    {"<control>Home key</control> configures minimal possible value, conversely <control>end key</control> setups a "
     "maximal one.",
     false},
    {"<control>Shift + left mouse button</control> lets you edit the value as text.", true},
};
constexpr ValueHint IntervalHints[] = {
    {"<control>Click/drag using left mouse button</control> to change the bottom limit.", false},
    {"<control>Shift + left mouse button</control> lets you edit the bottom value as text.", true},
    {"<control>Click/drag using right mouse button</control> to change the top limit.", false},
    {"<control>Shift + right mouse button</control> lets you edit the top value as text.", true},
    {"<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
     "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the bottom limit "
     "more accurately.",
     false},
    {"<control>Home key</control> configures minimal possible value, conversely <control>End key</control> setups "
     "maximal one to the bottom limit. Hold <control>Alt key</control> to apply remarked tasks to the top limit.",
     false},
};

// The runner is a function-local static, built on first use, so another file's static initialiser
// can install one before the statics here are set up. An empty runner means the default modal
// display.
YHelpViewerRunner& Runner()
{
    static YHelpViewerRunner runner;
    return runner;
}

// The separator goes before the paragraph, even the first, so collected pieces can be joined by
// plain appending.
void AppendParagraph(YString& text, const YString& paragraph)
{
    text.AppendLiteral(ParagraphSeparator);
    text.Append(paragraph);
}

// Puts the window manager's forced cursor back, and the hover state under
// the pointer, however the viewer ends.
class ForcedCursorPause
{
public:
    explicit ForcedCursorPause(YControl* owner) : windows(YWindows::Get()), owner(owner)
    {
        if (windows != nullptr)
        {
            saved = windows->cursorOverride;
            // The old override is saved first because the destructor writes it back; until then -1
            // stands in its place.
            windows->cursorOverride = -1;
        }
        Refresh();
    }
    ForcedCursorPause(const ForcedCursorPause&) = delete;
    ForcedCursorPause& operator=(const ForcedCursorPause&) = delete;
    ~ForcedCursorPause()
    {
        if (windows != nullptr)
            windows->cursorOverride = saved;
        Refresh();
    }

private:
    void Refresh()
    {
        // The owner is used again on destruction, so it must outlive this object.
        if (owner != nullptr)
            owner->GetRoot()->UpdateHover();
    }

    YWindows* windows;
    YControl* owner;
    int32_t saved = -1;
};

void HandleHelpRequest(int32_t kind, YControl* control)
{
    YShowControlHelp(kind, control);
}

// The constant exists for its initialiser, which registers the handler before any help request is
// made through it.
const bool HelpRequestsHandled = [] {
    YSetHelpRequestHandler(HandleHelpRequest);
    return true;
}();
} // namespace

void YAddUsageHint(YXmlItem& document, const char* hint)
{
    document.AddSubItem("controlitem")->text = YTranslate(hint);
}

// A null description leaves the "control" attribute unset, while the name is written in every
// case. Hints are appended in list order, after entries already in the document.
void YSetControlKind(YXmlItem& document, const char* name, const char* description,
                     std::initializer_list<const char*> hints)
{
    document.SetAttribute("controlname", YTranslate(name));
    if (description != nullptr)
        document.SetAttribute("control", YTranslate(description));
    for (const char* hint : hints)
        YAddUsageHint(document, hint);
}

void YAddValueUsageHints(YXmlItem& document, bool interval, bool textEntry)
{
    // A generic lambda takes each array by reference with its own length, since the two tables
    // differ in size. Without text entry, the typed hints are skipped: four of the five
    // single-value hints remain, and four of the six interval hints.
    const auto add = [&](const auto& hints) {
        for (const ValueHint& hint : hints)
            if (textEntry || !hint.typedEntry)
                YAddUsageHint(document, hint.text);
    };
    if (interval)
        add(IntervalHints);
    else
        add(SingleValueHints);
}

// Returns an empty text unless the control has FlagIncludeChildHelp. Otherwise visible caption
// buttons with help come first, then visible children in their order; a hidden child is skipped
// together with everything below it.
YString YCollectHelp(YControl& control)
{
    YString result;
    if (!control.GetFlag(YControl::FlagIncludeChildHelp))
        return result;
    for (const auto& button : control.GetCaptionButtons())
        if (button->Has(YCaptionButton::Visible) && !button->help.IsEmpty())
            AppendParagraph(result, button->help);
    for (YControl* child : control.Children())
    {
        if (!child->IsVisible())
            continue;
        if (child->GetFlag(YControl::FlagHelpButtonRule))
        {
            // The nested result already starts with its own separator, so it is appended directly.
            // The child's own "info" is not read on this path, and the call yields nothing if the
            // child lacks FlagIncludeChildHelp.
            result.Append(YCollectHelp(*child));
            continue;
        }
        // A fresh document for each child keeps one child's "info" from showing up as the next
        // one's.
        YXmlItem document;
        child->GetHelp(document);
        if (document.HasAttribute("info"))
            AppendParagraph(result, document.GetAttribute("info"));
    }
    return result;
}

// Climbs while a control defers to its parent, letting each one write into the same document on
// the way. For a label in a button in a panel, with the flag on the first two, all three fill the
// document in that order, but child help is collected from the panel alone. A control without a
// parent ends the climb even if it has the flag.
YString YComposeControlHelp(YControl& control, bool& hasContent)
{
    YXmlItem document;
    YControl* asked = &control;
    while (asked->GetParent() != nullptr && asked->GetFlag(YControl::FlagUseParentHelp))
    {
        asked->GetHelp(document);
        asked = asked->GetParent();
    }
    asked->GetHelp(document);
    return YComposeHelpPage(document, YCollectHelp(*asked), hasContent);
}

// A null control is ignored. When the page has no content, only mode 1 opens a viewer, with the
// general no-help text; other modes show nothing.
void YShowControlHelp(int32_t mode, YControl* control)
{
    if (control == nullptr)
        return;
    bool hasContent = false;
    const YString page = YComposeControlHelp(*control, hasContent);
    if (hasContent)
    {
        auto stml = std::make_unique<YSTML>();
        stml->SetText(page);
        YContent content;
        // SetSTML takes ownership, so the pointer is released only here; until then the unique_ptr
        // frees the document if SetText throws.
        content.Private().SetSTML(stml.release());
        YShowHelpViewer(content, control->GetRoot(), YString());
    }
    else if (mode == 1)
        YShowHelpViewer(YContent(YNoHelpText()), control->GetRoot(), YString());
}

void YShowHelpViewer(const YContent& content, YControl* owner, const YString& title)
{
    // Declared before the window so that it is destroyed after it: the cursor and hover state come
    // back once the viewer is gone, also when an exception leaves the function.
    ForcedCursorPause pause(owner);
    YHelpViewerWindow window(owner, "help", content, title);
    if (Runner())
        Runner()(window);
    else
        window.ShowModal();
}

void YSetHelpViewerRunner(YHelpViewerRunner runner)
{
    // Replaces the runner for all later viewers; passing an empty one restores ShowModal.
    Runner() = std::move(runner);
}
