// The storage of the word lists: IdList, CdList and AddList.
#ifndef FERNHOLT_SAVEFILE_WORD_LIST_H_
#define FERNHOLT_SAVEFILE_WORD_LIST_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "savefile/large_blocks.h"

// An allocator whose resize() leaves new words unset instead of zeroing them.
// The ID reader grows its list only to read words straight into it; zeroing
// millions of words first would cost nearly as much again as the read.
// Anything that wants a value still gets it: push_back, assign, insert and
// construction from values behave as with std::allocator.
// Lists of 2 MiB and more live in blocks of their own where the system makes
// them cheaper to fault in and to free (large_blocks.h).
template <typename Word>
struct UnsetOnResizeAllocator : std::allocator<Word> {
  using value_type = Word;
  template <typename Other>
  struct rebind {
    using other = UnsetOnResizeAllocator<Other>;
  };

  UnsetOnResizeAllocator() = default;
  template <typename Other>
  UnsetOnResizeAllocator(const UnsetOnResizeAllocator<Other>&) noexcept {}

#if defined(FERNHOLT_HAS_LARGE_BLOCKS) && !defined(FERNHOLT_SANITIZED_BUILD)
  // Fails as std::allocator does, with std::bad_alloc, which the readers
  // and the update already handle.
  Word* allocate(size_t count) {
    if (count < kLargeBlockBytes / sizeof(Word)) return std::allocator<Word>::allocate(count);
    void* block =
        count <= SIZE_MAX / sizeof(Word) ? allocateLargeBlock(count * sizeof(Word)) : nullptr;
    if (!block) throw std::bad_alloc();
    return static_cast<Word*>(block);
  }
  void deallocate(Word* words, size_t count) noexcept {
    // The same count as allocate was given, so the same kind of block.
    if (count < kLargeBlockBytes / sizeof(Word)) {
      std::allocator<Word>::deallocate(words, count);
    } else {
      releaseLargeBlock(words, count * sizeof(Word));
    }
  }
#endif

  template <typename Target>
  void construct(Target* at) noexcept {
    ::new (static_cast<void*>(at)) Target;
  }
  template <typename Target, typename... Args>
  void construct(Target* at, Args&&... args) {
    ::new (static_cast<void*>(at)) Target(std::forward<Args>(args)...);
  }
};

template <typename Word>
using WordList = std::vector<Word, UnsetOnResizeAllocator<Word>>;

#endif  // FERNHOLT_SAVEFILE_WORD_LIST_H_
