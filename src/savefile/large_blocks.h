// Memory for the longest lists, taken straight from the system where that is
// cheaper than the C++ heap.
#ifndef FERNHOLT_SAVEFILE_LARGE_BLOCKS_H_
#define FERNHOLT_SAVEFILE_LARGE_BLOCKS_H_

#include <cstddef>

// On Linux a list of 10^7 identifiers spans some 10,000 fresh 4 KiB pages,
// each faulted in and zeroed by the kernel when the reader first writes to
// it and unmapped one by one when the list is freed: several times the cost
// of reading the save into it. Blocks from these calls start on a 2 MiB
// boundary and are marked for transparent huge pages, so that the same
// memory takes some twenty faults. Where the kernel gives no huge pages
// (disabled, or none free) they are ordinary pages, as the heap's would be.
//
// Windows gives large pages only to programs holding a privilege that players
// do not have, so there the lists stay on the heap. They do so too in builds
// under AddressSanitizer, which then keeps watching every list's storage
// (these calls are still built and tested there).
#if defined(__linux__)
#define FERNHOLT_HAS_LARGE_BLOCKS 1
#if defined(__SANITIZE_ADDRESS__)
#define FERNHOLT_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FERNHOLT_SANITIZED_BUILD 1
#endif
#endif
#endif

#if defined(FERNHOLT_HAS_LARGE_BLOCKS)

// Blocks of at least this many bytes are worth a mapping of their own: one
// huge page.
constexpr size_t kLargeBlockBytes = size_t{2} << 20;

// A zero-filled block of `bytes` (more than zero) that starts on a 2 MiB
// boundary where the address space has room to place it so; nullptr when the
// system cannot give it.
void* allocateLargeBlock(size_t bytes) noexcept;
// Gives back a block from allocateLargeBlock, with the same `bytes`.
void releaseLargeBlock(void* block, size_t bytes) noexcept;

#endif

#endif  // FERNHOLT_SAVEFILE_LARGE_BLOCKS_H_
