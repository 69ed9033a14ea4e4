#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the unit tests and the end-to-end tests
# in tmux on the built programs, then the unit tests again in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
if ((jobs > 8)); then jobs=8; fi

"$root/scripts/setup.sh"

echo "== Build"
"$root/scripts/build.sh" build
echo "== Unit tests"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" -LE e2e
echo "== End-to-end tests"
ctest --test-dir "$root/build" --output-on-failure -j 4 -L e2e

echo "== Sanitizer build"
"$root/scripts/build.sh" build-sanitize -DKORVA_SANITIZE=ON -DKORVA_BENCH=OFF
echo "== Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1 \
  LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs" -LE e2e
