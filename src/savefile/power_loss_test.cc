// The store and the undo's swap with the power lost after each of their
// steps, on a disk that keeps only what was flushed (testing/power_loss.h):
// the next run must find the save and the backup as before the run or as
// after it, and a run that returned must have reached the disk.
#include "testing/power_loss.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "savefile/save_lists.h"
#include "savefile/save_recovery.h"
#include "savefile/save_store.h"
#include "savefile/save_swap.h"
#include "testing/disk_countdown.h"
#include "testing/save_bytes.h"
#include "testing/save_folder_test.h"

namespace {

using Pair = std::pair<std::string, std::string>;  // what the save and the backup hold
using Pairs = std::set<Pair>;

// Saves, as the recovery weighs a leftover's bytes before it keeps one.
const Bytes kOlder = saveOfIds({7, 8, 9});
const Bytes kPrevious = saveOfIds({7});

enum class LostRun {
  kStore,           // an update over a save and its previous backup
  kFirstStore,      // an update with no save yet
  kUndo,            // the undo's swap of the save and its backup
  kUndoWithNoSave,  // the undo with only the backup there
};

// A run to lose the power in, and the pairs the next run may find while the
// run was under way and once it had returned.
struct Scenario {
  const char* name;
  LostRun run;
  bool noLinks;  // every link refused, so that the second name is a copy
  Pairs underWay;
  Pairs returned;
};

const Scenario kScenarios[] = {
    {"store, backup by link",
     LostRun::kStore,
     false,
     {{"old", "previous"}, {"new", "old"}},
     {{"new", "old"}}},
    {"store, backup by copy",
     LostRun::kStore,
     true,
     {{"old", "previous"}, {"new", "old"}},
     {{"new", "old"}}},
    {"first store", LostRun::kFirstStore, false, {{"-", "-"}, {"new", "-"}}, {{"new", "-"}}},
    {"undo, kept by link",
     LostRun::kUndo,
     false,
     {{"older", "previous"}, {"previous", "older"}},
     {{"previous", "older"}}},
    {"undo, kept by copy",
     LostRun::kUndo,
     true,
     {{"older", "previous"}, {"previous", "older"}},
     {{"previous", "older"}}},
    {"undo with no save",
     LostRun::kUndoWithNoSave,
     false,
     {{"-", "previous"}, {"previous", "previous"}},
     {{"previous", "previous"}}},
};

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

class PowerLossTest : public SaveFolderTest {
 protected:
  void SetUp() override {
    SaveFolderTest::SetUp();
    HsList = {"old"};
    IdList = {1};
    oldSave_ = writtenSaveBytes();
    IdList = {1, 2};  // the lists every store here writes
    newSave_ = writtenSaveBytes();
  }

  void arrange(LostRun run) {
    removeTree(folder_);
    ASSERT_TRUE(makeFolder(folder_));
    const bool saved = run == LostRun::kStore || run == LostRun::kUndo;
    if (saved) {
      ASSERT_TRUE(writeFileBytes(save_, run == LostRun::kStore ? oldSave_ : kOlder));
    }
    if (run != LostRun::kFirstStore) {
      ASSERT_TRUE(writeFileBytes(backup_, kPrevious));
    }
  }

  void play(LostRun run) {
    if (run == LostRun::kStore || run == LostRun::kFirstStore) {
      EXPECT_EQ(storeSave(saveNamesOf(save_)), SaveOutcomeKind::kDone);
      return;
    }
    EXPECT_EQ(swapSaveWithBackup(saveNamesOf(save_)), run == LostRun::kUndoWithNoSave
                                                          ? SaveOutcomeKind::kRestored
                                                          : SaveOutcomeKind::kSwapped);
  }

  // What a file holds, in the words of the scenarios.
  std::string labelOf(const std::string& path) const {
    if (!pathExists(path)) return "-";
    const Bytes bytes = readFileBytes(path);
    if (bytes == oldSave_) return "old";
    if (bytes == newSave_) return "new";
    if (bytes == kOlder) return "older";
    if (bytes == kPrevious) return "previous";
    return bytes.empty() ? "empty" : "other";
  }

  // The next run's recovery of what an earlier one left, then what it finds.
  Pair nextRunFinds() {
    bool undoFinished = false;
    EXPECT_EQ(recoverLeftovers(saveNamesOf(save_), &undoFinished), SaveOutcomeKind::kDone);
    return {labelOf(save_), labelOf(backup_)};
  }

  // A state as the disk may hold it, and as the player may leave it: each
  // file whose bytes had not all reached the disk cut at every byte of what
  // was being written to it up to the next step (a copy or a write under
  // way, on a disk that keeps them in order but loses the rest: FAT32, a
  // share), and each of those with the temporary file, which looks like
  // junk, removed by hand.
  std::vector<FolderState> variantsOf(const FolderState& state, const PowerLossRecorder& recorder,
                                      int after) const {
    std::vector<FolderState> variants = {state};
    for (const auto& file : state.data) {
      const Bytes written = writtenBytes(recorder, after, file.first);
      if (file.second == written) continue;
      for (size_t cut = 0; cut < written.size(); ++cut) {
        FolderState cutShort = state;
        cutShort.data[file.first] = Bytes(written.begin(), written.begin() + cut);
        variants.push_back(cutShort);
      }
    }
    const size_t cutOrNot = variants.size();
    for (size_t i = 0; i < cutOrNot; ++i) {
      FolderState tidied = variants[i];
      if (tidied.names.erase(temp_) != 0) variants.push_back(tidied);
    }
    return variants;
  }

  // What had been written to the file by the step after `after` (the bytes
  // of a copy or a write under way), or by the last step that still named it.
  static Bytes writtenBytes(const PowerLossRecorder& recorder, int after, int file) {
    for (int step = std::min(after + 1, recorder.steps()); step >= 0; --step) {
      const FolderState killed = recorder.afterKill(step);
      const auto found = killed.data.find(file);
      if (found != killed.data.end()) return found->second;
    }
    return Bytes();
  }

  // Plays the scenario under the recorder, then every power loss it could
  // meet, and returns each one after which the next run finds it wrong.
  std::vector<std::string> lossesFoundWrong(const Scenario& scenario,
                                            DroppedFlush dropped = DroppedFlush::kNone) {
    arrange(scenario.run);
    PowerLossRecorder recorder({save_, backup_, swap_, temp_, nextBackup_});
    {
      DiskCountdown links;  // fails nothing; with noLinks, every link
      links.noLinks = scenario.noLinks;
      ScopedDiskCountdown countdown(&links);
      ScopedPowerLossRecorder recording(&recorder);
      play(scenario.run);
    }
    std::vector<std::string> wrong;
    for (int after = 0; after <= recorder.steps(); ++after) {
      const std::vector<FolderState> states = recorder.afterPowerLoss(after, dropped);
      for (size_t j = 0; j < states.size(); ++j) {
        const std::vector<FolderState> variants = variantsOf(states[j], recorder, after);
        for (size_t k = 0; k < variants.size(); ++k) {
          removeTree(folder_);
          if (!makeFolder(folder_) || !restoreFolder(variants[k])) {
            wrong.push_back("could not put back the state after step " + std::to_string(after));
            continue;
          }
          const Pair found = nextRunFinds();
          const Pairs& allowed = after == recorder.steps() ? scenario.returned : scenario.underWay;
          if (allowed.count(found) == 0) {
            const size_t namesAfter = static_cast<size_t>(after) - (states.size() - 1 - j);
            wrong.push_back(std::string(scenario.name) + ": power lost after step " +
                            std::to_string(after) + ", names as after step " +
                            std::to_string(namesAfter) + ", variant " + std::to_string(k) + " of " +
                            std::to_string(variants.size()) + ": save " + found.first +
                            ", backup " + found.second + "; steps:" + recorder.describe());
          }
        }
      }
    }
    return wrong;
  }

  Bytes oldSave_, newSave_;
};

// The recorder itself: a flush keeps the bytes the file held at that step
// and none written after it, for a kill there as for a power loss. The file
// is made by the seam, so that on Windows it is held without sharing and
// cannot be read at the flush.
TEST_F(PowerLossTest, AFlushKeepsTheBytesOfItsStepAndNoneWrittenAfterIt) {
  const std::string path = folder_ + "/GlobalData.tmp";
  const std::string before = "written before the flush", after = ", and after it";
  PowerLossRecorder recorder(std::vector<std::string>{path});
  {
    ScopedPowerLossRecorder recording(&recorder);
    DiskFault fault;
    FILE* stream = createForWriting(path.c_str(), &fault);
    ASSERT_NE(stream, nullptr);
    noteDiskEffect(DiskEffect::kFolderFlushed, path.c_str());  // the name stays
    std::fwrite(before.data(), 1, before.size(), stream);
    std::fflush(stream);
    noteDiskEffect(DiskEffect::kFileFlushed, path.c_str());
    std::fwrite(after.data(), 1, after.size(), stream);
    std::fclose(stream);  // and the power goes, with no step after the flush
  }
  ASSERT_EQ(recorder.steps(), 3);
  auto held = [&](const FolderState& state) {
    const Bytes& bytes = state.data.at(state.names.at(path));
    return std::string(bytes.begin(), bytes.end());
  };
  EXPECT_EQ(readFileBytes(path), bytesOf(before + after));
  EXPECT_EQ(held(recorder.afterKill(3)), before);
  const std::vector<FolderState> states = recorder.afterPowerLoss(3);
  ASSERT_EQ(states.size(), 2u);  // the names as after the folder's flush and after the file's
  for (const FolderState& state : states) EXPECT_EQ(held(state), before);
  // Before the flush, nothing written had reached the disk.
  for (const FolderState& state : recorder.afterPowerLoss(2)) EXPECT_EQ(held(state), "");
}

TEST_F(PowerLossTest, AfterAnyStepTheNextRunFindsTheRunNotBegunOrDone) {
  for (const Scenario& scenario : kScenarios) {
    const std::vector<std::string> wrong = lossesFoundWrong(scenario);
    EXPECT_TRUE(wrong.empty()) << joined(wrong);
  }
}

// The model must be strong enough to see a flush left out: a replay that
// leaves out each kind finds some power loss wrong.
TEST_F(PowerLossTest, AReplayWithAnyKindOfFlushLeftOutFindsALossWrong) {
  const struct {
    DroppedFlush dropped;
    const Scenario& scenario;
  } cases[] = {
      {DroppedFlush::kWrittenFile, kScenarios[0]}, {DroppedFlush::kWrittenFile, kScenarios[2]},
      {DroppedFlush::kCopiedFile, kScenarios[1]},  {DroppedFlush::kCopiedFile, kScenarios[4]},
      {DroppedFlush::kCopiedFile, kScenarios[5]},  {DroppedFlush::kFolder, kScenarios[0]},
      {DroppedFlush::kFolder, kScenarios[3]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scenario.name) +
                 ", flush left out: " + std::to_string(static_cast<int>(c.dropped)));
    EXPECT_FALSE(lossesFoundWrong(c.scenario, c.dropped).empty());
  }
}

}  // namespace
