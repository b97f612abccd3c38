#pragma once

#include "framework/core/YString.h"

// Names that outside input (install definitions, update packages, download
// indexes) joins to a folder of ours: each must name something inside it.
//
// Whether a relative name stays inside the folder it is joined to: not
// empty, no leading separator, no drive or stream colon, no control
// character, no step made of dots and blanks only ("." and ".." and what
// the system reads as them), no reserved device name.
bool YIsInsideFolder(const YString& relative);

// The folder joined with the name; throws "The name \"{0}\" lies outside
// its folder \"{1}\"." when the name does not stay inside.
YString YJoinInside(const YString& folder, const YString& name);
