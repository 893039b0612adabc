// The one place the program's version is written. CMake reads the three
// numbers from here for the project version, the zip's name and the
// read-me; the version resources show the four-part form, with a 0 last.
#define FERNHOLT_VERSION_MAJOR 1
#define FERNHOLT_VERSION_MINOR 0
#define FERNHOLT_VERSION_PATCH 0

// One literal each, made by stringizing the dotted numbers: resource
// compilers differ on joining adjacent literals.
#define FERNHOLT_STRINGIZE_(x) #x
#define FERNHOLT_STRINGIZE(x) FERNHOLT_STRINGIZE_(x)
// A space inside the dots would be in the string.
// clang-format off
#define FERNHOLT_VERSION_TEXT(a, b, c) FERNHOLT_STRINGIZE(a.b.c)
#define FERNHOLT_VERSION_QUAD(a, b, c) FERNHOLT_STRINGIZE(a.b.c.0)
// clang-format on

// "1.0.0": what players and the tool's --version see.
#define FERNHOLT_VERSION_STRING \
  FERNHOLT_VERSION_TEXT(FERNHOLT_VERSION_MAJOR, FERNHOLT_VERSION_MINOR, FERNHOLT_VERSION_PATCH)
// "1.0.0.0" and 1, 0, 0, 0: the version resource's string and binary forms.
#define FERNHOLT_VERSION_STRING4 \
  FERNHOLT_VERSION_QUAD(FERNHOLT_VERSION_MAJOR, FERNHOLT_VERSION_MINOR, FERNHOLT_VERSION_PATCH)
#define FERNHOLT_VERSION_COMMAS \
  FERNHOLT_VERSION_MAJOR, FERNHOLT_VERSION_MINOR, FERNHOLT_VERSION_PATCH, 0
