/*
 * Writes the display list out and reads it back as a header followed by the raw Shape records in
 * slot order. Opening runs one reader twice: the first pass only checks, the second stores each
 * shape, and the list's count is set after both have passed.
 */
#include "dos/draw/drawing_file.h"

#include "dos/draw/platform.h"
#include "dos/draw/text.h"

namespace draw {

namespace {

constexpr char magic[8] = {'E', 'G', 'A', 'D', 'R', 'A', 'W', 0x1A};

struct Header {
    char magic[8];
    uint16_t count;
};
// The header goes to disk as it lies in memory, so padding would change the format: 8 + 2 bytes.
static_assert(sizeof(Header) == 10);

bool IsMagic(const char* bytes) {
    for (int i = 0; i < 8; ++i)
        if (bytes[i] != magic[i]) return false;
    return true;
}

bool ReadAll(int handle, void* to, uint16_t bytes) { return ReadFile(handle, to, bytes) == bytes; }

// Reads the header and every shape, handing each to `take` when it is given;
// what is wrong with the file, or null.
const char* Read(const char* name, uint16_t& count, DisplayList* take) {
    const int handle = OpenFile(name, false);
    if (handle < 0) return "cannot open";
    Header header;
    const char* fault = nullptr;
    if (!ReadAll(handle, &header, sizeof header) || !IsMagic(header.magic))
        fault = "is not a drawing";
    else if (header.count > ShapeCapacity())
        fault = "has more shapes than the drawing holds";
    count = fault ? 0 : header.count;
    // A fault leaves count at 0, so nothing is read after a bad header. `take` only says whether
    // to store; shapes go to the platform's slots.
    for (uint16_t i = 0; i < count && !fault; ++i) {
        Shape shape;
        if (!ReadAll(handle, &shape, sizeof shape))
            fault = "is cut short";
        else if (!Valid(shape))
            fault = "holds a record that is no shape";
        else if (take)
            StoreShape(i, shape);
    }
    uint8_t more;
    // Only a read of 0 bytes passes: an extra byte and a read error both count as a fault.
    if (!fault && ReadFile(handle, &more, 1) != 0) fault = "has bytes after its shapes";
    CloseFile(handle);
    return fault;
}

}  // namespace

const char* SaveDrawing(const char* name, const DisplayList& list) {
    FileWriter file;
    if (!file.Create(name)) return "cannot create";
    Header header;
    for (int i = 0; i < 8; ++i) header.magic[i] = magic[i];
    header.count = list.count;
    file.Put(&header, sizeof header);
    for (uint16_t i = 0; i < list.count; ++i) {
        const Shape shape = list.At(i);
        file.Put(&shape, sizeof shape);
    }
    return file.Finish() ? nullptr : "cannot be written";
}

const char* OpenDrawing(const char* name, DisplayList& list) {
    uint16_t count;
    if (const char* fault = Read(name, count, nullptr)) return fault;
    if (const char* fault = Read(name, count, &list)) return fault;
    list.count = count;
    return nullptr;
}

}  // namespace draw
