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


def add_pair_arguments(parser):
    """The options render_pair and the drivers' own renders read: the peer
    with its controls, our host and plug-in with its parameters."""
    parser.add_argument("--uri", required=True, help="the peer's LV2 URI")
    parser.add_argument("--peer-param", action="append", default=[], metavar="SYMBOL:VALUE",
                        help="a control of the peer, in its own units")
    parser.add_argument("--host", required=True, help="our command-line host")
    parser.add_argument("--plugin", required=True, help="our plug-in library")
    parser.add_argument("--param", action="append", default=[], metavar="NAME|INDEX=VALUE",
                        help="a parameter of our plug-in (normalized)")


def render(command, out_path, scratch, label):
    """Runs command, which writes out_path, and reads what it wrote."""
    code, output = hostutil.run(command, os.environ, TIMEOUT, log_path=os.path.join(scratch, label + ".log"))
    log(output)
    if code != 0:
        raise Failure("%s exited with %d" % (command[0], code))
    if not os.path.exists(out_path):
        raise Failure("%s wrote no output" % command[0])
    return wavfile.read(out_path)


def render_ours(args, source_path, scratch):
    """Our plug-in (args.plugin with args.param, through args.host) on
    source_path, as read back."""
    out_path = os.path.join(scratch, "ours.wav")
    command = [os.path.abspath(args.host), os.path.abspath(args.plugin), "--in", source_path, "--out", out_path]
    for setting in args.param:
        command += ["--param", setting]
    return render(command, out_path, scratch, "ours")


def render_pair(args, source_path, scratch):
    """The peer (args.uri with args.peer_param, through lv2file) and our
    plug-in (render_ours) on the same file: (peer, ours) as read back."""
    peer_path = os.path.join(scratch, "peer.wav")
    command = [LV2FILE, "-i", source_path, "-o", peer_path]
    for setting in args.peer_param:
        command += ["-p", setting]
    peer = render(command + [args.uri], peer_path, scratch, "peer")
    return peer, render_ours(args, source_path, scratch)
