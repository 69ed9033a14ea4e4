#!/usr/bin/env bash
# Installs what is missing, builds the programs and tools, and makes the Debian package in
# build/ (korvantis_VERSION_ARCH.deb), printing its name.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
jobs="$(nproc)"
if ((jobs > 8)); then jobs=8; fi
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
ninja -C "$root/build" -j "$jobs" programs
cd "$root/build"
cpack -G DEB | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p'
