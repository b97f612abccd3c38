#!/usr/bin/env python3
"""Runs a Linux VST 2.4 or VST 3 plug-in in a headless Ardour 7 session.

1. Ardour's scanner of the format loads the plug-in (copied into the scratch
   folder and backdated, scanned by absolute path with HOME in the scratch
   folder); the scan must succeed and report the expected name, and the
   session's scan log must list it without an error.
2. A session is made, its take overwritten with a known stereo test signal,
   the plug-in inserted with the given parameters, the track exported as
   32-bit float and the session saved.
3. The session is reopened and exported again; then once more with the
   parameter values that the session keeps beside the plug-in's own saved
   state removed, so that the plug-in is restored from that state alone.
Passes when the three exports equal the input times the expected gain
(within the tolerance) and are bit-identical to each other, every
parameter that was set reads back the same after each reopening, and every
other parameter reads right after the insertion what it reads after reopening. With
--expect-peak the signal is a sum of tones instead (the band's centre and two
octaves either side by default), and each tone's measured gain must match the
analytic response of that peak band within --tolerance-db.
Parameters are set by label, or by the host's index as "#INDEX=VALUE" (the
host truncates VST 2.4 labels, so equal-looking labels need the index). Exit code 77
means that a program of the host is not installed.
"""

import argparse
import base64
import glob
import math
import os
import re
import shutil
import struct
import sys
from xml.etree import ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostutil  # noqa: E402
from hostutil import Failure, log  # noqa: E402
import flanger_model  # noqa: E402
import phaser_model  # noqa: E402
import response  # noqa: E402
import wavfile  # noqa: E402

ARDOUR_LIB = "/usr/lib/ardour7"
SCANNERS = {"vst2": ARDOUR_LIB + "/ardour-vst-scanner", "vst3": ARDOUR_LIB + "/ardour-vst3-scanner"}
PLUGIN_TYPES = {"vst2": "LXVST", "vst3": "VST3"}
LUA = "ardour7-lua"
SOX = "sox"
EXPORT_FORMAT_SOURCE = "/usr/share/ardour7/export/BWAV 32float Export.format"
FORMAT_ID = "aaaaaaaa-0000-4000-8000-000000000001"
PRESET_ID = "aaaaaaaa-0000-4000-8000-000000000002"
SESSION = "hosttest"
TRACK = "t1"
TAKE_ATTEMPTS = 3
# Each step takes a few seconds; together the bounds stay below the test's
# own time-out (300 s).
SCAN_TIMEOUT = 30
SESSION_TIMEOUT = 45  # up to six sessions: 30 + 6 x 45 s (a retried take is rare)
RATE = 48000
SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ardour")
# Test signal: a different tone on each side, so that swapped or mixed
# channels show.
SIGNALS = (("L", "sine 220", 0.4), ("R", "sine 331", 0.3))
# The session fades the track in when the export starts (about 3700 frames)
# and fades the region out over its last 64 frames; the gain is compared
# between the two.
SETTLE_FRAMES = 8192
TAIL_FRAMES = 1024
# A generated tone against its expected sine: the drawn table's interpolation
# and 32-bit samples stay well inside this.
TONE_TOLERANCE = 1e-3
# Of a sample against the model. Our own host renders the flanger within
# 2e-7 of it; in Ardour the output stays within about 1.5e-3 (-51 dB of the
# signal), varying with the LFO's period: the song positions Ardour reports
# are followed exactly only to a few samples. A wrong depth, feedback, range
# or free-running LFO differs by 0.05 and more.
MODEL_TOLERANCE = 5e-3
# MIDI notes: one starts every NOTE_FRAMES (a beat at the session's 120 bpm)
# and sounds for NOTE_LENGTH; the region ends NOTE_TAIL after the last start.
# Each is measured from NOTE_SETTLE after its start (the host may hand a note
# over at the start of its block) to its end, the first from SETTLE_FRAMES.
NOTE_FRAMES = 24000
NOTE_LENGTH = 21600
NOTE_TAIL = 12000
NOTE_SETTLE = 2048
# Of a note's measured frequency, relative.
FREQUENCY_TOLERANCE = 0.005
# Between two exports of the same notes, after the one phase offset that the
# oscillator's free-running phase leaves between them: of each note's phase
# (the exports differ by 4e-5 rad; a note handed over one frame earlier or
# later moves the following ones by 2 pi (f1 - f0) / rate, 0.029 rad from 220
# to 440 Hz) and of its amplitude (they differ by 1e-5, the reading of the
# drawn table's interpolation at other phases).
NOTE_PHASE_TOLERANCE = 1e-3
NOTE_AMPLITUDE_TOLERANCE = 1e-4
# Of each ring-modulated component's amplitude: the oscillator's drawn table
# stays well inside this; a carrier 1 Hz off reads far less over a second.
RING_TOLERANCE = 1e-3
# Of the shifted tone, the tone left at its old place, its image and the rest,
# relative to the input tone: the quadrature all-pass pair leaves the image
# well below this; no shift, or the wrong one, leaves a whole tone there.
SHIFT_TOLERANCE = 0.02

PRESET = """<?xml version="1.0" encoding="UTF-8"?>
<ExportPreset id="%s" name="hosttest-f32">
  <ExportFormat id="%s"/>
  <ExportFilename>
    <Folder relative="1" path="export"/>
    <Field name="label" enabled="0"/>
    <Field name="session" enabled="0"/>
    <Field name="snapshot" enabled="0"/>
    <Field name="timespan" enabled="1"/>
    <Field name="revision" enabled="0"/>
    <Field name="time" enabled="0" value="T_None"/>
    <Field name="date" enabled="0" value="D_None"/>
  </ExportFilename>
</ExportPreset>
"""

CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="plugin-path-lxvst" value="%s"/>
    <Option name="plugin-path-vst3" value="%s"/>
  </Config>
</Ardour>
"""


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--format", choices=sorted(SCANNERS), required=True)
    parser.add_argument("--plugin", required=True, help="the .so (VST 2.4) or the .vst3 bundle folder")
    parser.add_argument("--name", required=True, help="the plug-in's name as the host lists it")
    parser.add_argument("--param", action="append", default=[], metavar="LABEL=VALUE",
                        help="a parameter to set, in the host's units (normalized 0..1 for our plug-ins in "
                             "both formats)")
    response.add_arguments(parser, "output / input of the set plug-in")
    parser.add_argument("--tolerance", type=float, default=1e-6)
    parser.add_argument("--seconds", type=float, default=1.0, help="length of the recorded take")
    parser.add_argument("--compare-host", metavar="YHOST",
                        help="our command-line host: the take run through it with the state that the session saved "
                             "must equal the first export")
    parser.add_argument("--scratch", required=True, help="scratch folder (emptied first)")
    return parser.parse_args()


# The host's FPU feature bits (its ARDOUR_FPU_FLAGS variable, when set, is used
# instead of what it detects): flush-to-zero, denormals-are-zero, SSE, SSE2, AVX, FMA, AVX-512F.
FPU_FTZ, FPU_DAZ, FPU_SSE, FPU_SSE2, FPU_AVX, FPU_FMA = 0x1, 0x2, 0x4, 0x8, 0x10, 0x40


def fpu_flags(cpuinfo="/proc/cpuinfo"):
    """The host's FPU flags for this CPU without AVX-512. Ardour 7.3's AVX-512
    buffer mixing, which its export uses on every cycle, writes up to 16
    bytes past the end of a 1024-sample export buffer when that buffer is not
    64-byte aligned (a watchpoint on the bytes after the buffer stops in
    x86_avx512f_mix_buffers_no_gain called from PortExportChannel::read). The
    heap fault follows when the export is torn down; whether the buffer is
    aligned depends on the heap layout, so it comes and goes with the load and
    with the plug-in. The host's own AVX routines are used instead. None when
    the CPU's features cannot be read (the host then detects them itself)."""
    try:
        with open(cpuinfo) as f:
            line = next((l for l in f if l.startswith("flags")), "")
    except OSError:
        return None
    features = set(line.split(":", 1)[-1].split())
    if not features:
        return None
    flags = 0
    if "sse" in features:
        flags |= FPU_SSE | FPU_FTZ
    if "sse2" in features:
        flags |= FPU_SSE2 | FPU_DAZ
    if "avx" in features:
        flags |= FPU_AVX
    if "fma" in features:
        flags |= FPU_FMA
    return flags


def environment(home, empty):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "LXVST_PATH", "VST_PATH", "VST3_PATH", "LD_PRELOAD")}
    env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                "XDG_CACHE_HOME": os.path.join(home, ".cache"), "XDG_DATA_HOME": os.path.join(home, ".local/share"),
                "LV2_PATH": empty, "LADSPA_PATH": empty})
    flags = fpu_flags()
    if flags is not None:
        env["ARDOUR_FPU_FLAGS"] = str(flags)
    return env


def set_up_home(home, vst2_dir, vst3_dir):
    config = os.path.join(home, ".config", "ardour7")
    os.makedirs(os.path.join(config, "export"))
    with open(os.path.join(config, "config"), "w") as f:
        f.write(CONFIG % (vst2_dir, vst3_dir))
    with open(EXPORT_FORMAT_SOURCE) as f:
        format_text = f.read()
    format_text, count = re.subn(r'name="[^"]*" id="[^"]*"', 'name="hosttest-f32" id="%s"' % FORMAT_ID,
                                 format_text, count=1)
    if count != 1:
        raise Failure("unexpected layout of %s" % EXPORT_FORMAT_SOURCE)
    with open(os.path.join(config, "export", "hosttest-f32.format"), "w") as f:
        f.write(format_text)
    with open(os.path.join(config, "export", "hosttest-f32.preset"), "w") as f:
        f.write(PRESET % (PRESET_ID, FORMAT_ID))


def scan(args, plugin, env, scratch):
    """The scanner of the plug-in's format loads and validates it, and fills
    the cache that the session reads."""
    env = dict(env, LD_LIBRARY_PATH=ARDOUR_LIB)
    code, output = hostutil.run([SCANNERS[args.format], "-v", "-f", plugin], env, SCAN_TIMEOUT,
                                log_path=os.path.join(scratch, "scan.log"))
    log(output)
    if code != 0:
        raise Failure("the scanner failed (exit %d)" % code)
    if "Found Plugin" not in output or ('name="%s"' % args.name) not in output:
        raise Failure("the scanner did not report the plug-in %r" % args.name)


def check_scan_log(env, plugin):
    """After the session has read the cache, its scan log must list the
    plug-in with no error bit set (the result is a bit set: 1 new, 2 updated,
    anything above is an error, a time-out, an incompatibility or a block)."""
    path = os.path.join(env["XDG_CONFIG_HOME"], "ardour7", "plugin_metadata", "scan_log")
    if not os.path.exists(path):
        raise Failure("no scan log at %s" % path)
    with open(path, errors="replace") as f:
        text = f.read()
    log("  scan log:", text.strip()[:2000])
    entries = re.findall(r'<PluginScanLogEntry [^>]*path="([^"]*)"[^>]*scan-result="(-?\d+)"', text)
    results = [int(r) for p, r in entries if p == plugin]
    if not results or any(r < 0 or r & ~0x3 for r in results):
        raise Failure("the scan log does not report a successful scan of %s: %s" % (plugin, entries))


def lua(script, env, extra, scratch, label):
    """Runs a script of SCRIPTS; every one but make_session.lua works on the
    saved session and runs after open_session.lua in one chunk."""
    path = os.path.join(SCRIPTS, script)
    if script != "make_session.lua":
        path = os.path.join(scratch, label + ".lua")
        with open(path, "w") as chunk:
            for part in ("open_session.lua", script):
                with open(os.path.join(SCRIPTS, part)) as source:
                    chunk.write(source.read())
    # The session as the script found it: a run that dies after it saved
    # is made again on that, not on what it left.
    session_dir = extra.get("Y_SESSION_DIR")
    kept = None
    if script != "make_session.lua" and session_dir and os.path.isdir(session_dir):
        kept = os.path.join(scratch, label + "-session-before")
        if os.path.isdir(kept):
            shutil.rmtree(kept)
        shutil.copytree(session_dir, kept, symlinks=True)
    code, output = hostutil.run([LUA, path], dict(env, **extra), SESSION_TIMEOUT,
                                log_path=os.path.join(scratch, label + ".log"))
    log(output)
    if code < 0 and script != "make_session.lua":
        # On a loaded machine the host now and then dies by a signal while it
        # opens the saved session or as it quits; such a run is made once
        # more, and said.
        print("FLAKY: %s ended by signal %d; running it once more" % (script, -code))
        if kept:
            shutil.rmtree(session_dir)
            shutil.copytree(kept, session_dir, symlinks=True)
        code, output = hostutil.run([LUA, path], dict(env, **extra), SESSION_TIMEOUT,
                                    log_path=os.path.join(scratch, label + "-again.log"))
        log(output)
    if code != 0 or "Y_RESULT" not in output:
        raise Failure("%s failed (exit %d)" % (script, code))
    return output


def track_regions(session_file):
    """The number of regions on the track's playlist in a saved session."""
    try:
        root = ElementTree.parse(session_file).getroot()
    except (OSError, ElementTree.ParseError) as error:
        raise Failure("cannot read the session %s: %s" % (session_file, error))
    playlists = [p for p in root.iter("Playlist") if p.get("name") == TRACK]
    if len(playlists) != 1:
        raise Failure("the session holds %d playlists named %r, 1 expected" % (len(playlists), TRACK))
    return len(playlists[0].findall("Region"))


def make_session(env, base, seconds, scratch, session_dir, notes=None):
    """Records the take that the test signal replaces (no plug-in is loaded
    yet), or with notes makes the MIDI track's region of them. On a loaded machine the host now and then ends the recording with a
    second capture pass whose region starts at the end of the take's files and
    covers the take with silence, or aborts while recording
    (boost::bad_optional_access); such a session is recorded again."""
    session_file = os.path.join(session_dir, SESSION + ".ardour")
    for attempt in range(1, TAKE_ATTEMPTS + 1):
        if os.path.isdir(session_dir):
            shutil.rmtree(session_dir)
        try:
            extra = dict(base, Y_RECORD_SECONDS=repr(seconds))
            if notes:
                extra.update(Y_MIDI_NOTES=",".join(str(n) for n in notes), Y_NOTE_FRAMES=str(NOTE_FRAMES),
                             Y_NOTE_LENGTH=str(NOTE_LENGTH))
            lua("make_session.lua", env, extra, scratch, "make_session")
        except Failure as error:
            log("  attempt %d: %s; recording again" % (attempt, error))
            continue
        regions = track_regions(session_file)
        if regions == 1:
            return
        log("  attempt %d: the take left %d regions on the track, 1 expected; recording again" % (attempt, regions))
    raise Failure("no single-region take after %d attempts" % TAKE_ATTEMPTS)


def write_signal(session_dir, tones):
    """Overwrites the take with the test signal: the two sine tones of
    SIGNALS, or (tones given) the same sum of tones on both sides with other
    phases on the right. Returns (frames, [left, right] as written)."""
    takes = sorted(glob.glob(os.path.join(session_dir, "interchange", "*", "audiofiles", "*.wav")))
    sides = {}
    for path in takes:
        m = re.search(r"%([LR])\.wav$", path)
        if m:
            sides[m.group(1)] = path
    if set(sides) != {"L", "R"}:
        raise Failure("the recorded take is not a stereo pair: %s" % takes)
    frames = wavfile.read(sides["L"]).frames
    if frames < RATE // 4 or wavfile.read(sides["R"]).frames != frames:
        raise Failure("the recorded take is too short or uneven (%d frames)" % frames)
    if tones:
        sources = []
        for side, phase in (("L", 0.0), ("R", 1.0)):
            wavfile.write(sides[side], RATE, [response.tones(tones, RATE, frames, phase)])
            written = wavfile.read(sides[side])
            if written.frames != frames:
                raise Failure("wrote %d frames instead of %d" % (written.frames, frames))
            sources.append(written.channel(0))
        return frames, sources
    sources = []
    for side, tone, amplitude in SIGNALS:
        code, output = hostutil.run([SOX, "-n", "-r", str(RATE), "-b", "32", "-e", "floating-point", "-c", "1",
                                     sides[side], "synth", "%ds" % frames, *tone.split(), "vol", str(amplitude)],
                                    os.environ, 60)
        if code != 0:
            raise Failure("sox failed: %s" % output)
        written = wavfile.read(sides[side])
        if written.frames != frames:
            raise Failure("sox wrote %d frames instead of %d" % (written.frames, frames))
        sources.append(written.channel(0))
    return frames, sources


def keep_only_plugin_state(session_file, name):
    """Removes the parameter values that the session keeps beside the
    plug-in's own saved state (its controls, and the VST 3 ports), so that
    reopening restores the plug-in from that state alone. The state itself
    must be there."""
    with open(session_file, encoding="utf-8") as f:
        text = f.read()
    pattern = re.compile(r'(<Processor [^>]*name="%s"[^>]*type="(?:lxvst|vst3)"[^>]*>)(.*?)(</Processor>)'
                         % re.escape(name), re.S)
    matches = list(pattern.finditer(text))
    if len(matches) != 1:
        raise Failure("the saved session holds %d processors for %r, 1 expected" % (len(matches), name))
    body = matches[0].group(2)
    if not re.search(r"<chunk[^>]*>[A-Za-z0-9+/=\s]+</chunk>", body):
        raise Failure("the saved session holds no state of %r" % name)
    body, controls = re.subn(r'\s*<Controllable [^>]*\bparameter="\d+"[^>]*/>', "", body)
    body, ports = re.subn(r'\s*<Port [^>]*/>', "", body)
    log("  saved state kept; %d control and %d port values removed" % (controls, ports))
    m = matches[0]
    # The session as saved stays beside it for the log.
    shutil.copy2(session_file, session_file + ".as-saved")
    with open(session_file, "w", encoding="utf-8") as f:
        f.write(text[:m.start(2)] + body + text[m.end(2):])


def loaded(output, name):
    return re.search(r"^Y_PLUGIN\s+%s\s*$" % re.escape(name), output, re.M) is not None


def parameters(output, tag="Y_PARAM"):
    """The plug-in's parameters as the Lua scripts print them: label ->
    value, and "#index" -> value."""
    found = {}
    for m in re.finditer(r"^%s\s+(\d+)\s+(.+?)\s+(\S+)\s*$" % tag, output, re.M):
        try:
            value = float(m.group(3))
        except ValueError:
            value = None
        found[m.group(2)] = value
        found["#" + m.group(1)] = value
    return found


def check_restored(settings, before, after):
    """Every parameter that was set reads back the same after reopening."""
    for setting in settings:
        label, value = setting.split("=", 1)
        if after.get(label) is None or abs(after[label] - float(value)) > 1e-6:
            raise Failure("parameter %r is %s after reopening, %s was set (read %s before saving)"
                          % (label, after.get(label), value, before.get(label)))


def check_initial(settings, output, after):
    """Right after the insertion the host must show the plug-in's own values:
    every parameter the test leaves alone reads the same after reopening."""
    initial = parameters(output, "Y_INITIAL")
    if not initial:
        raise Failure("the insertion printed no initial parameter values")
    labels = {}
    for m in re.finditer(r"^Y_INITIAL\s+(\d+)\s+(.+?)\s+\S+\s*$", output, re.M):
        labels.setdefault(m.group(2), []).append("#" + m.group(1))
    touched = set()
    for setting in settings:
        key = setting.split("=", 1)[0]
        touched.update(labels.get(key, [key]))
    for key in sorted(k for k in initial if k.startswith("#") and k not in touched):
        if initial[key] is None or after.get(key) is None or abs(after[key] - initial[key]) > 1e-6:
            raise Failure("parameter %s read %s right after the insertion but %s after reopening"
                          % (key, initial[key], after.get(key)))


def check_ring_modulation(path, wav, sources, expect):
    """Each channel's tone f of amplitude A times 1 - d + d sin(2 pi h t + p)
    is A (1 - d) at f and A d / 2 at h - f and at h + f, whatever the
    oscillator's phase p, and nothing else (the output's rms beyond those
    three); read over one second (whole periods of every tone)."""
    try:
        carrier, depth = (float(v) for v in expect.split(":"))
    except ValueError:
        raise Failure("bad --expect-ringmod %r (want HZ:DEPTH)" % expect)
    count = RATE
    if SETTLE_FRAMES + count > len(sources[0]) - TAIL_FRAMES:
        raise Failure("the take is too short to measure %d frames" % count)
    for c, (source, (_, tone, _)) in enumerate(zip(sources, SIGNALS)):
        f = float(tone.split()[1])
        level = response.amplitude(source, f, RATE, SETTLE_FRAMES, count)
        output = wav.channel(c)
        power = hostutil.rms(output[SETTLE_FRAMES:SETTLE_FRAMES + count]) ** 2
        for frequency, want in ((f, level * (1 - depth)), (carrier - f, level * depth / 2),
                                (carrier + f, level * depth / 2)):
            got = response.amplitude(output, frequency, RATE, SETTLE_FRAMES, count)
            power -= got * got / 2
            log("  %s channel %d: %.6f at %g Hz (want %.6f)" % (os.path.basename(path), c, got, frequency, want))
            if abs(got - want) > RING_TOLERANCE:
                raise Failure("%s channel %d: amplitude %.6f at %g Hz, want %.6f (tolerance %g)"
                              % (os.path.basename(path), c, got, frequency, want, RING_TOLERANCE))
        residual = math.sqrt(max(power, 0.0))
        log("  %s channel %d: rms %.3g beside the three tones" % (os.path.basename(path), c, residual))
        if residual > RING_TOLERANCE:
            raise Failure("%s channel %d: rms %.3g beside the three tones (tolerance %g)"
                          % (os.path.basename(path), c, residual, RING_TOLERANCE))


def check_shift(path, wav, sources, expect):
    """Each channel's tone f of amplitude A comes out as one tone of
    amplitude A at f + h: read over one second, within SHIFT_TOLERANCE x A
    at f + h, below it at f and at the image |f - h|, and the output's rms
    beyond the shifted tone below it too."""
    try:
        shift = float(expect)
    except ValueError:
        raise Failure("bad --expect-shift %r (want HZ)" % expect)
    count = RATE
    if SETTLE_FRAMES + count > len(sources[0]) - TAIL_FRAMES:
        raise Failure("the take is too short to measure %d frames" % count)
    name = os.path.basename(path)
    for c, (source, (_, tone, _)) in enumerate(zip(sources, SIGNALS)):
        f = float(tone.split()[1])
        level = response.amplitude(source, f, RATE, SETTLE_FRAMES, count)
        output = wav.channel(c)
        readings = [(frequency, response.amplitude(output, frequency, RATE, SETTLE_FRAMES, count), want)
                    for frequency, want in ((f + shift, level), (f, 0.0), (abs(f - shift), 0.0))]
        beside = hostutil.rms(output[SETTLE_FRAMES:SETTLE_FRAMES + count]) ** 2 - readings[0][1] ** 2 / 2
        readings.append(("the rest", math.sqrt(max(beside, 0.0)), 0.0))
        for frequency, got, want in readings:
            where = frequency if isinstance(frequency, str) else "%g Hz" % frequency
            log("  %s channel %d: %.6f at %s (want %.6f)" % (name, c, got, where, want))
            if abs(got - want) > SHIFT_TOLERANCE * level:
                raise Failure("%s channel %d: %.6f at %s, want %.6f (tolerance %g of the input's %.6f)"
                              % (name, c, got, where, want, SHIFT_TOLERANCE, level))


def saved_state(session_file, name):
    """The plug-in's state as the session saved it (the bytes of its chunk)."""
    with open(session_file, encoding="utf-8") as f:
        text = f.read()
    m = re.search(r'<Processor [^>]*name="%s"[^>]*type="(?:lxvst|vst3)"[^>]*>.*?<chunk[^>]*>([A-Za-z0-9+/=\s]+)</chunk>'
                  % re.escape(name), text, re.S)
    if not m:
        raise Failure("the saved session holds no state of %r" % name)
    return base64.b64decode(m.group(1))


def vst3_preset_parts(chunk):
    """The component and controller states in the host's VST 3 chunk: a
    preset file ("VST3", version, the class id as 32 characters, the offset
    of its chunk list) whose list names each part by an id, offset and size."""
    if len(chunk) < 48 or chunk[:4] != b"VST3":
        raise Failure("the session's VST 3 state is not a preset container")
    (list_offset,) = struct.unpack_from("<q", chunk, 40)
    if list_offset < 48 or list_offset + 8 > len(chunk) or chunk[list_offset:list_offset + 4] != b"List":
        raise Failure("the session's VST 3 state has no chunk list")
    (count,) = struct.unpack_from("<i", chunk, list_offset + 4)
    parts = {}
    for i in range(count):
        entry = list_offset + 8 + 20 * i
        if entry + 20 > len(chunk):
            raise Failure("the session's VST 3 chunk list is truncated")
        key = chunk[entry:entry + 4]
        offset, size = struct.unpack_from("<qq", chunk, entry + 4)
        if offset < 0 or size < 0 or offset + size > len(chunk):
            raise Failure("the session's VST 3 part %r lies outside the chunk" % key)
        parts[key] = chunk[offset:offset + size]
    if b"Comp" not in parts:
        raise Failure("the session's VST 3 state holds no component state")
    return parts[b"Comp"], parts.get(b"Cont", b"")


def host_state_file(args, session_file, path):
    """Writes the session's saved state of the plug-in as our host's state
    file: "YHC2", size, chunk (VST 2.4); "YHS3", size, component state, size,
    controller state (VST 3)."""
    chunk = saved_state(session_file, args.name)
    if args.format == "vst2":
        data = b"YHC2" + struct.pack("<I", len(chunk)) + chunk
    else:
        component, controller = vst3_preset_parts(chunk)
        data = b"YHS3" + struct.pack("<I", len(component)) + component + struct.pack("<I", len(controller)) + controller
    with open(path, "wb") as f:
        f.write(data)


def compare_with_host(args, plugin, session_file, sources, first, scratch):
    """Our host loads the state that the session saved and renders the take;
    the result must equal the session's first export bit for bit between
    SETTLE_FRAMES and TAIL_FRAMES before the end. (The session fades the
    plug-in's input in over the region's first 64 frames and the track's
    output over its first 4096 when the export starts, and the region out
    over its last 64; our host renders without fades. Once the fades have
    left the filters' memory the two agree exactly.)"""
    take, out = os.path.join(scratch, "take.wav"), os.path.join(scratch, "yhost.wav")
    state = os.path.join(scratch, "session.state")
    wavfile.write(take, RATE, sources)
    host_state_file(args, session_file, state)
    command = [args.compare_host, plugin, "--format", args.format, "--load-state", state, "--in", take, "--out", out]
    code, output = hostutil.run(command, os.environ, SCAN_TIMEOUT, log_path=os.path.join(scratch, "yhost.log"))
    if code != 0:
        raise Failure("our host failed (exit %d): %s" % (code, output.strip()[-2000:]))
    ours = wavfile.read(out)
    if ours.channels != first.channels or ours.frames != first.frames:
        raise Failure("our host rendered %d frames of %d channels, the session %d of %d"
                      % (ours.frames, ours.channels, first.frames, first.channels))
    last = first.frames - TAIL_FRAMES
    for c in range(first.channels):
        theirs, mine = first.channel(c)[SETTLE_FRAMES:last], ours.channel(c)[SETTLE_FRAMES:last]
        if theirs != mine:
            worst, where = max((abs(a - b), i) for i, (a, b) in enumerate(zip(theirs, mine)))
            raise Failure("channel %d: our host's render with the session's state differs from the session's by "
                          "%.3g at frame %d" % (c, worst, SETTLE_FRAMES + where))
    log("  our host's render of the take with the session's state equals the session's bit for bit (frames %d to %d)"
        % (SETTLE_FRAMES, last))


def check_notes(path, wav, notes, level):
    """While each note sounds, every channel is a sine of the note's pitch
    and the level: its frequency measured within FREQUENCY_TOLERANCE, and the
    sine read at that pitch as compare_tone reads it. Returns the (amplitude,
    phase) of each note on each channel."""
    readings = []
    for c in range(2):
        output, channel = wav.channel(c), []
        for k, note in enumerate(notes):
            first = k * NOTE_FRAMES + (SETTLE_FRAMES if k == 0 else NOTE_SETTLE)
            last = k * NOTE_FRAMES + NOTE_LENGTH
            name = "%s channel %d note %d" % (os.path.basename(path), c, note)
            want = response.note_frequency(note)
            got = response.measure_frequency(output, RATE, first, last)
            log("  %s: measured %s Hz (want %.4f)" % (name, "none" if got is None else "%.4f" % got, want))
            if got is None or abs(got - want) > FREQUENCY_TOLERANCE * want:
                raise Failure("%s: measured %s Hz, want %.4f Hz within %g%%"
                              % (name, got, want, 100 * FREQUENCY_TOLERANCE))
            channel.append(response.compare_tone(name, output, want, level, RATE, first, last, TONE_TOLERANCE))
        readings.append(channel)
    return readings


def same_notes(readings, first):
    """True when an export's notes are the first export's with one phase
    offset for all of them (the free-running oscillator's phase when the
    export began) and the same amplitudes."""
    offset = readings[0][0][1] - first[0][0][1]
    worst_phase = worst_amplitude = 0.0
    for channel, first_channel in zip(readings, first):
        for (amplitude, phase), (first_amplitude, first_phase) in zip(channel, first_channel):
            d = math.remainder(phase - first_phase - offset, 2.0 * math.pi)
            worst_phase = max(worst_phase, abs(d))
            worst_amplitude = max(worst_amplitude, abs(amplitude - first_amplitude))
    log("  phase offset %.6f rad from the first export; beside it the notes differ by %.3g rad and %.3g in amplitude"
        % (math.remainder(offset, 2.0 * math.pi), worst_phase, worst_amplitude))
    return worst_phase <= NOTE_PHASE_TOLERANCE and worst_amplitude <= NOTE_AMPLITUDE_TOLERANCE


def check_export(path, sources, args, peak, tones):
    if not os.path.exists(path):
        raise Failure("no export at %s" % path)
    wav = wavfile.read(path)
    if wav.channels != 2 or wav.rate != RATE:
        raise Failure("%s: %d channels at %d Hz" % (path, wav.channels, wav.rate))
    if peak:
        # One second: every default tone completes whole periods in it.
        count = RATE
        if SETTLE_FRAMES + count > len(sources[0]) - TAIL_FRAMES:
            raise Failure("the take is too short to measure %d frames" % count)
        for c, source in enumerate(sources):
            name = "%s channel %d" % (os.path.basename(path), c)
            try:
                measured = response.gains_db(wav.channel(c), source, tones, RATE, SETTLE_FRAMES, count)
                for line in response.compare_peak(name, measured, peak, RATE, args.tolerance_db):
                    log(line)
            except response.ResponseError as error:
                raise Failure(str(error))
        return wav
    if args.expect_tone is not None:
        frequency, level = response.parse_tone(args.expect_tone)
        for c, source in enumerate(sources):
            response.compare_tone("%s channel %d" % (os.path.basename(path), c), wav.channel(c), frequency, level,
                                  RATE, SETTLE_FRAMES, len(source) - TAIL_FRAMES, TONE_TOLERANCE)
        return wav
    if args.expect_notes is not None:
        wav.notes = check_notes(path, wav, *response.parse_notes(args.expect_notes))
        return wav
    if args.expect_flanger is not None:
        depth, feedback, range_s = flanger_model.parse(args.expect_flanger)
        for c, source in enumerate(sources):
            expected = flanger_model.render(source, RATE, depth, feedback, range_s)
            response.compare_model("%s channel %d" % (os.path.basename(path), c), wav.channel(c), expected,
                                   SETTLE_FRAMES, len(source) - TAIL_FRAMES, MODEL_TOLERANCE)
        return wav
    if args.expect_vibrato is not None:
        # Ardour compensates the reported latency: the export is the output
        # that many frames early, and the song position the plug-in sees is
        # that of the output.
        depth = float(args.expect_vibrato)
        lag = flanger_model.vibrato_latency(RATE, depth)
        for c, source in enumerate(sources):
            expected = flanger_model.render_vibrato(source + [0.0] * lag, RATE, depth, lag=lag)[lag:]
            response.compare_model("%s channel %d" % (os.path.basename(path), c), wav.channel(c), expected,
                                   SETTLE_FRAMES, len(source) - TAIL_FRAMES, MODEL_TOLERANCE)
        return wav
    if args.expect_phaser is not None:
        # Only the input's fade-in before the plug-in differs from the
        # model's input; it has left the filters' memory long before
        # SETTLE_FRAMES.
        settings = phaser_model.parse(args.expect_phaser)
        for c, source in enumerate(sources):
            expected = phaser_model.render(source, RATE, *settings)
            response.compare_model("%s channel %d" % (os.path.basename(path), c), wav.channel(c), expected,
                                   SETTLE_FRAMES, len(source) - TAIL_FRAMES, args.tolerance)
        return wav
    if args.expect_ringmod is not None:
        check_ring_modulation(path, wav, sources, args.expect_ringmod)
        return wav
    if args.expect_shift is not None:
        check_shift(path, wav, sources, args.expect_shift)
        return wav
    tolerance = args.tolerance
    for c, source in enumerate(sources):
        gain, other_gain = response.mix(args)[c]
        hostutil.compare_gain("%s channel %d" % (os.path.basename(path), c), wav.channel(c), source, gain, tolerance,
                              SETTLE_FRAMES, len(source) - TAIL_FRAMES, sources[1 - c], other_gain)
    return wav


def main():
    args = parse_args()
    hostutil.need_programs(LUA, SOX, SCANNERS["vst2"], SCANNERS["vst3"])
    hostutil.need_files(EXPORT_FORMAT_SOURCE)
    peak, tones = response.expectation(args)
    if args.expect_delay is not None:
        raise Failure("--expect-delay is a check of the LMMS driver")
    notes = response.parse_notes(args.expect_notes)[0] if args.expect_notes is not None else None
    source_plugin = os.path.abspath(args.plugin)
    if not os.path.exists(source_plugin):
        raise Failure("no plug-in at %s" % source_plugin)

    scratch = hostutil.fresh_dir(args.scratch)
    home, empty = os.path.join(scratch, "home"), os.path.join(scratch, "empty")
    vst2_dir, vst3_dir = os.path.join(scratch, "vst2"), os.path.join(scratch, "vst3")
    for d in (home, empty, vst2_dir, vst3_dir):
        os.makedirs(d)
    plugin = os.path.join(vst2_dir if args.format == "vst2" else vst3_dir, os.path.basename(source_plugin))
    if os.path.isdir(source_plugin):
        shutil.copytree(source_plugin, plugin, symlinks=True)
    else:
        shutil.copy2(source_plugin, plugin)
    hostutil.make_older(plugin)
    binaries = [plugin] if os.path.isfile(plugin) else glob.glob(os.path.join(plugin, "Contents", "*", "*.so"))
    if not binaries:
        raise Failure("the bundle %s holds no Linux binary" % source_plugin)
    for binary in binaries:
        runtime = hostutil.needs_sanitizer_runtime(binary)
        if runtime:
            raise Failure("%s links %s, which a host without it cannot load; run this test on a build "
                          "without sanitizers" % (binary, runtime))

    set_up_home(home, vst2_dir, vst3_dir)
    env = environment(home, empty)
    scan(args, plugin, env, scratch)

    session_dir = os.path.join(scratch, "session")
    base = {"Y_SESSION_DIR": session_dir, "Y_SESSION_NAME": SESSION}
    if notes:
        frames = len(notes) * NOTE_FRAMES + NOTE_TAIL
        make_session(env, base, frames / RATE, scratch, session_dir, notes)
        sources = [[0.0] * frames] * 2
    else:
        make_session(env, base, args.seconds, scratch, session_dir)
        frames, sources = write_signal(session_dir, tones)

    export = dict(base, Y_EXPORT_FRAMES=str(frames), Y_EXPORT_PRESET=PRESET_ID)
    first = lua("add_plugin.lua", env,
                dict(export, Y_PLUGIN_TYPE=PLUGIN_TYPES[args.format], Y_PLUGIN_NAME=args.name,
                     Y_PARAMS=",".join(args.param), Y_EXPORT_NAME="first"), scratch, "add_plugin")
    if not loaded(first, args.name):
        raise Failure("the session did not load %r" % args.name)
    check_scan_log(env, plugin)
    second = lua("reexport.lua", env, dict(export, Y_EXPORT_NAME="second"), scratch, "reexport")
    if not loaded(second, args.name):
        raise Failure("the reopened session did not restore %r" % args.name)
    check_restored(args.param, parameters(first), parameters(second))
    check_initial(args.param, first, parameters(second))
    keep_only_plugin_state(os.path.join(session_dir, SESSION + ".ardour"), args.name)
    third = lua("reexport.lua", env, dict(export, Y_EXPORT_NAME="third"), scratch, "reexport-state")
    if not loaded(third, args.name):
        raise Failure("the session reopened from the plug-in's state alone did not restore %r" % args.name)
    check_restored(args.param, parameters(first), parameters(third))

    exports = [check_export(os.path.join(session_dir, n + ".wav"), sources, args, peak, tones)
               for n in ("first", "second", "third")]
    # An LFO locked to the host gets no song position in the first block
    # after the transport moves (the plug-in object reports it as stopped),
    # so it starts that block from its own phase. With the flanger (and the
    # vibrato) the
    # exports agree once that block has left the delay line, except where the
    # trace it left in the filters' double-precision history still flips the
    # rounding of a sample (one float step, 4e-9 at this level).
    if args.expect_flanger is not None or args.expect_vibrato is not None:
        same = [max(abs(a - b) for c in range(2)
                    for a, b in zip(e.channel(c)[SETTLE_FRAMES:], exports[0].channel(c)[SETTLE_FRAMES:])) <= 1e-7
                for e in exports]
    elif args.expect_notes is not None:
        # The oscillator's phase runs freely while the host runs it before the
        # export, and notes change only its pitch: an export of the reopened
        # session is the first with one phase offset for every note.
        same = [e.data == exports[0].data or same_notes(e.notes, exports[0].notes) for e in exports]
        log("  the two exports of the reopened session are %sbit-identical"
            % ("" if exports[1].data == exports[2].data else "not "))
    elif args.expect_tone is not None or args.expect_ringmod is not None or args.expect_shift is not None:
        # A free-running oscillator: its phase at the export's start depends
        # on how long the host ran it before, so every export is held to the
        # tone (the restored state's pitch and level) instead of to the first.
        same = [True for e in exports]
    else:
        same = [e.data == exports[0].data for e in exports]
    alike = "the first's up to one phase offset" if args.expect_notes is not None else "bit-identical to the first"
    if not same[1]:
        raise Failure("the export after reopening the session is not %s" % alike)
    if not same[2]:
        raise Failure("the export after reopening from the plug-in's state alone is not %s" % alike)
    if args.compare_host:
        compare_with_host(args, plugin, os.path.join(session_dir, SESSION + ".ardour"), sources, exports[0], scratch)
    log("PASS: %s %s rendered %s, state round trip %s (%d frames)"
        % (args.format, args.name, ("as the peak band %s" % args.expect_peak) if peak
           else ("as the flanger %s" % args.expect_flanger) if args.expect_flanger is not None
           else ("as the vibrato at depth %s" % args.expect_vibrato) if args.expect_vibrato is not None
           else ("as the phaser %s" % args.expect_phaser) if args.expect_phaser is not None
           else ("as the ring modulator %s" % args.expect_ringmod) if args.expect_ringmod is not None
           else ("as a shift of %s Hz" % args.expect_shift) if args.expect_shift is not None
           else ("as the tone %s" % args.expect_tone) if args.expect_tone is not None
           else ("as the MIDI notes %s" % args.expect_notes) if args.expect_notes is not None
           else ("with gains %s of each output's own and the other channel" % response.mix(args)),
           "restoring the tone" if args.expect_tone is not None
           else "the notes' phases and levels restored" if args.expect_notes is not None
           else "restoring the modulation" if args.expect_ringmod is not None or args.expect_shift is not None
           else "bit-identical", frames))
    return hostutil.EXIT_PASS


if __name__ == "__main__":
    hostutil.run_main(main, wavfile.WavError)
