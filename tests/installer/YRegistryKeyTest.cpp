/*
 * Exercises registry keys and the uninstall entry built on them, against the registry itself on
 * Windows and a file in the scratch folder elsewhere. Tests write through YRegistryKey or
 * YUninstallEntry and read back through Value, which opens the keys afresh so that the result does
 * not depend on a handle still held by the writer. Every key a test leaves under the uninstall
 * parent has to be named in TearDown.
 */
#include "installer/YRegistryKey.h"
#include "installer/YUninstallEntry.h"
#include "tests/installer/YInstallerTestSupport.h"

class YRegistryFolder : public YSystemScratchFolder
{
protected:
    // Removes the keys before the base class deletes the scratch folder, which holds the registry
    // file where there is one. Each test creates only some of these keys and Delete throws for a
    // missing one, so that exception is ignored.
    void TearDown() override
    {
        // Under Wine the real registry outlives the test.
        for (const char* name : {"YInstallerTest Key", "YInstallerTest Product", "YInstallerTest Name"}) {
            try {
                YUninstallEntry::Delete(name);
            } catch (const YException&) {
            }
        }
        YSystemScratchFolder::TearDown();
    }
    // Opens the parent first and then the entry relative to its handle. A missing key and a
    // missing value both end in an exception, with different messages.
    YString Value(const YString& installationName, const char* value)
    {
        YRegistryKey parent;
        parent.Open(YRegistryKey::LocalMachine(), YUninstallEntry::ParentKey, YRegistryKey::ReadAccess);
        YRegistryKey entry;
        entry.Open(parent.GetHandle(), installationName, YRegistryKey::ReadAccess);
        return entry.GetValue(value);
    }
};

TEST_F(YRegistryFolder, KeysAndValues)
{
    YRegistryKey key;
    key.Open(YRegistryKey::LocalMachine(), YUninstallEntry::ParentKey, YRegistryKey::WriteAccess);
    // The key is replaced by its own sub-key: the handle passed in is the parent's, and afterwards
    // the object stands for the new key.
    key.Create(key.GetHandle(), "YInstallerTest Key");
    key.SetString("Text", FromUtf8("C:\\Program Files\\Caf\xC3\xA9"));
    key.SetString("Empty", YString());
    // Larger than the highest signed 32-bit number, 2147483647, so reading it back as signed would
    // give a negative text.
    key.SetDword("Number", 4000000000u);
    EXPECT_EQ(Utf8(key.GetValue("Text")), "C:\\Program Files\\Caf\xC3\xA9");
    // A value that exists but is empty gives empty text; only a missing one throws, as checked
    // below.
    EXPECT_EQ(Utf8(key.GetValue("Empty")), "");
    EXPECT_EQ(Utf8(key.GetValue("Number")), "4000000000");
    key.SetString("Text", "replaced");
    key.Close();
    EXPECT_EQ(Utf8(Value("yinstallertest key", "TEXT")), "replaced"); // names ignore case

    ExpectError(CatchYException([&] { Value("YInstallerTest Key", "Missing"); }),
                "Cannot get registry value Missing.", 0);
    ExpectError(CatchYException([&] { Value("YInstallerTest Nothing", "Text"); }),
                "Cannot open registry key YInstallerTest Nothing.", 0);

    // A key opened for reading cannot be changed.
    YRegistryKey reader;
    reader.Open(YRegistryKey::LocalMachine(), YString(YUninstallEntry::ParentKey) + YString("\\YInstallerTest Key"),
                YRegistryKey::ReadAccess);
    ExpectError(CatchYException([&] { reader.SetDword("Number", 1); }), "Cannot set registry value Number.", 0);

    // A key with a sub-key cannot be deleted; once it has none it can.
    YRegistryKey parent;
    parent.Open(YRegistryKey::LocalMachine(), YUninstallEntry::ParentKey, YRegistryKey::WriteAccess);
    YRegistryKey child;
    child.Open(YRegistryKey::LocalMachine(), YString(YUninstallEntry::ParentKey) + YString("\\YInstallerTest Key"),
               YRegistryKey::WriteAccess);
    // From here on the object stands for "Inner", and closing it leaves the sub-key in the
    // registry.
    child.Create(child.GetHandle(), "Inner");
    child.Close();
    reader.Close();
    ExpectError(CatchYException([&] { parent.DeleteKey(parent.GetHandle(), "YInstallerTest Key"); }),
                "Cannot delete registry key YInstallerTest Key.", 0);
    YRegistryKey inner;
    inner.Open(YRegistryKey::LocalMachine(), YUninstallEntry::ParentKey, YRegistryKey::WriteAccess);
    // Steps down from the parent to the test key in the same object, so that "Inner" can be
    // deleted relative to it.
    inner.Open(inner.GetHandle(), "YInstallerTest Key", YRegistryKey::WriteAccess);
    inner.DeleteKey(inner.GetHandle(), "Inner");
    inner.Close();
    parent.DeleteKey(parent.GetHandle(), "YInstallerTest Key");
    ExpectError(CatchYException([&] { Value("YInstallerTest Key", "Text"); }),
                "Cannot open registry key YInstallerTest Key.", 0);
}

TEST_F(YRegistryFolder, UninstallEntry)
{
    YXmlItem root("install");
    root.SetAttribute("name", "YInstallerTest Name");
    // Write takes the program's path with forward slashes and stores it with backslashes. The
    // location is the folder of the program, and the two command values are in quotes because the
    // path contains spaces. FindInstalledFolder turns the folder back to forward slashes.
    YUninstallEntry::Write(root, "C:/Program Files/Tarnwell/Test 5/setup.exe");
    // Without "installationname" the sub-key is the display name.
    const YString key = "YInstallerTest Name";
    const std::string quoted = "\"C:\\Program Files\\Tarnwell\\Test 5\\setup.exe\"";
    EXPECT_EQ(Utf8(Value(key, "DisplayName")), "YInstallerTest Name");
    EXPECT_EQ(Utf8(Value(key, "InstallLocation")), "C:\\Program Files\\Tarnwell\\Test 5");
    EXPECT_EQ(Utf8(Value(key, "UninstallString")), quoted);
    EXPECT_EQ(Utf8(Value(key, "DisplayIcon")), quoted);
    EXPECT_EQ(Utf8(Value(key, "Publisher")), "Tarnwell");
    EXPECT_EQ(Utf8(Value(key, "URLInfoAbout")), Utf8(YUninstallEntry::MakerWebAddress()));
    EXPECT_EQ(Utf8(Value(key, "NoModify")), "1");
    EXPECT_EQ(Utf8(Value(key, "NoRepair")), "1");
    EXPECT_EQ(Utf8(YUninstallEntry::FindInstalledFolder(key)), "C:/Program Files/Tarnwell/Test 5");

    // An update in place keeps values it does not write.
    {
        YRegistryKey entry;
        entry.Open(YRegistryKey::LocalMachine(), YString(YUninstallEntry::ParentKey) + YString("\\") + key,
                   YRegistryKey::WriteAccess);
        entry.SetString("Kept", "yes");
    }
    // With this attribute the entry goes under another sub-key, so the first entry stays untouched
    // until the attribute is removed again.
    root.SetAttribute("installationname", "YInstallerTest Product");
    YUninstallEntry::Write(root, "D:/Other/setup.exe");
    EXPECT_EQ(Utf8(YUninstallEntry::FindInstalledFolder("YInstallerTest Product")), "D:/Other");
    root.RemoveAttribute("installationname");
    // Writes over the existing key. "Kept" must survive, so Write may not delete and recreate the
    // key.
    YUninstallEntry::Write(root, "D:/Moved/setup.exe");
    EXPECT_EQ(Utf8(Value(key, "Kept")), "yes");
    EXPECT_EQ(Utf8(YUninstallEntry::FindInstalledFolder(key)), "D:/Moved");

    YUninstallEntry::Delete(key);
    ExpectError(CatchYException([&] { YUninstallEntry::FindInstalledFolder(key); }),
                "Cannot open registry key YInstallerTest Name.", 0);
    // Deleting a second time is an error, which is why TearDown has to catch it.
    ExpectError(CatchYException([&] { YUninstallEntry::Delete(key); }),
                "Cannot delete registry key YInstallerTest Name.", 0);
}

TEST(YUninstallEntry, CommandQuoting)
{
    // Leading blanks are skipped and whatever follows the closing quote is dropped, so the
    // argument "uninstall" disappears. Without a closing quote the rest of the text is taken, and
    // a command without quotes is returned whole.
    const char* cases[][2] = {
        {"\"C:\\A B\\setup.exe\"", "C:\\A B\\setup.exe"},
        {"C:\\AB\\setup.exe", "C:\\AB\\setup.exe"},
        {"  \"C:\\A B\\setup.exe\" uninstall", "C:\\A B\\setup.exe"},
        {"\"C:\\unterminated", "C:\\unterminated"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(YUninstallEntry::UnquotedCommand(c[0])), c[1]) << c[0];
    EXPECT_EQ(Utf8(YUninstallEntry::QuotedCommand("C:/A B/setup.exe")), "\"C:\\A B\\setup.exe\"");
}

#ifndef _WIN32
TEST_F(YRegistryFolder, StandInValueTypes)
{
    // Raw data reads as empty text; numbers and multi-strings as the system gives them.
    Write("registry.xml",
          "<registry><key name=\"HKEY_LOCAL_MACHINE\"><key name=\"Software\"><key name=\"T\">"
          "<value name=\"Raw\" type=\"binary\">0102</value>"
          "<value name=\"Big\" type=\"qword\">12345678901</value>"
          "<value name=\"Multi\" type=\"multi_sz\"><string>first</string><string>second</string></value>"
          "</key></key></key></registry>");
    // The file must be written before the key is opened. The path is given in lower case to show
    // that key names ignore case here too, the qword needs more than 32 bits, and of the
    // multi-string only the first part is returned.
    YRegistryKey key;
    key.Open(YRegistryKey::LocalMachine(), "software\\t", YRegistryKey::ReadAccess);
    EXPECT_EQ(Utf8(key.GetValue("Raw")), "");
    EXPECT_EQ(Utf8(key.GetValue("Big")), "12345678901");
    EXPECT_EQ(Utf8(key.GetValue("Multi")), "first");
}
#endif
