"""Shared pieces of the real-host drivers: exit codes, bounded child
processes, scratch folders and the comparison of rendered audio."""

import math
import os
import shutil
import signal
import subprocess
import sys
import time

EXIT_PASS = 0
EXIT_FAIL = 1
# CTest's SKIP_RETURN_CODE: used only when a host program is not installed.
EXIT_SKIP = 77


class Failure(Exception):
    pass


def log(*parts):
    print(*parts, flush=True)


def skip(message):
    log("SKIP:", message)
    sys.exit(EXIT_SKIP)


def need_programs(*paths):
    """Skips the test when one of the host's programs is not installed."""
    for path in paths:
        found = shutil.which(path) if os.sep not in path else (path if os.access(path, os.X_OK) else None)
        if found is None:
            skip("%s is not installed" % path)


def need_files(*paths):
    """Skips the test when a file the host installs is missing."""
    for path in paths:
        if not os.path.exists(path):
            skip("%s is not installed" % path)


def fresh_dir(path):
    """Empties and recreates a scratch folder."""
    path = os.path.abspath(path)
    if os.path.isdir(path):
        shutil.rmtree(path)
    os.makedirs(path)
    return path


def make_older(path, seconds=120):
    """Backdates a file or a whole folder, so that caches written now are
    strictly newer (the host compares modification times in whole seconds)."""
    stamp = time.time() - seconds
    targets = [path]
    if os.path.isdir(path):
        for root, dirs, files in os.walk(path):
            targets += [os.path.join(root, n) for n in dirs + files]
    for target in targets:
        os.utime(target, (stamp, stamp), follow_symlinks=False)


_running = []


def _stop_children(signum, frame):
    """A driver that is itself stopped (CTest's time-out) takes the host's
    processes with it; they run in groups of their own."""
    for process in _running:
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except OSError:
            pass
    log("FAIL: stopped by signal %d" % signum)
    os._exit(EXIT_FAIL)


def track(process):
    """A child started elsewhere (in a process group of its own) that a
    stopped driver kills too."""
    _running.append(process)


def untrack(process):
    if process in _running:
        _running.remove(process)


signal.signal(signal.SIGTERM, _stop_children)
signal.signal(signal.SIGINT, _stop_children)


def run(command, env, timeout, cwd=None, log_path=None):
    """Runs a command in its own process group with a time limit and returns
    (exit code, combined output). The whole group is killed on time-out."""
    log("+", " ".join(command))
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                               stdin=subprocess.DEVNULL, start_new_session=True)
    _running.append(process)
    try:
        output, _ = process.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        output, _ = process.communicate()
        _running.remove(process)
        text = output.decode("utf-8", "replace")
        if log_path:
            with open(log_path, "w") as f:
                f.write(text)
        log(text)
        raise Failure("%s timed out after %d s" % (command[0], timeout))
    _running.remove(process)
    text = output.decode("utf-8", "replace")
    if log_path:
        with open(log_path, "w") as f:
            f.write(text)
    log("  exit %d after %.1f s" % (process.returncode, time.monotonic() - started))
    return process.returncode, text


def needs_sanitizer_runtime(library):
    """The sanitizer runtime a library links to, if any: such a library can
    only be loaded by a program that has the runtime first."""
    try:
        output = subprocess.run(["ldd", library], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                timeout=30).stdout.decode("utf-8", "replace")
    except (OSError, subprocess.TimeoutExpired):
        return None
    for runtime in ("libasan", "libtsan", "libmsan"):
        if runtime in output:
            return runtime
    return None


def run_main(main, *errors):
    """Runs a driver's main and exits with its code; a Failure, an OSError or
    one of the given error types ends in EXIT_FAIL with the reason."""
    try:
        sys.exit(main())
    except (Failure, OSError) + tuple(errors) as error:
        log("FAIL:", error)
        sys.exit(EXIT_FAIL)


def rms(values):
    return math.sqrt(sum(v * v for v in values) / len(values)) if values else 0.0


def compare_gain(name, output, source, gain, tolerance, first=0, last=None, other=None, other_gain=0.0):
    """Checks output == gain * source (+ other_gain * other, the other
    channel's input) sample by sample over frames [first, last) of source;
    returns the largest difference. A bypassed plug-in (output == source)
    fails because callers never expect unity gain alone."""
    if len(output) < len(source):
        raise Failure("%s: %d frames rendered, %d expected" % (name, len(output), len(source)))
    last = len(source) if last is None else last
    if last - first < len(source) // 2:
        raise Failure("%s: only frames %d to %d of %d can be compared" % (name, first, last, len(source)))
    other = other[first:last] if other is not None else [0.0] * (last - first)
    output, source = output[first:last], source[first:last]
    worst, where = 0.0, first
    for i, (y, x, o) in enumerate(zip(output, source, other), first):
        d = abs(y - gain * x - other_gain * o)
        if d > worst:
            worst, where = d, i
    want = "%g*in" % gain if other_gain == 0.0 else "%g*in %+g*other" % (gain, other_gain)
    log("  %s: rms in %.6f out %.6f, max |out - %s| = %.3g at frame %d"
        % (name, rms(source), rms(output[:len(source)]), want, worst, where))
    if worst > tolerance:
        raise Failure("%s: output differs from %s by %.3g (tolerance %.3g) at frame %d"
                      % (name, want, worst, tolerance, where))
    return worst


def check_gain_argument(gain):
    if abs(gain - 1.0) < 1e-3:
        raise Failure("an expected gain of 1 cannot tell processing from a bypassed plug-in")
