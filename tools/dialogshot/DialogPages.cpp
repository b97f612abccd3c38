// The stock dialogs as the dialog pictures and the size tests show them.
#include "tools/dialogshot/DialogPages.h"

#include "framework/controls/YWindow.h"
#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/dialogs/YDialogWindow.h"
#include "framework/dialogs/YDialogXmlTypes.h"
#include "framework/dialogs/YDirectoryTreeControl.h"
#include "framework/dialogs/YEditTextDialog.h"
#include "framework/dialogs/YFileDialog.h"
#include "framework/dialogs/YFileSelector.h"
#include "framework/dialogs/YMessageDialogWindow.h"
#include "framework/dialogs/YTexturedStyleConfiguration.h"
#include "framework/core/YGlobalWindows.h"
#include "framework/core/YStringUtilities.h"
#include "framework/graphics/YBitmap.h"
#include "framework/graphics/YWindows.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YXmlItem.h"
#include "framework/styles/YDrawerUsingStyle.h"
#include "framework/styles/YTexturedStyle.h"
#include "framework/widgets/YColorEditor.h"
#include "framework/widgets/YColorSelectButton.h"
#include "framework/widgets/YProgressWindow.h"
#include "framework/widgets/YWidgetSupport.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace
{
// A folder of presets: banks with sub-folders, presets, a text file and a
// name that needs more than ASCII. Each picture has its own, so pictures
// made at the same time never share one.
YString MakePresetFolder(const YString& picture)
{
    // The folder lies beside the picture and has the picture's file name in its own.
    const YString root =
        YJoinPath(YExtractDirectory(picture), YString("filedialog-presets-") + YExtractFileName(picture));
    // Clears what an earlier run left, so the dialog lists just the entries made below.
    if (YDirectoryExists(root))
        YDeleteTree(root, false);
    // Drums is not listed by itself; it comes into being as the parent of Kicks and Snares.
    for (const char* folder : {"Bass", "Drums/Kicks", "Drums/Snares", "Keys", "Pads"})
        YCreatePath(YJoinPath(root, YString(folder)));
    for (const char* file : {"Pads/Warm pad.xml", "Pads/Glass choir.xml", "Pads/Slow strings.xml", "Pads/Readme.txt",
                             "Pads/Evening drone.xml", "Pads/Wide air.xml"})
    {
        // Opening for writing is enough to create an empty file, and the pointer closes it at the
        // end of each pass. If fopen fails the pointer is null, fclose is not called and the file
        // is simply missing from the picture.
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> made(
            std::fopen(reinterpret_cast<const char*>(
                           YString::ToUTF8Buffer(YJoinPath(root, YString(file)), true).Bytes()),
                       "wb"),
            &std::fclose);
    }
    const YString unicode = YJoinPath(root, YString::YStringWide(u"Pads/Été ♫.xml"));
    // The UTF-8 buffer is a temporary that lives until the end of this full expression, so its
    // bytes are still valid while fopen reads them. Keeping the pointer for a later statement
    // would not work.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> made(
        std::fopen(reinterpret_cast<const char*>(YString::ToUTF8Buffer(unicode, true).Bytes()), "wb"), &std::fclose);
    return root;
}

// The dialog is given the address of these filters, so they are static and outlive the function
// that builds it. They are made once, on the first call, and shared by the open and save pages.
YFileFilters& PresetFilters()
{
    static YFileFilters filters = [] {
        YFileFilters made;
        auto* presets = new YNamedStringList{YString("Presets"), {}};
        presets->list.Append(YString("xml"));
        made.Append(presets);
        made.Append(new YNamedStringList{YString("All files"), {}});
        return made;
    }();
    return filters;
}

std::unique_ptr<YWindow> BuildFileDialog(bool save, const YString& picture)
{
    // MakePresetFolder runs as an argument, so the folder is complete before the dialog's
    // constructor starts.
    auto dialog = std::make_unique<YFileDialog>(save ? "ExportPresets" : "ImportPresets", save,
                                                save ? "Save preset" : "Open preset", &PresetFilters(),
                                                MakePresetFolder(picture), YFileSelector::DefaultFlags);
    YDirectoryTreeControl& tree = dialog->GetSelector().GetTree();
    // Toggling turns the node's state round, so this shows the sub-folders of Drums only as long
    // as a new tree starts with the node closed.
    tree.ToggleNode(tree.FindPath("Drums", false));
    // Both paths are relative to the preset folder. The folder is chosen before the file name, so
    // the name is set with Pads already current.
    dialog->SetPath("Pads", false);
    dialog->SetFileName("Warm pad.xml", false);
    return dialog;
}

// In the grid, labels and fields alternate to fill the two columns row by row, and the checkbox
// takes a whole row through hspan. The text is parsed only when the page is built, so a mistake in
// it does not show at compile time.
const char Description[] = R"(<window caption="Export presets" minclientsizex="360">
  <bottom layoutspace="4">
    <button id="ok" text="Export" modalvalue="ok" space="4"/>
    <button id="cancel" text="Cancel" modalvalue="cancel"/>
  </bottom>
  <grid columns="2" layoutspace="4" deflayoutbordery="2">
    <static text="File name" layoutplacement="left,center"/>
    <edit id="name" text="Warm pads" sizey="20"/>
    <static text="Format" layoutplacement="left,center"/>
    <comboedit id="format" text="Preset directory" sizey="20"><items><item text="Preset directory"/><item text="Single preset"/></items></comboedit>
    <static text="Level" layoutplacement="left,center"/>
    <tracker id="level" sizey="20"><value type="percents" value="0.7"/></tracker>
    <checkbox id="open" text="Open the folder afterwards" check="1" hspan="2"/>
  </grid>
  <listbox id="presets" clientlayout="1" itemchecks="1" minvisiblerows="4">
    <item text="Analog strings"/><item text="Bright bell"/><item text="Dark drone"/><item text="Glass pad"/>
  </listbox>
</window>)";

// The time that the progress page's clock reports. It lives at file scope because the clock is a
// lambda without captures, and because the window may still ask for the time after Progress has
// returned.
int64_t shotSeconds = 1000;

std::unique_ptr<YWindow> Described()
{
    // The element types have to be registered before LoadProperties meets their names in the
    // description.
    YDialogXmlTypes::Install();
    YMemoryStream stream;
    // One less than sizeof, to leave the literal's closing zero out of the XML.
    stream.AttachData(Description, static_cast<int32_t>(sizeof Description - 1));
    YXmlItem element;
    element.Load(stream);
    auto window = std::make_unique<YDialogWindow>(YString("described"));
    window->LoadProperties(element);
    return window;
}

std::unique_ptr<YWindow> Progress()
{
    // Replaces the clock before the window is made, so its start time is already the fixed one.
    // The clock is set on the class, not on one window, and is not put back here.
    YProgressWindow::SetClocks(nullptr, [] { return shotSeconds; });
    auto window = std::make_unique<YProgressWindow>(YContent(YString("Exporting \"Warm pads\"")), nullptr, 0, 100,
                                                    0, true, 2, YString());
    window->SetText(1, YContent(YString("Glass pad (4 of 10)")));
    window->SetProgress(40, 0);
    window->SetProgress(50, 1);
    // Moves the clock on between the window's creation and UpdateStatistics, so the elapsed time
    // is 48 seconds in every picture, however long the building takes. A second call starts at
    // 1048 and still sees a difference of 48.
    shotSeconds += 48;
    window->SetCustomStatistics(YString("1.2 MB written"));
    window->UpdateStatistics();
    return window;
}

} // namespace

// Picks the page by its exact name and gives the window to the caller. The picture's path matters
// only to the two file pages, which make their folder beside it, and the style only to the "style"
// page.
std::unique_ptr<YWindow> YBuildDialogPage(const char* page, YTexturedStyle& style, const YString& picture)
{
    if (std::strcmp(page, "described") == 0)
        return Described();
    if (std::strcmp(page, "progress") == 0)
        return Progress();
    // Both names lead to one builder; the second comparison decides between saving and opening.
    if (std::strcmp(page, "fileopen") == 0 || std::strcmp(page, "filesave") == 0)
        return BuildFileDialog(std::strcmp(page, "filesave") == 0, picture);
    if (std::strcmp(page, "style") == 0)
        return std::make_unique<YTexturedStyleConfiguration>(style);
    if (std::strcmp(page, "color") == 0) {
        auto window = std::make_unique<YColorSelectWindow>(nullptr, YString("colorEditor"));
        window->GetEditor().SetColor(YValueRef<YColor>(YColor(0xE0, 0x7A, 0x2E, 0xC0)));
        return window;
    }
    if (std::strcmp(page, "text") == 0)
        return std::make_unique<YEditTextDialog>(nullptr, YContent(YString("Name of the new preset:")),
                                                 YString("Warm pad"), true, YString("New preset"), nullptr, false,
                                                 false);
    // Any name not matched above ends here, so a misspelt page gives this question box and neither
    // null nor an error.
    return YMessageDialogWindow::Make(YMessageDialogWindow::Kind::Question,
                                      YContent(YString("The preset \"Warm pad\" exists. Replace it?")), nullptr,
                                      YString(), false);
}
