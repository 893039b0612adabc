#include "addlist/add_list.h"

#include <cstring>

#include "addlist/decimal_conversion.h"
#include "addlist/unscramble.h"

std::vector<int32_t> AddList;

const char kPlainListTag[] = "[Add]";

AddLineMode addModeOfFirstLine(const char* firstLine) {
  return std::strncmp(firstLine, kPlainListTag, sizeof kPlainListTag - 1) == 0
             ? AddLineMode::kPlain
             : AddLineMode::kScrambled;
}

bool readAddLine(AddTextStream* stream, char* line, AddLineMode mode) {
  const char* piece = nullptr;
  size_t length = 0;
  if (!nextAddPiece(stream, &piece, &length)) {
    line[0] = '\0';
    return false;
  }
  std::memcpy(line, piece, length);
  line[length] = '\0';
  if (mode == AddLineMode::kScrambled) unscrambleLine(line);
  return true;
}

void appendAddLineValue(const char* line) {
  int32_t value = 0;
  if (convertDecimal(line, std::strlen(line), &value)) AddList.push_back(value);
}

void readAddListStream(FILE* file) {
  AddTextStream stream;
  openAddTextStream(&stream, file);
  char line[kAddLineBufferBytes];
  // The first line only decides the mode; it is never unscrambled or converted.
  if (!readAddLine(&stream, line, AddLineMode::kPlain)) return;
  const AddLineMode mode = addModeOfFirstLine(line);
  while (readAddLine(&stream, line, mode)) appendAddLineValue(line);
}

bool loadAddListFile(const char* path) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  readAddListStream(file);
  std::fclose(file);
  return true;
}
