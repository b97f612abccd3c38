/*
 * Writes an HTML manual by walking a window's control tree and turning its controls' help into
 * headed sections with pictures. ManualWriter::Write deletes the last run's pictures, captures the
 * root window once, then recurses through WriteControl, which cuts control pictures out of that
 * capture. Control sections go to the stream as they are met, while sections on control kinds
 * collect in buckets and follow after the tree. Names of saved pictures gather in one list that
 * becomes the manifest at the end, from which the next run knows what to delete.
 */
#include "framework/dialogs/YDocumentationExport.h"

#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YControl.h"
#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YStringUtilities.h"
#include "framework/core/YTranslate.h"
#include "framework/dialogs/YFileChoice.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YDrawerToYBitmap.h"
#include "framework/graphics/YWindowSystem.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YStdFileStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YHelpPage.h"
#include "framework/styles/YStyleTypes.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YCaptionButtonRelay.h"
#include "framework/widgets/YContent.h"
#include "framework/widgets/YWidgetSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Must stay a power of two, since WriteControl masks the hash with KindBuckets - 1 to get the
// index.
constexpr int32_t KindBuckets = 32;
constexpr int32_t IdentifierLength = 56;
constexpr int32_t MinimalPictureSide = 8;
const char* const ManifestName = "manual-pictures.xml";
const char* const ControlsFolder = "controls";

// The manual's text is ISO-8859-1, as its declaration says: units beyond
// Latin-1 become character references.
std::string Latin1(const YString& text)
{
    std::string bytes;
    bytes.reserve(static_cast<size_t>(text.Length()));
    for (int32_t i = 0; i < text.Length(); ++i) {
        uint32_t unit = text.UnitAt(i);
        if (unit < 256) {
            bytes.push_back(static_cast<char>(unit));
            continue;
        }
        // A high surrogate followed by a low one is one character, so the reference has to name
        // the combined code point: 0xD83D with 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600,
        // written as number 128512. The extra step of i passes over the low half.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.Length()) {
            const uint32_t low = text.UnitAt(i + 1);
            if (low >= 0xDC00 && low < 0xE000) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        bytes = bytes + "&#" + std::to_string(unit) + ";";
    }
    return bytes;
}

void Emit(YStream& out, const YString& text)
{
    const std::string bytes = Latin1(text);
    if (!bytes.empty())
        out.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void EmitLine(YStream& out, const YString& text)
{
    Emit(out, text + YString("\n"));
}

YString EscapeHTML(const YString& text)
{
    YString escaped = text;
    // The ampersand goes first: the later replacements bring in ampersands of their own, and
    // "&lt;" would otherwise end up as "&amp;lt;".
    YString::ReplaceChar(escaped, u'&', YString("&amp;"));
    YString::ReplaceChar(escaped, u'<', YString("&lt;"));
    YString::ReplaceChar(escaped, u'>', YString("&gt;"));
    YString::ReplaceChar(escaped, u'"', YString("&quot;"));
    return escaped;
}

// The text between the first "<name>" and the first "</name>".
YString NameOf(const YString& info)
{
    const int32_t open = YString::FindNoCase(info, YString("<name>"));
    const int32_t close = YString::FindNoCase(info, YString("</name>"));
    // The 6 is the length of "<name>". In "<name>Gain</name>" open is 0 and close is 10, so four
    // units from position 6 are returned. A missing or misplaced tag gives an empty name, which
    // callers take as no name.
    if (open < 0 || close < 0 || close < open + 6)
        return YString();
    return info.Mid(open + 6, close - open - 6);
}

// Every "<img icon" up to the next ">" replaced by what the function gives.
template <class Replacement>
void ReplaceIconTags(YString& text, Replacement replacement)
{
    int32_t at = 0;
    while ((at = YString::FindNoCase(text, YString("<img icon"), at)) >= 0) {
        const int32_t end = text.Find(u'>', at);
        if (end < 0)
            return;
        const YString with = replacement();
        text = text.Mid(0, at) + with + text.Mid(end + 1, text.Length() - end - 1);
        // Continues behind the inserted text, so a replacement that itself held the tag could not
        // loop.
        at = at + with.Length();
    }
}

bool IsMainKind(const YControl& control)
{
    const int32_t type = control.GetControlType();
    return type == YControlTypeWindow || type == YControlTypePanel || type == YControlTypeControl;
}

// A free picture name: the stem, else the stem with the first free number.
YString FreeName(const YString& folder, const YString& stem)
{
    // Tries "stem.png", "stem0.png", "stem1.png" and so on. A name counts as taken once its file
    // is on disk, so a caller has to save its picture before asking for the next name.
    YString name = stem + YString(".png");
    for (int64_t n = 0; YFileExists(YJoinPath(folder, name)); ++n)
        name = stem + YString::FromInt64(n) + YString(".png");
    return name;
}

// A manifest entry this export may delete: a bare ".png" name in "images"
// or in "images/controls".
bool IsOwnPicture(const YString& entry)
{
    YString name = entry;
    const YString prefix = YString(ControlsFolder) + YString("/");
    // One leading folder is cut off, whatever its case: "controls/Knob.png" goes on as "Knob.png",
    // while "controls/controls/Knob.png" keeps a slash and fails the next test.
    if (YString::FindNoCase(name, prefix) == 0)
        name = name.Mid(prefix.Length(), name.Length() - prefix.Length());
    // The entry decides which file gets deleted, so separators, a drive colon or two dots, which
    // could lead out of the picture folders, rule it out.
    if (name.IsEmpty() || name.Find(u'/') >= 0 || name.Find(u'\\') >= 0 || name.Find(u':') >= 0 ||
        YString::FindNoCase(name, YString("..")) >= 0)
        return false;
    const YString extension(".png");
    // The search starts where the extension has to begin, position 4 in "Knob.png", and must hit
    // exactly there. A bare ".png" is refused for having no stem.
    return name.Length() > extension.Length() &&
           YString::FindNoCase(name, extension, name.Length() - extension.Length()) == name.Length() - extension.Length();
}

// Holds the state of a single export. Use a new object for each one, because kinds and written are
// not cleared between runs.
class ManualWriter
{
public:
    ManualWriter(YControl& window, const YString& path)
        : window(window), folder(YExtractDirectory(path)), images(YJoinPath(folder, YString("images"))),
          controls(YJoinPath(images, YString(ControlsFolder))), kinds(KindBuckets)
    {
    }

    void Write(const YString& path);

private:
    void RemovePreviousPictures();
    void WriteManifest();
    void Splice(YStream& out, const char* name);
    void Capture();
    void WriteControl(YControl& control, YStream& out);
    YString SavePicture(YControl& control, bool kindPicture);
    YString SaveCaptionButtonPicture(YControl& control, YCaptionButton& button);
    bool IsCaptionPart(YControl& parent, YControl& child) const;

    YControl& window;
    // The three paths build on one another in the constructor. Members are initialised in
    // declaration order, so folder has to stay before images, and images before controls.
    YString folder;
    YString images;
    YString controls;
    YBitmap picture;
    bool describeKinds = false;
    // Per bucket: (kind name, section), in name order.
    std::vector<std::vector<std::pair<YString, YString>>> kinds;
    std::vector<YString> written;
};

// Works from the manifest and not from the folder's contents. Without a manifest, or with one that
// cannot be loaded, nothing is deleted and the new pictures are saved beside the old.
void ManualWriter::RemovePreviousPictures()
{
    const YString manifest = YJoinPath(images, YString(ManifestName));
    if (!YFileExists(manifest))
        return;
    YXmlItem list;
    try {
        list.LoadFromFile(manifest);
    } catch (const YException&) {
        return;
    }
    for (int32_t i = 0; i < list.GetSubItemCount(); ++i) {
        YString entry = list.GetSubItem(i)->text;
        YString::Trim(entry);
        if (!IsOwnPicture(entry))
            continue;
        const YString file = YJoinPath(images, entry);
        // Caught per file, so that one picture that cannot be deleted does not keep the others.
        try {
            if (YFileExists(file) && !YDirectoryExists(file))
                YDeleteFile(file);
        } catch (const YException&) {
        }
    }
}

void ManualWriter::WriteManifest()
{
    YXmlItem list(YString("pictures"));
    for (const YString& entry : written)
        list.AddSubItem(YString("picture"))->text = entry;
    list.SaveToFile(YJoinPath(images, YString(ManifestName)), true, YString("utf-8"));
}

// Copies the bytes as they are, past Latin1, so a text file has to be in the manual's encoding
// already. A missing file is skipped, which makes these texts optional.
void ManualWriter::Splice(YStream& out, const char* name)
{
    const YString file = YJoinPath(folder, YString(name));
    if (!YFileExists(file) || YDirectoryExists(file))
        return;
    YStdFileStream in(file, YStdFileStream::ReadFlag);
    char buffer[4096];
    for (int32_t got; (got = in.Read(buffer, sizeof buffer)) > 0;)
        out.Write(buffer, got);
}

// Fills picture with the whole root window, even when the documented window is only a part of it,
// and has to run before the first SavePicture. The window system is asked first; if it cannot
// deliver, the control tree is painted into a bitmap of the root's size.
void ManualWriter::Capture()
{
    YWindow* root = dynamic_cast<YWindow*>(window.GetRoot());
    YWindows* windows = YWindows::Get();
    YWindowClient* native = root != nullptr ? root->GetNativeWindow() : nullptr;
    if (native != nullptr && windows != nullptr && windows->WindowSystem() != nullptr &&
        windows->WindowSystem()->CaptureWindowBitmap(native, picture))
        return;
    if (root == nullptr || root->GetCurrentWidth() <= 0 || root->GetCurrentHeight() <= 0)
        return;
    picture.CreateSystemBitmap(root->GetCurrentWidth(), root->GetCurrentHeight(), true);
    picture.Fill(0xFF000000u);
    root->PaintTree(picture);
    // Drawing can leave lower alpha values behind, which would show as see-through spots in the
    // saved pictures.
    picture.SetAlpha(255);
}

YString ManualWriter::SavePicture(YControl& control, bool kindPicture)
{
    const YString name = control.SaveScreenshot(picture, kindPicture ? controls : images);
    if (!name.IsEmpty())
        written.push_back(kindPicture ? YString(ControlsFolder) + YString("/") + name : name);
    return name;
}

// Draws the button's text and icon afresh in the control's style instead of cutting them from the
// capture. Without a style or a measurable size it saves nothing and returns an empty name.
YString ManualWriter::SaveCaptionButtonPicture(YControl& control, YCaptionButton& button)
{
    YStyle* style = YWidgetStyleOf(control);
    if (style == nullptr)
        return YString();
    const YContent content = YContent::WithIcon(button.text, button.icon, YContentData::ImageLeft);
    YDrawerUsingStyle<YDrawerToYBitmap> measuring(nullptr, *style, nullptr);
    int32_t width = 0, height = 0;
    content.Measure(measuring, width, height);
    if (width <= 0 || height <= 0)
        return YString();
    YBitmap image;
    image.CreateSystemBitmap(width, height, true);
    image.Fill(0);
    YDrawerUsingStyle<YDrawerToYBitmap> drawer(nullptr, *style, &image);
    drawer.SetDrawState(YDrawStateEnabled);
    // The rectangle names its last column and row: an image 20 wide is drawn from 0 to 19.
    content.Draw(drawer, YRect{0, 0, width - 1, height - 1});
    YString stem = control.GetPathName(IdentifierLength) + YString("_") + button.identifier;
    // Separators would make the stem point into a subfolder. Dropping them can make two stems
    // equal, as with "A/B" and "AB"; FreeName then tells the files apart by number.
    YString::ReplaceChar(stem, u'/', YString());
    YString::ReplaceChar(stem, u'\\', YString());
    const YString name = FreeName(images, stem);
    image.SavePNGToFile(YJoinPath(images, name));
    written.push_back(name);
    return name;
}

// Compares addresses, so it matches the very panel held by the parent's caption instance.
// WriteControl uses this to keep that panel and its children out of the manual.
bool ManualWriter::IsCaptionPart(YControl& parent, YControl& child) const
{
    const YTexturedStyle::ControlCaptionInstance* instance = YTexturedStyle::GetCaptionInstance(parent);
    return instance != nullptr && instance->panel == &child;
}

// Goes depth first: the control's own section, its caption buttons, its kind, then its visible
// children, so a parent's text stands before that of its parts. The kind section is stored for
// Write instead of being written here.
void ManualWriter::WriteControl(YControl& control, YStream& out)
{
    YXmlItem help(YString("help"));
    control.GetHelp(help);
    YString info = help.GetAttribute(YString("info"), YString());
    const bool main = IsMainKind(control);
    if (!info.IsEmpty() || main) {
        // Read while info still has its original markup, since YSTMLToHTML converts info in place
        // just below.
        YString name = NameOf(info);
        if (name.IsEmpty() && control.GetControlType() == YControlTypeWindow)
            name = EscapeHTML(control.GetID());
        YSTMLToHTML(info);
        // In a heading an icon tag turns into the control's picture; in the running text the word
        // "the" takes its place. The function runs once per tag, so each tag saves a picture.
        ReplaceIconTags(name, [&] { return YString("<img src=\"images/") + SavePicture(control, false) + YString("\" />"); });
        ReplaceIconTags(info, [] { return YString("the"); });
        const bool group = control.GetFlag(YControl::FlagHelpButtonRule);
        YString section("\n\n");
        // The longer side decides: a panel of 100 by 4 pixels gets a large heading and a picture,
        // one of 7 by 7 a small heading without one.
        if ((main || group) &&
            std::max(control.GetCurrentWidth(), control.GetCurrentHeight()) >= MinimalPictureSide) {
            const bool isWindow = control.GetControlType() == YControlTypeWindow;
            section = section + YString(isWindow ? "<h1>" : "<h2>") + name + YString(isWindow ? "</h1>" : "</h2>") +
                       YString("\n<img src=\"images/") + SavePicture(control, false) +
                       YString("\" align=\"center\" />\n");
        } else {
            section = section + YString("<h3>") + name + YString("</h3>");
        }
        if (!info.IsEmpty())
            section = section + YString("\n<p>\n") + info + YString("\n</p>");
        Emit(out, section);
    }
    for (const auto& button : control.GetCaptionButtons()) {
        YString text = button->help;
        if (text.IsEmpty())
            continue;
        YString name = NameOf(text);
        if (name.IsEmpty())
            continue;
        ReplaceIconTags(name, [&] {
            return YString("<img src=\"images/") + SaveCaptionButtonPicture(control, *button) + YString("\" />");
        });
        ReplaceIconTags(text, [] { return YString("the"); });
        YSTMLToHTML(text);
        Emit(out, YString("\n<h3>") + name + YString("</h3>\n\n<p>\n") + text + YString("\n</p>"));
    }
    const YString kind = help.GetAttribute(YString("controlname"), YString());
    if (describeKinds && !kind.IsEmpty()) {
        // The lowest five bits of the hash pick the bucket, so a hash of 71 lands in bucket 7.
        auto& bucket = kinds[static_cast<size_t>(kind.HashNoCase() & (KindBuckets - 1))];
        auto place = bucket.begin();
        // Stops at the first entry not below this kind. Inserting there keeps the bucket sorted,
        // and an equal entry means that an earlier control has already described the kind.
        while (place != bucket.end() && YString::CompareRegion(place->first, 0, kind, 0) < 0)
            ++place;
        if (place == bucket.end() || YString::CompareRegion(place->first, 0, kind, 0) != 0) {
            if (!YDirectoryExists(controls))
                YCreatePath(controls);
            YString section = YString("<h2>") + kind + YString("</h2>\n\n<img src=\"images/controls/") +
                              SavePicture(control, true) + YString("\" align=\"center\" />\n\n") +
                              YString("<div class=\"controltypeinfo\">") +
                              help.GetAttribute(YString("control"), YString()) + YString("</div>\n\n<ul>");
            for (int32_t i = 0; i < help.GetSubItemCount(); ++i) {
                const YXmlItem* item = help.GetSubItem(i);
                if (YString::CompareRegion(item->GetName(), 0, YString("controlitem"), 0) == 0)
                    section = section + YString("<li>") + item->text + YString("</li>\n");
            }
            section = section + YString("</ul>");
            YSTMLToHTML(section);
            // The iterator place is still valid because nothing since the search has changed the
            // bucket; code added in between must not insert into kinds.
            bucket.insert(place, {kind, section});
        }
    }
    for (YControl* child : control.Children())
        if (child->IsVisible() && !IsCaptionPart(control, *child))
            WriteControl(*child, out);
}

void ManualWriter::Write(const YString& path)
{
    // Opened before the old pictures are deleted, so an exception here leaves them in place.
    YStdFileStream out(path, YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
    try {
        // Old files go before new ones are saved, which frees their names for use again. Trouble
        // with the picture folder is swallowed, so that it does not by itself stop the text.
        RemovePreviousPictures();
        if (!YDirectoryExists(images))
            YCreatePath(images);
    } catch (const YException&) {
    }
    Capture();
    YWindow* root = dynamic_cast<YWindow*>(window.GetRoot());
    // Has to be set before the walk, because WriteControl collects the kinds on the way and not
    // afterwards.
    describeKinds = root == nullptr || root->GetOwner() == nullptr;
    const YModule* module = YGetModule();
    EmitLine(out, YString("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"));
    EmitLine(out, YString("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">"));
    EmitLine(out, YString("<head>"));
    EmitLine(out, YString("<title>") + EscapeHTML(module != nullptr ? module->name : YString()) + YString("</title>"));
    EmitLine(out, YString("<link rel=\"stylesheet\" href=\"styles.css\" type=\"text/css\" />"));
    EmitLine(out, YString("</head>"));
    EmitLine(out, YString("<body>"));
    Splice(out, "GENDOCINTRO.txt");
    WriteControl(window, out);
    for (const char* name : {"GENDOCLFO.txt", "GENDOCMULTIPARAM.txt", "GENDOCMIDI.txt"})
        Splice(out, name);
    // Tries GENDOC1.txt to GENDOC9.txt, and gaps in the numbers do no harm. The temporary string
    // lives until Splice returns, so its c_str stays valid.
    for (int32_t i = 1; i <= 9; ++i)
        Splice(out, (std::string("GENDOC") + std::to_string(i) + ".txt").c_str());
    if (describeKinds) {
        for (int32_t i = 0; i < 4; ++i)
            EmitLine(out, YString());
        EmitLine(out, YString("<br /><h1>Control reference</h1><br />"));
        EmitLine(out, YString());
        EmitLine(out, YTranslate(YString(
                           "<p>Here we will discuss the general properties of all application controls. As a most "
                           "important rule you should note, that you can always use any question mark button or F1 "
                           "key with mouse cursor at a specified control to get detailed information about what it "
                           "does and how to use it. If the F1 key does not work, it is possible that some other "
                           "application is using it, so please try holding Ctrl, Alt, Shift or any combination.</p>")));
        // Goes by bucket and then by name, so the order is sorted within a bucket but not over the
        // whole reference.
        for (const auto& bucket : kinds)
            for (const auto& [kind, section] : bucket) {
                EmitLine(out, section);
                EmitLine(out, YString());
                EmitLine(out, YString());
            }
    }
    Splice(out, "GENDOCOUTRO.txt");
    EmitLine(out, YString("</body>"));
    // Comes last, when written is complete. A failure here is swallowed because the manual's text
    // has already been written.
    try {
        if (YDirectoryExists(images))
            WriteManifest();
    } catch (const YException&) {
    }
}
} // namespace

void GenerateDocumentation(YControl& window, const YString& path)
{
    ManualWriter writer(window, path);
    writer.Write(path);
}

void HelpCaptionButtonHandler(YControl& window)
{
    uint8_t state = 0;
    YWindows* windows = YWindows::Get();
    if (windows != nullptr && windows->WindowSystem() != nullptr)
        windows->WindowSystem()->GetInputState(state);
    constexpr uint8_t all = YSystemEvent::ControlBit | YSystemEvent::AltBit | YSystemEvent::ShiftBit;
    // The three bits have to be set together, so Control with Shift alone still shows the help.
    // Without a window system state stays 0 and the help is shown too.
    if ((state & all) != all) {
        window.ShowHelp(1, &window);
        return;
    }
    YFileRequest request;
    request.identifier = YString("generatedocumentation");
    request.caption = YString("Generate documentation");
    request.save = true;
    request.filterName = YString("HTM files");
    request.extension = YString("htm");
    YString path;
    if (!YChooseFile(&window, request, path))
        return;
    try {
        GenerateDocumentation(window, path);
    } catch (const YException& error) {
        YMessageDialogWindow::ShowError(YContent(error.Message()), &window);
    }
}

void YInstallDocumentationExport()
{
    YCaptionButtonRelay::SetHelpButtonHandler(&HelpCaptionButtonHandler);
}
