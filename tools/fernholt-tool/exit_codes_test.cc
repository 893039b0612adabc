// apply's and undo's --help and the README's exit table say what the
// outcome table does: every code of its own, with its meaning and its words.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "cli.h"
#include "main/outcome_table.h"

namespace {

// The help as one line, as a reader takes it in.
std::string helpOf(const char* command) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(runTool({"help", command}), 0);
  std::string help = testing::internal::GetCapturedStdout();
  for (char& c : help) {
    if (c == '\n') c = ' ';
  }
  return help;
}

std::string readmeText() {
  std::ifstream readme(FERNHOLT_TOOL_README);
  std::stringstream text;
  text << readme.rdbuf();
  return text.str();
}

// The README's row for an exit code, from its exit table.
std::string readmeRowOf(const std::string& readme, int code) {
  const std::string start = "\n| " + std::to_string(code) + " | ";
  const size_t at = readme.find(start);
  if (at == std::string::npos) return "";
  return readme.substr(at + 1, readme.find('\n', at + 1) - at - 1);
}

TEST(ExitCodes, HelpNamesEveryCodeOfItsOwnAsTheTableDoes) {
  std::set<int> own;
  for (size_t i = 0; i < kOutcomeRowCount; ++i) {
    if (kOutcomeRows[i].words.exitMeaning) own.insert(kOutcomeRows[i].words.exitCode);
  }
  ASSERT_FALSE(own.empty());
  std::string changedNothing = "on 1";
  for (int code : own) {
    changedNothing += code == *own.rbegin() ? " and " : ", ";
    changedNothing += std::to_string(code);
  }
  changedNothing += " no file was changed";
  for (const char* command : {"apply", "undo"}) {
    SCOPED_TRACE(command);
    const std::string help = helpOf(command);
    for (size_t i = 0; i < kOutcomeRowCount; ++i) {
      const OutcomeWords& words = kOutcomeRows[i].words;
      if (!words.exitMeaning) continue;
      const std::string named = " " + std::to_string(words.exitCode) + " " + words.exitMeaning;
      const size_t at = help.find(named);
      ASSERT_NE(at, std::string::npos) << named;
      EXPECT_NE(std::string(",;").find(help[at + named.size()]), std::string::npos) << named;
    }
    EXPECT_NE(help.find(changedNothing), std::string::npos) << changedNothing;
  }
}

TEST(ExitCodes, ReadmeTableGivesEachSavesCauseItsCodeAndWords) {
  const std::string readme = readmeText();
  ASSERT_FALSE(readme.empty()) << FERNHOLT_TOOL_README;
  // What the tool says of a save left as it was, and of an Add list it read
  // as the updater does and refused.
  const SaveOutcomeKind told[] = {SaveOutcomeKind::kNotStored, SaveOutcomeKind::kNotAFile,
                                  SaveOutcomeKind::kInUse,     SaveOutcomeKind::kReadOnly,
                                  SaveOutcomeKind::kDiskFull,  SaveOutcomeKind::kNoPermission};
  for (SaveOutcomeKind kind : told) {
    const OutcomeWords& words = wordsOfOutcome(kind);
    SCOPED_TRACE(words.toolWords);
    const std::string row = readmeRowOf(readme, words.exitCode);
    EXPECT_NE(row.find("`" + toolWordsOf(words, {""}) + "`"), std::string::npos) << row;
    // The guess that stands where the system named no reason.
    if (*words.noDetail) {
      EXPECT_NE(row.find("`" + std::string(words.noDetail).substr(1) + "`"), std::string::npos)
          << row;
    }
  }
  const OutcomeWords& unread = wordsOfAddList(AddListLoadResult::kReadError);
  EXPECT_NE(readmeRowOf(readme, unread.exitCode).find("`" + toolWordsOf(unread) + "`"),
            std::string::npos);
}

}  // namespace
