#!/usr/bin/env bash
# Installs what is missing, builds the programs and tools (not the tests and benchmarks),
# prepares the working folder build/run and starts Kornpc02 in it. The working folder holds the
# help files, the printer forms, the two programs and the tools; the programs keep their
# configuration and data files there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build-programs.sh"
run="$root/build/run"
mkdir -p "$run"
cp "$root/build/src/Kornpc02" "$root/build/src/Kornpc01" "$run/"
cd "$run"
exec ./Kornpc02
