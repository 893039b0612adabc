#include "cli.h"

#include <cstdio>
#include <map>
#include <set>

#include "commands.h"
#include "savefile/disk.h"
#include "version.h"

namespace {

// Filled only by runCommand, which keys values and flags by the option exactly as typed, dashes
// included, so lookups must spell it the same way.
struct ParsedArgs {
  std::vector<std::string> positionals;
  std::map<std::string, std::string> values;  // option -> its value
  // A set, so a flag given twice counts once; a value option given twice is refused instead.
  std::set<std::string> flags;
};

// One row of the table. The parser works from the lists alone, while synopsis and help are text
// that is only printed, so a new option must be put in both.
struct Command {
  const char* name;  // as typed: "save check"
  const char* synopsis;
  const char* help;
  std::vector<const char*> positionals;  // their names, all required
  // Options that take the next argument as their value; an option belongs here or in flags, and
  // this list is looked at first.
  std::vector<const char*> valueOptions;
  std::vector<const char*> flags;
  // Must be a subset of valueOptions: only those land in values, which is where the check looks,
  // so a flag named here would always be reported as missing.
  std::vector<const char*> requiredOptions;
  // Called only with arguments that passed every check in runCommand; its result becomes the exit
  // code.
  int (*run)(const ParsedArgs& args);
};

// An empty result means the option was not given. That is unambiguous because runCommand refuses
// an empty value.
std::string valueOf(const ParsedArgs& args, const char* option) {
  const auto found = args.values.find(option);
  return found == args.values.end() ? std::string() : found->second;
}

bool hasFlag(const ParsedArgs& args, const char* flag) { return args.flags.count(flag) > 0; }

// Declared ahead of the table because its rows call them, while their definitions further down
// read the table.
int usageError(const std::string& context, const std::string& problem, const Command* command);
const Command* findCommand(const std::string& name);

// scramble and unscramble: writing over the input would lose the list the
// output is made from, so it is a usage error rather than a file problem.
int runRewriteCommand(const ParsedArgs& args, const char* name, AddLineMode target) {
  // In range because both commands that come here require one positional.
  const std::string& in = args.positionals[0];
  const std::string out = valueOf(args, "-o");
  // With no -o the output goes to standard output, so there is no second file to compare.
  if (!out.empty() && isSameFile(in.c_str(), out.c_str())) {
    return usageError(std::string("fernholt-tool ") + name,
                      "-o " + out + " is the input file; write to another file", findCommand(name));
  }
  return runRewrite(in, out, target, hasFlag(args, "--strict"));
}

const std::vector<Command> kCommands = {
    {"scramble",
     "fernholt-tool scramble IN [-o OUT] [--strict]",
     "Writes the scrambled form of the plain list IN: a first line \"FernholtAdd scrambled\",\n"
     "then every later line transformed, so that the updater reads the same identifiers\n"
     "from it. Line endings stay as they are. IN must begin with \"[Add]\" and must not\n"
     "hold a byte 0x1A (the updater stops reading there). A line that gives nothing,\n"
     "wraps, has text after its number, is read in pieces or repeats an identifier draws\n"
     "a warning on standard error, and so does a list that gives no identifiers.\n"
     "  -o OUT    write OUT (through OUT.tmp) instead of standard output; not IN itself\n"
     "  --strict  refuse a list that draws a warning: exit 1, nothing written\n",
     {"IN"},
     {"-o"},
     {"--strict"},
     {},
     [](const ParsedArgs& a) { return runRewriteCommand(a, "scramble", AddLineMode::kScrambled); }},
    {"unscramble",
     "fernholt-tool unscramble IN [-o OUT]",
     "Writes the plain form of the scrambled list IN: a first line \"[Add]\", then every\n"
     "later line transformed back. Line endings stay as they are.\n"
     "  -o OUT  write OUT (through OUT.tmp) instead of standard output; not IN itself\n",
     {"IN"},
     {"-o"},
     {},
     {},
     [](const ParsedArgs& a) { return runRewriteCommand(a, "unscramble", AddLineMode::kPlain); }},
    {"import",
     "fernholt-tool import TABLE [--column NAME|N] [--scramble] [--drop-repeats] [-o OUT]",
     "Writes the list of the identifiers in a column of TABLE, a spreadsheet saved as CSV\n"
     "(commas, or semicolons in every row) or as tab-separated text, in UTF-8, Shift-JIS or\n"
     "UTF-16 with its byte order mark: \"[Add]\", then one identifier a line, CR LF. Rows\n"
     "above the column's first number that hold no number there are headers, skipped and\n"
     "told on standard error. A cell is read as a person reads it: spaces around it,\n"
     "full-width digits, the minus signs U+2212 and U+FF0D, \"1001.0\" and, in a quoted\n"
     "cell of comma-separated text, \"1,234\" are taken. Any other cell below the headers\n"
     "that is not a 32-bit integer (\"1.5\", \"1 003\", \"2147483648\", \"1001 Sword\", a\n"
     "word) is refused with its row, and so is an identifier given twice: exit 1, nothing\n"
     "written. What is written passes \"fernholt-tool list --strict\".\n"
     "  --column NAME|N  the column headed NAME, or the Nth (1 is the first); without it,\n"
     "                   the one column that holds only identifiers\n"
     "  --scramble       write the scrambled list, as the release ships it\n"
     "  --drop-repeats   keep the first of an identifier given twice, telling the rest\n"
     "  -o OUT           write OUT (through OUT.tmp) instead of standard output; not TABLE\n"
     "Exit codes: 0 written, 1 refused (nothing written) or a file that cannot be read or\n"
     "written, 2 bad usage.\n",
     {"TABLE"},
     {"--column", "-o"},
     {"--scramble", "--drop-repeats"},
     {},
     [](const ParsedArgs& a) {
       ImportOptions options;
       options.table = a.positionals[0];
       options.out = valueOf(a, "-o");
       options.scramble = hasFlag(a, "--scramble");
       options.dropRepeats = hasFlag(a, "--drop-repeats");
       const std::string column = valueOf(a, "--column");
       // Digits name a column by its place; anything else by its header.
       if (!column.empty() && column.find_first_not_of("0123456789") == std::string::npos) {
         options.columnNumber = column.size() > 9 ? 1000000000 : std::stoul(column);
         if (options.columnNumber == 0) {
           return usageError("fernholt-tool import",
                             "--column " + column + ": columns count from 1",
                             findCommand("import"));
         }
       } else if (!column.empty() && column.find_first_not_of(" \t") == std::string::npos) {
         return usageError("fernholt-tool import", "--column needs a header's name or a number",
                           findCommand("import"));
       } else {
         options.columnName = column;
       }
       if (!options.out.empty() && isSameFile(options.table.c_str(), options.out.c_str())) {
         return usageError("fernholt-tool import",
                           "-o " + options.out + " is the table; write to another file",
                           findCommand("import"));
       }
       return runImport(options);
     }},
    {"list",
     "fernholt-tool list IN [--explain] [--strict]",
     "Prints the identifiers the updater would add from the list IN, in order, one a\n"
     "line, read exactly as the updater reads them. A line that gives nothing, wraps,\n"
     "has text after its number, is read in pieces or repeats an identifier draws a\n"
     "warning on standard error, and so does a list that gives no identifiers or whose\n"
     "first line makes a plain list read as scrambled; what is printed stays the same.\n"
     "A list the updater refuses is refused as it: UTF-16 text, or one that cannot be\n"
     "read to its end or changes size while it is read (exit 1, nothing printed).\n"
     "  --explain  say for every piece of every line what it gave, and why not\n"
     "  --strict   refuse a list that draws a warning: exit 1, no identifiers printed\n",
     {"IN"},
     {},
     {"--explain", "--strict"},
     {},
     [](const ParsedArgs& a) {
       return runList(a.positionals[0], hasFlag(a, "--explain"), hasFlag(a, "--strict"));
     }},
    {"save show",
     "fernholt-tool save show FILE [--json] [--section HS|ID|CD]",
     "Prints the sections of the save FILE: their tags, offsets, counts and entries, the\n"
     "identifiers that occur more than once, and any trailing bytes. A save the updater\n"
     "would refuse gives the reason and exit 1, after what was read up to the fault.\n"
     "  --json          print JSON instead (its shape is in tools/fernholt-tool/README.md)\n"
     "  --section TAG   only the section HS, ID or CD\n",
     {"FILE"},
     {"--section"},
     {"--json"},
     {},
     [](const ParsedArgs& a) {
       // The parser accepts any value that is not empty, so the choice is checked here. The match
       // is exact: "id" is a usage error, and an empty section means the option was left out.
       const std::string section = valueOf(a, "--section");
       if (!section.empty() && section != "HS" && section != "ID" && section != "CD") {
         return usageError("fernholt-tool save show",
                           "--section takes HS, ID or CD, not \"" + section + "\"",
                           findCommand("save show"));
       }
       return runSaveShow(a.positionals[0], hasFlag(a, "--json"), section);
     }},
    {"save ids",
     "fernholt-tool save ids FILE",
     "Prints the ID entries of the save FILE, one a line and nothing else, to compare with\n"
     "\"fernholt-tool list Add.txt\". A save the updater would refuse gives the reason and\n"
     "exit 1, after its ID entries when the fault comes after them.\n",
     {"FILE"},
     {},
     {},
     {},
     [](const ParsedArgs& a) { return runSaveIds(a.positionals[0]); }},
    {"save diff",
     "fernholt-tool save diff BEFORE AFTER",
     "Compares two saves section by section, such as the previous save a run kept and the\n"
     "save it wrote: for each section, the same, or the entries added at the end, removed\n"
     "from the end and changed in place. Exits 0 whether or not they differ, 1 when either\n"
     "is not a save the updater would take; what was read before its fault is compared.\n",
     {"BEFORE", "AFTER"},
     {},
     {},
     {},
     [](const ParsedArgs& a) { return runSaveDiff(a.positionals[0], a.positionals[1]); }},
    {"save check",
     "fernholt-tool save check FILE",
     "Exits 0 when the updater would accept the save FILE; otherwise exits 1 with one\n"
     "line that says what is wrong and where.\n",
     {"FILE"},
     {},
     {},
     {},
     [](const ParsedArgs& a) { return runSaveCheck(a.positionals[0]); }},
    {"apply",
     "fernholt-tool apply --save SAVE --add ADDTXT [--create]",
     "Performs the updater's update on the files named: reads ADDTXT as the updater\n"
     "does, refuses a malformed SAVE without touching it, and otherwise appends the\n"
     "identifiers and replaces SAVE crash-safely, keeping the old one as the backup\n"
     "(GlobalData.sav -> GlobalData.bak; a SAVE not named *.sav gets SAVE.bak). A list\n"
     "that gives no identifier changes no file. Waits while another apply (or, on\n"
     "Windows, a running updater) holds the save. Close the game first.\n"
     "  --create  make a new SAVE when there is none, as the updater does\n"
     "Exit codes: 0 done (also when nothing was added), 1 bad data or another failure,\n"
     "2 bad usage, 3 SAVE in use by another program, 4 SAVE read-only, 5 disk full,\n"
     "6 no permission to write SAVE or its folder; on 1, 3, 4, 5 and 6 no file was\n"
     "changed, but for 1 when only standard output could not be written afterwards.\n",
     {},
     {"--save", "--add"},
     {"--create"},
     {"--save", "--add"},
     [](const ParsedArgs& a) {
       // Both values are present and not empty, since the row lists them as required.
       return runApply(valueOf(a, "--save"), valueOf(a, "--add"), hasFlag(a, "--create"));
     }},
    {"undo",
     "fernholt-tool undo --save SAVE",
     "Does what FernholtUndo.exe does, on the save named: the backup the last update\n"
     "kept becomes SAVE, and SAVE becomes the backup, so that running it again puts the\n"
     "update back. A backup that is not a well-formed save is refused and nothing is\n"
     "changed. With a backup and no SAVE, a copy of the backup becomes SAVE. Prints\n"
     "what it did and the entry counts of both versions. Close the game first.\n"
     "Exit codes: 0 done, 1 bad data or another failure, 2 bad usage, 3 SAVE in use by\n"
     "another program, 4 SAVE read-only, 5 disk full, 6 no permission to write SAVE or\n"
     "its folder; on 1, 3, 4, 5 and 6 no file was changed, but for 1 when only\n"
     "standard output could not be written afterwards.\n",
     {},
     {"--save"},
     {},
     {"--save"},
     [](const ParsedArgs& a) { return runUndo(valueOf(a, "--save")); }},
};

void printUsage(FILE* stream) {
  std::fputs("usage:\n", stream);
  for (const Command& command : kCommands) std::fprintf(stream, "  %s\n", command.synopsis);
  std::fputs(
      "  fernholt-tool --version\n"
      "Run \"fernholt-tool help COMMAND\" for what a command does.\n"
      "Exit codes: 0 done, 1 bad data, a failed check or standard output that could not\n"
      "be written, 2 bad usage; apply and undo have more (see their help).\n",
      stream);
}

// Matches the whole name, so "save" alone finds nothing and "save check" must come with its one
// space. The pointer stays good because the table never changes once built.
const Command* findCommand(const std::string& name) {
  for (const Command& command : kCommands) {
    if (name == command.name) return &command;
  }
  return nullptr;
}

int printHelp(const Command& command) {
  std::printf("usage: %s\n\n%s", command.synopsis, command.help);
  return kExitOk;
}

int usageError(const std::string& context, const std::string& problem, const Command* command) {
  // The problem may quote an argument as it was given.
  std::fprintf(stderr, "%s: %s\n", context.c_str(), problem.c_str());
  if (command) {
    std::fprintf(stderr, "usage: %s\n", command->synopsis);
  } else {
    printUsage(stderr);
  }
  return kExitUsage;
}

// The std::string on one side makes this compare characters; two const char* would compare
// addresses.
bool contains(const std::vector<const char*>& names, const std::string& name) {
  for (const char* candidate : names) {
    if (name == candidate) return true;
  }
  return false;
}

int runCommand(const Command& command, const std::vector<std::string>& args, size_t first) {
  const std::string context = std::string("fernholt-tool ") + command.name;
  ParsedArgs parsed;
  // Help is looked for before anything is judged, so it works on an incomplete or wrong line:
  // "apply --save --help" prints help rather than taking "--help" as the save's name.
  for (size_t i = first; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") return printHelp(command);
  }
  for (size_t i = first; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Tested before the dash check below, so the value itself may begin with a dash: in "-o -x",
    // "-x" is the output name and not an unknown option.
    if (contains(command.valueOptions, arg)) {
      if (i + 1 >= args.size()) return usageError(context, arg + " needs a value", &command);
      if (parsed.values.count(arg)) return usageError(context, arg + " given twice", &command);
      if (args[i + 1].empty())
        return usageError(context, arg + " is given an empty name", &command);
      // The increment steps over the value, so the loop does not read it again as an argument.
      parsed.values[arg] = args[++i];
    } else if (contains(command.flags, arg)) {
      parsed.flags.insert(arg);
    } else if (arg.size() > 1 && arg[0] == '-') {
      // A lone "-" has size 1 and passes on as a positional.
      return usageError(context, "unknown option \"" + arg + "\"", &command);
    } else if (parsed.positionals.size() < command.positionals.size()) {
      if (arg.empty()) {
        return usageError(context,
                          std::string(command.positionals[parsed.positionals.size()]) + " is empty",
                          &command);
      }
      parsed.positionals.push_back(arg);
    } else {
      return usageError(context, "unexpected argument \"" + arg + "\"", &command);
    }
  }
  // The count so far is also the index of the first one missing: "save diff A" has one of two, so
  // it reports "missing AFTER".
  if (parsed.positionals.size() < command.positionals.size()) {
    return usageError(context,
                      std::string("missing ") + command.positionals[parsed.positionals.size()],
                      &command);
  }
  // Reported in the row's order, one at a time: "apply" with neither option names --save first.
  for (const char* option : command.requiredOptions) {
    if (!parsed.values.count(option)) {
      return usageError(context, std::string("missing ") + option, &command);
    }
  }
  return command.run(parsed);
}

}  // namespace

// Expects the arguments without the program's name, so args[0] is already the command.
int runTool(const std::vector<std::string>& args) {
  if (args.empty()) return usageError("fernholt-tool", "missing command", nullptr);
  const std::string& first = args[0];
  const bool help = first == "--help" || first == "-h" || first == "help";
  if (first == "--version") {
    if (args.size() > 1) {
      return usageError("fernholt-tool --version", "unexpected argument \"" + args[1] + "\"",
                        nullptr);
    }
    std::printf("fernholt-tool %s\n", FERNHOLT_VERSION_STRING);
    return kExitOk;
  }
  if (help && args.size() == 1) {
    printUsage(stdout);
    return kExitOk;
  }
  // "save" takes a second word; every other command is one word. "help"
  // takes a command's words.
  const size_t at = help ? 1 : 0;
  // In range: a lone help word has returned above, so with help there are at least two arguments.
  const bool isSave = args[at] == "save";
  // Catches "save", "save --help" and "help save"; past this point args[at + 1] exists whenever
  // isSave is true.
  if (isSave && (args.size() < at + 2 || args[at + 1] == "--help" || args[at + 1] == "-h")) {
    // Only the bare "save" falls through to the error; the other forms asked for help and get the
    // synopses of the save commands.
    if (help || args.size() >= 2) {
      std::puts("usage:");
      for (const Command& command : kCommands) {
        if (std::string(command.name).compare(0, 5, "save ") == 0) {
          std::printf("  %s\n", command.synopsis);
        }
      }
      return kExitOk;
    }
    return usageError("fernholt-tool save", "missing show, check, diff or ids", nullptr);
  }
  const std::string name = isSave ? "save " + args[at + 1] : args[at];
  // Index of the first argument after the command's words: 1 for "list Add.txt", 2 for "save check
  // FILE", 3 for "help save check".
  const size_t rest = at + (isSave ? 2 : 1);
  const Command* command = findCommand(name);
  if (!command) return usageError("fernholt-tool", "unknown command \"" + name + "\"", nullptr);
  if (!help) return runCommand(*command, args, rest);
  // Help takes a command's name and nothing more, so "help list Add.txt" is refused.
  if (args.size() > rest) {
    return usageError("fernholt-tool help", "unexpected argument \"" + args[rest] + "\"", nullptr);
  }
  return printHelp(*command);
}
