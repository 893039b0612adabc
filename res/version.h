// The one place the program's version is written; CMake's project version
// must agree (a test compares them).
#define FERNHOLT_VERSION_COMMAS 1, 0, 0, 0
#define FERNHOLT_VERSION_STRING "1.0.0"
