#!/usr/bin/env bash
# Plots time per identifier against size from the scaling.tsv that
# run_benchmarks.sh writes, with gnuplot: on the left whole warm rounds
# divided by their size, on the right the extra time each identifier costs
# between one size and the next, from cold rounds.
#
#   benchmarks/plot_scaling.sh SCALING.tsv OUT.png
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 SCALING.tsv OUT.png" >&2; exit 2; }
tsv="$1"

# The plot command for one block of the file (0 warm, 1 cold).
plot_block() {
  local b="$1" column=2 title style
  local -a series=(
    "save load|lw 2 pt 7 lc 1" "  limit: one fread|dt 2 pt 6 lc 1"
    "save store|lw 2 pt 5 lc 2" "  limit: one fwrite|dt 2 pt 4 lc 2"
    "Add.txt read (per line)|lw 2 pt 9 lc 3" "  limit: fread + memchr|dt 2 pt 8 lc 3"
    "append (per added id)|lw 2 pt 11 lc 4" "  limit: memcpy|dt 2 pt 10 lc 4"
  )
  local out="plot"
  for entry in "${series[@]}"; do
    title="${entry%%|*}"
    style="${entry#*|}"
    [ "$column" = 2 ] || out+=","
    out+=" \"$tsv\" index $b using 1:$column title \"$title\" with linespoints $style"
    column=$((column + 1))
  done
  echo "$out"
}

gnuplot <<EOF
set terminal pngcairo size 1400,640 font ",11"
set output "$2"
set datafile separator "\t"
set datafile missing "nan"
set multiplot layout 1,2
set logscale xy
set format x "10^{%L}"
set xlabel "identifiers (save) or lines (Add.txt)"
set grid
set key below
set bmargin 9
set title "Whole warm rounds divided by their size"
set ylabel "time per identifier (ns)"
set xrange [600:1.6e7]
$(plot_block 0)
set title "Cold rounds: extra time per identifier from the size before"
set ylabel "extra time per identifier (ns)"
set xrange [6000:1.6e7]
$(plot_block 1)
unset multiplot
EOF
