// Remaining size of a stdio stream, in 64 bits on every C runtime.
#ifndef FERNHOLT_SAVEFILE_STREAM_SIZE_H_
#define FERNHOLT_SAVEFILE_STREAM_SIZE_H_

#include <cstdint>
#include <cstdio>

// Bytes between the current position and the end. False when the stream
// cannot seek (a pipe, a custom stream); the position is then unchanged.
bool streamBytesLeft(FILE* stream, uint64_t* left);

#endif  // FERNHOLT_SAVEFILE_STREAM_SIZE_H_
