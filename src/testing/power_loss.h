// Power loss at the disk seam, as SQLite's crash test has it at its VFS. The
// seam tells a recorder each name it makes, changes or removes and each
// flush (DiskEffect in savefile/disk.h); from that record the recorder says,
// for a power loss after any step, what a disk that keeps only what was
// flushed may hold when the machine comes back, and what a kill there
// leaves. docs/replacing-the-save.md describes the model and its limits.
//
// For files in one folder:
// - a file's data is on the disk as of its last flush: the bytes it held at
//   that step, and none written after it; a file never flushed comes back
//   empty, as a file system with delayed allocation leaves one;
// - the names are on the disk as of the last flush of the folder, counted
//   only where the platform said it was done (a rename written through is
//   none: Wine reports it done and syncs nothing). The steps after it may
//   have reached the disk in order up to any point, so the names after each
//   of them are a state the machine may come back to.
//
// A file held open without sharing (Windows) cannot be read at its step; its
// bytes then are the first ones read at a later step, up to the size it had
// at its own. The programs write each file from its start to its end.
#ifndef FERNHOLT_TESTING_POWER_LOSS_H_
#define FERNHOLT_TESTING_POWER_LOSS_H_

#include <map>
#include <string>
#include <vector>

#include "savefile/disk.h"
#include "testing/test_files.h"

// The files in the folder: each name's file, and each file's bytes.
struct FolderState {
  std::map<std::string, int> names;  // path -> file
  std::map<int, Bytes> data;         // file -> bytes
};

// A flush the replay leaves out, to show that the model needs each kind.
enum class DroppedFlush { kNone, kWrittenFile, kCopiedFile, kFolder };

class PowerLossRecorder {
 public:
  // The files that stand at paths now are the ones the run starts from, all
  // on the disk; names of one file are grouped as links.
  explicit PowerLossRecorder(const std::vector<std::string>& paths) {
    std::vector<std::pair<FileIdentity, int>> seen;
    for (const std::string& path : paths) {
      if (!pathExists(path)) continue;
      const FileIdentity identity = fileIdentity(path);
      int file = 0;
      for (const auto& known : seen) {
        if (known.first == identity) file = known.second;
      }
      if (file == 0) {
        file = ++files_;
        seen.emplace_back(identity, file);
        start_.data[file] = readFileBytes(path);
      }
      start_.names[path] = file;
    }
  }

  // Called by the seam (through the witness), after each effect.
  void record(DiskEffect effect, const char* path, const char* other) {
    Step step;
    step.effect = effect;
    step.path = path ? path : "";
    step.other = other ? other : "";
    if (effect == DiskEffect::kCreated) lastCreated_ = step.path;
    if (effect == DiskEffect::kFileFlushed && !path) step.path = lastCreated_;
    steps_.push_back(step);
  }

  int steps() const { return static_cast<int>(steps_.size()); }

  // "1 created GlobalData.tmp, 2 flushed GlobalData.tmp, …", for a trace.
  std::string describe() const {
    std::string text;
    for (size_t i = 0; i < steps_.size(); ++i) {
      const Step& step = steps_[i];
      text += " " + std::to_string(i + 1) + " " + effectName(step.effect) + " " +
              nameOf(step.path) + (step.other.empty() ? "" : " from " + nameOf(step.other));
    }
    return text;
  }

  // The states a power loss right after the first `after` steps may leave.
  std::vector<FolderState> afterPowerLoss(int after,
                                          DroppedFlush dropped = DroppedFlush::kNone) const {
    const Replay replay = replayed(after, dropped);
    std::vector<FolderState> states;
    for (int j = replay.lastFolderFlush; j <= after; ++j) {
      FolderState state;
      state.names = replay.namesAfter[static_cast<size_t>(j)];
      for (const auto& name : state.names) {
        const auto flushed = replay.flushed.find(name.second);
        state.data[name.second] = flushed == replay.flushed.end() ? Bytes() : flushed->second;
      }
      states.push_back(state);
    }
    return states;
  }

  // What a kill right after the first `after` steps leaves: the names then,
  // each file with every byte written to it by then.
  FolderState afterKill(int after) const {
    FolderState state = killStates_.at(static_cast<size_t>(after));
    for (const auto& name : state.names) state.data[name.second] = bytesAt(after, name.second);
    return state;
  }

  // Reads what each file holds now, as the state after the steps so far;
  // the witness calls it after each step.
  void noteLiveBytes() {
    killStates_.resize(static_cast<size_t>(steps()));
    killStates_.push_back(liveState());
  }

  // Reads what each file holds once the run is over and has closed them
  // all: the bytes of a file held at its last step, and nothing more.
  void noteClosedBytes() { closed_ = liveState(); }

 private:
  struct Step {
    DiskEffect effect;
    std::string path, other;
  };
  // The names after a step and what could be read of each file then.
  struct LiveState : FolderState {
    std::map<int, uint64_t> heldSizes;  // file -> size, where it was held
  };
  struct Replay {
    std::vector<std::map<std::string, int>> namesAfter;  // [j]: after j steps
    int lastFolderFlush = 0;
    std::map<int, Bytes> flushed;  // file -> bytes on the disk
  };

  static const char* effectName(DiskEffect effect) {
    switch (effect) {
      case DiskEffect::kCreated:
        return "created";
      case DiskEffect::kCopied:
        return "copied";
      case DiskEffect::kLinked:
        return "linked";
      case DiskEffect::kRenamed:
        return "renamed";
      case DiskEffect::kRemoved:
        return "removed";
      case DiskEffect::kFileFlushed:
        return "flushed";
      case DiskEffect::kFolderFlushed:
        return "flushed the folder of";
    }
    return "?";
  }

  static std::string nameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
  }

  // The steps up to `after`, with the bytes each flushed file had then: the
  // kill states hold the bytes as each step left them. withBytes false: the
  // names alone, as the step being read needs them.
  Replay replayed(int after, DroppedFlush dropped, bool withBytes = true) const {
    Replay replay;
    std::map<std::string, int> names = start_.names;
    replay.flushed = start_.data;
    std::map<int, bool> copied;
    int files = files_;
    replay.namesAfter.push_back(names);
    for (int i = 0; i < after; ++i) {
      const Step& step = steps_[static_cast<size_t>(i)];
      switch (step.effect) {
        case DiskEffect::kCreated:
        case DiskEffect::kCopied:
          names[step.path] = ++files;
          copied[files] = step.effect == DiskEffect::kCopied;
          break;
        case DiskEffect::kLinked:
          if (names.count(step.other)) names[step.path] = names[step.other];
          break;
        case DiskEffect::kRenamed:
          if (names.count(step.other)) {
            names[step.path] = names[step.other];
            names.erase(step.other);
          }
          break;
        case DiskEffect::kRemoved:
          names.erase(step.path);
          break;
        case DiskEffect::kFileFlushed: {
          if (!names.count(step.path)) break;
          const int file = names[step.path];
          const DroppedFlush kind =
              copied[file] ? DroppedFlush::kCopiedFile : DroppedFlush::kWrittenFile;
          if (withBytes && kind != dropped) replay.flushed[file] = bytesAt(i + 1, file);
          break;
        }
        case DiskEffect::kFolderFlushed:
          if (dropped != DroppedFlush::kFolder) replay.lastFolderFlush = i + 1;
          break;
      }
      replay.namesAfter.push_back(names);
    }
    return replay;
  }

  LiveState liveState() const {
    LiveState state;
    state.names = replayed(steps(), DroppedFlush::kNone, false).namesAfter.back();
    for (const auto& name : state.names) {
      FilePtr stream(std::fopen(name.first.c_str(), "rb"));
      uint64_t size = 0;
      if (stream) {
        state.data[name.second] = bytesOfStream(stream.get());
      } else if (heldFileSize(name.first, &size)) {
        state.heldSizes[name.second] = size;
      }
    }
    return state;
  }

  // What the file held right after the step: as read then, or, held then,
  // the start of a later reading, to the size it had.
  Bytes bytesAt(int step, int file) const {
    const LiveState& then = killStates_.at(static_cast<size_t>(step));
    const auto read = then.data.find(file);
    if (read != then.data.end()) return read->second;
    Bytes later;
    for (size_t k = static_cast<size_t>(step) + 1; k <= killStates_.size(); ++k) {
      const LiveState& state = k < killStates_.size() ? killStates_[k] : closed_;
      const auto found = state.data.find(file);
      if (found == state.data.end()) continue;
      later = found->second;
      break;
    }
    const auto held = then.heldSizes.find(file);
    if (held != then.heldSizes.end() && held->second < later.size()) {
      later.resize(static_cast<size_t>(held->second));
    }
    return later;
  }

  FolderState start_;
  int files_ = 0;
  std::vector<Step> steps_;
  std::string lastCreated_;
  std::vector<LiveState> killStates_;  // [k]: right after k steps
  LiveState closed_;
};

// The recorder the witness below serves: a plain function pointer holds no
// state of its own.
inline PowerLossRecorder*& activePowerLossRecorder() {
  static PowerLossRecorder* active = nullptr;
  return active;
}

inline void recordDiskEffect(DiskEffect effect, const char* path, const char* other) {
  PowerLossRecorder& recorder = *activePowerLossRecorder();
  recorder.record(effect, path, other);
  recorder.noteLiveBytes();
}

// Puts a recorder behind the disk seam for one scope.
class ScopedPowerLossRecorder {
 public:
  explicit ScopedPowerLossRecorder(PowerLossRecorder* recorder) {
    activePowerLossRecorder() = recorder;
    recorder->noteLiveBytes();  // the start: a kill before any step
    DiskEffectSeen = recordDiskEffect;
  }
  ~ScopedPowerLossRecorder() {
    activePowerLossRecorder()->noteClosedBytes();
    DiskEffectSeen = nullptr;
    activePowerLossRecorder() = nullptr;
  }
  ScopedPowerLossRecorder(const ScopedPowerLossRecorder&) = delete;
  ScopedPowerLossRecorder& operator=(const ScopedPowerLossRecorder&) = delete;
};

// Puts state in place in the (emptied) folder: one file per file, further
// names as links.
inline bool restoreFolder(const FolderState& state) {
  std::map<int, std::string> first;
  for (const auto& name : state.names) {
    const auto made = first.find(name.second);
    if (made == first.end()) {
      if (!writeFileBytes(name.first, state.data.at(name.second))) return false;
      first[name.second] = name.first;
      continue;
    }
    DiskFault fault = DiskFaultKind::kNone;
    if (!linkFile(made->second.c_str(), name.first.c_str(), &fault)) return false;
  }
  return true;
}

#endif  // FERNHOLT_TESTING_POWER_LOSS_H_
