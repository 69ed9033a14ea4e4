#!/usr/bin/env bash
# Installs, on a Debian machine, the packages that building and testing need and that are missing.
set -euo pipefail

# The tests also build and unpack the Debian package (dpkg-dev, file), check the manual pages
# (groff-base, man-db) and print through a private print queue (cups, cups-client); the memory
# benchmark reads peaks through GNU time; korvanpc builds on CLI11 and nlohmann-json, and its
# tests print HTML in Chromium, read the PDF with poppler-utils and the CSV with python3; the
# package is checked with lintian, the JSON exports with python3-jsonschema and the bash
# completion with bash-completion's helpers; two Markdown renderers (cmark, pandoc) read the
# Markdown export. korvaweb serves over cpp-httplib (libcpp-httplib-dev, with OpenSSL for
# HTTPS); its browser tests drive Chromium through playwright-core and audit the page with
# axe-core, both from npm at the versions of tests/web/package-lock.json (no browser download).
packages=(cmake ninja-build g++ libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev tmux
  dpkg-dev file groff-base man-db cups cups-client time libcli11-dev nlohmann-json3-dev chromium
  poppler-utils python3 libcairo2-dev libpango1.0-dev fonts-dejavu-core lintian python3-jsonschema bash-completion
  cmark pandoc libcpp-httplib-dev libssl-dev nodejs)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} > 0)); then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

# npm comes with nodejs where Node.js is packaged whole; Debian packages it apart.
if ! command -v npm >/dev/null; then
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends npm
fi
# The browser tests' npm packages, installed again only when the lock file changed.
web="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
if ! cmp -s "$web/package-lock.json" "$web/node_modules/.korva-installed-lock" 2>/dev/null; then
  (cd "$web" && npm ci --no-audit --no-fund --ignore-scripts >/dev/null)
  cp "$web/package-lock.json" "$web/node_modules/.korva-installed-lock"
fi
