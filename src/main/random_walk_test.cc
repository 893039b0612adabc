// A seeded random walk of runs over one save folder: updates and undos, some
// killed or with the power lost after a step, some meeting a hold, a full
// disk, a folder or a read-only file in the way. After each run the next
// run's recovery settles the folder, and the save and the backup must be
// what a model of the player's runs says: as before the run when it failed
// (or was cut before it was done), as after it when it succeeded.
//
// The short walk runs with the suite. FERNHOLT_WALKS=N runs N longer walks
// from a seed that changes per run; FERNHOLT_WALK_SEED=S replays the walk a
// failure named.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "addlist/add_list.h"
#include "main/undo.h"
#include "main/update.h"
#include "savefile/save_recovery.h"
#include "savefile/save_store.h"
#include "testing/disk_countdown.h"
#include "testing/power_loss.h"
#include "testing/save_bytes.h"
#include "testing/save_folder_test.h"

namespace {

using Ids = std::vector<uint32_t>;
using Version = std::optional<Ids>;  // a file's contents, or none there

// What the player's save and backup hold.
struct Pair {
  Version save, backup;
  bool operator==(const Pair& o) const { return save == o.save && backup == o.backup; }
};

std::string textOf(const Version& version) {
  if (!version) return "-";
  std::string text = "[";
  for (size_t i = 0; i < version->size(); ++i) {
    text += (i ? " " : "") + std::to_string((*version)[i]);
  }
  return text + "]";
}

std::string textOf(const Pair& pair) {
  return "save " + textOf(pair.save) + ", backup " + textOf(pair.backup);
}

enum class Program { kUpdater, kUndo };

// What a run that succeeds makes of the pair; the same pair when the run
// changes nothing even so (an undo with no backup, an update with no save
// but a backup).
Pair afterRun(Program program, const Pair& before, uint32_t added) {
  if (program == Program::kUpdater) {
    if (!before.save && before.backup) return before;
    Ids ids = before.save ? *before.save : Ids();
    ids.push_back(added);
    return {ids, before.save ? before.save : before.backup};
  }
  if (!before.backup) return before;
  if (!before.save) return {before.backup, before.backup};
  return {before.backup, before.save};
}

enum class Trouble {
  kNone,
  kKill,       // the run stops after one of its steps
  kPowerLoss,  // the power goes after one of them
  kHold,       // another program holds a file at one call
  kFullDisk,   // the disk fills from one call on
  kFolderInTheWay,
  kReadOnly,  // the save or the backup is marked read-only
  // Killed while it copied the save or the backup (a file system without
  // links), the copy cut at any byte; half the time the player then
  // removes the temporary file, which looks like junk.
  kCopyCut,
};

const char* nameOf(Trouble trouble) {
  switch (trouble) {
    case Trouble::kNone:
      return "";
    case Trouble::kKill:
      return ", killed";
    case Trouble::kPowerLoss:
      return ", power lost";
    case Trouble::kHold:
      return ", a hold";
    case Trouble::kFullDisk:
      return ", disk full";
    case Trouble::kFolderInTheWay:
      return ", a folder in the way";
    case Trouble::kReadOnly:
      return ", read-only";
    case Trouble::kCopyCut:
      return ", killed in a copy";
  }
  return "";
}

class RandomWalkTest : public SaveFolderTest {
 protected:
  std::vector<std::string> neighbours() const {
    return {save_, backup_, swap_, temp_, nextBackup_};
  }

  Version versionAt(const std::string& path) const {
    if (!pathExists(path)) return std::nullopt;
    clearSaveLists();
    const Bytes bytes = readFileBytes(path);
    if (readSaveBytes(bytes) == SaveReadResult::kMalformed) return Ids{0xBAD};
    Ids ids(IdList.begin(), IdList.end());
    return saveOfIds(ids) == bytes ? Version(ids) : Version(Ids{0xBAD});
  }

  void put(const std::string& path, const Version& version) {
    if (version) {
      ASSERT_TRUE(writeFileBytes(path, saveOfIds(*version)));
    }
  }

  // Runs the program once; true when it did what the player asked for.
  bool run(Program program, uint32_t added) {
    if (program == Program::kUpdater) {
      AddList = {static_cast<int32_t>(added)};
      return updateSaveWithAddList(save_, nullptr) == SaveOutcomeKind::kDone;
    }
    const SaveOutcome undone = undoLastUpdate(save_, nullptr);
    return undone == SaveOutcomeKind::kSwapped || undone == SaveOutcomeKind::kRestored;
  }

  // One run with the trouble; returns the pairs the next run may find.
  std::vector<Pair> runWith(Program program, Trouble trouble, std::mt19937* random,
                            const Pair& before, uint32_t added, std::string* log) {
    const Pair after = afterRun(program, before, added);
    auto pick = [&](int most) { return static_cast<int>((*random)() % (most + 1)); };
    switch (trouble) {
      case Trouble::kKill:
      case Trouble::kPowerLoss: {
        PowerLossRecorder recorder(neighbours());
        {
          ScopedPowerLossRecorder recording(&recorder);
          run(program, added);
        }
        const int at = pick(recorder.steps());
        std::vector<FolderState> states = {recorder.afterKill(at)};
        if (trouble == Trouble::kPowerLoss) states = recorder.afterPowerLoss(at);
        const FolderState& state =
            states[static_cast<size_t>(pick(static_cast<int>(states.size()) - 1))];
        *log += " after step " + std::to_string(at) + " of " + std::to_string(recorder.steps());
        removeTree(folder_);
        EXPECT_TRUE(makeFolder(folder_) && restoreFolder(state));
        if (at == recorder.steps()) return {after};  // the run had returned
        return {before, after};
      }
      case Trouble::kCopyCut: {
        PowerLossRecorder recorder(neighbours());
        {
          DiskCountdown links;  // fails nothing but every link
          links.noLinks = true;
          ScopedDiskCountdown countdown(&links);
          ScopedPowerLossRecorder recording(&recorder);
          run(program, added);
        }
        // The steps that made a second name of the save or the backup.
        std::vector<std::pair<int, std::string>> copies;
        for (int step = 1; step <= recorder.steps(); ++step) {
          const FolderState made = recorder.afterKill(step);
          const FolderState was = recorder.afterKill(step - 1);
          for (const std::string& name : {nextBackup_, swap_}) {
            if (made.names.count(name) && !was.names.count(name)) copies.emplace_back(step, name);
          }
        }
        if (copies.empty()) return {after};  // it copied nothing, and ran to its end
        const auto& copy = copies[static_cast<size_t>(pick(static_cast<int>(copies.size()) - 1))];
        // The names as the copy made them, and part of the bytes it wrote
        // before its flush, the next step.
        FolderState state = recorder.afterKill(copy.first);
        const int file = state.names.at(copy.second);
        Bytes& bytes = state.data[file];
        bytes = recorder.afterKill(copy.first + 1).data.at(file);
        bytes.resize(static_cast<size_t>(pick(static_cast<int>(bytes.size()) - 1)));
        const bool tidied = pick(1) == 1 && state.names.erase(temp_) != 0;
        *log += " at step " + std::to_string(copy.first) + ", " +
                copy.second.substr(copy.second.size() - 3) + " cut at byte " +
                std::to_string(bytes.size()) + (tidied ? ", tmp removed" : "");
        removeTree(folder_);
        EXPECT_TRUE(makeFolder(folder_) && restoreFolder(state));
        return {before};  // every copy comes before the save's rename
      }
      case Trouble::kHold:
      case Trouble::kFullDisk: {
        DiskCountdown countdown;
        countdown.failAt = 1 + pick(11);
        countdown.fault =
            trouble == Trouble::kHold ? DiskFaultKind::kBusy : DiskFaultKind::kDiskFull;
        countdown.persistent = trouble == Trouble::kFullDisk || pick(1) == 1;
        *log +=
            " at call " + std::to_string(countdown.failAt) + (countdown.persistent ? " on" : "");
        ScopedDiskCountdown scoped(&countdown);
        return {run(program, added) ? after : before};
      }
      case Trouble::kFolderInTheWay: {
        const std::vector<std::string> names = {temp_, nextBackup_, swap_, backup_};
        const std::string& name = names[static_cast<size_t>(pick(before.backup ? 2 : 3))];
        *log += " at " + name.substr(name.size() - 3);
        EXPECT_TRUE(makeFolder(name));
        const bool done = run(program, added);
        removeTree(name);
        // Nothing a run made stands there, and none may clear it: the run
        // must stop and change nothing.
        EXPECT_FALSE(done) << *log;
        return {before};
      }
      case Trouble::kReadOnly: {
        const std::string& path = pick(1) ? save_ : backup_;
        *log += path == save_ ? " save" : " backup";
        if (pathExists(path)) {
          EXPECT_TRUE(makeReadOnly(path));
        }
        const bool done = run(program, added);
        if (pathExists(save_)) ::chmod(save_.c_str(), 0644);
        if (pathExists(backup_)) ::chmod(backup_.c_str(), 0644);
        return {done ? after : before};
      }
      case Trouble::kNone:
        break;
    }
    EXPECT_TRUE(run(program, added) || after == before) << *log;
    return {after};
  }

  // One walk of steps from a seed; false once a step went wrong.
  bool walk(uint32_t seed, int steps) {
    std::mt19937 random(seed);
    removeTree(folder_);
    if (!makeFolder(folder_)) return false;
    Pair model = {Ids{1}, std::nullopt};
    put(save_, model.save);
    std::string log = "seed " + std::to_string(seed) + " (FERNHOLT_WALK_SEED replays it):";
    for (int step = 1; step <= steps; ++step) {
      const Program program = random() % 3 ? Program::kUpdater : Program::kUndo;
      const auto trouble = static_cast<Trouble>(random() % 8);
      const uint32_t added = 100 + static_cast<uint32_t>(step);
      log += std::string("\n  ") + std::to_string(step) + ". " +
             (program == Program::kUpdater ? "update" : "undo") + nameOf(trouble);
      const std::vector<Pair> allowed = runWith(program, trouble, &random, model, added, &log);
      // The next run's recovery, then what it finds.
      bool undoFinished = false;
      const SaveOutcome recovered = recoverLeftovers(saveNamesOf(save_), &undoFinished);
      const Pair found = {versionAt(save_), versionAt(backup_)};
      log += ": " + textOf(found);
      bool fits = false;
      for (const Pair& pair : allowed) fits = fits || pair == found;
      EXPECT_EQ(recovered, SaveOutcomeKind::kDone) << log;
      EXPECT_TRUE(fits) << log << "\n  expected " << textOf(allowed.front())
                        << (allowed.size() > 1 ? " or " + textOf(allowed.back()) : "");
      for (const std::string& leftover : {temp_, nextBackup_, swap_}) {
        EXPECT_FALSE(pathExists(leftover)) << leftover << "\n" << log;
      }
      if (::testing::Test::HasFailure()) return false;
      model = found;
    }
    return true;
  }
};

uint32_t numberFromEnvironment(const char* name, uint32_t otherwise) {
  const char* value = std::getenv(name);
  return value && *value ? static_cast<uint32_t>(std::strtoul(value, nullptr, 10)) : otherwise;
}

TEST_F(RandomWalkTest, EveryRunLeavesWhatTheModelSays) {
  if (std::getenv("FERNHOLT_WALK_SEED")) {
    walk(numberFromEnvironment("FERNHOLT_WALK_SEED", 0), 400);
    return;
  }
  const uint32_t walks = numberFromEnvironment("FERNHOLT_WALKS", 0);
  if (walks == 0) {
    // The short walk: fixed seeds, a few seconds at most.
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      if (!walk(seed, 40)) return;
    }
    return;
  }
  const auto first = static_cast<uint32_t>(
      std::chrono::system_clock::now().time_since_epoch().count() & 0x7FFFFFFF);
  for (uint32_t i = 0; i < walks; ++i) {
    if (!walk(first + i, 400)) return;
  }
}

}  // namespace
