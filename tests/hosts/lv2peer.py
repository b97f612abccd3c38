"""What the peer drivers share: lv2file and lv2info, the check that a peer
is installed (else the test is skipped) and one render to a WAV file."""

import os
import subprocess

import hostutil
from hostutil import Failure, log
import wavfile

LV2FILE = "lv2file"
LV2INFO = "lv2info"
TIMEOUT = 60


def need_peer(uri):
    try:
        code = subprocess.run([LV2INFO, uri], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=TIMEOUT).returncode
    except (OSError, subprocess.TimeoutExpired):
        code = -1
    if code != 0:
        hostutil.skip("the LV2 plug-in %s is not installed" % uri)


def render(command, out_path, scratch, label):
    """Runs command, which writes out_path, and reads what it wrote."""
    code, output = hostutil.run(command, os.environ, TIMEOUT, log_path=os.path.join(scratch, label + ".log"))
    log(output)
    if code != 0:
        raise Failure("%s exited with %d" % (command[0], code))
    if not os.path.exists(out_path):
        raise Failure("%s wrote no output" % command[0])
    return wavfile.read(out_path)
