/*
 * Runs the HTML manual export on a small window and checks the page text, the picture files and
 * what a repeated export cleans up. The fixture builds the window and a scratch folder; Export
 * writes the manual there and returns its text, and Pictures lists the PNG files of one folder.
 * Exports within a test share the folder and the page name, so a second run meets what the first
 * left behind, and the cleanup test relies on that. The help button test takes another way in: it
 * injects keys into the headless window system and answers the file question with a scripted
 * chooser.
 */
#include "framework/controls/YCaptionButton.h"
#include "framework/controls/YPanel.h"
#include "framework/core/YFileSystem.h"
#include "framework/dialogs/YDocumentationExport.h"
#include "framework/dialogs/YFileChoice.h"
#include "framework/graphics/YKeyCodes.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YValueNumber.h"
#include "framework/widgets/YButton.h"
#include "framework/widgets/YTracker.h"
#include "framework/widgets/YWidgetSupport.h"
#include "tests/framework/dialogs/YDialogTestSupport.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

std::string Read(const fs::path& path)
{
    // Binary mode keeps line ends as they were written, so expected strings can spell them out. A
    // file that cannot be opened reads as an empty string, so a comparison with real content fails
    // instead of throwing.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A window with a documented panel, a button whose name is a picture, a
// tiny control and a caption button with help, written into a scratch folder.
class DocumentationExportTest : public DialogTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the style fetched from windows further down must
        // already exist.
        DialogTest::SetUp();
        folder = ScratchFolder("ymanual-");
        window.SetSizeX(300);
        window.SetSizeY(200);
        window.SetControlType(2);
        window.SetHelp("The main window.");
        panel = new YPanel(&window, "presets");
        panel->SetPosition(10, 10);
        panel->SetSizeX(200);
        panel->SetSizeY(100);
        // The name element inside the help text supplies the heading in the manual, while the
        // whole text becomes the paragraph. The page therefore shows "Preset panel" as h2 and
        // again within the sentence.
        panel->SetHelp("<name>Preset panel</name> holds the presets.");
        next = new YButton(panel, "next", YString("Next"));
        next->SetPosition(10, 10);
        next->SetSizeX(60);
        next->SetSizeY(24);
        next->SetHelp("<name><img icon=right> button</name> loads next preset.");
        tiny = new YButton(&window, "tiny", YString());
        tiny->SetPosition(250, 10);
        // At 6 by 6 this control falls below the size that gets a picture, while the 60 by 24
        // button above gets one.
        tiny->SetSizeX(6);
        tiny->SetSizeY(6);
        tiny->SetHelp("<name>Dot</name> marks the current slot.");
        // Both trackers edit this one value, starting at 3 in the range 0 to 10. The value itself
        // does not matter here: two controls of the same kind are needed to show that the
        // reference describes a kind once.
        gain = std::make_unique<YValueInt>(YValueRef<int32_t>(3), 0, 10);
        auto* tracker = new YTracker(&window, "gain", gain.get(), false);
        tracker->SetPosition(10, 150);
        tracker->SetSizeX(120);
        tracker->SetSizeY(20);
        auto* second = new YTracker(&window, "pan", gain.get(), false);
        second->SetPosition(140, 150);
        second->SetSizeX(120);
        second->SetSizeY(20);
        hidden = new YButton(&window, "hidden", YString());
        // Help is set although the control is hidden, so its absence from the page can only come
        // from the visibility and not from a missing text.
        hidden->SetHelp("<name>Hidden</name> is never documented.");
        hidden->SetVisible(false);
        // A caption button is added through the window's own call and not as a child control. Its
        // picture is accordingly named after the window's path name with "_copy" appended.
        auto* copy = new YCaptionButton("copy", YString(), YParseStdIcon("clipboardcopy"), false);
        copy->help = "<name><img icon=clipboardcopy> button</name> copies the settings.";
        window.AddCaptionButton(copy);
        // Styling and placing come last, when the whole tree has been built. The cast is unchecked
        // and relies on the window manager's style really being a YStyle.
        YSetWidgetStyle(window, static_cast<YStyle*>(windows->Style()));
        window.PlaceTree();
    }
    void TearDown() override
    {
        // The help button test installs a chooser that captures its local variables by reference.
        // Putting back an empty one keeps that lambda from being called after those variables are
        // gone.
        YSetFileChooser(YFileChooser());
        // Symbolic links are removed as links and not followed, so the one made by the
        // second-export test needs no special handling.
        fs::remove_all(folder);
        DialogTest::TearDown();
    }
    std::string Export()
    {
        // The page name is the same on each call, so a repeated call in one test exports over the
        // earlier result.
        GenerateDocumentation(window, PathText(folder / "manual.htm"));
        return Read(folder / "manual.htm");
    }
    std::vector<std::string> Pictures(const fs::path& where) const
    {
        std::vector<std::string> names;
        // A folder that was never made counts as having no pictures. The listing does not descend,
        // so images/controls has to be asked for separately, and entries without the .png
        // extension, such as a manifest or a linked folder, are left out.
        if (fs::exists(where))
            for (const auto& entry : fs::directory_iterator(where))
                if (entry.path().extension() == ".png")
                    names.push_back(entry.path().filename().string());
        // Directory iteration has no defined order; sorting makes the result repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
    YTestWindow window;
    // These controls are created with new under the window or the panel and are not deleted here.
    // The pointers just let tests reach them after SetUp.
    YPanel* panel = nullptr;
    YButton* next = nullptr;
    YButton* tiny = nullptr;
    YButton* hidden = nullptr;
    std::unique_ptr<YValueInt> gain;
};

TEST_F(DocumentationExportTest, WritesTheHeaderSectionsPicturesAndTheControlReference)
{
    const std::string html = Export();
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the page begins with exactly this text.
    EXPECT_EQ(html.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                         "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
                         "<head>\n<title>",
                         0),
              0u);
    EXPECT_TRUE(Contains(html, "<link rel=\"stylesheet\" href=\"styles.css\" type=\"text/css\" />\n</head>\n<body>\n"));
    // The window: its identifier as heading, with its picture.
    EXPECT_TRUE(Contains(html, "\n\n<h1>" + Text(window.GetID()) + "</h1>\n<img src=\"images/"));
    EXPECT_TRUE(Contains(html, "\n<p>\nThe main window.\n</p>"));
    // A panel gets an h2 and a picture.
    EXPECT_TRUE(Contains(html, "<h2>Preset panel</h2>\n<img src=\"images/"));
    EXPECT_TRUE(Contains(html, "<span class=\"name\">Preset panel</span> holds the presets."));
    // The icon in the name becomes a picture of the control, in the text the word "the".
    const std::string stem = Text(next->GetPathName(56));
    EXPECT_TRUE(Contains(html, "\n\n<h3><img src=\"images/" + stem + ".png\" /> button</h3>\n<p>\n"
                               "<span class=\"name\">the button</span> loads next preset.\n</p>"));
    // Too small for a picture; hidden controls are left out.
    EXPECT_TRUE(Contains(html, "\n\n<h3>Dot</h3>"));
    EXPECT_FALSE(Contains(html, "Hidden"));
    // The caption button, with a picture of its content.
    EXPECT_TRUE(Contains(html, "\n<h3><img src=\"images/" + Text(window.GetPathName(56)) + "_copy.png\" /> button</h3>\n\n<p>\n"
                               "<span class=\"name\">the button</span> copies the settings.\n</p>"));
    // The reference of the kinds met, each once, after the fixed text.
    const size_t reference = html.find("<br /><h1>Control reference</h1><br />\n\n<p>Here we will discuss");
    // The searches below start from this offset, so it must be valid first; they then cover the
    // reference and not the sections on single controls.
    ASSERT_NE(reference, std::string::npos);
    // Two trackers, one section: the kind's name, a picture, its description and hints.
    const size_t kind = html.find("<h2>Tracker</h2>\n\n<img src=\"images/controls/", reference);
    ASSERT_NE(kind, std::string::npos);
    // Starting one character past the first hit skips it, so a result here would be a second
    // section for the same kind.
    EXPECT_EQ(html.find("<h2>Tracker</h2>", kind + 1), std::string::npos);
    EXPECT_NE(html.find("\" align=\"center\" />\n\n<div class=\"controltypeinfo\">", kind), std::string::npos);
    EXPECT_NE(html.find("</div>\n\n<ul><li><span class=\"control\">", kind), std::string::npos);
    EXPECT_NE(html.find("</li>\n</ul>\n\n\n", kind), std::string::npos);
    // The closing body tag has seven characters and the line break is the eighth, so nothing may
    // follow them.
    EXPECT_EQ(html.substr(html.size() - 8), "</body>\n");
    EXPECT_FALSE(Contains(html, "</html>"));
    // Looks from the files to the page: a picture on disk that the page does not mention would be
    // a leftover.
    for (const std::string& picture : Pictures(folder / "images"))
        EXPECT_TRUE(Contains(html, "images/" + picture)) << picture;
    EXPECT_FALSE(Pictures(folder / "images" / "controls").empty());
}

TEST_F(DocumentationExportTest, AnOwnedWindowHasNoControlReferenceAndSplicedFilesComeFromBesideTheManual)
{
    YTestWindow over;
    // The owner is the only difference from the first test's window, so the missing reference and
    // the missing controls folder both follow from it.
    window.SetOwner(&over);
    {
        // Each stream is a temporary that closes at the end of its statement, so the texts are on
        // disk before the export starts.
        std::ofstream(folder / "GENDOCINTRO.txt", std::ios::binary) << "<p>INTRO</p>";
        std::ofstream(folder / "GENDOC3.txt", std::ios::binary) << "<p>THREE</p>";
        std::ofstream(folder / "GENDOCOUTRO.txt", std::ios::binary) << "<p>OUTRO</p>";
    }
    const std::string html = Export();
    EXPECT_FALSE(Contains(html, "Control reference"));
    EXPECT_FALSE(fs::exists(folder / "images" / "controls"));
    const size_t intro = html.find("<body>\n<p>INTRO</p>");
    const size_t three = html.find("<p>THREE</p>");
    const size_t outro = html.find("<p>OUTRO</p></body>\n");
    ASSERT_NE(intro, std::string::npos);
    ASSERT_NE(three, std::string::npos);
    ASSERT_NE(outro, std::string::npos);
    EXPECT_LT(intro, three);
    EXPECT_LT(three, outro);
    // If the panel were missing, find would return npos, the largest size_t, and this comparison
    // would fail as well.
    EXPECT_LT(html.find("Preset panel"), three);
    // The local owner is destroyed at the end of this test while the window lives on in the
    // fixture, so the link has to be cut first.
    window.SetOwner(nullptr);
}

TEST_F(DocumentationExportTest, ASecondExportRemovesOnlyItsOwnPictures)
{
    const fs::path images = folder / "images";
    Export();
    const std::vector<std::string> first = Pictures(images);
    // Without at least one picture from the first run, the removal checks below would pass without
    // proving anything.
    ASSERT_FALSE(first.empty());
    // The user's own files in the folder, and a link to a folder outside.
    std::ofstream(images / "holiday.png", std::ios::binary) << "mine";
    const fs::path outside = folder / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "keep.png", std::ios::binary) << "keep";
#ifndef _WIN32
    fs::create_directory_symlink(outside, images / "linked");
#endif
    // The button goes: its old picture must not stay behind.
    const std::string stem = Text(next->GetPathName(56));
    next->SetVisible(false);
    Export();
    const std::vector<std::string> second = Pictures(images);
    EXPECT_EQ(std::count(second.begin(), second.end(), stem + ".png"), 0);
    EXPECT_EQ(std::count(second.begin(), second.end(), "holiday.png"), 1);
    EXPECT_EQ(Read(images / "holiday.png"), "mine");
    // The linked folder's file must survive too: cleaning up the images folder must not reach
    // through the link.
    EXPECT_EQ(Read(outside / "keep.png"), "keep");
    // Pictures are not numbered up from export to export.
    EXPECT_EQ(second.size(), first.size() - 1 + 1);
}

TEST_F(DocumentationExportTest, AManifestNamingOtherFilesDeletesNothingOutsideTheExportsPictures)
{
    const fs::path images = folder / "images";
    fs::create_directories(images);
    std::ofstream(folder / "notes.txt", std::ios::binary) << "notes";
    std::ofstream(images / "diary.txt", std::ios::binary) << "diary";
    // This takes the place of the list an earlier export would have left. The first and last
    // entries both lead from images to notes.txt in the folder above, one directly and one by way
    // of controls; the second names a file inside images that is no export picture, and the third
    // is an absolute path.
    std::ofstream(images / "manual-pictures.xml", std::ios::binary)
        << "<pictures><picture>../notes.txt</picture><picture>diary.txt</picture>"
           "<picture>/etc/passwd</picture><picture>controls/../../notes.txt</picture></pictures>";
    Export();
    EXPECT_EQ(Read(folder / "notes.txt"), "notes");
    EXPECT_EQ(Read(images / "diary.txt"), "diary");
}

#ifndef _WIN32
TEST_F(DocumentationExportTest, TheHelpButtonExportsOnlyWithCtrlAltAndShift)
{
    std::vector<int32_t> helped;
    // Records each help request, so the test can tell which of the two ways the handler took.
    window.onHelpRequest = [&](YControl*, int32_t kind) { helped.push_back(kind); };
    int32_t asked = 0;
    // Stands in for the file dialog: it checks the request, names the manual in the scratch folder
    // and returns true as if the user had confirmed.
    YSetFileChooser([&](YControl*, const YFileRequest& request, YString& path) {
        ++asked;
        EXPECT_EQ(Text(request.identifier), "generatedocumentation");
        EXPECT_EQ(Text(request.extension), "htm");
        EXPECT_TRUE(request.save);
        path = PathText(folder / "manual.htm");
        return true;
    });
    window.ShowWindow();
    YWindowClient* native = window.GetNativeWindow();
    // Ctrl and Shift alone: the help window.
    System().InjectKey(native, Headless::MsgKeyDown, YKeys::Control);
    System().InjectKey(native, Headless::MsgKeyDown, YKeys::Shift);
    // The injected keys have to be processed before the handler is called, or it would not see
    // them as held.
    System().ProcessMessages(native);
    HelpCaptionButtonHandler(window);
    EXPECT_EQ(helped, (std::vector<int32_t>{1}));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(fs::exists(folder / "manual.htm"));
    // With Alt as well: the manual.
    System().InjectKey(native, Headless::MsgSysKeyDown, YKeys::Alt);
    System().ProcessMessages(native);
    HelpCaptionButtonHandler(window);
    // Still one entry: with all three keys held, the export replaces the help request and does not
    // come on top of it.
    EXPECT_EQ(helped.size(), 1u);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(fs::exists(folder / "manual.htm"));
    // Releases the keys again, so that they are not left held when the window is hidden and the
    // fixture is taken down.
    for (uint32_t key : {YKeys::Alt, YKeys::Shift, YKeys::Control})
        System().InjectKey(native, Headless::MsgKeyUp, key);
    System().ProcessMessages(native);
    window.HideWindow();
}
#endif
} // namespace
