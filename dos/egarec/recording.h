// The call script egarec writes: text put into a buffer in egarec's own
// memory and appended to the recording file through DOS when the buffer fills
// and when the caller flushes it (CloseGraphics, ReleaseBuffers).
//
// The file is made anew by Begin and opened only for each flush, so that the
// host lends egarec no file handle between calls. A flush the drive has no
// room for writes the whole lines that fit and a comment saying the disk is
// full, and ends the recording, so that what the file holds is still a
// script; a write DOS refuses or cuts short ends it as it stands. Nothing
// more is written then. NoticeIfEnded prints one line about it, once; the
// caller does so only when text mode is back.
#pragma once

#include <stdint.h>

namespace egarec::recording {

// Null, or what stopped the file from being made.
const char* Begin(const char* file);
bool On();

void Put(char c);
void Text(const char* text);
void Decimal(int32_t value);
void Hex(uint16_t value, uint8_t digits);  // 0x and that many digits
void EndLine();

void Flush();
// The recording ended on a failed write: prints so once.
void NoticeIfEnded();

}  // namespace egarec::recording
