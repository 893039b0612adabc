// The benchmark binary: Google Benchmark's usual flags, plus --smoke.
#include <cstring>
#include <string>
#include <vector>

#include "bench_registry.h"

const std::vector<int64_t> kScalingSizes = {1000, 10000, 100000, 1000000, 10000000};

benchmark::internal::Benchmark* applyPlan(benchmark::internal::Benchmark* bench,
                                          const BenchPlan& plan,
                                          const std::vector<int64_t>& sizes) {
  if (plan.smoke) {
    bench->Arg(sizes.front())->Iterations(1);
  } else {
    for (int64_t size : sizes) bench->Arg(size);
  }
  return bench->Unit(benchmark::kMicrosecond);
}

namespace {

// Rounds of a cold case: a few microseconds of difference between the small
// sizes must stand out of the noise, and emptying the caches of a small input
// costs little, so the small sizes run many rounds.
int64_t coldRounds(int64_t size) {
  if (size <= 10000) return 3000;
  if (size <= 100000) return 1000;
  return size <= 1000000 ? 100 : 10;
}

}  // namespace

void registerWarmAndCold(const BenchPlan& plan, const char* name, CaseBody body,
                         const std::vector<int64_t>& sizes) {
  applyPlan(benchmark::RegisterBenchmark(name, body, Caches::kWarm), plan, sizes)->UseRealTime();
  const std::string coldName = std::string(name) + "_cold";
  for (int64_t size : sizes) {
    auto* bench = benchmark::RegisterBenchmark(coldName.c_str(), body, Caches::kCold)
                      ->Arg(size)
                      ->Unit(benchmark::kMicrosecond)
                      ->UseManualTime();
    if (plan.smoke) {
      bench->Iterations(1);
      break;
    }
    bench->Iterations(coldRounds(size))->Repetitions(7);
  }
}

int main(int argc, char** argv) {
  BenchPlan plan;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      plan.smoke = true;
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  registerSaveFileBenchmarks(plan);
  registerAddListBenchmarks(plan);
  registerUpdateBenchmarks(plan);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
