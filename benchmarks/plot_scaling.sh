#!/usr/bin/env bash
# Plots time per identifier against size from the scaling.tsv that
# run_benchmarks.sh writes, with gnuplot:
#
#   benchmarks/plot_scaling.sh SCALING.tsv OUT.png
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 SCALING.tsv OUT.png" >&2; exit 2; }
gnuplot <<EOF
set terminal pngcairo size 900,560 font ",11"
set output "$2"
set datafile separator "\t"
set datafile missing "nan"
set logscale xy
set xrange [600:1.6e7]
set format x "10^{%L}"
set xlabel "identifiers (save) or lines (Add.txt)"
set ylabel "time per identifier (ns)"
set key outside right top
set grid
set title "Time per identifier: whole runs of each case divided by their size"
plot "$1" using 1:2 title "save load" with linespoints lw 2 pt 7 lc 1, \
     "$1" using 1:3 title "  limit: one fread" with linespoints dt 2 pt 6 lc 1, \
     "$1" using 1:4 title "save store" with linespoints lw 2 pt 5 lc 2, \
     "$1" using 1:5 title "  limit: one fwrite" with linespoints dt 2 pt 4 lc 2, \
     "$1" using 1:6 title "Add.txt read (per line)" with linespoints lw 2 pt 9 lc 3, \
     "$1" using 1:7 title "  limit: fread + memchr" with linespoints dt 2 pt 8 lc 3, \
     "$1" using 1:8 title "append (per added id)" with linespoints lw 2 pt 11 lc 4, \
     "$1" using 1:9 title "  limit: memcpy" with linespoints dt 2 pt 10 lc 4
EOF
