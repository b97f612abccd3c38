#!/usr/bin/env python3
"""The LMMS editor test's look at the editor on a display whose windows
change as LMMS gets to them (a fake display: a window tree as xwininfo
prints it and a screen painted from it): the screen is taken only once the
editor's window is at its final size, shown whole and steady, taken again
when LMMS changes the window while it is read, and a state that never comes
fails by name within the bound; an effect window left collapsed or blank
is closed and opened again, and LMMS started again where that does not
help. After a drag, the screen is read until the editor shows the drag's
change. A press of "Controls" that LMMS missed is repeated with the pointer
left in place, and none follows LMMS's end. The screen dump's channels, the
pictures' comparison, and the saved project read only once it is whole."""

import os
import random
import shutil
import struct
import sys
import tempfile
import types
import unittest
from unittest import mock

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from hostutil import Failure  # noqa: E402
import rgbimage  # noqa: E402
import run_lmms_editor as driver  # noqa: E402

EDITOR_SIZE = (60, 40)
BACKGROUND = b"\x10\x20\x30"
# LMMS's windows around the editor's, outermost first: its main window, the
# workspace, the effect's sub-window, its control dialog and the editor's
# container (absolute x, y, width, height).
MAIN = (0, 0, 1600, 1200)
WORKSPACE = (29, 86, 1571, 1114)
SUB_WINDOW = (280, 160, 120, 100)
DIALOG = (290, 180, 100, 70)
CONTAINER = (300, 200, 62, 42)
MIXER = (WORKSPACE[0] + driver.MIXER[0], WORKSPACE[1] + driver.MIXER[1]) + driver.MIXER[2:]
CONTROLS = (MIXER[0] + driver.CONTROLS_BUTTON[0], MIXER[1] + driver.CONTROLS_BUTTON[1])
# The editor's window at its final size (the server's frame around the
# editor's pixels), and those pixels one in from its corner.
EDITOR = (300, 200, 62, 42)


def editor_picture(shift=0):
    """A picture with many colours, another one for each shift."""
    width, height = EDITOR_SIZE
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            pixels += bytes((((x + shift) * 7 + y * 3) % 256, ((x + shift) * y) % 256, (x + 2 * y + shift * 50) % 256))
    return rgbimage.Image(width, height, pixels)


class State:
    """What the display shows at one moment: the editor's window, the
    sub-window around it (which clips it) and the editor's picture."""

    def __init__(self, editor=EDITOR, sub_window=SUB_WINDOW, picture=None, shown=True):
        self.editor, self.sub_window, self.picture = editor, sub_window, picture or editor_picture()
        self.shown = shown

    def moved(self, dx, dy):
        def shift(rect):
            return (rect[0] + dx, rect[1] + dy) + rect[2:]
        return State(shift(self.editor), shift(self.sub_window), self.picture)


def tree_line(depth, wid, name, cls, rect):
    label = '"%s"' % name if name else "(has no name)"
    return '%s0x%x %s: (%s)  %dx%d+0+0  +%d+%d' % ("   " * (depth + 1), wid, label, cls, rect[2], rect[3],
                                                  rect[0], rect[1])


class FakeDisplay:
    """The display as the driver sees it: xwininfo's tree of the state of
    the moment and a screen painted from it. Each look at the tree moves on
    to the next of the given states (the last one stays); a screen may
    change the state first (a resize that arrives while it is read)."""

    def __init__(self, states, on_screen=None, on_click=None, toggles=False):
        self.states = list(states)
        self.looks = 0
        self.now = self.states[0]
        self.on_screen = on_screen
        self.on_click = on_click
        # With toggles, each click closes or opens the effect's window, as
        # LMMS's "Controls" button does (on_click follows it).
        self.toggles = toggles
        self.closed = False
        self.screens = []
        self.xdotool = []
        self.pointer = (0, 0)

    def clicks(self):
        return sum(1 for c in self.xdotool if "click" in c)

    def x(self, *command):
        if command[:2] == ("xdotool", "getmouselocation"):
            return "x:%d y:%d screen:0 window:1\n" % self.pointer
        if command[0] == "xdotool":
            self.xdotool.append(command[1:])
            if command[1] == "mousemove":
                self.pointer = tuple(int(v) for v in command[-2:])
            if "click" in command:
                self.closed = self.toggles and not self.closed
                if self.on_click:
                    self.on_click(self)
            return ""
        if command[0] == "xprop":
            return "WM_NAME(STRING) = \"%s\"\n" % command[2]
        if command[:2] == ("xwininfo", "-id"):
            shown = (self.now.shown and not self.closed) or command[2] != "0x200"
            return "  Map State: %s\n" % ("IsViewable" if shown else "IsUnMapped")
        if command[:3] != ("xwininfo", "-root", "-tree"):
            raise AssertionError("unexpected X tool %s" % (command,))
        self.now = self.states[min(self.looks, len(self.states) - 1)]
        self.looks += 1
        s = self.now
        lines = ["xwininfo: Window id: 0x1 (the root window) (has no name)", "",
                 tree_line(0, 0x100, "editor - LMMS 1.2.2", '"lmms" "lmms"', MAIN),
                 tree_line(1, 0x101, None, '"lmms" "lmms"', WORKSPACE),
                 tree_line(2, 0x110, None, '"lmms" "lmms"', MIXER),
                 tree_line(2, 0x102, None, '"lmms" "lmms"', s.sub_window),
                 tree_line(3, 0x103, None, '"lmms" "lmms"', (s.sub_window[0] + 10, s.sub_window[1] + 20) + DIALOG[2:]),
                 tree_line(4, 0x104, None, '"lmms" "lmms"', s.editor),
                 tree_line(5, 0x200, "Product", '"remotevstplugin.exe" "Wine"', s.editor)]
        return "\n".join(lines) + "\n"

    def screen(self, session, path):
        if self.on_screen:
            self.on_screen(self)
        s = self.now
        width, height = driver.SCREEN
        pixels = bytearray(BACKGROUND * (width * height))
        if not s.shown or self.closed:
            self.screens.append(s)
            return rgbimage.Image(width, height, pixels)
        # The editor's pixels where its ancestors leave them on the screen.
        editor = next(w for w in driver.window_tree(self.view()) if w.id == "0x200")
        left, top, right, bottom = driver.visible_area(editor)
        ox, oy = s.editor[0] + 1, s.editor[1] + 1
        for y in range(max(top, oy), min(bottom, oy + s.picture.height)):
            x0, x1 = max(left, ox), min(right, ox + s.picture.width)
            if x1 > x0:
                row = s.picture.pixels[((y - oy) * s.picture.width + x0 - ox) * 3:
                                       ((y - oy) * s.picture.width + x1 - ox) * 3]
                pixels[(y * width + x0) * 3:(y * width + x1) * 3] = row
        self.screens.append(s)
        return rgbimage.Image(width, height, pixels)

    def view(self):
        """The tree of the present state, without moving on."""
        display = FakeDisplay([self.now])
        return types.SimpleNamespace(x=display.x)


class Running:
    def poll(self):
        return None


class Ended:
    returncode = 1

    def poll(self):
        return 1


class EditorScreenTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="lmms-editor-screen-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        self.args = types.SimpleNamespace(timeout=2.0, shots=None, name="Product")
        # The bound of the waits that end in a failure, and of those that
        # end in one after the effect's window was opened again.
        self.short = types.SimpleNamespace(timeout=0.3, shots=None, name="Product")
        self.reopening = types.SimpleNamespace(timeout=1.0, shots=None, name="Product")
        for name, value in (("POLL", 0.001), ("PRESS_WAIT", 0.05), ("REOPEN_WAIT", 0.5)):
            patch = mock.patch.object(driver, name, value)
            patch.start()
            self.addCleanup(patch.stop)

    def check(self, display, args):
        session = types.SimpleNamespace(x=display.x, scratch=self.scratch)

        def editor_window():
            return next(w for w in driver.window_tree(session) if w.id == "0x200")

        effect_window = driver.EffectWindow(session, args, Running(), editor_window, CONTROLS)
        # It was opened from there.
        display.pointer = CONTROLS
        with mock.patch.object(driver, "save_screen", display.screen):
            editor = next(w for w in driver.window_tree(display.view()) if w.id == "0x200")
            return driver.check_picture(session, args, editor, EDITOR_SIZE, editor_picture(), Running(), effect_window)

    def test_the_screen_shows_the_state_the_checks_read(self):
        whole = State()
        shrunk = State(sub_window=SUB_WINDOW[:2] + (40, 30))
        too_large = State(editor=EDITOR[:2] + (90, 70))
        moved = whole.moved(24, 16)
        hidden = State(shown=False)

        def late_resize(display):
            # LMMS moves its sub-window while the first screen is read.
            if len(display.screens) == 0:
                display.states = [moved]
                display.now = moved

        def hidden_then_shown(display):
            # A second press that LMMS took late hides the window while the
            # first screen is read; the next shows it again.
            if len(display.screens) == 0:
                display.states = [hidden] * 3 + [whole]
                display.looks = 0
                display.now = hidden

        cases = (
            # LMMS fits its sub-window around the editor long after the
            # editor's window has its size.
            ("sub-window fitted late", [shrunk] * 12 + [whole], None, whole),
            # The window passes through its final size and is steady at
            # another before it ends at the final one.
            ("final size passed through", [whole] * 2 + [too_large] * 8 + [whole], None, whole),
            ("changed while the screen is read", [whole], late_resize, moved),
            ("shown late", [hidden] * 12 + [whole], None, whole),
            ("hidden while the screen is read", [whole], hidden_then_shown, whole),
        )
        for name, states, on_screen, final in cases:
            with self.subTest(name):
                display = FakeDisplay(states, on_screen)
                pixels, input_origin, editor = self.check(display, self.args)
                self.assertIs(display.screens[-1], final, "the screen the checks read is of the final state")
                if on_screen is None:
                    self.assertTrue(all(s is final for s in display.screens), "no screen of an earlier state")
                self.assertEqual((editor.x, editor.y, editor.width, editor.height), final.editor)
                self.assertEqual(pixels, (final.editor[0] + 1, final.editor[1] + 1))
                self.assertEqual(input_origin, (final.editor[0] + 1, final.editor[1] + 1))

    def test_a_state_that_never_comes_fails_by_name(self):
        cases = (
            ("never shown whole", State(sub_window=SUB_WINDOW[:2] + (40, 30)), "LMMS's window clips the editor"),
            ("never at its size", State(editor=EDITOR[:2] + (50, 42)),
             "LMMS shows the editor at 50x42, not at the 60x40 it asks for"),
            ("never shown", State(shown=False), "LMMS does not show the editor's window"),
        )
        for name, state, message in cases:
            with self.subTest(name):
                display = FakeDisplay([state], toggles=True)
                with self.assertRaises(Failure) as raised:
                    self.check(display, self.reopening)
                self.assertIn("no editor window shown whole at its final size after", str(raised.exception))
                self.assertIn(message, str(raised.exception))
                self.assertEqual(display.screens, [], "no screen taken of a state the checks refuse")
                self.assertGreaterEqual(display.clicks(), driver.REOPENS, "opened again before failing")

    def test_an_effect_window_left_collapsed_or_blank_is_closed_and_opened_again(self):
        whole = State()
        collapsed = State(sub_window=SUB_WINDOW[:2] + (40, 30))
        blank = State(picture=rgbimage.Image(*EDITOR_SIZE, b"\x80\x80\x80" * (EDITOR_SIZE[0] * EDITOR_SIZE[1])))
        # Collapsed over the "Controls" button: closed with its title bar's
        # close button instead, then opened with "Controls".
        covering = State(sub_window=(CONTROLS[0] - 40, CONTROLS[1] - 20, 100, 30))
        close = ("mousemove", "--sync", str(CONTROLS[0] + 60 + driver.CLOSE_BUTTON[0]),
                 str(CONTROLS[1] - 20 + driver.CLOSE_BUTTON[1]))
        back = ("mousemove", "--sync") + tuple(str(v) for v in CONTROLS)
        click = ("click", "1")
        last = driver.REOPENS + 1
        cases = (
            # name, the state until the effect's window is opened again, how
            # many openings stay in it, the pointer's moves and presses (each
            # re-opening closes, then opens), a failure expected.
            ("collapsed until opened again", collapsed, 1, [click] * 2, None),
            ("blank until opened again", blank, 1, [click] * 2, None),
            ("collapsed over the button", covering, 1, [close, click, back, click], None),
            ("collapsed whatever is done", collapsed, last, [click] * (2 * last - 2), "LMMS's window clips the editor"),
            ("blank whatever is done", blank, last, [click] * (2 * last - 2), "LMMS shows the editor's window blank"),
        )
        for name, stuck, openings, commands, message in cases:
            with self.subTest(name):
                def opened_again(display, openings=openings):
                    # Each second press opens the window again: the one
                    # after the stuck openings shows the editor whole.
                    if not display.closed and display.clicks() >= 2 * openings:
                        display.states, display.looks = [whole], 0

                display = FakeDisplay([stuck], on_click=opened_again, toggles=True)
                if message is None:
                    pixels, input_origin, editor = self.check(display, self.args)
                    self.assertIs(display.screens[-1], whole, "the screen the checks read is of the opened window")
                    self.assertEqual(pixels, (EDITOR[0] + 1, EDITOR[1] + 1))
                else:
                    with self.assertRaises(Failure) as raised:
                        self.check(display, self.reopening)
                    self.assertIn(message, str(raised.exception))
                    self.assertIn("closed and opened again %d times" % driver.REOPENS, str(raised.exception))
                self.assertEqual(display.xdotool, commands)

    def test_lmms_that_keeps_the_window_collapsed_when_opened_again_is_started_again(self):
        collapsed = State(sub_window=SUB_WINDOW[:2] + (40, 30))
        for name, restarted, message in (("whole once started again", State(), None),
                                         ("collapsed whatever is done", collapsed, "LMMS's window clips the editor")):
            with self.subTest(name):
                display = FakeDisplay([collapsed], toggles=True)
                # The effect's window hidden until "Controls" is pressed.
                display.closed = True
                stopped, log_path = [], os.path.join(self.scratch, "lmms.log")

                def start_lmms(display=display, restarted=restarted):
                    with open(log_path, "w") as f:
                        f.write("editor successfully created\n")
                    display.states, display.looks, display.closed = [restarted], 0, True
                    return Running()

                start_lmms(restarted=collapsed)
                first = Running()
                session = types.SimpleNamespace(x=display.x, scratch=self.scratch, stop=stopped.append)
                args = self.args if message is None else self.reopening
                with mock.patch.object(driver, "save_screen", display.screen):
                    if message is None:
                        lmms, pixels, _, _ = driver.open_in_lmms(session, args, EDITOR_SIZE, editor_picture(),
                                                                 first, start_lmms)
                        self.assertIsNot(lmms, first, "the LMMS started again")
                        self.assertEqual(pixels, (EDITOR[0] + 1, EDITOR[1] + 1))
                    else:
                        with self.assertRaises(Failure) as raised:
                            driver.open_in_lmms(session, args, EDITOR_SIZE, editor_picture(), first, start_lmms)
                        self.assertIn(message, str(raised.exception))
                        self.assertIn("after LMMS was started again %d times" % driver.RESTARTS,
                                      str(raised.exception))
                # Not moved again to where it is: xdotool would wait 15 s.
                self.assertEqual([c for c in display.xdotool if c[0] == "mousemove"],
                                 [("mousemove", "--sync") + tuple(str(v) for v in CONTROLS)])
                self.assertEqual(stopped[:1], [first], "the first LMMS ended")
                self.assertEqual(len(stopped), driver.RESTARTS)
                self.assertTrue(os.path.exists(os.path.join(self.scratch, "lmms-1.log")), "its log kept")

    def test_after_a_drag_the_screen_is_read_until_it_shows_the_change(self):
        opened, dragged = editor_picture(), editor_picture(shift=1)
        before, after = State(picture=opened), State(picture=dragged)
        # The drag's change as a small part of the picture: it alone tells
        # the pictures apart, as a moved band point does.
        pixels = bytearray(opened.pixels)
        pixels[:3 * 60 * 2] = dragged.pixels[:3 * 60 * 2]
        small = rgbimage.Image(opened.width, opened.height, pixels)
        cases = (
            ("repainted late", [before] * 6 + [after], dragged, None),
            ("never repainted", [before], dragged, "does not look as in our host"),
            ("the small change never shown", [before], small, "does not show the drag's change"),
            ("the small change shown late", [before] * 6 + [State(picture=small)], small, None),
            ("moved after the drag", [before.moved(5, 0)], dragged, "LMMS moved the editor's window"),
        )
        for name, states, expected, message in cases:
            with self.subTest(name):
                display = FakeDisplay(states)
                session = types.SimpleNamespace(x=display.x, scratch=self.scratch)
                # The window as the first picture found it.
                editor = next(w for w in driver.window_tree(FakeDisplay([before]).view()) if w.id == "0x200")
                area_png = os.path.join(self.scratch, "area.png")
                start = (EDITOR[0] + 1, EDITOR[1] + 1)
                with mock.patch.object(driver, "save_screen", display.screen):
                    if message is None:
                        driver.repainted(session, self.args, editor, start, EDITOR_SIZE, opened, expected, area_png,
                                         Running())
                        self.assertIs(display.screens[-1], states[-1])
                        self.assertGreater(len(display.screens), 1)
                    else:
                        with self.assertRaises(Failure) as raised:
                            driver.repainted(session, self.short, editor, start, EDITOR_SIZE, opened, expected,
                                             area_png, Running())
                        self.assertIn(message, str(raised.exception))


class ControlsPressTest(unittest.TestCase):
    """The press of LMMS's "Controls" button that shows the editor."""

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="lmms-editor-press-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        with open(os.path.join(self.scratch, "lmms.log"), "w") as f:
            f.write("editor successfully created\n")
        self.args = types.SimpleNamespace(timeout=2.0, name="Product")
        for name, value in (("POLL", 0.001), ("PRESS_WAIT", 0.05)):
            patch = mock.patch.object(driver, name, value)
            patch.start()
            self.addCleanup(patch.stop)

    def test_a_missed_press_is_repeated_with_the_pointer_left_in_place(self):
        def shown_on_second_click(display):
            if sum(1 for c in display.xdotool if "click" in c) == 2:
                display.states = [State()]

        display = FakeDisplay([State(shown=False)], on_click=shown_on_second_click)
        session = types.SimpleNamespace(x=display.x, scratch=self.scratch)
        editor, _ = driver.open_editor(session, self.args, Running())
        self.assertEqual(editor.id, "0x200")
        presses = [c for c in display.xdotool if c[0] in ("mousemove", "click")]
        button = (str(MIXER[0] + driver.CONTROLS_BUTTON[0]), str(MIXER[1] + driver.CONTROLS_BUTTON[1]))
        # xdotool waits 15 s for a pointer already in place to move.
        self.assertEqual(presses, [("mousemove", "--sync") + button, ("click", "1"), ("click", "1")])

    def test_lmms_ending_stops_the_presses(self):
        display = FakeDisplay([State(shown=False)])
        session = types.SimpleNamespace(x=display.x, scratch=self.scratch)
        with self.assertRaises(Failure) as raised:
            driver.open_editor(session, self.args, Ended())
        self.assertIn("LMMS ended (exit 1)", str(raised.exception))
        self.assertEqual([c for c in display.xdotool if c[0] == "click"], [("click", "1")],
                         "not pressed again once LMMS ended")


class SavedProjectTest(unittest.TestCase):
    def test_the_project_is_read_once_written_anew_and_whole(self):
        root = tempfile.mkdtemp(prefix="lmms-editor-saved-")
        self.addCleanup(shutil.rmtree, root, True)
        project = os.path.join(root, "editor.mmp")
        with open(project, "w") as f:
            f.write("<lmms-project><song/></lmms-project>")
        os.utime(project, ns=(1, 1))
        stamp = os.stat(project).st_mtime_ns
        self.assertFalse(driver.saved_whole(project, stamp), "not written anew")
        with open(project, "w") as f:
            f.write("<lmms-project><song><fxmixer>")
        os.utime(project, ns=(2, 2))
        self.assertFalse(driver.saved_whole(project, stamp), "still being written")
        with open(project, "w") as f:
            f.write("<lmms-project><song><fxmixer/></song></lmms-project>")
        os.utime(project, ns=(3, 3))
        self.assertTrue(driver.saved_whole(project, stamp))


class PictureComparisonTest(unittest.TestCase):
    def test_equal_pixels_counted_within_the_tolerance_in_every_channel(self):
        rng = random.Random(3)
        width, height = 37, 23
        a = bytes(rng.randrange(256) for _ in range(3 * width * height))
        b = bytearray(a)
        # Differences in each channel on either side of the tolerance (8),
        # and of the extremes.
        for _ in range(150):
            i = rng.randrange(len(b))
            b[i] = min(255, max(0, b[i] + rng.choice((-255, -9, -8, -1, 1, 8, 9, 255))))
        b[0], b[-1] = (a[0] + 128) % 256, (a[-1] + 128) % 256
        first, second = rgbimage.Image(width, height, a), rgbimage.Image(width, height, bytes(b))

        def within(i):
            return all(abs(a[3 * i + c] - b[3 * i + c]) <= 8 for c in range(3))

        pixels = width * height
        beyond = [i for i in range(pixels) if not within(i)]
        self.assertTrue(0 in beyond and pixels - 1 in beyond and len(beyond) < pixels // 4)
        self.assertEqual(rgbimage.differing(first, second, 8), beyond)
        for step in (1, 7):
            with self.subTest(step=step):
                chosen = range(0, pixels, step)
                self.assertAlmostEqual(rgbimage.equal_share(first, second, 8, step=step),
                                       sum(1 for i in chosen if within(i)) / len(chosen))
        at = [5, 17, beyond[3], pixels - 1, beyond[7]]
        self.assertAlmostEqual(rgbimage.equal_share(first, second, 8, at=at), sum(1 for i in at if within(i)) / 5)
        self.assertEqual(rgbimage.equal_share(first, second, 8, at=[]), 1.0)
        self.assertEqual(rgbimage.equal_share(first, first, 0), 1.0)
        self.assertEqual(rgbimage.differing(first, first, 0), [])


def reference_xwd_pixels(data, width, height, step, order, masks, bytes_per_line, start):
    """Pixel by pixel, each channel by its mask."""
    out = bytearray()
    for y in range(height):
        for x in range(width):
            offset = start + y * bytes_per_line + x * step
            value = int.from_bytes(data[offset:offset + step], order)
            for mask in masks:
                shift = (mask & -mask).bit_length() - 1
                out.append((value & mask) >> shift)
    return bytes(out)


class ScreenDumpTest(unittest.TestCase):
    def test_true_colour_dumps_read_channel_by_channel(self):
        rng = random.Random(7)
        width, height = 13, 5
        cases = (
            ("32 bits, little-endian", 32, 0, (0xFF0000, 0xFF00, 0xFF), 0),
            ("32 bits, big-endian", 32, 1, (0xFF0000, 0xFF00, 0xFF), 0),
            ("32 bits, blue high", 32, 0, (0xFF, 0xFF00, 0xFF0000), 0),
            ("24 bits, padded lines", 24, 0, (0xFF0000, 0xFF00, 0xFF), 3),
            ("24 bits, big-endian, padded lines", 24, 1, (0xFF0000, 0xFF00, 0xFF), 1),
        )
        root = tempfile.mkdtemp(prefix="lmms-editor-xwd-")
        self.addCleanup(shutil.rmtree, root, True)
        for name, bits, byte_order, masks, padding in cases:
            with self.subTest(name):
                step = bits // 8
                bytes_per_line = width * step + padding
                colours = 2
                header = struct.pack(">25I", 100, 7, 2, 24, width, height, 0, byte_order, 32, byte_order, 32, bits,
                                     bytes_per_line, 4, masks[0], masks[1], masks[2], 8, 256, colours, width, height,
                                     0, 0, 0)
                colour_map = bytes(rng.randrange(256) for _ in range(12 * colours))
                pixels = bytes(rng.randrange(256) for _ in range(bytes_per_line * height))
                data = header + colour_map + pixels
                path = os.path.join(root, "screen.xwd")
                with open(path, "wb") as f:
                    f.write(data)
                image = rgbimage.read_xwd(path)
                self.assertEqual((image.width, image.height), (width, height))
                order = "little" if byte_order == 0 else "big"
                self.assertEqual(image.pixels, reference_xwd_pixels(data, width, height, step, order, masks,
                                                                    bytes_per_line, 100 + 12 * colours))


if __name__ == "__main__":
    unittest.main()
