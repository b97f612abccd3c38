// libFuzzer target for the style configuration file of an editor (root
// "StyleConfiguration": the style's name, main colours and scales), as
// YTexturedStyle::CreateEditorStyle reads it from a styles folder that holds
// one package ("Fixture", made once per process) beside a built-in package.
// Beyond no crash: a style is always made; its package is the fixture (only
// when the file names it or names nothing the folder holds) or the built-in
// one, never a file outside the folder; the configuration it gives back,
// saved and read again, makes a style that gives back the same
// configuration.
// links: YStyles YControls YGraphics YModule YIO YCore
// corpus: styleconfiguration
#include "framework/core/YException.h"
#include "framework/io/YXmlItem.h"
#include "framework/module/YModule.h"
#include "framework/module/YModuleInstance.h"
#include "framework/styles/YTexturedStyle.h"
#include "tests/framework/styles/YStyleDocumentSupport.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

const char* const MainColors[YTexturedStyle::MainColorCount] = {"11111111", "22222222", "33333333", "44444444"};

// The styles folder with the fixture package, and the built-in package
// registered, once per process.
const YString& StylesFolder()
{
    static const YString folder = [] {
        const std::string path = YFuzzScratchFile("styles");
        std::filesystem::create_directories(path);
        // Packages name their main colours, as the rendered ones do.
        auto colour = [](YStyleDocumentBuilder& document, const char* value) {
            for (const char* name : {"maincolor0", "maincolor1", "maincolor2", "maincolor3"})
                document.Root().SetAttribute(name, value);
        };
        YStyleDocumentBuilder fixture;
        colour(fixture, "AAAAAAFF");
        fixture.Root().SetAttribute("package", "Fixture");
        fixture.WriteFile(YString::YStringCopy8Bit((path + "/Fixture.yrf").c_str()));
        static YMemoryStream builtInStyle, builtInModule;
        YStyleDocumentBuilder builtIn;
        colour(builtIn, "000000BB");
        builtIn.Root().SetAttribute("package", "");
        builtIn.Write(builtInStyle);
        YStylePackageWriter module;
        module.AddFile("ystyle", builtInStyle.Data(), builtInStyle.Size(), true);
        module.Write(builtInModule);
        YRegisterBuiltInResources(builtInModule.Data(), builtInModule.Size());
        YEnsureModuleInstance();
        return YString::YStringCopy8Bit(path.c_str());
    }();
    return folder;
}

std::unique_ptr<YTexturedStyle> Create(const YString& path)
{
    std::unique_ptr<YTexturedStyle> style =
        YTexturedStyle::CreateEditorStyle(path, MainColors, "Fixture", nullptr, StylesFolder());
    YFuzzExpect(style != nullptr, "no style was made");
    const YString package = style->GetResources().index.GetAttribute("package");
    if (package.IsEmpty())
        YFuzzExpect(YString::SameUnits(style->styleName, style->defaultStyleName),
                    "the built-in package is named after another style");
    else
        YFuzzExpect(YString::SameUnits(package, YString("Fixture")) && YString::SameUnits(style->styleName, YString("Fixture")),
                    "a style was read from another package than the folder's");
    return style;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    static const std::string path = YFuzzScratchFile("style.cfg");
    static const std::string again = YFuzzScratchFile("again.cfg");
    StylesFolder();
    YFuzzWriteFile(path, data, size);
    std::unique_ptr<YTexturedStyle> style = Create(YString::YStringCopy8Bit(path.c_str()));

    YXmlItem first("StyleConfiguration");
    style->GetConfiguration(first);
    first.SaveToFile(YString::YStringCopy8Bit(again.c_str()), false, YString("utf-8"));
    std::unique_ptr<YTexturedStyle> reread = Create(YString::YStringCopy8Bit(again.c_str()));
    YXmlItem second("StyleConfiguration");
    reread->GetConfiguration(second);
    YFuzzExpect(YXmlItem::SameTree(first, second), "a style's configuration read back gives another one");
    return 0;
}
