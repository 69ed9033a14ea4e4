#!/usr/bin/env bash
# Peak resident memory of Kornpc02 and Kornpc01 through a typical session, each in a private
# tmux server on an 80x25 pane: the main menu, a Cop rolled, both sheet pages, the help window
# (topic list and a topic), the character saved, the stored list of a small data file (four
# characters and the one just saved), back to the menu and quit.
#
#   bench/program_memory.sh [BUILD_FOLDER]        (default: build)
#
# The peak is the kernel's maximum resident set of the process, read twice: by /usr/bin/time -f
# %M, from getrusage of the ended program (wait4), and as VmHWM of /proc/PID/status while it
# shows the stored list. There `pmap -x` is taken as well and summed by what each mapping holds.
# KORVA_MEMORY_RUNS=N runs each program N times (default 3); KORVA_MEMORY_DETAIL=1 prints the
# whole pmap listing too.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/${1:-build}"
case "${1:-}" in /*) build="$1" ;; esac
programs="$build/src"
run="$build/run"
reference_kb=3072 # a comparable text-mode dialog program, measured earlier
# The shared libraries land at other addresses each run, and how much of them the kernel maps
# in with each touched page varies with that by some 100 KB: several runs, and their median.
runs="${KORVA_MEMORY_RUNS:-3}"

for tool in tmux pmap /usr/bin/time; do
  command -v "$tool" >/dev/null || {
    echo "program_memory: $tool is needed" >&2
    exit 2
  }
done
for file in "$programs/Kornpc02" "$programs/Kornpc01" "$run/KORVA02.HL" "$run/KORVA01.HL"; do
  [[ -e "$file" ]] || {
    echo "program_memory: $file is missing; build the folder first" >&2
    exit 2
  }
done

scratch="$(mktemp -d)"
socket="korva-memory-$$"
tmx() { tmux -u -L "$socket" "$@"; }
cleanup() {
  tmx kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

pane() { tmx capture-pane -p 2>/dev/null || true; }
# Waits up to 15 s for the pane to show the text (a fixed string).
wait_for() {
  local text="$1"
  for _ in $(seq 300); do
    pane | grep -qF -- "$text" && return 0
    sleep 0.05
  done
  echo "program_memory: \"$text\" did not appear; the pane shows:" >&2
  pane >&2
  exit 1
}
# Waits up to 15 s for the text to leave the pane.
wait_gone() {
  local text="$1"
  for _ in $(seq 300); do
    pane | grep -qF -- "$text" || return 0
    sleep 0.05
  done
  echo "program_memory: \"$text\" stayed; the pane shows:" >&2
  pane >&2
  exit 1
}
keys() { tmx send-keys "$@"; }

# A record of the data file: in use, name, role, the rest blank.
record() {
  local length="$1" role="$2" name="$3"
  local line
  line="$(printf 'Y%-25s%-12s' "$name" "$role")"
  printf '%s%*s' "$line" $((length - ${#line})) ''
}

# The process named $2 among the descendants of process $1.
descendant() {
  local parent="$1" name="$2" child
  for child in $(pgrep -P "$parent" || true); do
    if [[ "$(cat "/proc/$child/comm" 2>/dev/null)" == "${name:0:15}" ]]; then
      echo "$child"
      return
    fi
    descendant "$child" "$name"
  done
}

mb() { awk -v kb="$1" 'BEGIN { printf "%.2f MB", kb / 1024 }'; }

# pmap -x summed by what each mapping holds: KB mapped, KB resident, KB dirty.
breakdown() {
  local pid="$1" program="$2"
  pmap -x "$pid" | awk -v program="$program" '
    $1 ~ /^[0-9a-f]+$/ && NF >= 6 {
      name = $6; for (i = 7; i <= NF; ++i) name = name " " $i
      if (name == program) group = "the program (text, data, relro)"
      else if (name ~ /^libstdc\+\+/) group = "libstdc++"
      else if (name ~ /^libc\.so/) group = "libc"
      else if (name ~ /^libm\.so/) group = "libm"
      else if (name ~ /^libgcc_s/) group = "libgcc_s"
      else if (name ~ /^libncurses/) group = "ncursesw"
      else if (name ~ /^libtinfo/) group = "tinfo"
      else if (name ~ /^ld-linux/) group = "ld.so (dynamic loader)"
      else if (name ~ /^lib/) group = "other libraries (" name ")"
      else if (name ~ /^LC_|locale/) group = "locale files"
      else if (name ~ /gconv/) group = "gconv module cache"
      else if (name == "[ stack ]") group = "stack"
      else if (name == "[ anon ]") {
        # The first anonymous mapping after the program is its bss, the one after that the
        # malloc heap (brk); later ones are libraries bss, loader and mmap chunks.
        if (seen_program && anon_after == 0) { group = "the program bss"; anon_after = 1 }
        else if (seen_program && anon_after == 1 && prev == "[ anon ]") { group = "heap (brk)"; anon_after = 2 }
        else group = "other anonymous (library bss, mmap, vvar)"
      }
      else group = "other files (" name ")"
      if (name == program) seen_program = 1
      else if (name != "[ anon ]" && seen_program) anon_after = 2
      prev = name
      size[group] += $2; rss[group] += $3; dirty[group] += $4
      if (!(group in order)) { order[group] = ++n; names[n] = group }
      total_size += $2; total_rss += $3; total_dirty += $4
    }
    END {
      printf "    %-44s %9s %9s %9s\n", "mapping", "KB mapped", "KB RSS", "KB dirty"
      for (i = 1; i <= n; ++i) {
        g = names[i]
        printf "    %-44s %9d %9d %9d\n", g, size[g], rss[g], dirty[g]
      }
      printf "    %-44s %9d %9d %9d\n", "total", total_size, total_rss, total_dirty
    }'
}

# One session of a program; sets peak, hwm, rss, threads and map.
one_run() {
  local program="$1" title="$2" retrieve="$3" help="$4" data="$5" length="$6" run_number="$7"
  local work="$scratch/$program-$run_number"
  mkdir -p "$work"
  cp "$run/$help" "$work/"
  {
    record "$length" Solo "Ann Blade"
    record "$length" Cop "Zed Moore"
    record "$length" Fixer "Lou Quick"
    record "$length" Cop "Max Deal"
  } >"$work/$data"

  tmx -f /dev/null new-session -d -s memory -x 80 -y 25 -c "$work" \
    "env -i HOME=$work PATH=/usr/bin:/bin TERM=tmux-256color LANG=C.UTF-8 \
     /usr/bin/time -f %M -o $work/peak.kb $programs/$program; sleep 30"
  tmx set-option -g status off >/dev/null
  wait_for "$title"
  # The program runs under the pane's shell and /usr/bin/time: the descendant of that name.
  local pid=""
  for _ in $(seq 100); do
    pid="$(descendant "$(tmx display-message -p '#{pane_pid}')" "$program")"
    [[ -n "$pid" ]] && break
    sleep 0.05
  done
  [[ -n "$pid" ]] || {
    echo "program_memory: no process of $program" >&2
    exit 1
  }

  keys a
  wait_for " Screen 1 of 2 "
  keys F1
  wait_for " 1. H E L P"
  keys Enter
  wait_for "Press any key to continue"
  keys x
  wait_gone "Press any key to continue"
  keys Escape
  wait_gone " 1. H E L P"
  keys NPage
  wait_for " Screen 2 of 2 "
  keys PPage
  wait_for " Screen 1 of 2 "
  keys F2
  wait_for "Save Korva NPC Character ?"
  keys y
  wait_gone "Save Korva NPC Character ?"
  keys Escape
  wait_for "$title"
  keys "$retrieve"
  wait_for "Zed Moore"
  sleep 0.3

  hwm="$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")"
  rss="$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")"
  threads="$(awk '/^Threads:/ { print $2 }' "/proc/$pid/status")"
  map="$(breakdown "$pid" "$program")"
  [[ "${KORVA_MEMORY_DETAIL:-}" == 1 ]] && pmap -x "$pid" >"$scratch/$program.pmap"

  keys Escape
  wait_gone "Zed Moore"
  wait_for "$title"
  # The menu empties the keyboard buffer when it comes back: Esc again until the program ends.
  for tries in $(seq 300); do
    ((tries % 40 == 1)) && keys Escape
    [[ -s "$work/peak.kb" ]] && break
    sleep 0.05
  done
  [[ -s "$work/peak.kb" ]] || {
    echo "program_memory: $program did not end; the pane shows:" >&2
    pane >&2
    exit 1
  }
  peak="$(tail -n 1 "$work/peak.kb")"
  tmx kill-server 2>/dev/null || true
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The program through the session `runs` times: each run's figures, the pmap breakdown of the
# last one and the medians for the summary.
session() {
  local program="$1"
  local peaks=() hwms=() i
  for i in $(seq "$runs"); do
    one_run "$@" "$i"
    peaks+=("$peak")
    hwms+=("$hwm")
    printf '%s run %d: peak RSS %6d KB (%s) [/usr/bin/time -f %%M]; VmHWM %6d KB (%s), ' \
      "$program" "$i" "$peak" "$(mb "$peak")" "$hwm" "$(mb "$hwm")"
    printf 'VmRSS %d KB, %d thread(s) at the stored list\n' "$rss" "$threads"
  done
  local peak_median hwm_median
  peak_median="$(median "${peaks[@]}")"
  hwm_median="$(median "${hwms[@]}")"
  summary+=("$(printf '  %-10s %6d KB (%s)   VmHWM %6d KB (%s)' "$program" "$peak_median" \
    "$(mb "$peak_median")" "$hwm_median" "$(mb "$hwm_median")")")
  printf '  reference:  %6d KB (%s), a comparable text-mode dialog program, measured earlier\n' \
    "$reference_kb" "$(mb "$reference_kb")"
  echo "  pmap -x at the stored list (run $runs):"
  echo "$map"
  [[ "${KORVA_MEMORY_DETAIL:-}" == 1 ]] && sed 's/^/    /' "$scratch/$program.pmap"
  echo
}

echo "Peak resident memory, typical session (menu, roll, sheet, help, save, stored list, quit)"
echo "Programs: $programs"
echo
summary=()
session Kornpc02 "Korvantis NPC Generator 2.0" o KORVA02.HL Kornpc02.dat 2048
session Kornpc01 "Korvantis NPC Generator 1.0" n KORVA01.HL Kornpc01.dat 1536

echo "Peak RSS of the session, median of $runs runs (/usr/bin/time -f %M), beside the reference"
printf '%s\n' "${summary[@]}"
printf '  %-10s %6d KB (%s)   a comparable text-mode dialog program, measured earlier\n' \
  reference "$reference_kb" "$(mb "$reference_kb")"
