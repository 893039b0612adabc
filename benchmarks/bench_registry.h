// How the benchmark cases are registered: the full run measures every size,
// the smoke run (for CI) only the smallest, once, so that the cases keep
// building and running without taking CI's time.
#ifndef FERNHOLT_BENCHMARKS_BENCH_REGISTRY_H_
#define FERNHOLT_BENCHMARKS_BENCH_REGISTRY_H_

#include <benchmark/benchmark.h>

#include <chrono>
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

// How a round meets the CPU caches. Warm rounds follow each other, so every
// input that fits in the caches (here up to 10^6 identifiers) is read from
// them, and only the largest from memory: time per identifier then steps up at
// 10^7 for any program, a plain fread too. Before a cold round (untimed) the
// case pushes its data out of the caches (the file's pages and the lists'
// storage; its code and the kernel's own structures stay warm), so every size
// reads its data from memory, as the one-shot updater does. Time per
// identifier is judged on cold rounds.
enum class Caches { kWarm, kCold };

// Runs the benchmark's rounds; before each cold one, flushData() (untimed).
template <typename Round, typename FlushData>
void runRounds(benchmark::State& state, Caches caches, Round&& round, FlushData&& flushData) {
  for (auto _ : state) {
    if (caches == Caches::kWarm) {
      round();
      continue;
    }
    flushData();
    const auto start = std::chrono::steady_clock::now();
    round();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
  }
}

using CaseBody = void (*)(benchmark::State&, Caches);

// Registers a case at every size twice: warm as NAME, cold as NAME_cold
// (with fixed round counts, since each round pays for emptying the caches).
void registerWarmAndCold(const BenchPlan& plan, const char* name, CaseBody body,
                         const std::vector<int64_t>& sizes);

void registerSaveFileBenchmarks(const BenchPlan& plan);
void registerAddListBenchmarks(const BenchPlan& plan);
void registerUpdateBenchmarks(const BenchPlan& plan);

#endif  // FERNHOLT_BENCHMARKS_BENCH_REGISTRY_H_
