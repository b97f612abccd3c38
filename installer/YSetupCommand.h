#pragma once

#include "framework/core/YString.h"
#include "framework/core/YStringList.h"

// What the setup program's command line asks for, read without touching any
// file; YSetupApplication::Main acts on it.
struct YSetupCommand
{
    enum class Mode
    {
        // "md5 [file]": the digest of checksumSource written to checksumTarget.
        Checksum,
        // "update", for an installed copy: the update manager.
        Update,
        // "updatesetup" (or a program named so), for an installed copy: this
        // program replaces the installed setup program.
        ReplaceSetupProgram,
        // Anything else: install from the payload, or uninstall an installed copy.
        Default,
    };
    Mode mode = Mode::Default;
    YString checksumSource;
    YString checksumTarget;
};

// modulePath: the executable ("/" separated); arguments: the command line as
// YSetupApplication takes it (the first is the program when nothing was given).
YSetupCommand YParseSetupCommand(const YString& modulePath, const YStringList& arguments);
