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
#include "cache_flush.h"
#include "savefile/save_lists.h"
#include "savefile/save_store.h"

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

bool listsHoldBenchSave(size_t ids, const SaveFault& fault) {
  return fault.kind == SaveFaultKind::kNone && HsList.size() == kBenchHsNames &&
         CdList.size() == kBenchCdValues &&
         std::equal(IdList.begin(), IdList.end(), benchSaveIds(ids).begin(),
                    benchSaveIds(ids).end());
}

SaveFault loadWithReaders(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  SaveReader reader{file};
  readHsSection(&reader);
  readIdSection(&reader);
  readCdSection(&reader);
  std::fclose(file);
  return reader.fault;
}

void loadSaveSections(benchmark::State& state, Caches caches) {
  const size_t ids = static_cast<size_t>(state.range(0));
  const std::string& path = benchSavePath(ids);
  // One load first, untimed: the lists' memory is then in place, as the
  // limit's buffer is, and another case's leftovers do not count here.
  SaveFault fault = loadWithReaders(path);
  runRounds(
      state, caches,
      [&] {
        fault = loadWithReaders(path);
        benchmark::DoNotOptimize(IdList.data());
      },
      [&] {
        flushFileFromCpuCaches(path);
        flushFromCpuCaches(IdList.data(), IdList.capacity() * sizeof(IdList[0]));
        flushFromCpuCaches(CdList.data(), CdList.capacity() * sizeof(CdList[0]));
      });
  if (!listsHoldBenchSave(ids, fault))
    state.SkipWithError("the readers did not reproduce the save");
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

void loadSaveLimit(benchmark::State& state, Caches caches) {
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
  runRounds(
      state, caches,
      [&] {
        readOnce();
        benchmark::DoNotOptimize(buffer.get());
      },
      [&] {
        flushFileFromCpuCaches(path);
        flushFromCpuCaches(buffer.get(), expected.size());
      });
  if (got != expected.size() || std::memcmp(buffer.get(), expected.data(), got) != 0) {
    state.SkipWithError("short read");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// Both store cases overwrite one file, rewound each time, through the buffer
// the updater gives its stream: the page cache copy is in both figures, the
// flush to disk and the rename in neither.
std::string storeTargetPath(size_t ids, const char* kind) {
  return benchFolder() + "/store-" + kind + "-" + std::to_string(ids) + ".sav";
}

bool storedBytesAre(FILE* file, const std::vector<char>& expected) {
  std::fflush(file);
  std::rewind(file);
  std::vector<char> stored(expected.size() + 1);
  const size_t got = std::fread(stored.data(), 1, stored.size(), file);
  stored.resize(got);
  return !std::ferror(file) && stored == expected;
}

void storeSaveSections(benchmark::State& state, Caches caches) {
  const size_t ids = static_cast<size_t>(state.range(0));
  const std::string& source = benchSavePath(ids);
  loadWithReaders(source);
  const std::string target = storeTargetPath(ids, "writers");
  FILE* file = std::fopen(target.c_str(), "w+b");
  std::vector<char> streamBuffer(kSaveWriteBufferBytes);
  std::setvbuf(file, streamBuffer.data(), _IOFBF, streamBuffer.size());
  auto storeOnce = [file] {
    std::rewind(file);
    writeHsSection(file);
    writeIdSection(file);
    writeCdSection(file);
    std::fflush(file);
  };
  storeOnce();  // untimed: the file's pages exist before the first round
  runRounds(state, caches, storeOnce, [&] {
    flushFileFromCpuCaches(target);
    flushFromCpuCaches(IdList.data(), IdList.size() * sizeof(IdList[0]));
    flushFromCpuCaches(CdList.data(), CdList.size() * sizeof(CdList[0]));
  });
  if (!storedBytesAre(file, fileBytes(source))) state.SkipWithError("the writers changed the save");
  std::fclose(file);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void storeSaveLimit(benchmark::State& state, Caches caches) {
  const size_t ids = static_cast<size_t>(state.range(0));
  const std::vector<char> bytes = fileBytes(benchSavePath(ids));
  const std::string target = storeTargetPath(ids, "limit");
  FILE* file = std::fopen(target.c_str(), "w+b");
  std::vector<char> streamBuffer(kSaveWriteBufferBytes);
  std::setvbuf(file, streamBuffer.data(), _IOFBF, streamBuffer.size());
  auto writeOnce = [&] {
    std::rewind(file);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fflush(file);
  };
  writeOnce();  // untimed, as for the writers
  runRounds(state, caches, writeOnce, [&] {
    flushFileFromCpuCaches(target);
    flushFromCpuCaches(bytes.data(), bytes.size());
  });
  if (!storedBytesAre(file, bytes)) state.SkipWithError("short write");
  std::fclose(file);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

void registerSaveFileBenchmarks(const BenchPlan& plan) {
  registerWarmAndCold(plan, "save_load", loadSaveSections, kScalingSizes);
  registerWarmAndCold(plan, "save_load_limit", loadSaveLimit, kScalingSizes);
  registerWarmAndCold(plan, "save_store", storeSaveSections, kScalingSizes);
  registerWarmAndCold(plan, "save_store_limit", storeSaveLimit, kScalingSizes);
}
