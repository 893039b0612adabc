// The storage of the save's word lists (IdList, CdList).
#ifndef FERNHOLT_SAVEFILE_WORD_LIST_H_
#define FERNHOLT_SAVEFILE_WORD_LIST_H_

#include <memory>
#include <new>
#include <utility>
#include <vector>

// An allocator whose resize() leaves new words unset instead of zeroing them.
// The ID reader grows its list only to read words straight into it; zeroing
// millions of words first would cost nearly as much again as the read.
// Anything that wants a value still gets it: push_back, assign, insert and
// construction from values behave as with std::allocator.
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
