/*
 * Builds, writes and reads text in fixed buffers, with no allocation. Line drops what does not
 * fit, and the other helpers append to it a character at a time. FileWriter gathers bytes and
 * reports failure at the end through Finish; LineReader refills its buffer whenever it is used up,
 * so a line may span several reads.
 */
#include "dos/draw/text.h"

#include "dos/draw/platform.h"

namespace draw {

Line& Line::operator<<(char c) {
    // One place is held back for the NUL, so a line has at most 159 characters.
    if (length + 1 < capacity) text[length++] = c;
    text[length] = 0;
    return *this;
}

Line& Line::operator<<(const char* s) {
    while (*s) *this << *s++;
    return *this;
}

Line& Line::operator<<(int32_t n) {
    if (n < 0) *this << '-';
    uint32_t u = n < 0 ? static_cast<uint32_t>(-n) : static_cast<uint32_t>(n);
    char digits[11];
    int i = 0;
    // The digits come out last first and are appended in reverse; the loop runs at least once, so
    // zero gives "0".
    do {
        digits[i++] = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u);
    while (i) *this << digits[--i];
    return *this;
}

void Line::Clear() {
    length = 0;
    text[0] = 0;
}

const char* Line::Counted() {
    // The reserved byte is not counted: one reserved byte and "ab" make length 3 and count 2.
    text[0] = static_cast<char>(length - 1);
    return text;
}

bool FileWriter::Create(const char* name) {
    handle = OpenFile(name, true);
    used = 0;
    ok = handle >= 0;
    return ok;
}

void FileWriter::Put(const void* bytes, uint16_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    while (n--) {
        // A full buffer is written only when another byte arrives; Finish writes what is left.
        // After a failure nothing more is written, but bytes are still accepted and dropped.
        if (used == sizeof buffer) {
            ok = ok && WriteFile(handle, buffer, used);
            used = 0;
        }
        buffer[used++] = *p++;
    }
}

void FileWriter::Put(const char* text) {
    uint16_t n = 0;
    while (text[n]) ++n;
    Put(text, n);
}

bool FileWriter::Finish() {
    if (handle < 0) return false;
    ok = ok && WriteFile(handle, buffer, used);
    CloseFile(handle);
    handle = -1;
    return ok;
}

bool LineReader::Open(const char* name) {
    handle = OpenFile(name, false);
    at = end = 0;
    failed = false;
    return handle >= 0;
}

bool LineReader::Next(Line& line) {
    line.Clear();
    bool any = false;
    for (;;) {
        if (at == end) {
            const int n = handle < 0 ? 0 : ReadFile(handle, buffer, sizeof buffer);
            if (n < 0) failed = true;
            if (n <= 0) return any;
            at = 0;
            end = static_cast<uint16_t>(n);
        }
        const char c = static_cast<char>(buffer[at++]);
        // Tells a last line that has no line end, which is still returned, from the end of the
        // file.
        any = true;
        if (c == '\n') return true;
        if (c != '\r') line << c;
    }
}

void LineReader::Close() {
    if (handle >= 0) CloseFile(handle);
    handle = -1;
}

bool Same(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

const char* Word(const char* text, Line& word) {
    word.Clear();
    for (; *text && *text != ' ' && *text != '\t'; ++text) word << *text;
    while (*text == ' ' || *text == '\t') ++text;
    return text;
}

bool Number(const char* text, int32_t& n) {
    const bool negative = *text == '-';
    if (negative) ++text;
    if (!*text) return false;
    n = 0;
    for (; *text; ++text) {
        // Checking before the multiplication keeps n far from overflow: the largest number
        // accepted is 1000009.
        if (*text < '0' || *text > '9' || n > 100000) return false;
        n = n * 10 + (*text - '0');
    }
    if (negative) n = -n;
    return true;
}

}  // namespace draw
