#include "add_warnings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "add_list_test_files.h"
#include "testing/test_files.h"

namespace {

std::string printed(const std::vector<AddListWarning>& warnings) {
  std::string out;
  for (const AddListWarning& warning : warnings) {
    out += formatAddListWarning(warning, "a.txt", false);
  }
  return out;
}

// The warnings as they are printed, for a list read from bytes as `list`
// reads it: a line at a time.
std::string warningsOf(const std::string& bytes) {
  std::vector<AddListWarning> warnings;
  FilePtr stream = streamWithBytes(bytesOf(bytes));
  EXPECT_EQ(readAddListShown(stream.get(), nullptr, &warnings), AddListLoadResult::kLoaded);
  return printed(warnings);
}

TEST(AddListWarnings, OnlyLinesThatDoNotReadAsTheyShow) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string warnings;
  };
  const std::string w = "fernholt-tool: a.txt: ";
  const Case cases[] = {
      {"blank lines and white space lose nothing", "[Add]\n\n \t\n 1 \r\n", ""},
      {"digits cut by the 255-byte pieces", "[Add]\n" + std::string(250, ' ') + "1234567\n",
       w + "line 2: warning: is 257 bytes long; the updater reads it in 2 pieces of at most 255 "
           "bytes, each converted by itself, and gets 12345, 67\n"},
      {"a line of 255 bytes whose second piece is only its LF",
       "[Add]\n" + std::string(252, ' ') + "123\n", ""},
      {"an overlong first line goes on being converted", "[Add]" + std::string(250, 'x') + "9\n",
       w + "line 1: warning: is 256 bytes long; the updater reads it in 2 pieces of at most 255 "
           "bytes, each converted by itself, and gets 9\n"},
      {"a NUL byte",
       std::string("[Add]\n8\0"
                   "9\n",
                   10),
       w + "line 2: warning: a NUL byte ends what is read of it\n"},
      {"a byte 0x1A",
       "[Add]\n1\n\x1A"
       "2\n",
       w + "warning: the updater stops reading at the byte 0x1A at offset 8; the 3 bytes from "
           "there on are not read\n"},
      {"an empty file", "", w + "warning: the list gives no identifiers\n"},
      // The mark is skipped by both readings; the offset is the file's.
      {"a UTF-8 byte order mark, then a byte 0x1A",
       "\xEF\xBB\xBF[Add]\n1\n\x1A"
       "2\n",
       w + "warning: the updater stops reading at the byte 0x1A at offset 11; the 3 bytes from "
           "there on are not read\n"},
      {"a scrambled list, unscrambled first",
       rewritten("[Add]\n1\n503 504\n# 6\n", AddLineMode::kScrambled),
       w + "line 3: warning: the updater reads 503 and ignores \" 504\" after it\n" + w +
           "line 4: warning: gives nothing: does not start with a number: \"# 6\"\n"},
      {"lone CRs", "[Add]\r501\r502\r",
       w + "warning: the list gives no identifiers\n" + w +
           "warning: it is a single line with CR bytes in it: the updater ends a line only at LF, "
           "so CR line ends (as some old editors write them) make the whole list its first "
           "line; save it with CR LF or LF line ends\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(warningsOf(c.bytes), c.warnings);
  }
}

// A plain list whose first line is not exactly "[Add]" is read as scrambled:
// every identifier changes, and no later line looks wrong by itself.
TEST(AddListWarnings, AFirstLineThatMakesAPlainListScrambled) {
  const std::string w = "fernholt-tool: a.txt: line 1: warning: the first line ";
  const std::string scrambled =
      ", so the updater takes the list as scrambled and unscrambles every later line";
  const auto header = [&](const std::string& shown) {
    return w + shown + " does not begin with \"[Add]\"" + scrambled +
           ", but they are plain numbers: it adds other identifiers than they show; make "
           "\"[Add]\" the first line of a plain list\n";
  };
  const auto nearTag = [&](const std::string& shown) {
    return w + "is " + shown + ", not \"[Add]\"" + scrambled +
           ": it adds other identifiers than they show; a plain list begins with exactly "
           "\"[Add]\" (these letters in this case, ASCII brackets, nothing before them)\n";
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string warnings;
  };
  const Case cases[] = {
      {"a spreadsheet's header cell", "ID\r\n1\r\n2\r\n3\r\n", header("\"ID\"")},
      {"no header: the first identifier is taken for one", "5\n7\n18\n-29\n", header("\"5\"")},
      {"a blank first line", "\n 1\t\n", header("\"\"")},
      {"lower case", "[add]\n1\n", nearTag("\"[add]\"")},
      {"a space before it, words after it", " [Add] items\n1\n", nearTag("\" [Add] items\"")},
      {"full-width brackets (Shift-JIS)",
       "\x81\x6D"
       "Add\x81\x6E\nx\n",
       nearTag("\"［Add］\"")},
      {"a second byte order mark", "\xEF\xBB\xBF\xEF\xBB\xBF[Add]\n1\n",
       nearTag("\"<U+FEFF>[Add]\"")},
      // Not plain numbers below a first line unlike the tag: a list that may
      // well be scrambled by another tool, whose lines draw their own warnings.
      {"words below another first line", "Fernholt\nSword\n", ""},
      {"what scramble writes", rewritten("[Add]\n1\n2\n", AddLineMode::kScrambled), ""},
      {"what scramble writes for an overlong first line",
       rewritten("[Add]" + std::string(250, 'x') + "9\n1\n", AddLineMode::kScrambled), ""},
      {"a plain list", "[Add]\n1\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the first line's warning: the later lines of a list read in the
    // wrong mode draw their own, or none.
    std::string firstLine;
    std::istringstream lines(warningsOf(c.bytes));
    for (std::string line; std::getline(lines, line);) {
      if (line.compare(0, w.size(), w) == 0) firstLine += line + "\n";
    }
    EXPECT_EQ(firstLine, c.warnings);
  }
}

// A list is quoted as its editor showed it: UTF-8 when all of it is UTF-8,
// with a byte order mark or not, else Shift-JIS; both readings agree.
TEST(AddListWarnings, QuoteTheListInItsOwnEncoding) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* quoted;  // a warning holds it
  };
  const std::string fullWidth1001 = "\xEF\xBC\x91\xEF\xBC\x90\xEF\xBC\x90\xEF\xBC\x91";
  const Case cases[] = {
      {"UTF-8", "[Add]\n" + fullWidth1001 + "\n", "no digits in \"１００１\""},
      {"UTF-8 with a byte order mark", "\xEF\xBB\xBF[Add]\r\n" + fullWidth1001 + "\r\n",
       "no digits in \"１００１\""},
      {"a no-break space pasted from a web page", "[Add]\n1001\xC2\xA0\n",
       "ignores \"<U+00A0>\" after it"},
      {"a zero-width space",
       "[Add]\n\xE2\x80\x8B"
       "1001\n",
       "does not start with a number: \"<U+200B>1001\""},
      {"Shift-JIS", "[Add]\n\x82\x50\x82\x4F\x82\x4F\x82\x50\n", "no digits in \"１００１\""},
      // One line that is no UTF-8 makes the whole list Shift-JIS.
      {"UTF-8 text beside a Shift-JIS line", "[Add]\n\x82\x50\n7\xC2\xA0\n",
       "ignores \"ﾂ\\xA0\" after it"},
      {"neither", "[Add]\n\x80\xFD\n", "no digits in \"\\x80\\xFD\""},
      {"a scrambled UTF-8 list, as the updater unscrambles it",
       rewritten("[Add]\n1\n" + fullWidth1001 + "\n", AddLineMode::kScrambled),
       "no digits in \"１００１\""},
      // A plain list taken for a scrambled one is the publisher's text as it
      // stands, although its lines unscrambled are no UTF-8.
      {"a plain UTF-8 list below a title",
       "\xE4\xB8\x80\xE8\xA6\xA7\n[Add] \xE4\xB8\x80\xE8\xA6\xA7\n1\n", "is \"[Add] 一覧\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string warnings = warningsOf(c.bytes);
    EXPECT_NE(warnings.find(c.quoted), std::string::npos) << warnings;
  }
}

// A plain list read as scrambled: the lines that show it are told as what
// they are, not as the bytes that unscrambling made of them.
TEST(AddListWarnings, PlainLinesOfAListReadAsScrambledAreNamed) {
  const std::string w = "fernholt-tool: a.txt: ";
  const std::string scrambled = rewritten("[Add]\r\n1001\r\n1002\r\n", AddLineMode::kScrambled);
  struct Case {
    const char* name;
    std::string bytes;
    std::string warnings;
  };
  const Case cases[] = {
      {"a title line above the tag", "Fernholt IDs\r\n[Add]\r\n",
       w + "line 2: warning: is \"[Add]\": the first line must be \"[Add]\" for a plain list\n" +
           w + "warning: the list gives no identifiers\n"},
      {"plain lines added to a scrambled list", scrambled + "1001\r\n-7\r\n",
       w + "line 4: warning: is plain text in a scrambled list; the updater reads it as 5\n" + w +
           "line 5: warning: is plain text in a scrambled list; the updater gets nothing from "
           "it\n"},
      // The scrambled form of 12 is "59": a line that unscrambles into a
      // clean number is no plain line.
      {"a scrambled line of digits", rewritten("[Add]\n12\n", AddLineMode::kScrambled), ""},
      {"a scrambled list", scrambled, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(warningsOf(c.bytes), c.warnings);
  }
}

TEST(AddListWarnings, EveryRepeatOfAnIdentifierIsNamedWithItsLines) {
  const std::string w = "fernholt-tool: a.txt: line ";
  EXPECT_EQ(warningsOf("[Add]\n501\n7\n501\n8\n+501\n7\n"),
            w +
                "4: warning: 501 is given more than once, on lines 2, 4 and 6: every player "
                "gets it 3 times\n" +
                w +
                "6: warning: 501 is given more than once, on lines 2, 4 and 6: every player "
                "gets it 3 times\n" +
                w +
                "7: warning: 7 is given more than once, on lines 3 and 7: every player gets "
                "it 2 times\n");
  // A row pasted many times: every repeat is named, each in a line of its own size.
  std::string pasted = "[Add]\n";
  for (int i = 0; i < 1000; ++i) pasted += "5\n";
  const std::string many = warningsOf(pasted);
  EXPECT_EQ(std::count(many.begin(), many.end(), '\n'), 999);
  EXPECT_NE(many.find("line 1001: warning: 5 is given more than once, on lines 2, 3, 4, 5, 6, 7, "
                      "8, 9, 10, 11 and 990 more: every player gets it 1000 times\n"),
            std::string::npos);
  // Two spellings that wrap to one identifier are one identifier to a player.
  EXPECT_NE(warningsOf("[Add]\n4294967297\n1\n").find("line 3: warning: 1 is given more"),
            std::string::npos);
}

// What editors, spreadsheets and web pages paste that is no digit, sign or
// space to the updater, named beside the line's own warning.
TEST(AddListWarnings, PastedCharactersAreNamed) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* named;
  };
  const Case cases[] = {
      {"full-width digits, UTF-8", "[Add]\n\xEF\xBC\x91\xEF\xBC\x92\n",
       "it holds full-width digits (０ to ９), which are no digits to the updater"},
      {"full-width digits, Shift-JIS", "[Add]\n7 \x82\x50\n",
       "it holds full-width digits (０ to ９), which are no digits to the updater"},
      {"a no-break space after the number", "[Add]\n5\xC2\xA0\n",
       "it holds a no-break space (U+00A0), which is no white space to the updater"},
      {"a zero-width space before it",
       "[Add]\n\xE2\x80\x8B"
       "5\n",
       "it holds a zero-width space (U+200B), which cannot be seen but is no white space"},
      {"an ideographic space, Shift-JIS",
       "[Add]\n\x81\x40"
       "5\n",
       "it holds an ideographic space (U+3000), which is no white space to the updater"},
      {"a minus sign U+2212 and a no-break space",
       "[Add]\n\xE2\x88\x92"
       "5\xC2\xA0\n",
       "it holds a minus sign U+2212, which is no sign to the updater (it takes only \"-\") and "
       "a no-break space (U+00A0), which is no white space to the updater"},
      {"a byte order mark inside the file",
       "[Add]\n1\n\xEF\xBB\xBF"
       "2\n",
       "it holds a byte order mark (U+FEFF) inside the file, as joined files have it; it is "
       "read as text"},
      // Its trail byte 0x81 and the lead 0x40... are no ideographic space.
      {"Shift-JIS text that holds the bytes of one across characters", "[Add]\n\x83\x81\x40x\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string warnings = warningsOf(c.bytes);
    if (*c.named) {
      EXPECT_NE(warnings.find("; " + std::string(c.named) + "\n"), std::string::npos) << warnings;
    } else {
      EXPECT_EQ(warnings.find("it holds"), std::string::npos) << warnings;
    }
  }
}

// Notepad's "Unicode" without its byte order mark, either byte order.
std::string utf16Of(const std::u16string& text, bool bigEndian) {
  std::string out;
  for (char16_t unit : text) {
    const char low = static_cast<char>(unit & 0xFF);
    const char high = static_cast<char>(unit >> 8);
    out += bigEndian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

TEST(AddListWarnings, Utf16WithoutAByteOrderMarkIsNamed) {
  const std::string named =
      "fernholt-tool: a.txt: line 1: warning: it looks like UTF-16 text without a byte order mark "
      "(a NUL byte beside every character): the updater reads it byte by byte and gets no "
      "identifiers from it; save it again as Shift-JIS or UTF-8\n";
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    // A first line of ASCII in UTF-16 is refused as the updater refuses it;
    // one with other characters in it is read, byte by byte.
    const std::string warnings = warningsOf(utf16Of(u"ID番号\r\n5\r\n", bigEndian));
    EXPECT_EQ(warnings.substr(0, named.size()), named);
  }
}

}  // namespace
