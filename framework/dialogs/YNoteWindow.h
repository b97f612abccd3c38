#pragma once

#include "framework/dialogs/YDialogWindow.h"
#include "framework/widgets/YContent.h"

class YEdit;
class YMultiLineEdit;
class YStaticMultiLine;

// Asks for a note to the maker and an optional mail address: the fields
// "email" and "text" are read by the caller after a run that gave 1.
class YNoteWindow : public YDialogWindow
{
public:
    // An empty caption is "Enter your note"; an empty information content
    // shows no "info" text.
    YNoteWindow(YControl* owner, const YString& name, const YString& caption, const YContent& information);

    YEdit& GetMail() const { return *mail; }
    YMultiLineEdit& GetNote() const { return *note; }
    YStaticMultiLine* GetInformation() const { return information; }

private:
    YEdit* mail;
    YMultiLineEdit* note;
    YStaticMultiLine* information = nullptr;
};
