#include "import_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Table tableOf(const std::string& bytes) {
  Table table;
  std::string problem;
  EXPECT_TRUE(readTable(bytes, &table, &problem)) << problem;
  return table;
}

ImportRequest byNumber(size_t column) {
  ImportRequest request;
  request.columnNumber = column;
  return request;
}

ImportRequest byName(const std::string& name) {
  ImportRequest request;
  request.isColumnName = [name](const std::string& header) { return header == name; };
  return request;
}

std::vector<int32_t> valuesOf(const ImportResult& result) {
  std::vector<int32_t> values;
  for (const ImportedId& id : result.ids) values.push_back(id.value);
  return values;
}

std::vector<ImportProblemKind> kindsOf(const ImportResult& result) {
  std::vector<ImportProblemKind> kinds;
  for (const ImportProblem& problem : result.problems) kinds.push_back(problem.kind);
  return kinds;
}

TEST(ImportTable, TakesTheColumnAPersonReadsAsIdentifiers) {
  struct Case {
    const char* name;
    std::string bytes;
    ImportRequest request;
    size_t column;
    std::vector<size_t> headerRows;
    std::vector<int32_t> values;
  };
  const Case cases[] = {
      {"no header", "1001\r\n1002\r\n", {}, 0, {}, {1001, 1002}},
      {"the plain list's tag", "[Add]\r\n1001\r\n", {}, 0, {0}, {1001}},
      {"a header and names", "ID,Name\r\n1001,Sword\r\n1002,Shield\r\n", {}, 0, {0}, {1001, 1002}},
      {"names first", "Name,ID\r\nSword,1001\r\n", {}, 1, {0}, {1001}},
      {"a title line, a header, trailing commas and empty rows",
       "Fernholt 1.2,,\r\nID,Name,\r\n,,\r\n1001,Sword,\r\n\r\n1002,Shield,\r\n",
       {},
       0,
       {0, 1},
       {1001, 1002}},
      {"a price beside, with fractions",
       "ID,Price\r\n1001,1.50\r\n1002,2.00\r\n",
       {},
       0,
       {0},
       {1001, 1002}},
      {"names that are numbers",
       "ID,Name\r\n1001,Sword\r\n1002,1984\r\n",
       {},
       0,
       {0},
       {1001, 1002}},
      {"grouped in a quoted cell", "ID\r\n\"1,234\"\r\n", {}, 0, {0}, {1234}},
      {"by number", "No.,ID\r\n1,1001\r\n2,1002\r\n", byNumber(2), 1, {0}, {1001, 1002}},
      {"by name", "No.,ID\r\n1,1001\r\n2,1002\r\n", byName("ID"), 1, {0}, {1001, 1002}},
      {"by number, a column whose numbers start lower",
       "ID,Note\r\n1,x\r\n2,5\r\n",
       byNumber(2),
       1,
       {0, 1},
       {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportResult result = importTable(tableOf(c.bytes), c.request);
    EXPECT_EQ(kindsOf(result), std::vector<ImportProblemKind>{});
    EXPECT_EQ(result.column, c.column);
    EXPECT_EQ(result.headerRows, c.headerRows);
    EXPECT_EQ(valuesOf(result), c.values);
  }
}

TEST(ImportTable, RefusesATableWhoseColumnIsNotPlain) {
  using K = ImportProblemKind;
  struct Case {
    const char* name;
    std::string bytes;
    ImportRequest request;
    std::vector<ImportProblemKind> kinds;
  };
  const Case cases[] = {
      {"empty", "", {}, {K::kEmpty}},
      {"empty rows only", ",,\r\n\r\n", {}, {K::kEmpty}},
      {"no number", "ID,Name\r\nSword,Shield\r\n", {}, {K::kNoNumbers}},
      {"two columns of integers", "No.,ID\r\n1,1001\r\n2,1002\r\n", {}, {K::kSeveralColumns}},
      {"numbers in two columns, in neither only identifiers",
       "ID,Note\r\n1.5,hello\r\n2.5,3\r\n",
       {},
       {K::kNoClearColumn}},
      {"a scrambled list", "FernholtAdd scrambled\r\n0136\r\n", {}, {K::kScrambledList}},
      {"a column too far", "1001,a\r\n", byNumber(3), {K::kNoSuchColumn}},
      {"a column with no number", "1001,a\r\n", byNumber(2), {K::kNoNumbers}},
      {"no such header", "ID\r\n1001\r\n", byName("Item"), {K::kNoSuchHeader}},
      {"a header named twice", "ID,ID\r\n1001,1002\r\n", byName("ID"), {K::kSeveralHeaders}},
      {"a fraction at the top is no header", "1001.5\r\n1002\r\n", {}, {K::kBadCell}},
      {"text below the first identifier", "ID\r\n1001\r\nTotal\r\n", {}, {K::kBadCell}},
      {"every bad cell", "1001\r\n1.5\r\n1 003\r\n", {}, {K::kBadCell, K::kBadCell}},
      {"grouped, semicolons", "1001;a\r\n\"1,234\";b\r\n", {}, {K::kBadCell}},
      {"an identifier a cell to the right", "1001\r\n\t1002\r\n", {}, {K::kEmptyBesideNumber}},
      {"a repeat", "1001\r\n1002\r\n1001\r\n1001.0\r\n", {}, {K::kRepeated}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportResult result = importTable(tableOf(c.bytes), c.request);
    EXPECT_EQ(kindsOf(result), c.kinds);
  }
}

TEST(ImportTable, NamesTheColumnsAndRowsOfARefusal) {
  const ImportResult several = importTable(tableOf("No.,ID,Name\r\n1,1001,a\r\n"), {});
  ASSERT_EQ(several.problems.size(), 1u);
  EXPECT_EQ(several.problems[0].columns, (std::vector<size_t>{0, 1}));

  const ImportResult unclear = importTable(tableOf("ID,Note\r\n1.5,hello\r\n2.5,3\r\n"), {});
  ASSERT_EQ(unclear.problems.size(), 1u);
  EXPECT_EQ(unclear.problems[0].columns, (std::vector<size_t>{0, 1}));
  EXPECT_EQ(unclear.problems[0].starts, (std::vector<size_t>{1, 2}));
  EXPECT_EQ(unclear.problems[0].rows, (std::vector<size_t>{1, kNoRow}));

  const ImportResult bad = importTable(tableOf("ID,Name\r\n1001,a\r\n,b\r\n1 003,c\r\n"), {});
  ASSERT_EQ(bad.problems.size(), 1u);
  EXPECT_EQ(bad.problems[0].row, 3u);
  EXPECT_EQ(bad.problems[0].column, 0u);
  EXPECT_EQ(bad.problems[0].reading.fault, CellFault::kSpaceInside);
  EXPECT_EQ(bad.emptyCells, std::vector<size_t>{2});

  const ImportResult repeated = importTable(tableOf("5\r\n7\r\n5\r\n7\r\n5\r\n"), {});
  ASSERT_EQ(repeated.problems.size(), 2u);
  EXPECT_EQ(repeated.problems[0].value, 5);
  EXPECT_EQ(repeated.problems[0].rows, (std::vector<size_t>{0, 2, 4}));
  EXPECT_EQ(repeated.problems[1].value, 7);
}

TEST(ImportTable, DropRepeatsKeepsTheFirstOfEach) {
  ImportRequest request;
  request.dropRepeats = true;
  const ImportResult result = importTable(tableOf("5\r\n7\r\n5\r\n8\r\n7\r\n"), request);
  EXPECT_TRUE(result.problems.empty());
  EXPECT_EQ(valuesOf(result), (std::vector<int32_t>{5, 7, 8}));
  ASSERT_EQ(result.dropped.size(), 2u);
  EXPECT_EQ(result.dropped[0].row, 2u);
  EXPECT_EQ(result.dropped[0].firstRow, 0u);
  EXPECT_EQ(result.dropped[1].value, 7);
}

}  // namespace
