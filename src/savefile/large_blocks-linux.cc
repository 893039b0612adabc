#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "savefile/large_blocks.h"

namespace {

constexpr uintptr_t kHugePageBytes = kLargeBlockBytes;

size_t pageBytes() {
  static const size_t page = [] {
    const long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<size_t>(size) : size_t{4096};
  }();
  return page;
}

// The block's mapped length: whole pages, so that release unmaps exactly
// what allocate kept.
size_t mappedLength(size_t bytes) {
  const size_t page = pageBytes();
  return (bytes + page - 1) / page * page;
}

void* mapAnonymous(size_t length) {
  void* at = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return at == MAP_FAILED ? nullptr : at;
}

}  // namespace

void* allocateLargeBlock(size_t bytes) noexcept {
  if (bytes == 0 || bytes > SIZE_MAX - 2 * kHugePageBytes) return nullptr;
  const size_t length = mappedLength(bytes);
  // Mapped with 2 MiB to spare, then trimmed to an aligned start: the kernel
  // backs only aligned 2 MiB runs with huge pages.
  char* const mapped = static_cast<char*>(mapAnonymous(length + kHugePageBytes));
  if (!mapped) {
    // Too little address space for the spare: ordinary pages, unaligned.
    return mapAnonymous(length);
  }
  const uintptr_t start = reinterpret_cast<uintptr_t>(mapped);
  char* const block = mapped + ((kHugePageBytes - start % kHugePageBytes) % kHugePageBytes);
  char* const end = block + length;
  if (block != mapped) munmap(mapped, static_cast<size_t>(block - mapped));
  if (end != mapped + length + kHugePageBytes) {
    munmap(end, static_cast<size_t>(mapped + length + kHugePageBytes - end));
  }
  // Only advice: without huge pages (disabled, or none free) the block is
  // ordinary memory.
  madvise(block, length, MADV_HUGEPAGE);
  return block;
}

void releaseLargeBlock(void* block, size_t bytes) noexcept {
  if (block) munmap(block, mappedLength(bytes));
}
