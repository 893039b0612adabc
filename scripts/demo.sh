#!/usr/bin/env bash
# The main job, end to end: builds the updater and runs it under Wine on the
# bundled sample installation (samples/), printing the save before and after
# and the messages it showed; then puts the save back with FernholtUndo.exe.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup-debian.sh
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)" --target FernholtUpdate FernholtUndo wine_test_driver >/dev/null
python3 scripts/demo.py build/windows/FernholtUpdate.exe \
  build/windows/tests/wine/wine_test_driver.exe build/demo build/windows/FernholtUndo.exe
