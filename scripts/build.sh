#!/usr/bin/env bash
# Configures and builds one build folder: scripts/build.sh <folder> [cmake options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
folder="$1"
shift
jobs="$(nproc)"
if ((jobs > 8)); then jobs=8; fi
cmake -S "$root" -B "$root/$folder" -G Ninja "$@" >/dev/null
ninja -C "$root/$folder" -j "$jobs"
