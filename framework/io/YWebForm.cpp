/*
 * Sends notes and presets to a web server as an HTTP form and turns the answer into success or an
 * exception. SendNote and the preset path both end in YSubmitForm, which adds an MD5 digest to the
 * fields, posts them and reads the reply. A preset goes from SubmitPreset, which writes the
 * settings into a memory stream, to BuildPresetText, which reads that stream as hexadecimal and
 * adds the text from BuildText. The submitting calls return no status: one that comes back without
 * throwing has succeeded.
 */
#include "framework/io/YWebForm.h"

#include "framework/core/YDateTime.h"
#include "framework/core/YException.h"
#include "framework/core/YFormat.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/io/YHTTPStream.h"
#include "framework/io/YHashStream.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"

namespace {

constexpr int32_t RedirectsAllowed = 1;

} // namespace

YString YSubmissionAddress()
{
    YString address = YGetNetworkSettings().serverAddress;
    address.AppendLiteral(YSubmissionScript);
    return address;
}

YString YSubmissionCheckText(int32_t year)
{
    // The year is widened first so that the product is formed in 64 bits; a product above the
    // 32-bit range then keeps its value.
    return YString::FromInt64(static_cast<int64_t>(year) * YGetNetworkSettings().submissionCheckMultiplier, 10);
}

YString YSubmissionCheckText()
{
    return YSubmissionCheckText(YDateTime::NowUTC().year);
}

void YSubmitForm(const YString& webAddress, const YString& subject, const YString& checkText, const YString& text,
                 const YString& email, const YString& attachmentName, const YString& attachment,
                 bool attachmentIsHex)
{
    YMD5Stream md5;
    // The three parts are joined in this order without separators; the text and the attachment do
    // not enter the digest.
    YByteData checked = YString::To8BitBuffer(checkText + subject + email, false);
    if (checked.Length() > 0)
        md5.Write(checked.Bytes(), checked.Length());
    md5.Finish();

    YHTTPFields fields;
    fields.Append(YHTTPField{YString("email"), email});
    fields.Append(YHTTPField{YString("text"), text});
    fields.Append(YHTTPField{YString("subject"), subject});
    fields.Append(YHTTPField{YString("hash"), md5.GetDigestHex()});
    // Without a name the attachment is left out altogether, even when it holds data.
    if (!attachmentName.IsEmpty()) {
        fields.Append(YHTTPField{YString("attachementname"), attachmentName});
        fields.Append(YHTTPField{YString(attachmentIsHex ? "attachementhex" : "attachement"), attachment});
    }

    YString host;
    YString path;
    uint16_t port = 80;
    YSplitURL(webAddress, host, path, port);
    YHTTPStream http;
    http.Post(host, path, fields, port);
    bool accepted = http.SendRequest(RedirectsAllowed);
    // The body is read before the status is judged, so that a message from the server wins over
    // the general refusal text below, whatever the status.
    YString reply = YStream::ReadAllAsText(http, false);
    if (!reply.IsEmpty())
        throw YException(YString(), reply, YException::General);
    if (!accepted) {
        YFormat format(YTranslate("The server refused the submission (HTTP status {0})."));
        format.ArgInt64(http.GetStatus());
        throw YException(YString(), format.GetString(), YException::ProtocolError);
    }
}

void YFeedbackForm::SendNote(const YString& webAddress, const YString& subject, const YString& checkText) const
{
    if (note.IsEmpty())
        YThrow("You did not specify any note.", YException::General);
    YSubmitForm(webAddress, subject, checkText, note, email, YString(), YString(), false);
}

YString YPresetSubmission::BuildText() const
{
    YString text("TESTING PRESET\n");
    struct Line
    {
        const char* label;
        // A reference into the fields is enough, since the table does not outlive this call.
        const YString& value;
    };
    const Line lines[] = {{"Name: ", name}, {"E-mail: ", email}, {"WWW: ", www}, {"Notes: ", notes}};
    for (const Line& line : lines)
        if (!line.value.IsEmpty())
            text.AppendLiteral(line.label).Append(line.value).AppendLiteral("\n");
    return text;
}

void YPresetSubmission::BuildPresetText(YStream& settings, const YString& webAddress, const YString& subject,
                                        const YString& checkText, const YString& attachmentName) const
{
    YString hex = YStream::ReadAllAsHex(settings, true);
    YSubmitForm(webAddress, subject, checkText, BuildText(), email, attachmentName, hex, true);
}

void YPresetSubmission::SubmitPreset(YXmlItem& settings, const YString& webAddress, const YString& subject,
                                     const YString& checkText, const YString& attachmentName) const
{
    YMemoryStream document;
    settings.Save(document, false, YString("utf-8"));
    BuildPresetText(document, webAddress, subject, checkText, attachmentName);
}

void YPresetSubmission::StoreFields(YXmlItem& item) const
{
    // An empty field leaves an attribute the item already has as it is; nothing is removed.
    if (!name.IsEmpty())
        item.SetAttribute(YString("Name"), name);
    if (!email.IsEmpty())
        item.SetAttribute(YString("Email"), email);
    if (!www.IsEmpty())
        item.SetAttribute(YString("WWW"), www);
    if (!notes.IsEmpty())
        item.text = notes;
}
