#!/usr/bin/env python3
"""The Ardour driver's second run of a script whose host died by a signal:
it starts from the session the first run found, not from what that run
saved before it died, and a run that fails again still fails."""

import os
import shutil
import sys
import tempfile
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hostutil import Failure  # noqa: E402
import run_ardour  # noqa: E402


class ArdourRetryTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="ardour-retry-")
        self.addCleanup(shutil.rmtree, self.root, True)
        self.session = os.path.join(self.root, "session")
        os.makedirs(self.session)
        self.file = os.path.join(self.session, "hosttest.ardour")
        with open(self.file, "w") as f:
            f.write("<Session processors='0'/>")
        self.extra = {"Y_SESSION_DIR": self.session}

    def run_script(self, results):
        """Runs add_plugin.lua with a host that saves the session with a
        processor added in every run and ends each with the next of
        `results`; returns the session each run found and the output."""
        seen = []

        def host(command, env, timeout, log_path=None):
            with open(self.file) as f:
                seen.append(f.read())
            with open(self.file, "w") as f:
                f.write("<Session processors='1'/>")
            code = results[len(seen) - 1]
            return code, "Y_RESULT exported" if code == 0 else "crashed"

        with mock.patch.object(run_ardour.hostutil, "run", host):
            output = run_ardour.lua("add_plugin.lua", {}, self.extra, self.root, "add_plugin")
        return seen, output

    def test_the_second_run_starts_from_the_session_the_first_found(self):
        seen, output = self.run_script([-11, 0])
        self.assertEqual(seen, ["<Session processors='0'/>", "<Session processors='0'/>"])
        self.assertIn("Y_RESULT", output)

    def test_a_second_failure_still_fails(self):
        with self.assertRaises(Failure):
            self.run_script([-11, -11])
        with self.assertRaises(Failure):
            self.run_script([3])


if __name__ == "__main__":
    unittest.main()
