// The benchmark binary: Google Benchmark's usual flags, plus --smoke.
#include <cstring>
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
