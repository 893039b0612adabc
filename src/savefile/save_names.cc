#include "savefile/save_names.h"

#include <cctype>

#include "savefile/disk.h"

namespace {

// name.sav -> name.ext, same length; any other name -> name.ext appended.
std::string savePathWithExtension(const std::string& savePath, const char* extension) {
  const size_t separator = savePath.find_last_of("/\\");
  const size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
  const size_t length = savePath.size();
  const bool endsInSav = length >= nameStart + 5 && savePath[length - 4] == '.' &&
                         std::tolower(static_cast<unsigned char>(savePath[length - 3])) == 's' &&
                         std::tolower(static_cast<unsigned char>(savePath[length - 2])) == 'a' &&
                         std::tolower(static_cast<unsigned char>(savePath[length - 1])) == 'v';
  if (endsInSav) return savePath.substr(0, length - 3) + extension;
  return savePath + "." + extension;
}

}  // namespace

SaveNames saveNamesOf(const std::string& savePath) {
  SaveNames names;
  names.save = savePath;
  names.target = replaceTargetOf(savePath);
  names.backup = savePathWithExtension(savePath, "bak");
  names.swap = savePathWithExtension(savePath, "und");
  names.temp = savePathWithExtension(names.target, "tmp");
  names.nextBackup = savePathWithExtension(savePath, "nbk");
  return names;
}
