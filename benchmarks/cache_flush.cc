/*
 * Empties the CPU caches of a byte range, or of a file by mapping its cached pages and flushing
 * that mapping; where the build has no flush instruction or the mapping fails, it sweeps a large
 * buffer instead.
 */
#include "cache_flush.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kCacheLine = 64;

// Without a flush instruction, reading a buffer far larger than any cache
// evicts everything, the data with it.
void sweepAllCaches() {
  static std::vector<uint64_t> sweep(size_t{256} << 20 >> 3, 1);
  uint64_t sum = 0;
  // One read per 64-byte line, every eighth element, is enough to pull in the whole 256 MiB.
  for (size_t i = 0; i < sweep.size(); i += kCacheLine / sizeof(uint64_t)) sum += sweep[i];
  benchmark::DoNotOptimize(sum);
}

}  // namespace

void flushFromCpuCaches(const void* bytes, size_t size) {
#if defined(__x86_64__) || defined(__i386__)
  const auto* at = static_cast<const char*>(bytes);
  for (size_t offset = 0; offset < size; offset += kCacheLine) _mm_clflush(at + offset);
  // If the range starts inside a line, the steps can miss its last one: 10 bytes from offset 60
  // end in the second line.
  if (size) _mm_clflush(at + size - 1);
  _mm_mfence();
#else
  (void)bytes;
  (void)size;
  sweepAllCaches();
#endif
}

void flushFileFromCpuCaches(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY);
  if (descriptor < 0) return;
  struct stat status;
  if (fstat(descriptor, &status) == 0 && status.st_size > 0) {
    const size_t size = static_cast<size_t>(status.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED | MAP_POPULATE, descriptor, 0);
    if (mapped != MAP_FAILED) {
      flushFromCpuCaches(mapped, size);
      munmap(mapped, size);
    } else {
      sweepAllCaches();
    }
  }
  close(descriptor);
}
