#!/usr/bin/env bash
# Builds the programs and benchmarks in build/ and runs every benchmark of the data paths, the
# terminal output and the memory, each figure printed beside the reference it is compared with
# in the same run. Names given (latency, startup, korvanpc, generate, memory, terminal, storage,
# web) run only those.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"

"$root/scripts/setup.sh"
"$root/scripts/build.sh" build

wanted=("$@")
if ((${#wanted[@]} == 0)); then wanted=(latency startup korvanpc generate memory terminal storage web); fi

for name in "${wanted[@]}"; do
  case "$name" in
    latency)
      echo "== The programs on a full data file: retrieve list and deletion (beside cat and a plain read)"
      "$build/bench/program_latency" "$build/src/Kornpc02" "$build/run" --runs 7
      "$build/bench/program_latency" "$build/src/Kornpc01" "$build/run" --runs 7
      ;;
    startup)
      echo "== korvanpc start-up: --version, list, export, PDF (beside echo and cat, libraries loaded)"
      "$root/bench/korvanpc_startup.sh" "$build/run/korvanpc" 31
      ;;
    korvanpc)
      echo "== korvanpc list, export and import on a full data file (beside cat of the input)"
      "$root/bench/korvanpc_scale.sh" "$build/run/korvanpc" 5
      ;;
    generate)
      echo "== korvanpc generate --count 100000 --format json (beside a plain loop writing the same bytes)"
      "$build/bench/bench_korvanpc" --benchmark_filter=GenerateJsonBesideWriteLoop
      ;;
    memory)
      echo "== The programs' peak resident memory through a typical session"
      "$root/bench/program_memory.sh" "$build"
      ;;
    terminal)
      echo "== Terminal bytes per step (beside a plain redraw)"
      for type in xterm-256color tmux-256color screen linux vt100; do
        "$build/bench/terminal_bytes" "$build/src/Kornpc02" "$build/run" "$type"
      done
      ;;
    web)
      echo "== korvaweb: 50 clients, 20,000 requests (9 reads to 1 save) while korvanpc edits"
      "$build/bench/korvaweb_load" "$build/run/korvaweb" "$build/run/korvanpc" 50 20000
      ;;
    storage)
      echo "== Storage: list reads and deletions in process (beside a plain read of the file)"
      "$build/bench/bench_storage" --benchmark_filter='ReadTheDataFile|RetrieveListUp|LoadList|Delete'
      ;;
    *)
      echo "bench.sh: no benchmark named $name (latency, startup, korvanpc, generate, memory, terminal, storage, web)" >&2
      exit 2
      ;;
  esac
done
