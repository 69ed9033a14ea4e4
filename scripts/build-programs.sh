#!/usr/bin/env bash
# Installs what is missing and builds only the programs and tools in build/ (not the tests and
# benchmarks): what running, installing and packaging need.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc)"
if ((jobs > 8)); then jobs=8; fi
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
ninja -C "$root/build" -j "$jobs" programs
