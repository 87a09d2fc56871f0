// Text without a C library: a line built in a fixed buffer, a file written
// through a buffer, and a file read a line at a time, all through the files of
// platform.h.
#pragma once

#include <stdint.h>

namespace draw {

// Characters appended to a fixed buffer, always NUL-terminated; what does not
// fit is dropped.
struct Line {
    static constexpr uint16_t capacity = 160;
    char text[capacity] = {};
    uint16_t length = 0;

    Line& operator<<(const char* s);
    Line& operator<<(char c);
    Line& operator<<(int32_t n);
    void Clear();
    // The line as a counted string: it must start with a byte kept for the
    // count, which this sets.
    const char* Counted();
};

// A file written through a buffer of 512 bytes; `ok` stays false after any
// failed write.
struct FileWriter {
    int handle = -1;
    bool ok = false;
    uint16_t used = 0;
    uint8_t buffer[512];

    bool Create(const char* name);
    void Put(const void* bytes, uint16_t n);
    void Put(const char* text);
    // Flushes and closes; the outcome of all the writes.
    bool Finish();
};

// A file read a line at a time; lines longer than a Line are cut.
struct LineReader {
    int handle = -1;
    bool failed = false;
    uint16_t at = 0;
    uint16_t end = 0;
    uint8_t buffer[256];

    bool Open(const char* name);
    // The next line without its end (CR LF or LF), false at the end of the file.
    bool Next(Line& line);
    void Close();
};

bool Same(const char* a, const char* b);
// The text's characters up to the end or the first blank into `word`; returns
// the rest, after the blanks that follow.
const char* Word(const char* text, Line& word);
// A decimal number with an optional '-'; false for anything else.
bool Number(const char* text, int32_t& n);

}  // namespace draw
