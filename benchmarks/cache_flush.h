// Pushing a case's data out of the CPU caches before a cold round.
#ifndef FERNHOLT_BENCHMARKS_CACHE_FLUSH_H_
#define FERNHOLT_BENCHMARKS_CACHE_FLUSH_H_

#include <cstddef>
#include <string>

// Writes back and drops every cache line of [bytes, bytes + size).
void flushFromCpuCaches(const void* bytes, size_t size);

// The same for the file's pages in the page cache (through a mapping of it):
// the next read copies them from memory, not from the cache.
void flushFileFromCpuCaches(const std::string& path);

#endif  // FERNHOLT_BENCHMARKS_CACHE_FLUSH_H_
