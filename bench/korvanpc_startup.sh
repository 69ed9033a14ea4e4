#!/usr/bin/env bash
# korvanpc's start-up and small commands on a full data file (9,998 characters), each beside the
# plain program it is compared with, measured in the same run: --version beside /bin/echo, list
# beside cat of the data file, export --format json beside cat of the JSON, and an export to PDF
# (100 characters as cards, beside cat of their JSON). Time is the median wall clock of the runs,
# memory the largest peak resident size of three runs (GNU time); the shared libraries and
# relocations are what the dynamic loader reports for one run (LD_DEBUG), the PDF module and
# its libraries included when it is opened.
#
#   bench/korvanpc_startup.sh [KORVANPC] [RUNS]
#
# KORVANPC defaults to build/run/korvanpc, RUNS to 31. The files go to a fresh folder under
# $TMPDIR (or /tmp), removed at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
korvanpc="$(realpath "${1:-$root/build/run/korvanpc}")"
runs="${2:-31}"
[[ -x "$korvanpc" ]] || { echo "no korvanpc at $korvanpc" >&2; exit 2; }
work="$(mktemp -d "${TMPDIR:-/tmp}/korvanpc-startup-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "korvanpc: $korvanpc"
echo "making a data file of 9998 characters, one of 100 and their JSON exports..."
"$korvanpc" generate --count 9998 --seed 2 --save Kornpc02.dat --quiet >/dev/null 2>&1
"$korvanpc" export Kornpc02.dat --format json --output all.json
mkdir small
"$korvanpc" generate --count 100 --seed 3 --save small/Kornpc02.dat --quiet >/dev/null 2>&1
"$korvanpc" export small/Kornpc02.dat --format json --output small.json
echo

# Each row: a name, the goal as factors of the reference's time and a peak in MB, the command,
# then "--" and the reference command. Every command's output goes to out.bin (replaced).
KORVANPC="$korvanpc" python3 - "$runs" <<'EOF'
import os, re, statistics, subprocess, sys, time

runs = int(sys.argv[1])
korvanpc = os.environ["KORVANPC"]


def once(argv):
    with open("out.bin", "wb") as out:
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=[
            (os.POSIX_SPAWN_DUP2, out.fileno(), 1)])
        _, status, _ = os.wait4(pid, 0)
        elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{' '.join(argv)}: status {os.waitstatus_to_exitcode(status)}")
    return elapsed


# The peak resident size through GNU time: a child spawned from here would count this
# interpreter's pages, which it shares until it starts the program.
def peak(argv):
    run = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, check=True)
    return int(run.stderr.split()[-1])


def measure(argv):
    times = [once(argv) for _ in range(runs)]
    most = max(peak(argv) for _ in range(3))
    return statistics.median(times) * 1000, most / 1024  # ms, MB


def loader(argv):
    env = dict(os.environ, LD_DEBUG="files,statistics")
    run = subprocess.run(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         text=True)
    libraries = len(re.findall(r"generating link map", run.stderr))
    relocations = re.findall(r"final number of relocations: (\d+)", run.stderr)
    return libraries, int(relocations[-1]) if relocations else 0


rows = [
    ("--version", 4, 3, [korvanpc, "--version"], ["/bin/echo", "korvanpc"]),
    ("list", 3, 6, [korvanpc, "list", "Kornpc02.dat"], ["/bin/cat", "Kornpc02.dat"]),
    ("export --format json", 5, 6, [korvanpc, "export", "Kornpc02.dat", "--format", "json"],
     ["/bin/cat", "all.json"]),
    ("export 100 to PDF (cards)", None, None,
     [korvanpc, "export", "small/Kornpc02.dat", "--format", "pdf", "--layout", "card"],
     ["/bin/cat", "small.json"]),
]
print(f"{'command':27} {'time':>9} {'peak':>8} {'libs':>5} {'relocs':>7}   "
      f"{'reference':>22}   {'ratio':>6}   goal")
for name, factor, megabytes, argv, reference in rows:
    ms, mb = measure(argv)
    libraries, relocations = loader(argv)
    rms, rmb = measure(reference)
    goal = f"<= {factor}x, <= {megabytes} MB" if factor else "(no goal here)"
    print(f"{name:27} {ms:6.2f} ms {mb:5.2f} MB {libraries:5d} {relocations:7d}   "
          f"{os.path.basename(reference[0]):>5} {rms:6.2f} ms {rmb:5.2f} MB   {ms / rms:5.1f}x   "
          f"{goal}")
EOF
