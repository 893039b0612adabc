// Loading and storing a save against the cost of moving its bytes at all:
// one fread of the whole file, one fwrite of the same bytes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "bench_registry.h"
#include "savefile/save_lists.h"

namespace {

std::vector<char> fileBytes(const std::string& path) {
  std::vector<char> bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  char block[65536];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0)
    bytes.insert(bytes.end(), block, block + got);
  std::fclose(file);
  return bytes;
}

bool listsHoldBenchSave(size_t ids) {
  return LastSaveFault.kind == SaveFaultKind::kNone && HsList.size() == kBenchHsNames &&
         CdList.size() == kBenchCdValues &&
         std::equal(IdList.begin(), IdList.end(), benchSaveIds(ids).begin(),
                    benchSaveIds(ids).end());
}

void loadWithReaders(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  resetSaveFault();
  readHsSection(file);
  readIdSection(file);
  readCdSection(file);
  std::fclose(file);
}

void loadSaveSections(benchmark::State& state) {
  const size_t ids = static_cast<size_t>(state.range(0));
  const std::string& path = benchSavePath(ids);
  // One load first, untimed: the lists' memory is then in place, as the
  // limit's buffer is, and another case's leftovers do not count here.
  loadWithReaders(path);
  for (auto _ : state) {
    loadWithReaders(path);
    benchmark::DoNotOptimize(IdList.data());
  }
  if (!listsHoldBenchSave(ids)) state.SkipWithError("the readers did not reproduce the save");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// The limit reads into a page-aligned buffer. A buffer that starts a few
// bytes past a page boundary, as a large malloc does, makes the kernel's copy
// several times slower here (the loads alias the stores 4 KiB apart), and
// such a limit would flatter the readers.
struct FreeDeleter {
  void operator()(char* bytes) const { std::free(bytes); }
};
using PageAlignedBytes = std::unique_ptr<char, FreeDeleter>;

PageAlignedBytes pageAlignedBytes(size_t size) {
  const size_t page = 4096;
  return PageAlignedBytes(
      static_cast<char*>(std::aligned_alloc(page, (size + page - 1) / page * page)));
}

void loadSaveLimit(benchmark::State& state) {
  const std::string& path = benchSavePath(static_cast<size_t>(state.range(0)));
  const std::vector<char> expected = fileBytes(path);
  PageAlignedBytes buffer = pageAlignedBytes(expected.size());
  size_t got = 0;
  auto readOnce = [&] {
    FILE* file = std::fopen(path.c_str(), "rb");
    got = std::fread(buffer.get(), 1, expected.size(), file);
    std::fclose(file);
  };
  readOnce();  // untimed, as for the readers
  for (auto _ : state) {
    readOnce();
    benchmark::DoNotOptimize(buffer.get());
  }
  if (got != expected.size() || std::memcmp(buffer.get(), expected.data(), got) != 0) {
    state.SkipWithError("short read");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Both store cases overwrite one file, rewound each time: the page cache
// copy is in both figures, the flush to disk and the rename in neither.
FILE* openStoreTarget(size_t ids, const char* kind) {
  const std::string path = benchFolder() + "/store-" + kind + "-" + std::to_string(ids) + ".sav";
  return std::fopen(path.c_str(), "w+b");
}

bool storedBytesAre(FILE* file, const std::vector<char>& expected) {
  std::fflush(file);
  std::rewind(file);
  std::vector<char> stored(expected.size() + 1);
  const size_t got = std::fread(stored.data(), 1, stored.size(), file);
  stored.resize(got);
  return !std::ferror(file) && stored == expected;
}

void storeSaveSections(benchmark::State& state) {
  const size_t ids = static_cast<size_t>(state.range(0));
  const std::string& source = benchSavePath(ids);
  loadWithReaders(source);
  FILE* file = openStoreTarget(ids, "writers");
  auto storeOnce = [file] {
    std::rewind(file);
    writeHsSection(file);
    writeIdSection(file);
    writeCdSection(file);
    std::fflush(file);
  };
  storeOnce();  // untimed: the file's pages exist before the first round
  for (auto _ : state) storeOnce();
  if (!storedBytesAre(file, fileBytes(source))) state.SkipWithError("the writers changed the save");
  std::fclose(file);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void storeSaveLimit(benchmark::State& state) {
  const size_t ids = static_cast<size_t>(state.range(0));
  const std::vector<char> bytes = fileBytes(benchSavePath(ids));
  FILE* file = openStoreTarget(ids, "limit");
  auto writeOnce = [&] {
    std::rewind(file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
  };
  writeOnce();  // untimed, as for the writers
  for (auto _ : state) writeOnce();
  if (!storedBytesAre(file, bytes)) state.SkipWithError("short write");
  std::fclose(file);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

void registerSaveFileBenchmarks(const BenchPlan& plan) {
  applyPlan(benchmark::RegisterBenchmark("save_load", loadSaveSections), plan, kScalingSizes)
      ->UseRealTime();
  applyPlan(benchmark::RegisterBenchmark("save_load_limit", loadSaveLimit), plan, kScalingSizes)
      ->UseRealTime();
  applyPlan(benchmark::RegisterBenchmark("save_store", storeSaveSections), plan, kScalingSizes)
      ->UseRealTime();
  applyPlan(benchmark::RegisterBenchmark("save_store_limit", storeSaveLimit), plan, kScalingSizes)
      ->UseRealTime();
}
