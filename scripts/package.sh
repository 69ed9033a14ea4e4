#!/usr/bin/env bash
# Installs what is missing, builds the programs and tools, and makes the Debian package in
# build/ (korvantis_VERSION_ARCH.deb), printing its name.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build-programs.sh"
cd "$root/build"
cpack -G DEB | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p'
