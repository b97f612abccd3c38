#pragma once

#include "framework/core/YString.h"

class YXmlItem;

// The help window's page: the STML text made from a control's help document
// ("info" and "control" attributes, "controlitem" sub-items) and the
// collected help texts of its caption buttons and children. It starts with
// the tag sets help texts may use (name, shortcut, shortcutnop, control,
// value, reference, symbol, example, range); hasContent is false when there
// is nothing to show.
YString YComposeHelpPage(YXmlItem& document, const YString& collected, bool& hasContent);
// The text shown when the window's help was asked for and none is defined.
YString YNoHelpText();
// Help markup as HTML, in place: the help tag sets and red, blue and green
// as spans of their class, "<p>" as a line break, "<l1>" as "<h2>", "<l2>"
// and "<l3>" as "<h1>"; all other markup stays.
void YSTMLToHTML(YString& text);
