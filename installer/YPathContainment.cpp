/*
 * Judges names by their text alone, without looking at the disk. Tests on the whole name come
 * first, then each component is checked, and YJoinInside joins only names that pass.
 */
#include "installer/YPathContainment.h"

#include "framework/core/YException.h"
#include "framework/core/YFileSystem.h"
#include "framework/core/YFormat.h"
#include "framework/core/YStringList.h"
#include "framework/core/YTranslate.h"

namespace {

// The system's device names, with any extension.
bool IsReservedName(const YString& component)
{
    // Cutting at the first dot and trimming blanks reduces both "con.tar.gz" and "con .txt" to
    // "con".
    const int32_t dot = component.Find(u'.');
    YString base = dot < 0 ? component : component.Mid(0, dot);
    YString::TrimRight(base);
    for (const char* name : {"con", "prn", "aux", "nul"})
        if (YString::SameIgnoringAccentsAndCase(base, name))
            return true;
    const YString stem = base.Mid(0, 3);
    // Exactly one digit must follow: "com1" is reserved, while "com" and "com10" are not.
    if (base.Length() == 4 &&
        (YString::SameIgnoringAccentsAndCase(stem, "com") || YString::SameIgnoringAccentsAndCase(stem, "lpt")))
        return base.UnitAt(3) >= u'0' && base.UnitAt(3) <= u'9';
    return false;
}

// "." and "..", and the forms the system trims to them or to nothing
// (trailing dots and blanks are dropped from a component).
bool IsDotStep(const YString& component)
{
    // An empty component is no step, so a doubled separator is not refused here.
    if (component.IsEmpty())
        return false;
    for (int32_t i = 0; i < component.Length(); ++i)
        if (component.UnitAt(i) != u'.' && component.UnitAt(i) != u' ')
            return false;
    return true;
}

} // namespace

bool YIsInsideFolder(const YString& relative)
{
    if (relative.IsEmpty())
        return false;
    const char16_t first = relative.UnitAt(0);
    if (first == u'/' || first == u'\\')
        return false;
    for (int32_t i = 0; i < relative.Length(); ++i)
        if (relative.UnitAt(i) < u' ' || relative.UnitAt(i) == u':')
            return false;
    // Both kinds of separator must split the name, or a ".." between backslashes would hide inside
    // a longer component.
    const YString slashed = YForwardSlashed(relative);
    YStringList components;
    YString::Split(slashed, u'/', components);
    for (int32_t i = 0; i < components.Count(); ++i) {
        // Works on a copy, so " con" is tested as "con" while the caller's name keeps its blank.
        YString component = components[i];
        YString::TrimLeft(component);
        if (IsDotStep(component) || IsReservedName(component))
            return false;
    }
    return true;
}

YString YJoinInside(const YString& folder, const YString& name)
{
    if (!YIsInsideFolder(name)) {
        YFormat format(YTranslate("The name \"{0}\" lies outside its folder \"{1}\"."));
        format.ArgString(name);
        format.ArgString(folder);
        throw YException(YString(), format.GetString(), YException::General);
    }
    return YJoinPath(folder, name);
}
