// Appending an Add list a tenth the size of the save to the loaded ID list.
// The ID list is kept with the room the update's load leaves for the append,
// in memory touched before, as the load and store cases keep theirs: what is
// timed is the append's own work, and a step that grew faster than the list
// would show in its time per identifier.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "addlist/add_list.h"
#include "bench_inputs.h"
#include "bench_registry.h"
#include "cache_flush.h"
#include "main/update.h"
#include "savefile/save_lists.h"

namespace {

size_t addedFor(size_t ids) { return ids / 10; }

void appendToIdList(benchmark::State& state, Caches caches) {
  const size_t ids = static_cast<size_t>(state.range(0));
  const std::vector<int32_t>& loaded = benchSaveIds(ids);
  const std::vector<int32_t>& added = benchAddValues(addedFor(ids));
  AddList.assign(added.begin(), added.end());
  IdList.clear();
  IdList.reserve(ids + AddList.size());
  IdList.assign(loaded.begin(), loaded.end());
  appendAddListToIdList();  // untimed: the room's pages exist before the first round
  runRounds(
      state, caches,
      [&] {
        IdList.resize(ids);  // back to the loaded list; the room stays
        appendAddListToIdList();
        benchmark::DoNotOptimize(IdList.data());
      },
      [&] {
        flushFromCpuCaches(IdList.data(), IdList.capacity() * sizeof(IdList[0]));
        flushFromCpuCaches(AddList.data(), AddList.size() * sizeof(AddList[0]));
      });
  WordList<int32_t> expected(loaded.begin(), loaded.end());
  expected.insert(expected.end(), AddList.begin(), AddList.end());
  if (IdList != expected) state.SkipWithError("the appended list is wrong");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(addedFor(ids)));
  IdList.clear();
  IdList.shrink_to_fit();
  AddList.clear();
  AddList.shrink_to_fit();
}

// The least an append can do: copy the same bytes into room already there.
void appendLimit(benchmark::State& state, Caches caches) {
  const size_t ids = static_cast<size_t>(state.range(0));
  const std::vector<int32_t>& added = benchAddValues(addedFor(ids));
  std::vector<int32_t> list(ids + added.size());
  runRounds(
      state, caches,
      [&] {
        std::memcpy(list.data() + ids, added.data(), added.size() * sizeof(int32_t));
        benchmark::ClobberMemory();
      },
      [&] {
        flushFromCpuCaches(list.data(), list.size() * sizeof(list[0]));
        flushFromCpuCaches(added.data(), added.size() * sizeof(added[0]));
      });
  if (!std::equal(added.begin(), added.end(), list.begin() + static_cast<ptrdiff_t>(ids))) {
    state.SkipWithError("the copy is wrong");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(addedFor(ids)));
}

}  // namespace

void registerUpdateBenchmarks(const BenchPlan& plan) {
  registerWarmAndCold(plan, "append", appendToIdList, kScalingSizes);
  registerWarmAndCold(plan, "append_limit", appendLimit, kScalingSizes);
}
