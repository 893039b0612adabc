// Reading and converting Add.txt, beside the least any reader must do (one
// fread and a scan for line ends) and beside the obvious fgets + sscanf loop.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "addlist/add_list.h"
#include "addlist/unscramble.h"
#include "bench_inputs.h"
#include "bench_registry.h"
#include "cache_flush.h"

namespace {

// With this single size, a smoke run still reads 10^6 lines, once, in the cases that use it.
const std::vector<int64_t> kAddListSizes = {1000000};

// The position after seeking to the end is the size. A file that cannot be opened gives 0, the
// same as an empty one.
size_t fileSize(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return 0;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fclose(file);
  return size < 0 ? 0 : static_cast<size_t>(size);
}

void readAddText(benchmark::State& state, bool scrambled, Caches caches) {
  const size_t lines = static_cast<size_t>(state.range(0));
  const std::string& path = benchAddTextPath(lines, scrambled);
  // One read first, untimed, so that AddList has its room: each round then
  // clears it and reads again, keeping that room, as a long-lived reader would.
  AddList.clear();
  bool opened = loadAddListFile(path.c_str()) == AddListLoadResult::kLoaded;
  runRounds(
      state, caches,
      [&] {
        AddList.clear();
        // The load stands before opened in the && so that it runs in every round, even after a
        // failed one; a single failure then stays on record until the check below.
        opened = loadAddListFile(path.c_str()) == AddListLoadResult::kLoaded && opened;
        benchmark::DoNotOptimize(AddList.data());
      },
      [&] {
        flushFileFromCpuCaches(path);
        // Capacity, not size, so that the whole room the next load can write into is flushed,
        // whatever the list holds at this moment.
        flushFromCpuCaches(AddList.data(), AddList.capacity() * sizeof(AddList[0]));
      });
  const std::vector<int32_t>& expected = benchAddValues(lines);
  // The four-iterator form compares lengths too, so a list that is too short or too long also
  // fails. It sees the last round's list alone; opened speaks for all the rounds.
  if (!opened || !std::equal(AddList.begin(), AddList.end(), expected.begin(), expected.end())) {
    state.SkipWithError("wrong identifiers read");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// CaseBody is a plain function pointer that takes only the state and the cache mode, so the choice
// of list needs a wrapper for each value.
void readAddTextPlain(benchmark::State& state, Caches caches) { readAddText(state, false, caches); }
void readAddTextScrambled(benchmark::State& state, Caches caches) {
  readAddText(state, true, caches);
}

void readAddTextLimit(benchmark::State& state, bool scrambled, Caches caches) {
  const size_t lines = static_cast<size_t>(state.range(0));
  const std::string& path = benchAddTextPath(lines, scrambled);
  // Filling the vector with zeros touches its memory before the first round, so no round pays for
  // that, and its size lets one fread take the whole file.
  std::vector<char> buffer(fileSize(path));
  size_t lineEnds = 0;
  auto flushData = [&] {
    flushFileFromCpuCaches(path);
    flushFromCpuCaches(buffer.data(), buffer.size());
  };
  runRounds(
      state, caches,
      [&] {
        FILE* file = std::fopen(path.c_str(), "rb");
        const size_t got = std::fread(buffer.data(), 1, buffer.size(), file);
        std::fclose(file);
        lineEnds = 0;
        const char* at = buffer.data();
        const char* const end = at + got;
        // Each search starts one past the last line feed found. In "[Add]\r\n12\r\n", 11 bytes,
        // the feeds are at 6 and 10; at then equals end, a search over 0 bytes gives null and the
        // loop ends with 2.
        while (const void* lineFeed = std::memchr(at, '\n', static_cast<size_t>(end - at))) {
          ++lineEnds;
          at = static_cast<const char*>(lineFeed) + 1;
        }
        benchmark::DoNotOptimize(lineEnds);
      },
      flushData);
  // One more than the values, for the first line: 1000 lines must give 1001 line feeds.
  if (lineEnds != lines + 1) state.SkipWithError("wrong line count");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void readAddTextPlainLimit(benchmark::State& state, Caches caches) {
  readAddTextLimit(state, false, caches);
}
void readAddTextScrambledLimit(benchmark::State& state, Caches caches) {
  readAddTextLimit(state, true, caches);
}

// What one would write first: text-mode fgets and sscanf, with the same
// unscrambling of each line for a scrambled list.
void readAddTextFgets(benchmark::State& state, bool scrambled, Caches caches) {
  const size_t lines = static_cast<size_t>(state.range(0));
  const std::string& path = benchAddTextPath(lines, scrambled);
  std::vector<int32_t> values(lines);  // room, as AddList has it in readAddText
  auto flushData = [&] {
    flushFileFromCpuCaches(path);
    flushFromCpuCaches(values.data(), values.capacity() * sizeof(values[0]));
  };
  runRounds(
      state, caches,
      [&] {
        // In the first round this drops the zeros the vector was built with; the room stays, so
        // push_back need not reallocate inside the timing.
        values.clear();
        FILE* file = std::fopen(path.c_str(), "r");
        char line[kAddLineBufferBytes];
        if (std::fgets(line, sizeof line, file)) {
          while (std::fgets(line, sizeof line, file)) {
            if (scrambled) unscrambleLine(line);
            int value = 0;
            // The conversion stops at the first character after the digits, so line ends need no
            // trimming; a line without a number adds nothing, which the final comparison then
            // shows.
            if (std::sscanf(line, "%d", &value) == 1) values.push_back(value);
          }
        }
        std::fclose(file);
        benchmark::DoNotOptimize(values.data());
      },
      flushData);
  if (values != benchAddValues(lines)) state.SkipWithError("wrong identifiers read");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void readAddTextPlainFgets(benchmark::State& state, Caches caches) {
  readAddTextFgets(state, false, caches);
}
void readAddTextScrambledFgets(benchmark::State& state, Caches caches) {
  readAddTextFgets(state, true, caches);
}

}  // namespace

void registerAddListBenchmarks(const BenchPlan& plan) {
  // The plain list also runs cold at every size, for the scaling; the ratio
  // cases are judged warm at 10^6 lines.
  registerWarmAndCold(plan, "addtxt_plain", readAddTextPlain, kScalingSizes);
  registerWarmAndCold(plan, "addtxt_plain_limit", readAddTextPlainLimit, kScalingSizes);
  struct Case {
    const char* name;
    CaseBody run;
  };
  const Case warmOnly[] = {
      {"addtxt_plain_fgets_sscanf", readAddTextPlainFgets},
      {"addtxt_scrambled", readAddTextScrambled},
      {"addtxt_scrambled_limit", readAddTextScrambledLimit},
      {"addtxt_scrambled_fgets_sscanf", readAddTextScrambledFgets},
  };
  for (const Case& c : warmOnly) {
    applyPlan(benchmark::RegisterBenchmark(c.name, c.run, Caches::kWarm), plan, kAddListSizes)
        ->UseRealTime();
  }
}
