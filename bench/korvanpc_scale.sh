#!/usr/bin/env bash
# korvanpc on a full data file (9,998 characters): list, export --format json and import, each
# beside a plain read of its input measured in the same run, and the import of a JSON file of
# about 100 MB and the list of a 2 GB sparse data file. Time is the best of the runs (wall
# clock), memory the largest peak resident size (/usr/bin/time %M).
#
#   bench/korvanpc_scale.sh [KORVANPC] [RUNS]
#
# KORVANPC defaults to build/run/korvanpc, RUNS to 5. The files go to a fresh folder under
# $TMPDIR (or /tmp), removed at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
korvanpc="$(realpath "${1:-$root/build/run/korvanpc}")"
runs="${2:-5}"
[[ -x "$korvanpc" ]] || { echo "no korvanpc at $korvanpc" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "needs /usr/bin/time" >&2; exit 2; }
work="$(mktemp -d "${TMPDIR:-/tmp}/korvanpc-scale-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"

# One run of a command: "<milliseconds> <peak KB> <status>"; its output goes to $out.
once() {
  local out="$1"
  shift
  local start end status=0
  start=$EPOCHREALTIME
  /usr/bin/time -o time.txt -f %M "$@" >"$out" 2>err.txt || status=$?
  end=$EPOCHREALTIME
  local ms=$(((${end/./} - ${start/./}) / 1000))
  echo "$ms $(tail -1 time.txt) $status"
}

# The best time and the largest peak of RUNS runs; `prepare` runs before each (untimed).
measure() {
  local prepare="$1" out="$2"
  shift 2
  local best=999999999 peak=0 status=0
  for ((i = 0; i < runs; i++)); do
    eval "$prepare"
    read -r ms kb st < <(once "$out" "$@")
    ((ms < best)) && best=$ms
    ((kb > peak)) && peak=$kb
    ((st != 0)) && status=$st
  done
  echo "$best $peak $status"
}

row() {  # name, figures, reference figures, goal
  local name="$1" ms kb st rms rkb
  read -r ms kb st <<<"$2"
  read -r rms rkb _ <<<"$3"
  awk -v name="$name" -v ms="$ms" -v kb="$kb" -v st="$st" -v rms="$rms" -v rkb="$rkb" \
    -v goal="$4" 'BEGIN { printf "%-34s %6d ms %7.1f MB  (status %d)   reference %4d ms %5.1f MB   goal %s\n",
                          name, ms, kb / 1024, st, rms, rkb / 1024, goal }'
}

echo "korvanpc: $korvanpc"
echo "making a data file of 9998 characters and its JSON export..."
"$korvanpc" generate --count 9998 --seed 2 --save Kornpc02.dat --quiet >/dev/null 2>&1
"$korvanpc" export Kornpc02.dat --format json --output all.json
# About 100 MB of JSON: the export seven times over in one array (69,986 entries, more than a
# data file takes, so the import is refused once every entry has been read and checked).
{
  echo "["
  for ((k = 0; k < 7; k++)); do
    sed -e '1d' -e '$d' all.json | sed -e '$s/$/,/'
  done | sed -e '$s/,$//'
  echo "]"
} >big.json
# A 2 GB sparse data file: the full one, then holes to 2 GB.
mkdir sparse
cp Kornpc02.dat sparse/
truncate -s $((2048 * 1048576)) sparse/Kornpc02.dat
echo "  data file $(stat -c %s Kornpc02.dat) bytes, JSON $(stat -c %s all.json) bytes," \
  "big JSON $(stat -c %s big.json) bytes"
echo

cat_data=$(measure : /dev/null cat Kornpc02.dat)
cat_json=$(measure : /dev/null cat all.json)
cat_big=$(measure : /dev/null cat big.json)
row "list" "$(measure : list.txt "$korvanpc" list Kornpc02.dat)" "$cat_data" "<= 30 ms, <= 16 MB"
row "export --format json" \
  "$(measure : export.json "$korvanpc" export Kornpc02.dat --format json)" "$cat_data" \
  "<= 100 ms, <= 16 MB"
cmp -s export.json all.json || echo "  export differs from the first export!"
mkdir -p into
row "import of the 9998 (json)" \
  "$(measure 'rm -f into/Kornpc02.dat' /dev/null "$korvanpc" import into/Kornpc02.dat all.json)" \
  "$cat_json" "<= 250 ms, <= 32 MB"
cmp -s into/Kornpc02.dat Kornpc02.dat || echo "  the imported data file differs from the first!"
row "import of 100 MB JSON (refused)" \
  "$(measure 'rm -f into/Kornpc02.dat' /dev/null "$korvanpc" import into/Kornpc02.dat big.json)" \
  "$cat_big" "<= 32 MB"
echo "  $(tail -1 err.txt)"
row "list of a 2 GB sparse data file" \
  "$(measure : /dev/null "$korvanpc" list sparse/Kornpc02.dat)" "$cat_data" "<= 1 s, <= 16 MB"
