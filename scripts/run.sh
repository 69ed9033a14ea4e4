#!/usr/bin/env bash
# Installs what is missing, builds, prepares the working folder build/run and starts Kornpc02 in
# it. The working folder holds the help files, the printer forms and the two programs; the
# programs keep their configuration and data files there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build
run="$root/build/run"
mkdir -p "$run"
cp "$root/build/src/Kornpc02" "$root/build/src/Kornpc01" "$run/"
cd "$run"
exec ./Kornpc02
