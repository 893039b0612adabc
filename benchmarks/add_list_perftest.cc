// Reading and converting Add.txt, beside the least any reader must do (one
// fread and a scan for line ends) and beside the obvious fgets + sscanf loop.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "addlist/add_list.h"
#include "addlist/unscramble.h"
#include "bench_inputs.h"
#include "bench_registry.h"

namespace {

const std::vector<int64_t> kAddListSizes = {1000000};

size_t fileSize(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fclose(file);
  return size < 0 ? 0 : static_cast<size_t>(size);
}

void readAddText(benchmark::State& state, bool scrambled) {
  const size_t lines = static_cast<size_t>(state.range(0));
  const std::string& path = benchAddTextPath(lines, scrambled);
  // One read first, untimed, so that AddList has its room: each round then
  // clears it and reads again, keeping that room, as a long-lived reader would.
  AddList.clear();
  bool opened = loadAddListFile(path.c_str());
  for (auto _ : state) {
    AddList.clear();
    opened = loadAddListFile(path.c_str()) && opened;
    benchmark::DoNotOptimize(AddList.data());
  }
  if (!opened || AddList != benchAddValues(lines)) state.SkipWithError("wrong identifiers read");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void readAddTextPlain(benchmark::State& state) { readAddText(state, false); }
void readAddTextScrambled(benchmark::State& state) { readAddText(state, true); }

void readAddTextLimit(benchmark::State& state, bool scrambled) {
  const size_t lines = static_cast<size_t>(state.range(0));
  const std::string& path = benchAddTextPath(lines, scrambled);
  std::vector<char> buffer(fileSize(path));
  size_t lineEnds = 0;
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "rb");
    const size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
    std::fclose(file);
    lineEnds = 0;
    const char* at = buffer.data();
    const char* const end = at + got;
    while (const void* lineFeed = std::memchr(at, '\n', static_cast<size_t>(end - at))) {
      ++lineEnds;
      at = static_cast<const char*>(lineFeed) + 1;
    }
    benchmark::DoNotOptimize(lineEnds);
  }
  if (lineEnds != lines + 1) state.SkipWithError("wrong line count");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void readAddTextPlainLimit(benchmark::State& state) { readAddTextLimit(state, false); }
void readAddTextScrambledLimit(benchmark::State& state) { readAddTextLimit(state, true); }

// What one would write first: text-mode fgets and sscanf, with the same
// unscrambling of each line for a scrambled list.
void readAddTextFgets(benchmark::State& state, bool scrambled) {
  const size_t lines = static_cast<size_t>(state.range(0));
  const std::string& path = benchAddTextPath(lines, scrambled);
  std::vector<int32_t> values(lines);  // room, as AddList has it in readAddText
  for (auto _ : state) {
    values.clear();
    FILE* file = std::fopen(path.c_str(), "r");
    char line[kAddLineBufferBytes];
    if (std::fgets(line, sizeof line, file)) {
      while (std::fgets(line, sizeof line, file)) {
        if (scrambled) unscrambleLine(line);
        int value = 0;
        if (std::sscanf(line, "%d", &value) == 1) values.push_back(value);
      }
    }
    std::fclose(file);
    benchmark::DoNotOptimize(values.data());
  }
  if (values != benchAddValues(lines)) state.SkipWithError("wrong identifiers read");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void readAddTextPlainFgets(benchmark::State& state) { readAddTextFgets(state, false); }
void readAddTextScrambledFgets(benchmark::State& state) { readAddTextFgets(state, true); }

}  // namespace

void registerAddListBenchmarks(const BenchPlan& plan) {
  struct Case {
    const char* name;
    void (*run)(benchmark::State&);
    const std::vector<int64_t>* sizes;
  };
  const Case cases[] = {
      {"addtxt_plain", readAddTextPlain, &kScalingSizes},
      {"addtxt_plain_limit", readAddTextPlainLimit, &kScalingSizes},
      {"addtxt_plain_fgets_sscanf", readAddTextPlainFgets, &kAddListSizes},
      {"addtxt_scrambled", readAddTextScrambled, &kAddListSizes},
      {"addtxt_scrambled_limit", readAddTextScrambledLimit, &kAddListSizes},
      {"addtxt_scrambled_fgets_sscanf", readAddTextScrambledFgets, &kAddListSizes},
  };
  for (const Case& c : cases) {
    applyPlan(benchmark::RegisterBenchmark(c.name, c.run), plan, *c.sizes)->UseRealTime();
  }
}
