/*
 * Builds a style package in memory for the tests to vary. The constructor fills the writer's XML
 * document, then adds the cursor images and the font bytes. A test edits the document through
 * Root, Element and Set, and only then calls Write, WriteFile or Load, which serialise it as it
 * stands at that moment. Load takes the same path as Write and hands the bytes on to a style.
 */
#pragma once

#include "framework/core/YFileSystem.h"
#include "framework/graphics/YBitmap.h"
#include "framework/io/YEnumNames.h"
#include "framework/io/YMemoryStream.h"
#include "framework/io/YStdFileStream.h"
#include "framework/styles/YStylePackageWriter.h"
#include "framework/styles/YTexturedStyle.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

// A style package with every element the definition requires: image sets
// with only a "normal" state, every cursor as a 2 x 2 image and the bundled
// DejaVu Sans as every font. Tests change the document before loading it.
class YStyleDocumentBuilder
{
public:
    YStyleDocumentBuilder()
    {
        YXmlItem& root = Root();
        root.SetAttribute("iconcolor", "FFFFFFFF");
        root.AddSubItem("defaultcontrolsizes");
        root.AddSubItem("minimalcontrolsizes");
        YXmlItem& fonts = *root.AddSubItem("fonts");
        // The seven entries share the id "font", which is the name the font file is added under at
        // the end of the constructor. Renaming one side alone would leave the entries pointing at
        // nothing.
        for (const char* name : {"normal", "bold", "italic", "small", "large1", "large2", "large3"})
            fonts.AddSubItem(name)->SetAttribute("id", "font");
        YXmlItem& colors = *root.AddSubItem("colors");
        // Names come from the standard colour table, so a colour added there gets its attribute
        // here without a change.
        for (int32_t i = 0; i < YStdColorCount; ++i)
            colors.SetAttribute(YStdColorTable().NameOf(i), "808080FF");
        for (const char* name : {"window", "panel", "control", "edit", "menu"})
        {
            YXmlItem& element = *root.AddSubItem(name);
            Set(element, "image");
            for (const char* caption : {"smallcaption", "normalcaption", "largecaption"})
                Set(element, caption).SetAttributeInt("captionheight", 10);
        }
        // "menu" was created by the loop above, so these two lines must stay after it: FindSubItem
        // is dereferenced without a null check.
        Set(*root.FindSubItem("menu"), "selector");
        Set(*root.FindSubItem("menu"), "selecteditem");
        for (const char* name : {"button", "captionbutton"})
            Set(*root.AddSubItem(name), "image");
        YXmlItem& check = *root.AddSubItem("checkbox");
        for (const char* name : {"image", "on", "off", "grayed"})
            Set(check, name);
        for (const char* name : {"tracker", "progressbar"})
        {
            YXmlItem& slider = *root.AddSubItem(name);
            Set(slider, "image");
            Set(slider, "selector");
        }
        root.AddSubItem("rotator");
        for (const char* name : {"hscrollbar", "vscrollbar"})
        {
            YXmlItem& bar = *root.AddSubItem(name);
            bar.SetAttributeInt("arrowsize", 0);
            Set(bar, "image");
            Set(bar, "locator");
        }
        for (const char* name : {"tabset", "menubar"})
        {
            YXmlItem& tabs = *root.AddSubItem(name);
            for (const char* set : {"image", "item", "selecteditem"})
                Set(tabs, set);
        }
        YXmlItem& icons = *root.AddSubItem("controlcheckbox");
        // These values are names only; the constructor adds no image under them.
        icons.SetAttribute("iconon", "iconon");
        icons.SetAttribute("iconoff", "iconoff");
        icons.SetAttribute("icongrayed", "icongrayed");
        YXmlItem& list = *root.AddSubItem("listcontrol");
        Set(list, "selector");
        Set(list, "selecteditem");
        root.AddSubItem("treecontrol");
        YXmlItem& splitter = *root.AddSubItem("splitter");
        Set(splitter, "vimage");
        Set(splitter, "himage");

        // An image is found by its name, "cursor" followed by the entry in the cursor table, so
        // the prefix has to match what the style looks up.
        for (int32_t i = 0; i < YStdCursorCount; ++i)
            writer.AddImage(YString("cursor") + YStdCursorTable().NameOf(i), Image(2, 2, 0xFF000000u));
        const std::string path = std::string(Y_SOURCE_ROOT) + "/resources/fonts/DejaVuSans.ttf";
        std::ifstream input(path, std::ios::binary);
        // If the file can't be opened, the iterators meet at once and font stays empty; the stream
        // raises no error by default.
        font.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
        writer.AddFile("font", font.data(), static_cast<int32_t>(font.size()), false);
    }

    YXmlItem& Root() { return writer.Document(); }
    // The element must already exist, because the result of the search is dereferenced directly.
    YXmlItem& Element(const char* name) { return *Root().FindSubItem(name); }
    // An image set element with its required "normal" state.
    static YXmlItem& Set(YXmlItem& parent, const char* name)
    {
        // Returning the new set lets the caller go on with its attributes, as the caption loop
        // does with captionheight.
        YXmlItem& set = *parent.AddSubItem(name);
        set.AddSubItem("normal");
        return set;
    }
    static YBitmap Image(int32_t width, int32_t height, uint32_t pixel)
    {
        YBitmap image(width, height);
        image.Fill(pixel);
        return image;
    }
    // The package bytes as written.
    void Write(YMemoryStream& bytes)
    {
        writer.Write(bytes);
        // Writing leaves the position behind the last byte. Without the rewind, a reader given
        // this stream would start at the end and find no data.
        bytes.Seek(0, YStream::FromStart);
    }
    void WriteFile(const YString& path)
    {
        // The stream is local, so it is destroyed on return, before the caller lets a style open
        // the path.
        YStdFileStream file(path, YStdFileStream::WriteFlag | YStdFileStream::CreateFlag);
        writer.Write(file);
    }
    // Gives the style the package and reads the definition.
    void Load(YTexturedStyle& style)
    {
        YMemoryStream bytes;
        Write(bytes);
        // The resources go first, because the definition is read out of the package they bring in.
        style.LoadResources(bytes);
        style.LoadDefinition(nullptr);
    }

    // Public, so that a test can add images or files beyond those of the constructor before
    // writing.
    YStylePackageWriter writer;
    std::string font;
};
