#!/usr/bin/env bash
# Builds everything (native core and tools, the Windows programs, the fuzzers
# and the benchmarks) and runs every test: unit tests under ASan+UBSan, the
# Windows programs under Wine, each fuzzer briefly, each benchmark once.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
jobs=$(nproc)

echo "== native: build and unit tests (ASan+UBSan)"
cmake --preset native
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs"

echo "== windows: build and tests under Wine"
cmake --preset windows
cmake --build --preset windows -j"$jobs"
ctest --preset windows -j"$jobs"

echo "== windows, second toolchain: clang and lld, the same tests under Wine"
cmake --preset windows-clang
cmake --build --preset windows-clang -j"$jobs"
ctest --preset windows-clang -j"$jobs"

if [ -x fuzz/run_fuzzers.sh ]; then
  echo "== fuzzers: a short run of each"
  fuzz/run_fuzzers.sh --seconds 15
  # The 32-bit Windows build reads Add lists with 64-bit words, not SSE2.
  fuzz/run_fuzzers.sh --preset fuzz-words --seconds 15
fi

if [ -x benchmarks/run_benchmarks.sh ]; then
  echo "== benchmarks: each case once at its smallest size"
  benchmarks/run_benchmarks.sh --smoke
fi
