// How the benchmark cases are registered: the full run measures every size,
// the smoke run (for CI) only the smallest, once, so that the cases keep
// building and running without taking CI's time.
#ifndef FERNHOLT_BENCHMARKS_BENCH_REGISTRY_H_
#define FERNHOLT_BENCHMARKS_BENCH_REGISTRY_H_

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

struct BenchPlan {
  bool smoke = false;
};

// The identifier counts of the scaling runs, 10^3 to 10^7.
extern const std::vector<int64_t> kScalingSizes;

// Gives a registered case its sizes: all of them, or the smallest in a smoke
// run, measured once. Each case then picks wall time (which includes the
// kernel's share of file reads and writes) or manual time.
benchmark::internal::Benchmark* applyPlan(benchmark::internal::Benchmark* bench,
                                          const BenchPlan& plan, const std::vector<int64_t>& sizes);

void registerSaveFileBenchmarks(const BenchPlan& plan);
void registerAddListBenchmarks(const BenchPlan& plan);
void registerUpdateBenchmarks(const BenchPlan& plan);

#endif  // FERNHOLT_BENCHMARKS_BENCH_REGISTRY_H_
