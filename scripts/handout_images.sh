#!/usr/bin/env bash
# Renders the handout pages shown in README.md and docs/korvanpc.md into docs/images/ from a
# fixed seed: scripts/handout_images.sh [build folder, default build]. Run it when the design of
# the handouts changes on purpose.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/${1:-build}"
ninja -C "$build" korvanpc >/dev/null
korvanpc="$build/run/korvanpc"
out="$root/docs/images"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
gang=(--role solo --role netrunner --role techie --role fixer --seed 2026 --quiet --paper a4)
note=(--note "Owes the Fixer 2,000eb; meets him at the Afterlife on Fridays.")
render() {  # name, korvanpc arguments...
  local name="$1"
  shift
  "$korvanpc" generate "$@" --output "$work/$name.pdf"
  pdftoppm -r 72 -gray -f 1 -l 1 -singlefile -png "$work/$name.pdf" "$out/$name"
}
render cards-2.0 "${gang[@]}" "${note[@]}" --count 4 --layout card
render sheet-2.0 "${gang[@]}" "${note[@]}" --count 1 --layout sheet
render cards-1.0 --edition 1.0 --role solo --role netrunner --role techie --role fixer \
  --seed 2026 --quiet --paper letter --count 4 --layout card
render sheet-1.0 --edition 1.0 --role solo --seed 2026 --quiet --paper letter --count 1
render mini-2.0 --seed 2026 --quiet --paper a4 --count 8 --layout mini
render roster-2.0 --seed 2026 --quiet --paper a4 --count 12 --layout roster "${note[@]}"
