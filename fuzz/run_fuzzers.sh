#!/usr/bin/env bash
# Builds the libFuzzer targets (CMake preset "fuzz") and runs both of them at
# the same time, each for a fixed time, on a working copy of its seed corpus.
# Prints each run's execution count and result; exits non-zero if any run
# crashed, leaked, timed out or ran out of memory.
#
#   fuzz/run_fuzzers.sh [--seconds N] [--jobs J] [--fresh] [--preset P]
#                       [--seeds-from DIR]
#
#   --seconds N  how long each process fuzzes (default 20, enough for CI)
#   --jobs J     processes per target, sharing one corpus (default 1)
#   --fresh      start from the seeds alone instead of the corpus that
#                earlier runs grew
#   --preset P   the build to fuzz: "fuzz" (default; SSE2 Add list path) or
#                "fuzz-words" (the 64-bit-word path the 32-bit exe runs)
#   --seeds-from DIR
#                grown corpora to start from as well, one folder per target
#                (DIR/save, DIR/add_list); default ../shared/fuzz-corpus
#                beside the repository, used when it is there
#
# Everything a run writes goes under build/<preset>/fuzz-work/<target>/: corpus/
# (the seeds plus what the runs found), artifacts/ (inputs that failed) and
# one log per process. The committed seeds in fuzz/corpus/ and the grown
# corpora are only read: libFuzzer writes what it finds into the first
# corpus folder it is given, which is always the working copy.
set -euo pipefail

seconds=20
jobs=1
fresh=0
preset=fuzz
grown=""
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="${2:?--seconds needs a value}"; shift 2 ;;
    --jobs) jobs="${2:?--jobs needs a value}"; shift 2 ;;
    --fresh) fresh=1; shift ;;
    --preset) preset="${2:?--preset needs a value}"; shift 2 ;;
    --seeds-from) grown="${2:?--seeds-from needs a value}"; shift 2 ;;
    -h|--help) sed -n '2,25p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
case "$seconds$jobs" in
  *[!0-9]*) echo "--seconds and --jobs take whole numbers" >&2; exit 2 ;;
esac
[ "$seconds" -ge 1 ] && [ "$jobs" -ge 1 ] || { echo "--seconds and --jobs must be at least 1" >&2; exit 2; }

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
case "$preset" in fuzz|fuzz-words) ;; *) echo "unknown preset: $preset" >&2; exit 2 ;; esac
build="$repo/build/$preset"
[ -n "$grown" ] || grown="$repo/../shared/fuzz-corpus"
cd "$repo"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset" --target fuzz_save_file fuzz_add_list -j "$(nproc)" >/dev/null

# Per target: seed folder and libFuzzer limits. A save may be up to 1 MiB and
# a bit, so that a run can cross the 1 MiB chunk the readers use when a
# stream cannot tell its size; an Add list up to 64 KiB and a bit, past the
# text stream's 64 KiB read block. An allocation above 64 MiB stops the run:
# no input this size needs one, and a count believed before the data backs
# it shows up exactly so.
targets=(fuzz_save_file fuzz_add_list)
declare -A seeds=([fuzz_save_file]=save [fuzz_add_list]=add_list)
declare -A maxLen=([fuzz_save_file]=$((1024 * 1024 + 4096)) [fuzz_add_list]=$((64 * 1024 + 1024)))

work="$build/fuzz-work"
pids=()
for target in "${targets[@]}"; do
  dir="$work/$target"
  [ "$fresh" -eq 1 ] && rm -rf "$dir"
  rm -rf "$dir/artifacts" "$dir"/log-*.txt
  mkdir -p "$dir/corpus" "$dir/artifacts"
  cp "$repo/fuzz/corpus/${seeds[$target]}"/* "$dir/corpus/"
  # Read-only seed folders after the working corpus; libFuzzer never writes
  # into any but the first.
  extra=()
  if [ -d "$grown/${seeds[$target]}" ]; then
    extra+=("$(cd "$grown/${seeds[$target]}" && pwd)")
  fi
  for ((j = 1; j <= jobs; j++)); do
    (cd "$dir" && exec "$build/fuzz/$target" -max_total_time="$seconds" \
      -max_len="${maxLen[$target]}" -rss_limit_mb=2048 -malloc_limit_mb=64 -timeout=30 \
      -print_final_stats=1 -artifact_prefix="$dir/artifacts/" corpus "${extra[@]}" \
      >"$dir/log-$j.txt" 2>&1) &
    pids+=("$!:$target:$j")
  done
done

failed=0
for entry in "${pids[@]}"; do
  IFS=: read -r pid target j <<<"$entry"
  status=0
  wait "$pid" || status=$?
  log="$work/$target/log-$j.txt"
  # "Done N runs in S second(s)" ends a clean run; the final stats are there
  # on a crash too.
  done_line="$(grep -E '^Done [0-9]+ runs in [0-9]+ second' "$log" | tail -n 1 || true)"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  if [ "$status" -eq 0 ] && [ -n "$done_line" ]; then
    echo "$target[$j]: ok, $done_line"
  else
    failed=1
    echo "$target[$j]: FAILED (exit $status) after ${runs:-?} runs; log: $log"
    grep -m 3 -E 'invariant broken|ERROR: |SUMMARY: ' "$log" | sed 's/^/    /' || true
  fi
done
for target in "${targets[@]}"; do
  found="$(find "$work/$target/artifacts" -type f | sort)"
  if [ -n "$found" ]; then
    failed=1
    echo "$target: failing inputs:"
    echo "$found" | sed 's/^/    /'
  fi
  echo "$target: corpus now $(find "$work/$target/corpus" -type f | wc -l) inputs"
done
exit "$failed"
