#!/usr/bin/env bash
# Builds everything (native core and tools, the Windows programs, the fuzzers
# and the benchmarks) and runs every test: unit tests under ASan+UBSan in
# both Add list builds, the Windows programs and the unit tests under Wine,
# each fuzzer briefly, each benchmark once.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
jobs=$(nproc)

echo "== native: build and unit tests (ASan+UBSan)"
cmake --preset native
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs"

# Root writes into files without write bits, so a check that only such a
# refusal can fail passes as root whatever the code does. CI runs as root:
# the unit tests run once more as an unprivileged user, from a copy that
# user can read wherever the tree lies.
if [ "$(id -u)" -eq 0 ]; then
  echo "== native: unit tests as an unprivileged user"
  scratch="$(mktemp -d)"
  cp build/native/tests/fernholt_unit_tests build/native/tests/fernholt_unit_tests_words "$scratch"/
  chmod -R a+rX "$scratch"
  for binary in fernholt_unit_tests fernholt_unit_tests_words; do
    (cd "$scratch" && setpriv --reuid=65534 --regid=65534 --clear-groups \
      env HOME="$scratch" TMPDIR=/tmp "./$binary" --gtest_brief=1)
  done
  rm -rf "$scratch"
fi

echo "== windows: build and tests under Wine"
cmake --preset windows
cmake --build --preset windows -j"$jobs"
ctest --preset windows -j"$jobs"

echo "== windows, second toolchain: clang and lld, the same tests under Wine"
cmake --preset windows-clang
cmake --build --preset windows-clang -j"$jobs"
ctest --preset windows-clang -j"$jobs"

echo "== fuzzers: a short run of each"
fuzz/run_fuzzers.sh --seconds 15
# The 32-bit Windows build reads Add lists with 64-bit words, not SSE2.
fuzz/run_fuzzers.sh --preset fuzz-words --seconds 15

echo "== benchmarks: each case once at its smallest size"
benchmarks/run_benchmarks.sh --smoke
