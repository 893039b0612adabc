#!/usr/bin/env bash
# Builds and runs every benchmark and prints one table: case, our time, the
# limit's time, the ratio, the target and whether it is met.
#
#   benchmarks/run_benchmarks.sh [--smoke] [--rounds N]
#
#   --smoke     each case once at its smallest size, no target judged (for
#               CI, so that the benchmarks keep building and running)
#   --rounds N  runs of each program for the Wine figure (default 21)
#
# Native cases: preset "bench" (Release, no sanitizers), Google Benchmark,
# eleven repetitions in random order, medians. Peak memory: /usr/bin/time -v
# around "fernholt-tool apply" on a save of 10^7 identifiers and an Add.txt
# of 10^6 lines; its wall time on the same inputs, seven rounds, against dd
# writing the new save's bytes once with conv=fsync. Wine: preset "windows"; FernholtUpdate.exe and a bare
# message-box program run in turn under one warm wineserver, each box
# answered by benchmarks/bench_box_timer-win32.cc.
#
# Everything a run writes goes to build/bench/results/: bench.json,
# memory.json, apply.json, wine.json, table.txt, scaling.tsv and, where gnuplot is
# installed, time-per-identifier.png (benchmarks/plot_scaling.sh).
set -euo pipefail

smoke=0
rounds=21
while [ $# -gt 0 ]; do
  case "$1" in
    --smoke) smoke=1; shift ;;
    --rounds) rounds="${2:?--rounds needs a value}"; shift 2 ;;
    -h|--help) sed -n '2,21p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
case "$rounds" in ''|*[!0-9]*) echo "--rounds takes a whole number" >&2; exit 2 ;; esac

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"
out="$repo/build/bench/results"
mkdir -p "$out"
jobs=$(nproc)
say() { echo "== $*" >&2; }

say "native build (preset bench)"
cmake --preset bench >/dev/null
cmake --build --preset bench -j"$jobs" \
  --target fernholt_benchmarks make_bench_inputs fernholt_bench_update fernholt-tool >/dev/null
bench_bin="$repo/build/bench/benchmarks"
tool="$(find "$repo/build/bench" -name fernholt-tool -type f -perm -u+x | head -n 1)"
[ -n "$tool" ] || { echo "fernholt-tool was not built" >&2; exit 1; }

say "Google Benchmark cases"
if [ "$smoke" = 1 ]; then
  "$bench_bin/fernholt_benchmarks" --smoke --benchmark_format=json \
    --benchmark_out="$out/bench.json" --benchmark_out_format=json >/dev/null
else
  # Many short repetitions in random order: a slow spell of this shared
  # machine then falls on a case and its limit alike, and the medians hold.
  "$bench_bin/fernholt_benchmarks" --benchmark_repetitions=11 \
    --benchmark_enable_random_interleaving=true --benchmark_min_time=0.1 \
    --benchmark_out="$out/bench.json" --benchmark_out_format=json >/dev/null
fi

say "peak memory of a whole update"
if [ "$smoke" = 1 ]; then ids=1000; added=100; else ids=10000000; added=1000000; fi
work="$out/memory"
rm -rf "$work"
mkdir -p "$work"
"$bench_bin/make_bench_inputs" save "$work/pristine.sav" "$ids"
"$bench_bin/make_bench_inputs" addtxt "$work/Add.txt" "$added"
peak_kib() {  # COMMAND...: the run's maximum resident set size in KiB
  cp "$work/pristine.sav" "$work/GlobalData.sav"
  rm -f "$work/GlobalData.bak"
  /usr/bin/time -v "$@" 2>"$work/time.txt" >/dev/null || { cat "$work/time.txt" >&2; exit 1; }
  sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/time.txt"
}
apply_runs=()
core_runs=()
for _ in 1 2 3; do
  apply_runs+=("$(peak_kib "$tool" apply --save "$work/GlobalData.sav" --add "$work/Add.txt")")
  core_runs+=("$(peak_kib "$bench_bin/fernholt_bench_update" "$work/GlobalData.sav" "$work/Add.txt")")
done
expected=$(( $(stat -c %s "$work/pristine.sav") + 4 * added ))
[ "$(stat -c %s "$work/GlobalData.sav")" = "$expected" ] ||
  { echo "the update did not write the expected save" >&2; exit 1; }
join() { local IFS=,; echo "$*"; }
cat >"$out/memory.json" <<EOF
{"ids": $ids, "added": $added, "save_bytes": $(stat -c %s "$work/pristine.sav"),
 "apply_rss_kib": [$(join "${apply_runs[@]}")], "core_rss_kib": [$(join "${core_runs[@]}")]}
EOF

say "whole apply against one write of its save"
# fernholt-tool apply on the same inputs, against the least any store of the
# new save costs: its bytes written once to a new file and flushed (dd
# conv=fsync). Each round starts from the pristine save, synced, so that no
# earlier write is flushed within a timed one; the two alternate, so that a
# slow spell of the machine falls on both.
now_ns() { date +%s%N; }
apply_rounds=7
[ "$smoke" = 1 ] && apply_rounds=1
apply_ns=()
dd_ns=()
for _ in $(seq "$apply_rounds"); do
  cp "$work/pristine.sav" "$work/GlobalData.sav"
  rm -f "$work/GlobalData.bak" "$work/limit.out"
  sync
  start=$(now_ns)
  "$tool" apply --save "$work/GlobalData.sav" --add "$work/Add.txt" >/dev/null
  apply_ns+=($(( $(now_ns) - start )))
  sync
  start=$(now_ns)
  dd if="$work/GlobalData.sav" of="$work/limit.out" bs=1M conv=fsync status=none
  dd_ns+=($(( $(now_ns) - start )))
done
[ "$(stat -c %s "$work/limit.out")" = "$expected" ] ||
  { echo "dd did not write the new save's bytes" >&2; exit 1; }
cat >"$out/apply.json" <<EOF
{"ids": $ids, "added": $added, "new_save_bytes": $expected,
 "apply_ns": [$(join "${apply_ns[@]}")], "dd_ns": [$(join "${dd_ns[@]}")]}
EOF
rm -f "$work"/*.sav "$work"/*.bak "$work/limit.out"

wine_args=()
if command -v wine >/dev/null && command -v i686-w64-mingw32-g++ >/dev/null; then
  say "Windows build (preset windows)"
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j"$jobs" \
    --target FernholtUpdate bare_message_box bare_message_box_manifest bench_box_timer >/dev/null
  win="$repo/build/windows"

  say "whole program under Wine"
  export WINEPREFIX="$out/wine-prefix" WINEARCH=win32 WINEDEBUG=-all LC_ALL=ja_JP.UTF-8
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  unset DISPLAY WAYLAND_DISPLAY
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
    wineserver -w
  fi
  stage="$out/wine"
  rm -rf "$stage"
  mkdir -p "$stage/update" "$stage/bare" "$stage/bare-manifest" "$stage/game/save"
  cp "$win/FernholtUpdate.exe" "$stage/update/"
  cp "$win/benchmarks/bare_message_box.exe" "$stage/bare/"
  cp "$win/benchmarks/bare_message_box_manifest.exe" "$stage/bare-manifest/"
  printf '[Add]\r\n501\r\n502\r\n' >"$stage/update/Add.txt"
  # A typical save: HS 2 names, ID 10 identifiers, CD 5 values.
  python3 - "$stage/game/save/pristine.sav" <<'EOF'
import struct, sys
names = [b"alice", b"bob"]
data = b"HS" + struct.pack("<I", len(names)) + b"".join(n.ljust(8, b"\0") for n in names)
data += b"ID" + struct.pack("<I", 10) + b"".join(struct.pack("<i", 100 + i) for i in range(10))
data += b"CD" + struct.pack("<I", 5) + b"".join(struct.pack("<I", 7 * i) for i in range(5))
open(sys.argv[1], "wb").write(data)
EOF
  winpath() { echo "Z:${1//\//\\}"; }
  wineserver -p  # one warm server for every run
  wine_runs=3
  [ "$smoke" = 1 ] || wine_runs=$((rounds + 2))  # the first two rounds warm up
  wine "$win/benchmarks/bench_box_timer.exe" \
    --install-dir "$(winpath "$stage/game/")" \
    --restore "$(winpath "$stage/game/save/pristine.sav")" "$(winpath "$stage/game/save/GlobalData.sav")" \
    "$wine_runs" "$(winpath "$stage/update/FernholtUpdate.exe")" \
    "$(winpath "$stage/bare/bare_message_box.exe")" \
    "$(winpath "$stage/bare-manifest/bare_message_box_manifest.exe")" \
    >"$stage/runs.txt" </dev/null
  wineserver -k || true
  python3 - "$stage/runs.txt" "$out/wine.json" "$win/FernholtUpdate.exe" \
    "$win/benchmarks/bare_message_box.exe" "$smoke" <<'EOF'
import json, os, sys
runs, out, exe, bare, smoke = sys.argv[1:]
times = {0: [], 1: [], 2: []}
last_size = None
for line in open(runs):
    parts = line.split()
    if parts[0] == "last-save-size":
        last_size = int(parts[1])
        continue
    which, us, boxes, code = map(int, parts)
    if boxes != 1 or code != 0:
        raise SystemExit("program %d: %d boxes, exit code %d" % (which, boxes, code))
    times[which].append(us)
if last_size != 94 + 8:
    raise SystemExit("the updater left a save of %s bytes, not 102" % last_size)
skip = 0 if smoke == "1" else 2
json.dump({"update_us": times[0][skip:], "bare_us": times[1][skip:],
           "bare_manifest_us": times[2][skip:], "exe_bytes": os.path.getsize(exe),
           "bare_bytes": os.path.getsize(bare)}, open(out, "w"))
EOF
  wine_args=(--wine "$out/wine.json")
else
  say "no wine or no MinGW-w64: the Wine figure is left out"
fi

say "table"
table_args=(--bench "$out/bench.json" --memory "$out/memory.json" --apply "$out/apply.json"
            "${wine_args[@]}"
            --scaling-tsv "$out/scaling.tsv")
[ "$smoke" = 1 ] && table_args+=(--smoke)
python3 "$repo/benchmarks/bench_table.py" "${table_args[@]}" | tee "$out/table.txt"
if [ "$smoke" = 0 ] && command -v gnuplot >/dev/null; then
  LC_ALL=C.UTF-8 "$repo/benchmarks/plot_scaling.sh" "$out/scaling.tsv" "$out/time-per-identifier.png"
fi
