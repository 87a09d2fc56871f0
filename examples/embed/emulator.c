/* emulator: the driver inside an emulator of the PC, from C. The machine is
 * this file's own: a plain 1 MiB memory, an EGA of four planes with the
 * registers the driver programs in mode 0x0E, and the BIOS and DOS calls it
 * makes. The driver reaches it through the callback binding; the drawing is
 * written as a PPM (emulator.ppm, or the file named) and compared with what
 * the built-in PC model draws for the same calls.
 *
 *   cc emulator.c $(pkg-config --cflags --libs egadrv) -o emulator && ./emulator */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <egadrv/egadrv.h>

/* The machine: memory, the adapter, the BIOS mode and DOS's next free paragraph. */
static uint8_t memory[1 << 20];
static uint8_t planes[4][0x10000];
static uint8_t latches[4];
static uint8_t sequencer[8], graphics[16], seqIndex, gcIndex;
static uint8_t videoMode = 3;
static uint16_t dosNext = 0x3000;

enum { dosTop = 0xA000, hostSegment = 0x1000, loadSegment = 0x2000 };

static uint32_t Linear(uint16_t segment, uint16_t offset) { return ((uint32_t)segment * 16 + offset) & 0xFFFFF; }

static void Out(void* user, uint16_t port, uint8_t value) {
    (void)user;
    if (port == 0x3C4) seqIndex = value & 7;
    if (port == 0x3C5) sequencer[seqIndex] = value;
    if (port == 0x3CE) gcIndex = value & 15;
    if (port == 0x3CF) graphics[gcIndex] = value;
}

/* Read mode 0: every read loads the four latches and returns the plane Read Map Select names. */
static uint8_t VideoRead(void* user, uint16_t offset) {
    int p;
    (void)user;
    for (p = 0; p < 4; ++p) latches[p] = planes[p][offset];
    return planes[graphics[4] & 3][offset];
}

/* Write modes 0, 1 and 2: the byte or Set/Reset per plane, the function with the latch
 * (Function Select), then the Bit Mask keeps the latch's other bits; mode 1 writes the
 * latches. The Map Mask picks the planes. */
static void VideoWrite(void* user, uint16_t offset, uint8_t value) {
    const int mode = graphics[5] & 3, rotate = graphics[3] & 7, function = (graphics[3] >> 3) & 3;
    const uint8_t mask = graphics[8];
    int p;
    (void)user;
    value = (uint8_t)((value >> rotate) | (value << (8 - rotate)));
    for (p = 0; p < 4; ++p) {
        uint8_t v;
        if (!(sequencer[2] >> p & 1)) continue;
        if (mode == 1) {
            planes[p][offset] = latches[p];
            continue;
        }
        if (mode == 2)
            v = (value >> p & 1) ? 0xFF : 0x00;
        else
            v = (graphics[1] >> p & 1) ? ((graphics[0] >> p & 1) ? 0xFF : 0x00) : value;
        if (function == 1) v &= latches[p];
        if (function == 2) v |= latches[p];
        if (function == 3) v ^= latches[p];
        planes[p][offset] = (uint8_t)((v & mask) | (latches[p] & ~mask));
    }
}

static uint8_t FarRead(void* user, uint16_t segment, uint16_t offset) {
    (void)user;
    return memory[Linear(segment, offset)];
}

static void FarWrite(void* user, uint16_t segment, uint16_t offset, uint8_t value) {
    (void)user;
    memory[Linear(segment, offset)] = value;
}

/* int 10h: mode set (which clears the planes unless bit 7 asks not to), the mode read;
 * page and cursor change nothing here. */
static void Int10(void* user, egadrv_regs* r) {
    (void)user;
    if (r->ax >> 8 == 0x00) {
        videoMode = r->ax & 0x7F;
        if (!(r->ax & 0x80)) memset(planes, 0, sizeof planes);
        graphics[8] = 0xFF;
        sequencer[2] = 0x0F;
    } else if (r->ax >> 8 == 0x0F) {
        r->ax = (uint16_t)(80 << 8 | videoMode);
        r->bx = 0;
    }
}

/* int 21h: DOS memory as a heap that only grows (48h; 49h and 4Ah succeed). */
static void Int21(void* user, egadrv_regs* r) {
    const uint16_t largest = (uint16_t)(dosTop - dosNext - 1);
    (void)user;
    r->carry = 0;
    if (r->ax >> 8 != 0x48) return;
    if (r->bx > largest) {
        r->carry = 1;
        r->ax = 8;
        r->bx = largest;
        return;
    }
    r->ax = (uint16_t)(dosNext + 1);
    dosNext = (uint16_t)(dosNext + 1 + r->bx);
}

static void Print(void* user, const char* text, size_t length) {
    (void)user;
    fwrite(text, 1, length, stdout);
}

static int Pixel(int x, int y) {
    const uint16_t offset = (uint16_t)(y * 80 + x / 8);
    int p, value = 0;
    for (p = 0; p < 4; ++p) value |= (planes[p][offset] >> (7 - x % 8) & 1) << p;
    return value;
}

/* Any failure ends the program, naming the call and the reason. */
static void Check(egadrv_instance* d, egadrv_status status, const char* what) {
    if (status == EGADRV_OK) return;
    fprintf(stderr, "emulator: %s: %s (%s)\n", what, egadrv_strerror(status), d ? egadrv_error_detail(d) : "");
    exit(1);
}

static void Draw(egadrv_instance* d) {
    Check(d, egadrv_load(d, EGADRV_MAGIC_ANNOUNCE, NULL), "egadrv_load");
    Check(d, egadrv_OpenGraphics(d, NULL, 1, NULL, NULL), "OpenGraphics");
    Check(d, egadrv_SetClipWindow(d, 0, 0, 639, 199), "SetClipWindow");
    Check(d, egadrv_SetColour(d, 1), "SetColour");
    Check(d, egadrv_FillRect(d, 20, 20, 619, 179), "FillRect");
    Check(d, egadrv_SetColour(d, 14), "SetColour");
    Check(d, egadrv_DrawOval(d, 160, 100, 60, 60, 1), "DrawOval");
    Check(d, egadrv_SetColour(d, 12), "SetColour");
    Check(d, egadrv_DrawWideLine(d, 300, 40, 600, 160, 7, 1), "DrawWideLine");
    Check(d, egadrv_SetXorMode(d), "SetXorMode");
    Check(d, egadrv_SetColour(d, 15), "SetColour");
    Check(d, egadrv_DrawLine(d, 20, 20, 619, 179), "DrawLine");
    Check(d, egadrv_DrawText(d, "hello from an emulator", 230, 30), "DrawText");
}

static const uint8_t palette[16][3] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};

static int WritePpm(const char* path) {
    int x, y;
    FILE* file = fopen(path, "wb");
    if (!file) return 0;
    fprintf(file, "P6\n%d %d\n255\n", EGADRV_SCREEN_WIDTH, EGADRV_SCREEN_HEIGHT);
    for (y = 0; y < EGADRV_SCREEN_HEIGHT; ++y)
        for (x = 0; x < EGADRV_SCREEN_WIDTH; ++x) fwrite(palette[Pixel(x, y)], 1, 3, file);
    return fclose(file) == 0;
}

int main(int argc, char** argv) {
    static uint8_t model[EGADRV_INDEXES_BYTES];
    const char* path = argc > 1 ? argv[1] : "emulator.ppm";
    egadrv_machine_callbacks machine;
    egadrv_instance *ours, *theirs;
    long differ = 0, i;

    memset(&machine, 0, sizeof machine);
    machine.size = sizeof machine;
    machine.load_segment = loadSegment;
    machine.host_segment = hostSegment;
    machine.out = Out;
    machine.video_read = VideoRead;
    machine.video_write = VideoWrite;
    machine.far_read = FarRead;
    machine.far_write = FarWrite;
    machine.int10 = Int10;
    machine.int21 = Int21;
    machine.print = Print;
    dosNext = (uint16_t)(loadSegment + EGADRV_DRIVER_PARAGRAPHS);
    Check(NULL, egadrv_open_callbacks(&machine, &ours), "egadrv_open_callbacks");
    Draw(ours);
    if (!WritePpm(path)) {
        fprintf(stderr, "emulator: cannot write %s\n", path);
        return 1;
    }

    /* The same calls on the built-in model: the same screen, pixel for pixel. */
    Check(NULL, egadrv_open(&theirs), "egadrv_open");
    Draw(theirs);
    Check(theirs, egadrv_screen_indexes(theirs, model, sizeof model), "egadrv_screen_indexes");
    for (i = 0; i < EGADRV_INDEXES_BYTES; ++i) differ += model[i] != Pixel((int)(i % 640), (int)(i / 640));
    egadrv_close(theirs);
    egadrv_close(ours);
    if (differ != 0) {
        fprintf(stderr, "emulator: %ld pixels differ from the built-in model's\n", differ);
        return 1;
    }
    printf("emulator: wrote %s, the built-in model's screen pixel for pixel\n", path);
    return 0;
}
