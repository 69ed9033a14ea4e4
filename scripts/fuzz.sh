#!/usr/bin/env bash
# Builds the fuzz targets with clang (folder build-fuzz) and runs each on its seed corpus for
# the given number of seconds (default 20): scripts/fuzz.sh [SECONDS] [TARGET...]
# New inputs that reach further are kept in build-fuzz/fuzz/corpus/<target>/ (not in the
# repository); an input that breaks a reader is written to build-fuzz/fuzz/findings/ and the
# script ends with status 1 after running the other targets.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-fuzz"
seconds="${1:-20}"
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(config_fuzz storage_fuzz help_window_fuzz help_source_fuzz print_form_fuzz program_fuzz
    json_import_fuzz data_file_read_fuzz help_source_read_fuzz form_source_fuzz korvaweb_request_fuzz)
fi
jobs="$(nproc)"
if ((jobs > 8)); then jobs=8; fi

CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DKORVA_FUZZ=ON -DKORVA_BENCH=OFF >/dev/null
ninja -C "$build" -j "$jobs" fuzz_targets

# Largest input of each target: a few records of the file it stands for.
declare -A max_len=([config_fuzz]=1024 [storage_fuzz]=16384 [help_window_fuzz]=32768
  [help_source_fuzz]=32768 [print_form_fuzz]=16384 [program_fuzz]=65536 [json_import_fuzz]=8192
  [data_file_read_fuzz]=16384 [help_source_read_fuzz]=32768 [form_source_fuzz]=16384
  [korvaweb_request_fuzz]=8192)
mkdir -p "$build/fuzz/findings"
failed=()
for t in "${targets[@]}"; do
  work="$build/fuzz/corpus/$t"
  mkdir -p "$work"
  log="$build/fuzz/$t.log"
  echo "== $t: $seconds s"
  if UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$build/fuzz/$t" \
    -max_total_time="$seconds" -max_len="${max_len[$t]:-4096}" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz/findings/$t-" \
    "$work" "$root/fuzz/corpus/$t" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/$t /"
    grep -E '^#[0-9]+.*DONE' "$log" | sed "s/^/$t /"
  else
    failed+=("$t")
    tail -n 40 "$log"
  fi
done
if ((${#failed[@]} > 0)); then
  echo "fuzz: faults found by ${failed[*]} (inputs in $build/fuzz/findings/)"
  exit 1
fi
echo "fuzz: no fault found in ${#targets[@]} targets"
