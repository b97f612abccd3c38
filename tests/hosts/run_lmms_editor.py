#!/usr/bin/env python3
"""Opens a 32-bit Windows VST 2.4 effect's editor inside LMMS's own window
(LMMS in its normal mode, the editor embedded through XEmbed, under Wine on
a display of the test's own) and checks from outside that it opened and
painted there as it paints in our host.

A project puts the effect in the master channel of LMMS's mixer; the test
presses the effect's "Controls" button there, which shows LMMS's control
window with the editor in it. The editor's window must then be on the
display at the size the editor asks for (plus the one-pixel border LMMS's
plug-in server gives it), wholly visible inside LMMS's window, and its
pixels must be those our host (yhost) reads from the same editor: most of
them equal, the two strongly correlated, not a uniform rectangle. An
effect window that LMMS leaves collapsed or blank is closed and opened
again, as a user would, and where that does not help LMMS is started
again.

With --drag the test then drags in the editor with the mouse (as in our
host, from and to points in editor pixels): the editor must then look as
our host's after the same drag; it saves the project with LMMS's Ctrl+S and
requires the state LMMS saved for the effect to hold the values our host's
drag gave to the given parameters (and the others unchanged). With
--render-peak LMMS then renders the saved project, and each tone of its
clip must come out as the equalizer band those parameters design.

The scratch folder keeps LMMS's log, the screen (lmms-screen.png), the
editor's area in LMMS (editor-in-lmms.png) and our host's picture
(editor-in-yhost.png), and their "-dragged" forms after a drag; the window
list before each re-opening (reopen-N-windows.txt), the window list and
the log of an LMMS before it is started again (restart-N-windows.txt,
lmms-N.log) and, on a failure, the screen and the window list then
(failure-screen.png, failure-windows.txt); --shots copies the screen and
the editor's area to a folder of pictures as PRODUCT-lmms.png,
PRODUCT-lmms-screen.png (and PRODUCT-lmms-dragged.png).
Exit code 77 means that LMMS, its VST server, Wine, Xvfb or an X tool is not
installed.
"""

import argparse
import base64
import fcntl
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import time
from xml.etree import ElementTree
from xml.sax.saxutils import quoteattr

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostutil  # noqa: E402
from hostutil import Failure  # noqa: E402
import response  # noqa: E402
import rgbimage  # noqa: E402
import run_lmms  # noqa: E402
import wavfile  # noqa: E402

STARTED = time.monotonic()


def log(*parts):
    """A line of the run's log after the seconds since the driver started."""
    hostutil.log("[%5.1f]" % (time.monotonic() - STARTED), *parts)


LMMS = "lmms"
VST_SERVER = "/usr/lib/i386-linux-gnu/lmms/RemoteVstPlugin.exe.so"
SCREEN = (1600, 1200)
# Where the project puts LMMS's mixer inside its workspace (x, y, width,
# height), and where the master channel's effect shows its "Controls"
# button in it (LMMS 1.2).
MIXER = (5, 5, 535, 333)
CONTROLS_BUTTON = (459, 73)
# The close button of an LMMS sub-window's title bar, from the window's
# top right corner.
CLOSE_BUTTON = (-12, 11)
# LMMS's plug-in server makes the embedded editor's window larger by a
# frame of one pixel on each side (its container then shows the editor's
# own size of it).
HOST_BORDER = 1
# Most pixels equal within a few steps (the same editor through the same
# window system; moving parts such as a caret or a meter may differ), and
# the pictures' luminance strongly correlated.
EQUAL_TOLERANCE = 8
MIN_EQUAL_SHARE = 0.9
MIN_CORRELATION = 0.9
# A painted editor has far more colours than a cleared or black window.
MIN_COLOURS = 16
POLL = 0.2
# Polls the editor's window must keep its place and size for.
SETTLE_POLLS = 5
# How long a press of "Controls" is given to show or hide the editor.
PRESS_WAIT = 10
# LMMS under load can leave the effect's window collapsed or blank: an
# opening whose editor is still not shown whole at its final size, or not
# painted, this long after it is closed and opened again as a user would
# (see EffectWindow.reopen), at most REOPENS times. Each opening is given
# --timeout to come to the state the checks read. Where that does not help
# (LMMS's control dialog left at a few pixels inside a sub-window of the
# right size keeps that through a re-opening), LMMS is ended and started
# again, at most RESTARTS times.
REOPEN_WAIT = 20
REOPENS = 1
RESTARTS = 1
# The run's display numbers.
DISPLAYS = range(300, 400)
DRAG_TOLERANCE = 1e-4
# Of each tone's gain against the band's design, as in the render tests.
RENDER_TOLERANCE_DB = 0.1

PROJECT = """<?xml version="1.0"?>
<!DOCTYPE lmms-project>
<lmms-project version="1.0" creator="LMMS" creatorversion="1.2.2" type="song">
 <head timesig_numerator="4" mastervol="100" timesig_denominator="4" bpm="120" masterpitch="0"/>
 <song>
  <trackcontainer type="song" width="600" x="560" y="5" maximized="0" height="300" visible="1" minimized="0">%(track)s
  </trackcontainer>
  <fxmixer x="%(mx)d" y="%(my)d" width="%(mw)d" height="%(mh)d" visible="1" maximized="0" minimized="0">
   <fxchannel num="0" muted="0" volume="1" name="Master" soloed="0">
    <fxchain numofeffects="1" enabled="1">
     <effect name="vsteffect" on="1" wet="1" gate="0" autoquit="1">
      <vsteffectcontrols plugin=%(plugin)s guivisible="1"/>
      <key><attribute name="file" value=%(plugin)s/></key>
     </effect>
    </fxchain>
   </fxchannel>
  </fxmixer>
  <ControllerRackView x="560" y="320" width="350" height="200" visible="0" maximized="0" minimized="0"/>
  <projectnotes x="700" y="10" width="400" height="300" visible="0" maximized="0" minimized="0"/>
 </song>
</lmms-project>
"""

# A clip for the render of the saved project (one bar, 2 s at 120 bpm).
TRACK = """
   <track muted="0" type="2" name="Sample track" solo="0">
    <sampletrack pan="0" vol="100"><fxchain numofeffects="0" enabled="0"/></sampletrack>
    <sampletco muted="0" pos="0" len="192" src=%(source)s/>
   </track>"""

# LMMS's settings: no first-start dialogs, no sound card, embedding by XEmbed.
SETTINGS = """<?xml version="1.0"?>
<!DOCTYPE lmms-config-file>
<lmms version="1.2.2">
 <app configured="1" nomsgaftersetup="1" openlastproject="0" language="en"/>
 <mixer audiodev="Dummy (no sound output)" mididev="Dummy (no MIDI support)"/>
 <paths workingdir=%(work)s vstdir=%(work)s/>
 <ui vstembedmethod="xembed" enableautosave="0"/>
</lmms>
"""


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--plugin", required=True, help="the 32-bit Windows VST 2.4 DLL")
    parser.add_argument("--name", required=True, help="the effect's name (its editor window's title)")
    parser.add_argument("--host", required=True, help="our host program (yhost.exe of the same build)")
    parser.add_argument("--drag", metavar="X1,Y1,X2,Y2", help="a drag in the editor, in editor pixels")
    parser.add_argument("--drag-params", metavar="INDEX,...", help="the parameters the drag changes")
    parser.add_argument("--render-peak", metavar="FREQUENCY,GAIN,WIDTH",
                        help="with --drag: the equalizer band's parameters (host indexes); the saved project, "
                             "rendered by LMMS, must shape tones as the peak band they then set")
    parser.add_argument("--wineprefix", help="an existing Wine prefix that the run's own prefix is copied from "
                                             "(default: a new prefix)")
    parser.add_argument("--timeout", type=float, default=60, help="bound of each wait, in seconds")
    parser.add_argument("--shots", help="a folder to copy the pictures of the editor in LMMS to")
    parser.add_argument("--scratch", required=True, help="scratch folder (emptied first)")
    args = parser.parse_args()
    if bool(args.drag) != bool(args.drag_params):
        parser.error("--drag and --drag-params go together")
    if args.render_peak and not args.drag:
        parser.error("--render-peak needs --drag")
    return args


# Files of a Wine prefix at least this large (the system's libraries) are
# shared with the template by hard links; smaller ones and the registry,
# which Wine rewrites, are copied.
LINK_SIZE = 1 << 20
# What a Wine server writes while it saves the registry, in the prefix's top
# folder, before it renames it over the ".reg" file: never whole, and gone a
# moment later.
REGISTRY_SAVE = re.compile(r"^reg[0-9a-f]+\.tmp$")


def copy_prefix(template, prefix):
    """A prefix of the run's own, so that its Wine server and desktop belong
    to this run's display alone. Other tests run programs in the template
    while it is copied: a file or folder that they remove between its
    listing and its copy is left out, and so is a registry save under way
    (the ".reg" files themselves are only ever replaced whole)."""
    def place(source, target):
        if os.path.getsize(source) >= LINK_SIZE and not source.endswith(".reg"):
            try:
                os.link(source, target)
                return
            except OSError:
                pass
        shutil.copy2(source, target)

    def copy_folder(source, target, top):
        with os.scandir(source) as listing:
            entries = sorted(listing, key=lambda e: e.name)
        os.mkdir(target)
        for entry in entries:
            if top and REGISTRY_SAVE.match(entry.name):
                continue
            to = os.path.join(target, entry.name)
            try:
                if entry.is_symlink():
                    os.symlink(os.readlink(entry.path), to)
                elif entry.is_dir():
                    copy_folder(entry.path, to, False)
                else:
                    place(entry.path, to)
            except FileNotFoundError:
                if os.path.lexists(entry.path):
                    raise
        shutil.copystat(source, target)

    copy_folder(template, prefix, True)
    if not os.path.isfile(os.path.join(prefix, "system.reg")):
        raise Failure("the Wine prefix %s holds no registry" % template)


def make_prefix(env, prefix, timeout):
    code, output = hostutil.run(["wineboot", "-i"], dict(env, WINEPREFIX=prefix), timeout)
    if code != 0 or not os.path.exists(os.path.join(prefix, "system.reg")):
        raise Failure("wineboot could not make a prefix: %s" % output)


def numbers(text, count, what):
    try:
        values = [int(v) for v in text.split(",")]
    except ValueError:
        values = []
    if count and len(values) != count:
        raise Failure("bad %s %r" % (what, text))
    return values


def clear_stale_display(number, socket):
    """True when the display is free: no server's lock, or only the lock and
    socket of a server that no longer runs (removed then). The caller holds
    the number's lock, so no other run of this driver uses it."""
    lock_path = "/tmp/.X%d-lock" % number
    if os.path.exists(lock_path):
        try:
            with open(lock_path) as f:
                pid = int(f.read().strip())
        except (OSError, ValueError):
            return False
        try:
            os.kill(pid, 0)
            return False
        except ProcessLookupError:
            pass
        except OSError:
            return False
        for path in (lock_path, socket):
            try:
                os.remove(path)
            except FileNotFoundError:
                pass
            except OSError:
                return False
    elif os.path.exists(socket):
        try:
            os.remove(socket)
        except OSError:
            return False
    return True


class Session:
    """The processes of one run (Xvfb, our host, LMMS), each in a process
    group of its own, all killed at the end."""

    def __init__(self, scratch, prefix):
        self.scratch = scratch
        self.prefix = prefix
        self.groups = []
        self.display = None
        self.display_lock = None
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "LD_PRELOAD")}
        env.update({"HOME": os.path.join(scratch, "home"), "WINEPREFIX": prefix, "WINEDEBUG": "-all",
                    "WINEDLLOVERRIDES": env.get("WINEDLLOVERRIDES", "mscoree,mshtml=")})
        self.env = env

    def start_display(self, timeout):
        """An Xvfb of the run's own. Runs beside each other each hold a lock
        of their display's number, in a range that the other drivers'
        "first free display" searches do not reach."""
        for number in DISPLAYS:
            lock = open("/tmp/.y-display-%d.lock" % number, "w")
            try:
                fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            except OSError:
                lock.close()
                continue
            socket = "/tmp/.X11-unix/X%d" % number
            if not clear_stale_display(number, socket):
                lock.close()
                continue
            with open(os.path.join(self.scratch, "xvfb.log"), "wb") as out:
                process = subprocess.Popen(["Xvfb", ":%d" % number, "-screen", "0", "%dx%dx24" % SCREEN,
                                            "-nolisten", "tcp"], stdin=subprocess.DEVNULL, stdout=out,
                                           stderr=subprocess.STDOUT, start_new_session=True)
            end = time.monotonic() + timeout
            while process.poll() is None and not os.path.exists(socket) and time.monotonic() < end:
                time.sleep(0.05)
            if process.poll() is None and os.path.exists(socket):
                self.display = process
                self.groups.append(process)
                hostutil.track(process)
                self.display_lock = lock
                self.env["DISPLAY"] = ":%d" % number
                log("display :%d" % number)
                return
            process.kill()
            process.wait()
            lock.close()
        raise Failure("no display could be started")

    def start(self, command, log_name):
        log("+", " ".join(command))
        out = open(os.path.join(self.scratch, log_name), "wb")
        process = subprocess.Popen(command, env=self.env, cwd=self.scratch, stdin=subprocess.DEVNULL, stdout=out,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        out.close()
        self.groups.append(process)
        hostutil.track(process)
        return process

    def run(self, command, timeout):
        return hostutil.run(command, self.env, timeout, cwd=self.scratch)

    def stop(self, process):
        """Ends a process that start started, with its group."""
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()

    def x(self, *command):
        """An X tool's output on the session's display."""
        try:
            result = subprocess.run(command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("%s did not answer" % command[0])
        if result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(command), result.stdout.decode("utf-8", "replace").strip()))
        return result.stdout.decode("utf-8", "replace")

    def close(self):
        # The prefix's own server (with the programs it still runs) first,
        # then the processes of the run.
        try:
            subprocess.run(["wineserver", "-k"], env=self.env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=30)
        except (OSError, subprocess.TimeoutExpired):
            pass
        # Xvfb removes its lock and socket when asked to end; killed, it
        # would leave them behind.
        if self.display is not None and self.display.poll() is None:
            self.display.terminate()
            try:
                self.display.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
        for process in reversed(self.groups):
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except OSError:
                pass
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
            hostutil.untrack(process)
        if self.display_lock is not None:
            self.display_lock.close()


class Window:
    def __init__(self, wid, name, cls, width, height, x, y, depth, parent):
        self.id, self.name, self.cls = wid, name, cls
        self.width, self.height, self.x, self.y = width, height, x, y
        self.depth, self.parent = depth, parent

    def ancestors(self):
        w = self.parent
        while w is not None:
            yield w
            w = w.parent


TREE_LINE = re.compile(r'^(\s*)(0x[0-9a-f]+) (?:"(.*)"|\(has no name\)): \((.*)\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)'
                       r'\s+\+(-?\d+)\+(-?\d+)\s*$')


def window_tree(session):
    """Every window below the root with its absolute place."""
    windows, stack = [], []
    for line in session.x("xwininfo", "-root", "-tree").splitlines():
        m = TREE_LINE.match(line)
        if not m:
            continue
        indent = len(m.group(1))
        while stack and stack[-1][0] >= indent:
            stack.pop()
        parent = stack[-1][1] if stack else None
        w = Window(m.group(2), m.group(3), m.group(4), int(m.group(5)), int(m.group(6)), int(m.group(9)),
                   int(m.group(10)), len(stack), parent)
        windows.append(w)
        stack.append((indent, w))
    return windows


def viewable(session, window):
    return "IsViewable" in session.x("xwininfo", "-id", window.id)


def wait_for(what, timeout, probe, lmms=None, last_seen=None):
    """Polls probe() until it returns something; fails after the timeout
    (with what last_seen() tells, when given) or when LMMS has ended."""
    end = time.monotonic() + timeout
    while True:
        found = probe()
        if found:
            return found
        if lmms is not None and lmms.poll() is not None:
            raise Failure("LMMS ended (exit %d) while waiting for %s" % (lmms.returncode, what))
        if time.monotonic() > end:
            raise Failure("no %s after %g s%s" % (what, timeout, ": " + last_seen() if last_seen else ""))
        time.sleep(POLL)


def read_log(scratch):
    with open(os.path.join(scratch, "lmms.log"), "rb") as f:
        return f.read().decode("utf-8", "replace")


def start_reference(session, args, plugin, drag):
    """Our host opening the same DLL's editor on the same display, to take
    its picture (and, with a drag, the values the drag gives)."""
    command = ["wine", os.path.abspath(args.host), "Z:" + plugin, "--editor", "--editor-picture",
               "Z:" + os.path.join(session.scratch, "yhost.ppm"), "--click", "3,60"]
    if drag:
        command += ["--editor-drag", ",".join(str(v) for v in drag), "--editor-drag-picture",
                    "Z:" + os.path.join(session.scratch, "yhost-dragged.ppm")]
    return session.start(command, "yhost.log")


def reference(session, args, host):
    """What our host found: the editor's size, its picture and the values
    of the parameters it dragged."""
    try:
        code = host.wait(timeout=args.timeout)
    except subprocess.TimeoutExpired:
        raise Failure("our host did not finish with the editor in %g s" % args.timeout)
    picture = os.path.join(session.scratch, "yhost.ppm")
    with open(os.path.join(session.scratch, "yhost.log"), "rb") as f:
        output = f.read().decode("utf-8", "replace")
    log(output)
    if code != 0:
        raise Failure("our host failed on the editor (exit %d)" % code)
    m = re.search(r"^editor\trect\t(\d+)\t(\d+)", output, re.M)
    if not m:
        raise Failure("our host reported no editor size")
    rect = (int(m.group(1)), int(m.group(2)))
    automation = {int(i): float(v) for i, v in re.findall(r"^editor\tautomation\t(\d+)\t(\S+)", output, re.M)}
    image = rgbimage.read_ppm(picture)
    if (image.width, image.height) != rect:
        raise Failure("our host's picture is %dx%d, the editor asks for %dx%d" % (image.width, image.height) + rect)
    rgbimage.write_png(os.path.join(session.scratch, "editor-in-yhost.png"), image)
    return rect, image, automation


def parameters(session, args, plugin, state_path=None):
    command = ["wine", os.path.abspath(args.host), "Z:" + plugin, "--list"]
    if state_path:
        command += ["--load-state", "Z:" + state_path]
    code, output = session.run(command, args.timeout)
    if code != 0:
        log(output)
        raise Failure("our host could not list the parameters (exit %d)" % code)
    return {int(i): float(v) for i, v in re.findall(r"^param\t(\d+)\t\S*\t(\S+)", output, re.M)}


def open_editor(session, args, lmms):
    """Waits for LMMS to load the effect, presses "Controls" and returns the
    editor's window once it is on the screen."""
    def loaded():
        text = read_log(session.scratch)
        if re.search(r"could not be loaded|failed to load", text, re.I):
            raise Failure("LMMS reports that the effect did not load")
        return "editor successfully created" in text

    wait_for("editor created by LMMS's plug-in server", args.timeout, loaded, lmms)

    def main_window():
        for w in window_tree(session):
            if w.depth == 0 and w.name and w.name.endswith(" - LMMS 1.2.2") and w.width > 1:
                return w
        return None

    main = wait_for("LMMS main window", args.timeout, main_window, lmms)
    session.x("xdotool", "windowmove", "--sync", str(int(main.id, 16)), "0", "0")
    session.x("xdotool", "windowsize", "--sync", str(int(main.id, 16)), str(SCREEN[0]), str(SCREEN[1]))

    # The editor's window, once embedded: in its container, in the control
    # dialog, in that dialog's sub-window, in LMMS's workspace.
    def editor_window():
        for w in window_tree(session):
            if w.name == args.name and "remotevstplugin.exe" in w.cls and len(list(w.ancestors())) >= 5:
                return w
        return None

    editor = wait_for("editor window embedded in LMMS's workspace", args.timeout, editor_window, lmms)
    workspace = list(editor.ancestors())[3]
    log("LMMS's workspace: %dx%d at %d,%d" % (workspace.width, workspace.height, workspace.x, workspace.y))

    # The mixer's sub-window where the project puts it, on the screen.
    def mixer_window():
        for w in window_tree(session):
            if w.parent is not None and w.parent.id == workspace.id and \
                    (w.x - workspace.x, w.y - workspace.y, w.width, w.height) == MIXER and viewable(session, w):
                return w
        return None

    mixer = wait_for("LMMS's mixer in its place", args.timeout, mixer_window, lmms)

    effect_window = EffectWindow(session, args, lmms, editor_window,
                                 (mixer.x + CONTROLS_BUTTON[0], mixer.y + CONTROLS_BUTTON[1]))
    return effect_window.open(), effect_window


POINTER = re.compile(r"^x:(-?\d+) y:(-?\d+) ")


def move_pointer(session, point):
    """Moves the pointer to point, unless it is there already (xdotool's
    wait for the move would then take 15 s)."""
    m = POINTER.match(session.x("xdotool", "getmouselocation"))
    if m is None or (int(m.group(1)), int(m.group(2))) != tuple(point):
        session.x("xdotool", "mousemove", "--sync", str(point[0]), str(point[1]))


class EffectWindow:
    """LMMS's window of the effect, shown and hidden by each press of the
    effect's "Controls" button in LMMS's mixer at the point controls
    (editor_window() finds the editor's window in it). A busy LMMS may
    miss a press that comes early, so a press is repeated while the window
    stays as it was."""

    def __init__(self, session, args, lmms, editor_window, controls):
        self.session, self.args, self.lmms = session, args, lmms
        self.editor_window, self.controls = editor_window, controls

    def shown(self):
        w = self.editor_window()
        return w if w is not None and viewable(self.session, w) else None

    def press_until(self, point, what, done, still):
        end = time.monotonic() + self.args.timeout
        while True:
            move_pointer(self.session, point)
            self.session.x("xdotool", "click", "1")
            try:
                return wait_for(what, min(PRESS_WAIT, max(end - time.monotonic(), 0)), done, self.lmms)
            except Failure:
                if time.monotonic() > end or self.lmms.poll() is not None:
                    raise
                log("the editor still %s %g s after the press: pressed again" % (still, PRESS_WAIT))

    def open(self):
        """Shows the effect's window; returns the editor's window in it."""
        return self.press_until(self.controls, "editor shown after pressing Controls", self.shown, "hidden")

    def reopen(self):
        """Closes the window and opens it again. It is closed with
        "Controls", or with its title bar's close button when it covers
        "Controls"; it is only opened when the editor is hidden already (a
        press that LMMS took late)."""
        editor = self.shown()
        if editor is not None:
            window = list(editor.ancestors())[2]
            point = self.controls
            if window.x <= point[0] < window.x + window.width and window.y <= point[1] < window.y + window.height:
                point = (window.x + window.width + CLOSE_BUTTON[0], window.y + CLOSE_BUTTON[1])
            self.press_until(point, "effect window closed", lambda: not self.shown(), "shown")
        return self.open()


def look(session, editor):
    """The editor's window as the display has it now (its ancestors too)."""
    w = next((w for w in window_tree(session) if w.id == editor.id), None)
    if w is None:
        raise Failure("the editor's window went away")
    return w


def layout(editor):
    """What the checks read of the editor's window: its place and size and
    the part of the screen its ancestors leave it."""
    return editor.x, editor.y, editor.width, editor.height, visible_area(editor)


def final_state_fault(editor, shown, rect):
    """Why the editor's window is not yet as the test checks it (None once
    it is): shown, at the size the editor asks for (or that and the
    server's frame), and with at least that size of it on the screen."""
    if not shown:
        return "LMMS does not show the editor's window"
    grown = (editor.width - rect[0], editor.height - rect[1])
    if grown not in ((0, 0), (2 * HOST_BORDER, 2 * HOST_BORDER)):
        return "LMMS shows the editor at %dx%d, not at the %dx%d it asks for" % (editor.width, editor.height,
                                                                                  rect[0], rect[1])
    left, top, right, bottom = visible_area(editor)
    if right - left < rect[0] or bottom - top < rect[1]:
        return "LMMS's window clips the editor: it shows %d,%d to %d,%d of the editor's %dx%d at %d,%d" \
            % (left, top, right, bottom, rect[0], rect[1], editor.x, editor.y)
    return None


def surroundings(editor, shown):
    """The editor's window and LMMS's windows around it, innermost first."""
    return "editor's window %dx%d at %d,%d%s; around it %s" % (
        editor.width, editor.height, editor.x, editor.y, "" if shown else " (hidden)",
        ", ".join("%dx%d at %d,%d" % (a.width, a.height, a.x, a.y) for a in list(editor.ancestors())[:3]))


WHOLE = "editor window shown whole at its final size"


class Stuck(Failure):
    """The effect's window still short of the state the checks read when
    the time to open it again has come."""


def settled(session, editor, rect, timeout, lmms, stuck_after=None):
    """The editor's window once LMMS shows it as the test checks it and
    holds it so: at its final size, shown whole, with its place, size and
    shown part unchanged over SETTLE_POLLS polls. The server gives the
    window its size after mapping it; LMMS's windows around it, which clip
    it, take their size and place when LMMS gets to them (on a busy machine
    long after), and a press that LMMS took late hides it again. Past the
    time stuck_after, a poll that finds it short of that raises Stuck."""
    seen = []
    started = time.monotonic()

    def steady():
        w = look(session, editor)
        seen.append((w, viewable(session, w)))
        if len(seen) == 1 or surroundings(*seen[-1]) != surroundings(*seen[-2]):
            log(surroundings(*seen[-1]))
        fault = final_state_fault(*seen[-1], rect)
        if fault and stuck_after is not None and time.monotonic() > stuck_after:
            raise Stuck("no %s after %.1f s: %s" % (WHOLE, time.monotonic() - started, last_seen()))
        if fault or len(seen) < SETTLE_POLLS:
            return None
        return w if all(shown and layout(s) == layout(w) for s, shown in seen[-SETTLE_POLLS:]) else None

    def last_seen():
        w, shown = seen[-1]
        fault = final_state_fault(w, shown, rect)
        # LMMS's windows around it, innermost first, for the log.
        around = ", ".join("%dx%d at %d,%d" % (a.width, a.height, a.x, a.y) for a in list(w.ancestors())[:3])
        return "%s (LMMS's windows around it: %s)" % (
            fault or "its window %dx%d at %d,%d still changing" % (w.width, w.height, w.x, w.y), around)

    w = wait_for(WHOLE, timeout, steady, lmms, last_seen)
    log("the editor's window shown whole and steady after %.1f s" % (time.monotonic() - started))
    return w


def blank_fault(screen, editor):
    """Why the editor's window on the screen passes for unpainted (None when
    it holds the colours of a painted editor)."""
    left, top, right, bottom = visible_area(editor)
    colours = rgbimage.distinct_colours(screen.crop(left, top, right - left, bottom - top))
    if colours < MIN_COLOURS:
        return "LMMS shows the editor's window blank (%d colours)" % colours
    return None


def take_screen(session, args, editor, rect, path, lmms, effect_window, restart_left):
    """The screen with the editor's window settled (see settled) and
    painted, taken again should LMMS change or hide the window while the
    screen is read: the window's layout on return is the one the screen
    shows. An opening whose editor is still not shown whole at its final
    size, or blank, REOPEN_WAIT after it is closed and opened again with
    effect_window.reopen(), at most REOPENS times; with restart_left, one
    still so REOPEN_WAIT after the last re-opening raises Stuck (for LMMS
    to be started again)."""
    reopens = 0
    opened = time.monotonic()
    while True:
        end = opened + args.timeout
        stuck_after = opened + REOPEN_WAIT if reopens < REOPENS or restart_left else None
        try:
            editor = settled(session, editor, rect, max(end - time.monotonic(), 0), lmms, stuck_after)
            # The screen again while the window stays as it settled and blank.
            logged = False
            while True:
                screen = save_screen(session, path)
                after = look(session, editor)
                shown = viewable(session, after)
                if not shown or layout(after) != layout(editor):
                    log("LMMS changed the editor's window while the screen was taken (%s, then %s%s)"
                        % (layout(editor), layout(after), "" if shown else ", hidden"))
                    if time.monotonic() > end:
                        raise Failure("LMMS kept changing the editor's window for %g s" % args.timeout)
                    break
                fault = blank_fault(screen, after)
                if not fault:
                    return editor, screen
                if not logged:
                    log(fault)
                    logged = True
                now = time.monotonic()
                if stuck_after is not None and now > stuck_after:
                    raise Stuck("%s %.0f s after it was opened" % (fault, now - opened))
                if now > end:
                    raise Failure("%s for %g s" % (fault, args.timeout))
                time.sleep(POLL)
        except Stuck as stuck:
            if reopens == REOPENS:
                raise Stuck("%s (the effect's window closed and opened again %d times)" % (stuck, reopens))
            reopens += 1
            windows = os.path.join(session.scratch, "reopen-%d-windows.txt" % reopens)
            save_windows(session, args, windows)
            log("%s: the effect's window closed and opened again (the windows before: %s)" % (stuck, windows))
            try:
                editor = effect_window.reopen()
            except Failure as error:
                raise Failure("%s; closing and opening the effect's window again: %s" % (stuck, error))
            opened = time.monotonic()
        except Failure as error:
            if reopens:
                raise Failure("%s (the effect's window closed and opened again %d times)" % (error, reopens))
            raise


def visible_area(editor):
    """The part of the window that its ancestors (which clip it) leave on
    the screen, as left, top, right, bottom."""
    left, top = editor.x, editor.y
    right, bottom = left + editor.width, top + editor.height
    for w in editor.ancestors():
        left, top = max(left, w.x), max(top, w.y)
        right, bottom = min(right, w.x + w.width), min(bottom, w.y + w.height)
    left, top = max(left, 0), max(top, 0)
    return left, top, min(right, SCREEN[0]), min(bottom, SCREEN[1])


def save_screen(session, path):
    dump = os.path.join(session.scratch, "screen.xwd")
    with open(dump, "wb") as f:
        try:
            subprocess.run(["xwd", "-root", "-silent"], env=session.env, stdout=f, timeout=30, check=True)
        except subprocess.TimeoutExpired:
            raise Failure("xwd did not read the screen in 30 s")
    screen = rgbimage.read_xwd(dump)
    os.remove(dump)
    rgbimage.write_png(path, screen)
    return screen


def save_windows(session, args, path):
    """The display's window tree, then the state and properties of the
    editor's windows and of each window around them, to path."""
    parts = [session.x("xwininfo", "-root", "-tree")]
    seen = set()
    for editor in (w for w in window_tree(session) if w.name == args.name and "remotevstplugin.exe" in w.cls):
        for w in [editor] + list(editor.ancestors()):
            if w.id not in seen:
                seen.add(w.id)
                parts += [session.x("xwininfo", "-id", w.id), session.x("xprop", "-id", w.id)]
    with open(path, "w") as f:
        f.write("\n".join(parts))


def picture_fault(when, area, expected, area_png):
    """Why the editor's area in LMMS does not pass for our host's picture
    of it (None when it does); the measures are logged."""
    colours = rgbimage.distinct_colours(area)
    share = rgbimage.equal_share(area, expected, EQUAL_TOLERANCE)
    correlation = rgbimage.correlation(area, expected)
    log("editor area in LMMS (%s): %d colours, %.1f %% of the pixels as in our host, correlation %.4f"
        % (when, colours, 100 * share, correlation))
    if colours < MIN_COLOURS:
        return "the editor's area in LMMS (%s) holds only %d colours: not painted" % (when, colours)
    if share < MIN_EQUAL_SHARE or correlation < MIN_CORRELATION:
        return "the editor in LMMS (%s) does not look as in our host (%.1f %% equal, correlation %.4f; see %s)" \
            % (when, 100 * share, correlation, area_png)
    return None


def compare_pictures(when, area, expected, area_png):
    """The editor's area in LMMS against our host's picture of it."""
    fault = picture_fault(when, area, expected, area_png)
    if fault:
        raise Failure(fault)


def check_picture(session, args, editor, rect, expected, lmms, effect_window, restart_left=False):
    """The editor's area on the screen against our host's picture (see
    take_screen for effect_window and restart_left)."""
    screen_png = os.path.join(session.scratch, "lmms-screen.png")
    editor, screen = take_screen(session, args, editor, rect, screen_png, lmms, effect_window, restart_left)
    grown = (editor.width - rect[0], editor.height - rect[1])
    log("editor window in LMMS: %dx%d at %d,%d; the editor asks for %dx%d"
        % (editor.width, editor.height, editor.x, editor.y, rect[0], rect[1]))
    # Where the editor's own pixels start inside the server's window: the
    # place of the frame's width that matches our host's picture best.
    offsets = [(dx, dy) for dy in range(grown[1] + 1) for dx in range(grown[0] + 1)]
    sample = expected.crop(0, 0, rect[0], rect[1])

    def score(offset):
        x, y = editor.x + offset[0], editor.y + offset[1]
        if x + rect[0] > screen.width or y + rect[1] > screen.height:
            return -1.0
        return rgbimage.equal_share(screen.crop(x, y, rect[0], rect[1]), sample, EQUAL_TOLERANCE, step=7)

    dx, dy = max(offsets, key=score)
    left, top = editor.x + dx, editor.y + dy
    # Wine maps the pointer in the bordered window by its frame, wherever
    # the pixels show: a point on the window reaches the editor as if the
    # editor started inside the frame.
    input_origin = (editor.x + grown[0] // 2, editor.y + grown[1] // 2)
    shown = visible_area(editor)
    log("the editor's pixels start at %d,%d in the window; LMMS shows %d,%d to %d,%d of the screen"
        % ((dx, dy) + shown))
    if shown[0] > left or shown[1] > top or shown[2] < left + rect[0] or shown[3] < top + rect[1]:
        raise Failure("LMMS's window clips the editor: it shows %d,%d to %d,%d of the editor's %d,%d to %d,%d"
                      % (shown + (left, top, left + rect[0], top + rect[1])))
    area = screen.crop(left, top, rect[0], rect[1])
    area_png = os.path.join(session.scratch, "editor-in-lmms.png")
    rgbimage.write_png(area_png, area)
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
        shutil.copyfile(area_png, os.path.join(args.shots, "%s-lmms.png" % args.name))
        shutil.copyfile(screen_png, os.path.join(args.shots, "%s-lmms-screen.png" % args.name))
    compare_pictures("opened", area, expected, area_png)
    log("the editor takes input at %d,%d of the screen for its origin (its pixels start at %d,%d)"
        % (input_origin + (left, top)))
    return (left, top), input_origin, editor


def open_in_lmms(session, args, rect, expected, lmms, start_lmms):
    """Opens the effect's window in LMMS and checks the editor's picture
    there (see check_picture). An LMMS that leaves the window collapsed or
    blank after it was opened again is ended and started anew with
    start_lmms(), at most RESTARTS times (the earlier logs kept as
    lmms-N.log). Returns LMMS's process, where the editor's pixels start,
    where it takes input at its origin, and its window."""
    restarts = 0
    while True:
        try:
            editor, effect_window = open_editor(session, args, lmms)
            return (lmms,) + check_picture(session, args, editor, rect, expected, lmms, effect_window,
                                           restarts < RESTARTS)
        except Stuck as stuck:
            restarts += 1
            windows = os.path.join(session.scratch, "restart-%d-windows.txt" % restarts)
            save_windows(session, args, windows)
            kept = os.path.join(session.scratch, "lmms-%d.log" % restarts)
            session.stop(lmms)
            os.replace(os.path.join(session.scratch, "lmms.log"), kept)
            log("%s: LMMS ended and started again (the windows before: %s; its log: %s)" % (stuck, windows, kept))
            lmms = start_lmms()
        except Failure as error:
            if restarts:
                raise Failure("%s (after LMMS was started again %d times)" % (error, restarts))
            raise


def chunk_of_saved_project(path, plugin):
    root = ElementTree.parse(path).getroot()
    for controls in root.iter("vsteffectcontrols"):
        if os.path.abspath(controls.get("plugin", "")) == plugin:
            chunk = controls.get("chunk")
            if not chunk:
                raise Failure("LMMS saved no state chunk for the effect")
            return base64.b64decode(chunk)
    raise Failure("the saved project holds no control settings of the effect")


def repainted(session, args, editor, pixels, rect, opened, expected, area_png, lmms):
    """Waits for the editor in LMMS to look as our host's picture after
    the same drag (expected), also where that differs from our host's
    picture before it (opened): the repaint comes when the editor and LMMS
    get to it. The editor's window must stay where the first picture found
    it (editor). Each look's screen is lmms-screen-dragged.png, its
    editor's area area_png."""
    screen_png = os.path.join(session.scratch, "lmms-screen-dragged.png")
    changed = rgbimage.differing(opened, expected, EQUAL_TOLERANCE)
    end = time.monotonic() + args.timeout
    while True:
        screen = save_screen(session, screen_png)
        now = look(session, editor)
        if layout(now) != layout(editor):
            fault = "LMMS moved the editor's window after the drag (%s, then %s)" % (layout(editor), layout(now))
        else:
            area = screen.crop(pixels[0], pixels[1], rect[0], rect[1])
            rgbimage.write_png(area_png, area)
            fault = picture_fault("after the drag", area, expected, area_png)
            share = rgbimage.equal_share(area, expected, EQUAL_TOLERANCE, at=changed)
            log("  of the %d pixels the drag changes in our host, %.1f %% as after it" % (len(changed), 100 * share))
            if not fault and share < MIN_EQUAL_SHARE:
                fault = "the editor in LMMS does not show the drag's change (%.1f %% of the %d pixels it " \
                        "changes in our host as after it; see %s)" % (100 * share, len(changed), area_png)
        if not fault:
            return
        if lmms.poll() is not None:
            raise Failure("LMMS ended (exit %d) after the drag" % lmms.returncode)
        if time.monotonic() > end:
            raise Failure("%s, still %g s after the drag" % (fault, args.timeout))
        time.sleep(POLL)


def saved_whole(project, stamp):
    """True once LMMS has written the project anew (its modification time
    no longer stamp) and whole: a file still being written does not parse."""
    if os.stat(project).st_mtime_ns == stamp:
        return False
    try:
        ElementTree.parse(project)
    except ElementTree.ParseError:
        return False
    return True


def check_drag(session, args, plugin, project, editor, pixels, input_origin, rect, opened, drag, indexes,
               automation, lmms):
    """Drags in the editor on the screen, saves the project through LMMS and
    compares the saved state's parameters with our host's drag. editor is
    the editor's window as the first picture found it, pixels where the
    editor's pixels start on the screen, input_origin the point where it
    takes input at its origin, opened our host's picture before the drag."""
    missing = [i for i in indexes if i not in automation]
    if missing:
        raise Failure("our host's drag did not move parameter(s) %s" % missing)
    before = parameters(session, args, plugin)
    fx, fy, tx, ty = drag
    left, top = input_origin
    # One motion between press and release, as our host posts it.
    session.x("xdotool", "mousemove", "--sync", str(left + fx), str(top + fy), "mousedown", "1",
              "mousemove", "--sync", str(left + tx), str(top + ty), "mouseup", "1")
    expected = rgbimage.read_ppm(os.path.join(session.scratch, "yhost-dragged.ppm"))
    rgbimage.write_png(os.path.join(session.scratch, "editor-in-yhost-dragged.png"), expected)
    area_png = os.path.join(session.scratch, "editor-in-lmms-dragged.png")
    repainted(session, args, editor, pixels, rect, opened, expected, area_png, lmms)
    if args.shots:
        shutil.copyfile(area_png, os.path.join(args.shots, "%s-lmms-dragged.png" % args.name))
    # LMMS's own window takes the keyboard again (a click on its tool bar's
    # empty end), then saves the project where it was opened.
    stamp = os.stat(project).st_mtime_ns
    session.x("xdotool", "mousemove", "--sync", str(SCREEN[0] - 20), "40", "click", "1", "key", "ctrl+s")
    wait_for("project saved whole by LMMS", args.timeout, lambda: saved_whole(project, stamp), lmms)
    # In our host's state file: its chunk tag and the chunk's length first.
    chunk = chunk_of_saved_project(project, plugin)
    state = os.path.join(session.scratch, "saved-state.bin")
    with open(state, "wb") as f:
        f.write(b"YHC2" + struct.pack("<I", len(chunk)) + chunk)
    after = parameters(session, args, plugin, state)
    for index in indexes:
        log("  parameter %d: %.6f before, %s in LMMS's project, %.6f from our host's drag"
            % (index, before.get(index, float("nan")), after.get(index), automation[index]))
    for index in sorted(set(before) | set(after)):
        want = automation[index] if index in indexes else before.get(index)
        got = after.get(index)
        if got is None or want is None or abs(got - want) > DRAG_TOLERANCE:
            raise Failure("parameter %d is %s in the project LMMS saved, %s expected" % (index, got, want))
        if index in indexes and abs(got - before[index]) < 1e-3:
            raise Failure("parameter %d did not change" % index)
    return after


def band_design(values, indexes):
    """The equalizer's peak band from its normalized parameters: frequency
    20 Hz x 10^(3 v), gain 48 v - 24 dB, Q 20 - 19.95 v^(1/4)."""
    f, g, w = (values[i] for i in indexes)
    return 20.0 * 10.0 ** (3.0 * f), 48.0 * g - 24.0, 20.0 - 19.95 * w ** 0.25


def check_render(session, args, project, source, peak, lmms):
    """LMMS (the editor's run ended) renders the project it saved; each
    tone of the clip must come out as the band's design."""
    session.stop(lmms)
    out = os.path.join(session.scratch, "render.wav")
    command = [LMMS, "--allowroot", "render", project, "-f", "wav", "-a", "-x", "1", "-o", out]
    started = time.monotonic()
    code, output = session.run(command, args.timeout * 2)
    # Right after the killed GUI instance, LMMS can abort while it starts
    # (seen under load, before any plug-in was loaded): one more try, logged.
    if code < 0 and time.monotonic() - started < 5:
        print("LMMS ended by signal %d %.1f s into the render; rendering again" % (-code, time.monotonic() - started))
        time.sleep(2)
        code, retried = session.run(command, args.timeout * 2)
        output += "\n--- rendered again ---\n" + retried
    with open(os.path.join(session.scratch, "render.log"), "w") as f:
        f.write(output)
    if code != 0 or not os.path.exists(out):
        raise Failure("LMMS did not render the saved project (exit %d)" % code)
    log("the saved band: %.1f Hz, %+.2f dB, Q %.4f" % peak)
    run_lmms.check_response(wavfile.read(out), source, peak, response.DEFAULT_TONES, RENDER_TOLERANCE_DB)


def main():
    args = parse_args()
    hostutil.need_programs(LMMS, "Xvfb", "wine", "xdotool", "xwd", "xwininfo")
    hostutil.need_files(VST_SERVER)
    plugin = os.path.abspath(args.plugin)
    if not os.path.isfile(plugin):
        raise Failure("no plug-in at %s" % plugin)
    drag = numbers(args.drag, 4, "--drag") if args.drag else None
    indexes = numbers(args.drag_params, 0, "--drag-params") if args.drag_params else []

    scratch = hostutil.fresh_dir(args.scratch)
    home = os.path.join(scratch, "home")
    work = os.path.join(home, "lmms")
    os.makedirs(work)
    with open(os.path.join(home, ".lmmsrc.xml"), "w") as f:
        f.write(SETTINGS % {"work": quoteattr(work + "/")})
    peak_indexes = numbers(args.render_peak, 3, "--render-peak") if args.render_peak else None
    track, source = "", None
    if peak_indexes:
        source_path = os.path.join(scratch, "in.wav")
        source = run_lmms.make_source(source_path, response.DEFAULT_TONES)
        track = TRACK % {"source": quoteattr(source_path)}
    project = os.path.join(scratch, "editor.mmp")
    with open(project, "w") as f:
        f.write(PROJECT % {"plugin": quoteattr(plugin), "mx": MIXER[0], "my": MIXER[1], "mw": MIXER[2],
                           "mh": MIXER[3], "track": track})
    prefix = os.path.join(scratch, "wineprefix")
    session = Session(scratch, prefix)
    try:
        if args.wineprefix:
            copy_prefix(os.path.abspath(args.wineprefix), prefix)
        else:
            make_prefix(session.env, prefix, args.timeout * 2)
        session.start_display(args.timeout)
        # Both start at once; our host is done before LMMS shows anything.
        host = start_reference(session, args, plugin, drag)
        def start_lmms():
            return session.start([LMMS, "--allowroot", project], "lmms.log")

        lmms = start_lmms()
        rect, expected, automation = reference(session, args, host)
        lmms, pixels, input_origin, editor = open_in_lmms(session, args, rect, expected, lmms, start_lmms)
        if drag:
            saved = check_drag(session, args, plugin, project, editor, pixels, input_origin, rect, expected, drag,
                               indexes, automation, lmms)
            if peak_indexes:
                check_render(session, args, project, source, band_design(saved, peak_indexes), lmms)
        log("PASS: %s's editor opened in LMMS at %dx%d and painted as in our host%s%s"
            % (args.name, rect[0], rect[1], "; the drag reached LMMS's project" if drag else "",
               ", whose render carries the dragged band" if peak_indexes else ""))
    except Failure:
        if "DISPLAY" in session.env:
            try:
                save_screen(session, os.path.join(scratch, "failure-screen.png"))
                log("the screen at the failure: %s" % os.path.join(scratch, "failure-screen.png"))
            except (Failure, OSError, subprocess.SubprocessError, rgbimage.ImageError) as error:
                log("no picture of the screen: %s" % error)
            try:
                save_windows(session, args, os.path.join(scratch, "failure-windows.txt"))
                log("the windows at the failure: %s" % os.path.join(scratch, "failure-windows.txt"))
            except (Failure, OSError) as error:
                log("no list of the windows: %s" % error)
        log("LMMS's log: %s" % os.path.join(scratch, "lmms.log"))
        raise
    finally:
        session.close()
        shutil.rmtree(prefix, ignore_errors=True)
    return hostutil.EXIT_PASS


if __name__ == "__main__":
    hostutil.run_main(main, rgbimage.ImageError, ElementTree.ParseError, wavfile.WavError)
