// libFuzzer target for the registry stand-in of the POSIX installer (one
// XML file any program may have written). A key is created, a value set
// and read back. Beyond no crash: a file that does not read is never
// written (every change fails and the bytes stay); one that reads keeps
// what it held under another key, and gives back the value just set.
// links: YInstaller
// corpus: registry
#include "framework/core/YException.h"
#include "framework/io/YXmlItem.h"
#include "installer/YRegistryKey.h"
#include "tests/fuzz/YFuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The value under the other key the file may hold, or "(none)".
std::string OtherValue()
{
    try {
        YRegistryKey key;
        key.Open(YRegistryKey::LocalMachine(), YString("Software\\Other"), YRegistryKey::ReadAccess);
        const YByteData bytes = YString::ToUTF8Buffer(key.GetValue(YString("Kept")), false);
        return std::string(reinterpret_cast<const char*>(bytes.Bytes()), static_cast<size_t>(bytes.Length()));
    } catch (const YException&) {
        return "(none)";
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 18))
        return 0;
    static const std::string path = [] {
        const std::string file = YFuzzScratchFile("YRegistry.xml");
        ::setenv("Y_REGISTRY_FILE", file.c_str(), 1);
        return file;
    }();
    YFuzzWriteFile(path, data, size);
    YXmlItem probe;
    const bool reads = YFuzzReadDocument(data, size, probe);
    const std::string before = reads ? OtherValue() : std::string();
    bool changed = false;
    std::string got;
    try {
        YRegistryKey key;
        key.Create(YRegistryKey::LocalMachine(), YString("Software\\Fuzz"));
        key.SetString(YString("Probe"), YString("set value"));
        changed = true;
        const YByteData bytes = YString::ToUTF8Buffer(key.GetValue(YString("Probe")), false);
        got.assign(reinterpret_cast<const char*>(bytes.Bytes()), static_cast<size_t>(bytes.Length()));
    } catch (const YException&) {
    }
    if (!reads) {
        YFuzzExpect(!changed, "a change to a file that does not read was reported done");
        YFuzzExpect(FileBytes(path) == std::string(reinterpret_cast<const char*>(data), size),
                    "a file that does not read was written");
        return 0;
    }
    if (changed)
        YFuzzExpect(got == "set value", "the value set does not read back");
    YFuzzExpect(OtherValue() == before, "a change lost what another key held");
    return 0;
}
