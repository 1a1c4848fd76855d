#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds everything and runs every test: the unit and CLI tests, then the same suite under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the engine's suite with the plain scans
# (no SIMD), then each fuzz target briefly.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)

# The bench tools too, so that a change of an interface they use cannot leave them broken.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOGSIEVE_WERROR=ON -DLOGSIEVE_BUILD_TESTS=ON \
  -DLOGSIEVE_BUILD_BENCH=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" | tee build/ctest-summary.log
passed=$(grep -oE 'tests passed, 0 tests failed out of [0-9]+' build/ctest-summary.log | grep -oE '[0-9]+$')

if [ "${LOGSIEVE_QUICK:-0}" = 1 ]; then
  echo "tests: $passed passed, 0 failed"
  exit 0
fi

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLOGSIEVE_SANITIZE=ON -DLOGSIEVE_BUILD_TESTS=ON >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

cmake -S . -B build-plain -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOGSIEVE_WERROR=ON \
  -DLOGSIEVE_PLAIN_SCAN=ON -DLOGSIEVE_BUILD_TESTS=ON -DLOGSIEVE_BUILD_GUI=OFF >/dev/null
cmake --build build-plain -j "$jobs"
ctest --test-dir build-plain --output-on-failure -j "$jobs"

if [ -f fuzz/CMakeLists.txt ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLOGSIEVE_FUZZ=ON -DLOGSIEVE_BUILD_TESTS=OFF -DLOGSIEVE_BUILD_GUI=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs"
  bash fuzz/run.sh build-fuzz "${LOGSIEVE_FUZZ_SECONDS:-20}"
fi

echo "tests: $passed passed, 0 failed"
