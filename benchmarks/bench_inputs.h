// Input files for the benchmarks, made on the fly with a fixed seed so that
// every run measures the same bytes.
#ifndef FERNHOLT_BENCHMARKS_BENCH_INPUTS_H_
#define FERNHOLT_BENCHMARKS_BENCH_INPUTS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Every benchmark save has this many HS names and CD values; only the ID
// count varies.
constexpr size_t kBenchHsNames = 50;
constexpr size_t kBenchCdValues = 1000;

// The identifiers of a benchmark save of `ids` identifiers, in file order;
// made once per size and kept, since every case checks its result by them.
const std::vector<int32_t>& benchSaveIds(size_t ids);

// Writes a save of `ids` identifiers with the fixed HS and CD lists. The bytes
// are laid out here by hand, not by the writers under test.
bool writeBenchSave(const std::string& path, size_t ids);

// The values of a benchmark Add.txt of `lines` value lines: mixed sign and
// 1 to 10 digits. Kept like benchSaveIds.
const std::vector<int32_t>& benchAddValues(size_t lines);

// Writes an Add.txt with CR LF line ends: a first line, then one value a line,
// scrambled line by line when asked.
bool writeBenchAddText(const std::string& path, size_t lines, bool scrambled);

// A folder of its own for this process, removed with its files at exit.
const std::string& benchFolder();

// Paths of cached inputs in benchFolder(), written on first use.
const std::string& benchSavePath(size_t ids);
const std::string& benchAddTextPath(size_t lines, bool scrambled);

#endif  // FERNHOLT_BENCHMARKS_BENCH_INPUTS_H_
