#pragma once

#include "framework/core/YString.h"

#include <cstdint>

class YStream;
class YXmlItem;

// The script of the maker's web server that takes notes and presets.
inline constexpr char YSubmissionScript[] = "/submitnoteprog.php";

// The server address of the network settings followed by the script.
YString YSubmissionAddress();
// The check text: the year times the multiplier of the network settings,
// in decimal. It is a checksum the server expects, not a secret.
YString YSubmissionCheckText(int32_t year);
// The same for the current year in UTC.
YString YSubmissionCheckText();

// Posts the form "email", "text", "subject", "hash" (MD5 of check text +
// subject + e-mail, upper-case hexadecimal) and, with an attachment name,
// "attachementname" and "attachementhex" or "attachement". Success is a 2xx
// reply with an empty body. A non-empty body is the server's message and is
// thrown with code 0; an error status with an empty body throws "The server
// refused the submission (HTTP status {0})." (513).
void YSubmitForm(const YString& webAddress, const YString& subject, const YString& checkText, const YString& text,
                 const YString& email, const YString& attachmentName, const YString& attachment,
                 bool attachmentIsHex);

// The fields of the note window.
struct YFeedbackForm
{
    YString note;
    YString email;

    // Throws "You did not specify any note." (0) before connecting when the
    // note is empty.
    void SendNote(const YString& webAddress, const YString& subject, const YString& checkText) const;
};

// The fields of the preset submission window.
struct YPresetSubmission
{
    YString name;
    YString email;
    YString www;
    YString notes;

    // "TESTING PRESET\n", then "Name: ", "E-mail: ", "WWW: ", "Notes: " lines
    // for the fields that are not empty.
    YString BuildText() const;
    // Submits the settings document held by the stream (from its start) as
    // the hexadecimal attachment.
    void BuildPresetText(YStream& settings, const YString& webAddress, const YString& subject,
                         const YString& checkText, const YString& attachmentName) const;
    // The settings as a "utf-8" document, then BuildPresetText.
    void SubmitPreset(YXmlItem& settings, const YString& webAddress, const YString& subject,
                      const YString& checkText, const YString& attachmentName) const;
    // "Name", "Email", "WWW" attributes and the notes as text, each only
    // when not empty.
    void StoreFields(YXmlItem& item) const;
};
