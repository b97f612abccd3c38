// The file-backed stand-in for the registry: one XML document of nested
// "key" elements (attribute "name") holding "value" elements (attributes
// "name" and "type": "sz", "expand_sz", "multi_sz", "dword", "qword" or any
// other for raw data; the element text is the value, a multi-string's texts
// are "string" sub-items). Names are matched
// with ASCII case ignored, as the system does. Every call reads the file and
// every change writes it back whole.
#include "installer/YRegistryKey.h"

#include "installer/YUninstallEntry.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/posix/YPosixText.h"
#include "framework/io/YXmlItem.h"

#include <cstdlib>
#include <vector>

namespace {

// What a handle points to here. It holds the path from the root and not an XML element, because
// each call loads a fresh document and an element pointer would not outlive it.
struct StandInKey
{
    std::vector<YString> path;
    YRegistryKey::Access access = YRegistryKey::ReadAccess;
};

// The one key with static storage. LocalMachine hands out its address, so Close must not delete
// it.
StandInKey LocalMachineKey{{YString("HKEY_LOCAL_MACHINE")}, YRegistryKey::WriteAccess};

StandInKey* Key(intptr_t handle)
{
    return reinterpret_cast<StandInKey*>(handle);
}

// A non-empty Y_REGISTRY_FILE decides the file; otherwise it is YRegistry.xml in the user's
// application data folder.
YString RegistryFile()
{
    const char* file = std::getenv("Y_REGISTRY_FILE");
    if (file != nullptr && file[0] != '\0')
        return YPosixFromUtf8(file);
    return YJoinPath(YGetSystemPath(YUserAppData), "YRegistry.xml");
}

// Declared early because LoadRegistry uses both before their definitions.
std::vector<YString> Components(const YString& path);
YXmlItem* Resolve(YXmlItem& registry, const std::vector<YString>& path, bool create);

// A registry that has no file yet holds what every system has: the machine's
// uninstall key.
void LoadRegistry(YXmlItem& registry)
{
    const YString file = RegistryFile();
    if (YFileExists(file)) {
        registry.LoadFromFile(file);
    } else {
        YString standard("HKEY_LOCAL_MACHINE\\");
        standard.Append(YUninstallEntry::ParentKey);
        // The key is created in memory only; it reaches the disk with the first change that calls
        // SaveRegistry.
        Resolve(registry, Components(standard), true);
    }
    // Set for a loaded and for a new document alike, so the root is written under this name.
    registry.name = "registry";
}

void SaveRegistry(YXmlItem& registry)
{
    const YString file = RegistryFile();
    const int32_t slash = file.FindReverse(u'/');
    // Without a slash, or with one only at position 0, there is no folder to create.
    if (slash > 0)
        YCreatePath(file.Mid(0, slash));
    registry.SaveToFile(file, false, "utf-8");
}

// Finds the first direct child whose element name and "name" attribute both match, so a key and a
// value of the same name under one parent stay apart. Null when there is none.
YXmlItem* FindChild(YXmlItem& parent, const char* kind, const YString& name)
{
    for (int32_t i = 0; i < parent.GetSubItemCount(); ++i) {
        YXmlItem* child = parent.GetSubItem(i);
        if (YXmlItem::SameName(child->name, kind) && YXmlItem::SameName(child->GetAttribute("name"), name))
            return child;
    }
    return nullptr;
}

// The path's components ("\" separated; empty ones skipped).
std::vector<YString> Components(const YString& path)
{
    std::vector<YString> parts;
    int32_t start = 0;
    // The loop runs one step past the last character so that the end closes a part just as a
    // backslash does. For "A\B" the part "A" is taken at i = 1 and "B" at i = 3, the length.
    for (int32_t i = 0; i <= path.Length(); ++i) {
        if (i == path.Length() || path.UnitAt(i) == u'\\') {
            // Leading, trailing and doubled backslashes leave i equal to start and add nothing.
            if (i > start)
                parts.push_back(path.Mid(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// The key element of a path, created when asked, else null when missing.
YXmlItem* Resolve(YXmlItem& registry, const std::vector<YString>& path, bool create)
{
    // An empty path therefore resolves to the root element itself, which DeleteKey has to refuse.
    YXmlItem* item = &registry;
    for (const YString& part : path) {
        YXmlItem* child = FindChild(*item, "key", part);
        if (child == nullptr) {
            if (!create)
                return nullptr;
            // Each missing level is added on the way down, so one call can create several nested
            // keys; levels already there are kept with their content.
            child = item->AddSubItem("key");
            child->SetAttribute("name", part);
        }
        item = child;
    }
    return item;
}

// Builds the full path from the root out of the parent's own path and the components of the given
// one. Open and Create call it before they reject a zero parent, so zero must be accepted here and
// adds no prefix.
std::vector<YString> Joined(intptr_t parent, const YString& path)
{
    std::vector<YString> full = parent != 0 ? Key(parent)->path : std::vector<YString>();
    for (const YString& part : Components(path))
        full.push_back(part);
    return full;
}

// The value element of the held key to change (write access only).
YXmlItem* ValueToSet(YXmlItem& registry, intptr_t handle, const YString& name)
{
    // Null comes back for a zero handle, for a key without write access and, below, for a key that
    // has been removed from the file since it was opened. SetValue turns each into its failure.
    if (handle == 0 || Key(handle)->access != YRegistryKey::WriteAccess)
        return nullptr;
    YXmlItem* key = Resolve(registry, Key(handle)->path, false);
    if (key == nullptr)
        return nullptr;
    YXmlItem* value = FindChild(*key, "value", name);
    if (value == nullptr) {
        value = key->AddSubItem("value");
        value->SetAttribute("name", name);
    }
    return value;
}

// Sets a value of the held key (write access only) and saves.
void SetValue(intptr_t handle, const YString& name, const char* type, const YString& text)
{
    try {
        YXmlItem registry;
        LoadRegistry(registry);
        YXmlItem* item = ValueToSet(registry, handle, name);
        if (item == nullptr)
            YRegistryKey::Fail("Cannot set registry value ", name);
        item->SetAttribute("type", type);
        item->text = text;
        SaveRegistry(registry);
    } catch (const YException&) {
        YRegistryKey::Fail("Cannot set registry value ", name);
    }
}

} // namespace

intptr_t YRegistryKey::LocalMachine()
{
    return reinterpret_cast<intptr_t>(&LocalMachineKey);
}

void YRegistryKey::Open(intptr_t root, const YString& path, Access access)
{
    // The path is copied out before Close below deletes the held key, so root may be this object's
    // own handle.
    std::vector<YString> full = Joined(root, path);
    try {
        YXmlItem registry;
        LoadRegistry(registry);
        // A handle is only a path, so the key's existence has to be checked here.
        if (root == 0 || Resolve(registry, full, false) == nullptr)
            Fail("Cannot open registry key ", path);
    } catch (const YException&) {
        Fail("Cannot open registry key ", path);
    }
    // Closed only after the new key was found; when opening fails, the key held before stays open.
    Close();
    mHandle = reinterpret_cast<intptr_t>(new StandInKey{std::move(full), access});
}

void YRegistryKey::Create(intptr_t parent, const YString& name)
{
    std::vector<YString> full = Joined(parent, name);
    try {
        // A name without components, such as a lone backslash, would resolve to the parent itself,
        // so it is refused.
        if (parent == 0 || Key(parent)->access != WriteAccess || Components(name).empty())
            Fail("Cannot create registry key ", name);
        YXmlItem registry;
        LoadRegistry(registry);
        // The parent is looked up without creating it. Otherwise the creating call below would
        // bring back a parent deleted in the meantime.
        if (Resolve(registry, Key(parent)->path, false) == nullptr)
            Fail("Cannot create registry key ", name);
        // If the key exists already, this finds it and leaves its values and subkeys alone.
        Resolve(registry, full, true);
        SaveRegistry(registry);
    } catch (const YException&) {
        Fail("Cannot create registry key ", name);
    }
    // As in Open, the old key is given up only after success, and the new path no longer depends
    // on it.
    Close();
    mHandle = reinterpret_cast<intptr_t>(new StandInKey{std::move(full), WriteAccess});
}

void YRegistryKey::DeleteKey(intptr_t parent, const YString& name)
{
    try {
        if (parent == 0 || Key(parent)->access != WriteAccess)
            Fail("Cannot delete registry key ", name);
        YXmlItem registry;
        LoadRegistry(registry);
        YXmlItem* key = Resolve(registry, Joined(parent, name), false);
        // Resolve returns the root element for an empty path, and the root must not be deleted.
        if (key == nullptr || key == &registry)
            Fail("Cannot delete registry key ", name);
        // A key that still has subkeys is refused, so a tree has to be deleted from its leaves
        // upward. Values do not count and go with the key.
        for (int32_t i = 0; i < key->GetSubItemCount(); ++i)
            if (YXmlItem::SameName(key->GetSubItem(i)->name, "key"))
                Fail("Cannot delete registry key ", name);
        YXmlItem::Delete(key);
        SaveRegistry(registry);
    } catch (const YException&) {
        Fail("Cannot delete registry key ", name);
    }
}

// Returns each supported type as text. A zero handle, a missing key or value and an unreadable
// file all leave value null and end in the one failure below.
YString YRegistryKey::GetValue(const YString& name)
{
    YXmlItem registry;
    YXmlItem* value = nullptr;
    try {
        LoadRegistry(registry);
        YXmlItem* key = mHandle != 0 ? Resolve(registry, Key(mHandle)->path, false) : nullptr;
        value = key != nullptr ? FindChild(*key, "value", name) : nullptr;
    } catch (const YException&) {
        value = nullptr;
    }
    if (value == nullptr)
        Fail("Cannot get registry value ", name);
    const YString type = value->GetAttribute("type");
    if (YXmlItem::SameName(type, "sz") || YXmlItem::SameName(type, "expand_sz"))
        return value->text;
    if (YXmlItem::SameName(type, "multi_sz")) {
        // A multi-string's texts are "string" sub-items.
        YXmlItem* first = value->FindSubItem("string");
        return first != nullptr ? first->text : YString();
    }
    // The text passes through a number, so the result has the form YString::FromUInt64 writes,
    // however the file spells it.
    if (YXmlItem::SameName(type, "dword") || YXmlItem::SameName(type, "qword"))
        return YString::FromUInt64(static_cast<uint64_t>(YString::ToInt64(value->text)));
    // Any other type, raw data included, gives an empty text and not a failure.
    return YString();
}

void YRegistryKey::SetDword(const YString& name, uint32_t value)
{
    SetValue(mHandle, name, "dword", YString::FromUInt64(value));
}

void YRegistryKey::SetString(const YString& name, const YString& text)
{
    SetValue(mHandle, name, "sz", text);
}

void YRegistryKey::Close()
{
    // Keys from Open and Create were allocated with new and belong to this object; the static
    // machine key does not. Zeroing the handle makes a second Close harmless.
    if (mHandle != 0 && Key(mHandle) != &LocalMachineKey)
        delete Key(mHandle);
    mHandle = 0;
}
