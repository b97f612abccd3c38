#!/usr/bin/env python3
"""The LMMS editor test's copy of the build's Wine prefix, made while other
tests run programs in that prefix: what they remove between the copy's
listing of a folder and its copy of the entry is left out, a registry save
under way is never copied, and every other failure still fails the copy."""

import contextlib
import os
import shutil
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hostutil import Failure  # noqa: E402
import run_lmms_editor  # noqa: E402

SAVE_UNDER_WAY = "reg5a0c0001.tmp"


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class RemovedAfterListing:
    """os.scandir as another program's removal right after it: listing a
    folder named in `removals` returns its entries, then deletes the given
    ones (files or whole folders) before the caller reaches them."""

    def __init__(self, removals):
        self.removals = removals
        self.real = os.scandir

    def __call__(self, path="."):
        if isinstance(path, int):
            return self.real(path)   # shutil.rmtree's own walk
        with self.real(path) as listing:
            entries = list(listing)
        for name in self.removals.pop(os.path.abspath(path), []):
            victim = os.path.join(path, name)
            if os.path.isdir(victim) and not os.path.islink(victim):
                shutil.rmtree(victim)
            else:
                os.remove(victim)
        return contextlib.nullcontext(entries)


class PrefixCopyTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="prefix-copy-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.template = os.path.join(self.root, "template")
        self.copy = os.path.join(self.root, "copy")
        t = self.template
        # A registry file past the link size: copied all the same.
        self.system_reg = b"WINE REGISTRY Version 2\n" + b"x" * run_lmms_editor.LINK_SIZE
        write(os.path.join(t, "system.reg"), self.system_reg)
        write(os.path.join(t, "user.reg"), b"WINE REGISTRY Version 2\n;; user\n")
        write(os.path.join(t, SAVE_UNDER_WAY), b"WINE REGISTRY Vers")
        write(os.path.join(t, "drive_c/windows/system32/big.dll"), b"B" * run_lmms_editor.LINK_SIZE)
        write(os.path.join(t, "drive_c/windows/system32/small.dll"), b"small")
        write(os.path.join(t, "drive_c/users/root/Temp/kept.txt"), b"kept")
        write(os.path.join(t, "drive_c/users/root/Temp/scratch.txt"), b"scratch")
        write(os.path.join(t, "drive_c/users/root/AppData/Roaming/Maker/Product/settings.xml"), b"<settings/>")
        write(os.path.join(t, "drive_c/users/root/AppData/Roaming/Maker/Other/settings.xml"), b"<other/>")
        os.makedirs(os.path.join(t, "dosdevices"))
        os.symlink("../drive_c", os.path.join(t, "dosdevices", "c:"))
        os.symlink("/", os.path.join(t, "dosdevices", "z:"))

    def test_a_prefix_in_use_is_copied_without_what_went_away(self):
        t = self.template
        removals = RemovedAfterListing({
            # A test program's scratch file, and a whole folder of a
            # product's settings, removed while the copy walks the prefix.
            os.path.join(t, "drive_c/users/root/Temp"): ["scratch.txt"],
            os.path.join(t, "drive_c/users/root/AppData/Roaming/Maker"): ["Product"],
        })
        with mock.patch.object(os, "scandir", removals):
            run_lmms_editor.copy_prefix(t, self.copy)
        self.assertEqual(removals.removals, {}, "every removal ran")
        c = self.copy
        self.assertEqual(sorted(os.listdir(c)), ["dosdevices", "drive_c", "system.reg", "user.reg"])
        self.assertEqual(read(os.path.join(c, "system.reg")), self.system_reg)
        self.assertEqual(read(os.path.join(c, "user.reg")), b"WINE REGISTRY Version 2\n;; user\n")
        self.assertEqual(os.listdir(os.path.join(c, "drive_c/users/root/Temp")), ["kept.txt"])
        self.assertEqual(read(os.path.join(c, "drive_c/users/root/Temp/kept.txt")), b"kept")
        self.assertEqual(os.listdir(os.path.join(c, "drive_c/users/root/AppData/Roaming/Maker")), ["Other"])
        self.assertEqual(read(os.path.join(c, "drive_c/users/root/AppData/Roaming/Maker/Other/settings.xml")),
                         b"<other/>")
        self.assertEqual(os.readlink(os.path.join(c, "dosdevices", "c:")), "../drive_c")
        self.assertEqual(os.readlink(os.path.join(c, "dosdevices", "z:")), "/")
        self.assertEqual(read(os.path.join(c, "drive_c/windows/system32/small.dll")), b"small")

        # The large libraries are shared; the registry and small files,
        # which Wine rewrites, are the copy's own.
        def same_file(name):
            return os.path.samefile(os.path.join(t, name), os.path.join(c, name))
        self.assertTrue(same_file("drive_c/windows/system32/big.dll"))
        self.assertFalse(same_file("system.reg"))
        self.assertFalse(same_file("drive_c/windows/system32/small.dll"))

    def test_other_failures_fail_the_copy(self):
        def missing_template():
            run_lmms_editor.copy_prefix(os.path.join(self.root, "none"), self.copy)

        def no_registry():
            os.remove(os.path.join(self.template, "system.reg"))
            run_lmms_editor.copy_prefix(self.template, self.copy)

        def file_that_cannot_be_copied():
            # The source is still there: not a removal.
            with mock.patch.object(shutil, "copy2", side_effect=FileNotFoundError(2, "no target folder")):
                run_lmms_editor.copy_prefix(self.template, self.copy)

        for name, case, error in (("missing template", missing_template, OSError),
                                  ("file that cannot be copied", file_that_cannot_be_copied, OSError),
                                  ("no registry", no_registry, Failure)):
            with self.subTest(name):
                shutil.rmtree(self.copy, ignore_errors=True)
                with self.assertRaises(error):
                    case()


if __name__ == "__main__":
    unittest.main()
