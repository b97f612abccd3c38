#!/usr/bin/env bash
# Builds the linux-release preset, runs every benchmark of bench/ briefly on
# one pinned core and prints one table of every ratio beside its goal
# (bench/goals.tsv). Exits non-zero when a goal is missed or its figure is
# missing. Not part of CI.
#   Y_BENCH_CPU       the core to pin to (default: the last one)
#   Y_BENCH_MIN_TIME  --benchmark_min_time in seconds (default 0.05)
#   Y_BENCH_FILTER    only the programs whose name matches this regex
#   Y_BENCH_NO_BUILD  set to skip the build
#   Y_BENCH_JOBS      build jobs (default 4)
# The table goes to standard output, the build and progress to standard error.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build/linux-release
cpu=${Y_BENCH_CPU:-$(($(nproc) - 1))}
min_time=${Y_BENCH_MIN_TIME:-0.05}
filter=${Y_BENCH_FILTER:-.}

programs=()
for source in bench/Y*Bench.cpp; do
    name=$(basename "$source" .cpp)
    [[ $name =~ $filter ]] && programs+=("$name")
done

if [[ -z ${Y_BENCH_NO_BUILD:-} ]]; then
    cmake --preset linux-release >/dev/null
    # Only the programs this configuration defines (a missing library leaves some out).
    known=$(cmake --build --preset linux-release --target help | sed -n 's/^\([A-Za-z0-9_]*\): .*/\1/p')
    targets=()
    for p in "${programs[@]}"; do
        grep -qx "$p" <<<"$known" && targets+=("$p")
    done
    ((${#targets[@]})) && cmake --build --preset linux-release -j "${Y_BENCH_JOBS:-4}" --target "${targets[@]}" >&2
fi

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for p in "${programs[@]}"; do
    if [[ ! -x $build/bench/$p ]]; then
        echo "not built" >"$results/$p.missing"
        continue
    fi
    echo "running $p on core $cpu" >&2
    status=0
    taskset -c "$cpu" "$build/bench/$p" --benchmark_min_time="$min_time" \
        --benchmark_out="$results/$p.json" --benchmark_out_format=json >"$results/$p.log" 2>&1 || status=$?
    if ((status != 0)); then
        echo "exited with $status: $(tail -n 1 "$results/$p.log")" >"$results/$p.missing"
    fi
done

python3 - "$root/bench/goals.tsv" "$results" "${programs[@]}" <<'PY'
import json, os, re, sys

goals_file, results, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
goals = []
for line in open(goals_file):
    if line.startswith("#") or not line.strip():
        continue
    program, pattern, counter, goal, path = line.rstrip("\n").split("\t")
    goals.append((program, re.compile(pattern), counter, float(goal), path))

runs, missing = {}, {}
for p in programs:
    if os.path.exists(f"{results}/{p}.missing"):
        missing[p] = open(f"{results}/{p}.missing").read().strip()
    if os.path.exists(f"{results}/{p}.json"):
        try:
            runs[p] = [b for b in json.load(open(f"{results}/{p}.json"))["benchmarks"]
                       if b.get("run_type", "iteration") == "iteration"]
        except (ValueError, KeyError) as e:
            missing.setdefault(p, f"unreadable output: {e}")

# The signal of a peer benchmark (its label), else the benchmark's arguments.
def signal_of(b):
    name, label = b["name"], b.get("label", "")
    if "/signal:" in name:
        return label.split(" | ")[0] if label else re.search(r"/signal:(\d+)", name).group(1)
    return name.split("/", 1)[1] if "/" in name else "-"

# The block size (from the name when a skipped run set no counter), and the
# channel count where a benchmark sets one.
def frames_of(b):
    named = re.search(r"/frames:(\d+)", b["name"])
    if "frames" not in b and not named:
        return "-"
    frames = f"{b['frames']:g}" if "frames" in b else named.group(1)
    channels = re.search(r"/channels:(\d+)", b["name"])
    return frames + (f" x {channels.group(1)} ch" if channels else "")

def reason_of(b, counter):
    if b.get("error_occurred"):
        return b.get("error_message", "error")
    for part in b.get("label", "").split(" | ")[1:]:
        if counter in part:
            return part
    return "no figure"

rows, failed, covered = [], 0, set()
for program, pattern, counter, goal, path in goals:
    if program not in programs:
        continue
    peer = counter[3:] if counter.startswith("vs") else counter
    matched = [b for b in runs.get(program, []) if pattern.search(b["name"])]
    if not matched:
        why = missing.get(program, "no such benchmark")
        rows.append((path, peer, "-", "-", "-", f"{goal:g}", f"MISSING ({program}: {why})"))
        failed += 1
        continue
    for b in matched:
        covered.add((program, b["name"], counter))
        frames = frames_of(b)
        if counter in b:
            ratio = b[counter]
            met = ratio <= goal
            failed += not met
            rows.append((path, peer, signal_of(b), frames, f"{ratio:.3f}", f"{goal:g}", "met" if met else "MISSED"))
        else:
            failed += 1
            rows.append((path, peer, signal_of(b), frames, "-", f"{goal:g}", f"MISSING ({reason_of(b, counter)})"))

for program in programs:
    for b in runs.get(program, []):
        for key in b:
            if key.startswith("vs") and (program, b["name"], key) not in covered:
                frames = frames_of(b)
                rows.append((f"{program} {b['name'].split('/')[0]}", key[3:], signal_of(b), frames,
                             f"{b[key]:.3f}", "-", "no goal"))
        # A peer without a goal that was missing or failed its check.
        for part in b.get("label", "").split(" | ")[1:]:
            words = part.split(" ")
            if len(words) > 1 and (program, b["name"], words[1].rstrip(":")) not in covered:
                frames = frames_of(b)
                rows.append((f"{program} {b['name'].split('/')[0]}", words[1].rstrip(":")[3:], signal_of(b),
                             frames, "-", "-", f"MISSING ({part})"))

header = ("path", "peer", "signal", "frames", "ratio", "goal", "result")
widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
for r in [header] + rows:
    print("  ".join(str(v).ljust(w) for v, w in zip(r, widths)).rstrip())
for p, why in sorted(missing.items()):
    print(f"{p}: {why}")
print(f"{failed} goal(s) missed or without a figure" if failed else "every goal met")
sys.exit(1 if failed else 0)
PY
