#include "console.h"

// POSIX streams already pass bytes unchanged, and terminals take UTF-8.
void prepareConsole() {}

void finishConsole() {}
