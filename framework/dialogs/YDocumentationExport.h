#pragma once

#include "framework/core/YString.h"

class YControl;

// The hidden HTML manual of a window: one section per documented control
// with its help converted to HTML and its picture cut from the window, one
// per caption button, a reference section on every control kind met (only for
// windows without owner) and introduction and closing texts spliced in from
// "GENDOC*.txt" files beside the manual. Pictures go to "images" and
// "images/controls" beside the manual; a list of them ("manual-pictures.xml"
// in "images") lets the next export delete exactly what this one wrote, and
// nothing else in those folders. Help markup becomes HTML through
// YSTMLToHTML (YHelpPage.h).

// The Help caption button: with Ctrl, Alt and Shift held it asks for the
// manual's file ("Generate documentation", "*.htm") and writes it (errors
// shown over the window); otherwise the window's help.
void HelpCaptionButtonHandler(YControl& window);
// Writes the manual of the window; YException when a file cannot be written.
void GenerateDocumentation(YControl& window, const YString& path);
// Makes the handler the Help caption buttons'.
void YInstallDocumentationExport();
