/* egadrv: the EGA display driver of a drawing program, as a library.
 *
 * An instance is the driver with a record of its own, bound to a machine:
 * the embedder's through a table of callbacks (egadrv_open_callbacks), or
 * the built-in PC model (egadrv_open): an EGA in mode
 * 0x0E, BIOS video, DOS memory and the host's own memory, whose screen the
 * embedder reads as four planes, as 640 x 200 colour indexes or as RGBA in the
 * adapter's default palette, in the 640 x 200 form or as a 4:3 monitor shows
 * it. The host's side is the library's: it loads the driver (the LoadRecord
 * exchange), calls the 52 operations as typed functions (egadrv/operations.h)
 * or any slot by its words, and runs call scripts, the text form of a run.
 *
 * Every function returns an egadrv_status; none lets an exception or a signal
 * out. egadrv_strerror names a status, egadrv_error_detail says what the last
 * failed call of an instance found.
 *
 * Instances and threads: instances never see each other's state, their
 * screens, memory or driver records. One instance is used by one thread at a
 * time. Different instances may be used from different threads at once: the
 * driver code keeps one record in a process, as on a PC, so the calls that
 * enter it (egadrv_open, egadrv_load, the operations, egadrv_call,
 * egadrv_script_run, egadrv_hle_call) take turns on a lock of the library's,
 * and an instance's record is put in place when its turn comes after
 * another's. The functions
 * that need no driver (the screen, host memory, script parsing, the names and
 * strings) take no lock.
 *
 * Version and ABI: EGADRV_VERSION is the project's version; the shared
 * library is libegadrv.so.EGADRV_VERSION_MAJOR. Within a major version the ABI
 * only grows: functions, status values and #defines are added, never removed
 * or changed, and no struct here changes its size or layout (a new field comes
 * in a new struct with new functions), but for the one the embedder fills for
 * the library, egadrv_machine_callbacks, which grows at its end and is read up
 * to the size it says it has. Anything else raises the major version and with
 * it the soname. */
#ifndef EGADRV_H
#define EGADRV_H

#include <stddef.h>
#include <stdint.h>

#include "egadrv/version.h"

#if defined(__GNUC__)
#define EGADRV_API __attribute__((visibility("default")))
#else
#define EGADRV_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef enum egadrv_status {
    EGADRV_OK = 0,
    EGADRV_ERROR_ARGUMENT,     /* a NULL pointer, a buffer too small, a string too long */
    EGADRV_ERROR_NO_MEMORY,    /* the library could not allocate */
    EGADRV_ERROR_SLOT,         /* no operation has this slot or name */
    EGADRV_ERROR_WORDS,        /* the slot takes another number of argument words */
    EGADRV_ERROR_HOST_MEMORY,  /* the call's data do not fit the host's data area */
    EGADRV_ERROR_NOT_LOADED,   /* an operation before a load that returned the interface number */
    EGADRV_ERROR_LOAD,         /* the load routine left no interface number in the LoadRecord */
    EGADRV_ERROR_GUARD,        /* the call ended, but the driver reached where it may not */
    EGADRV_ERROR_CALL,         /* the call could not complete */
    EGADRV_ERROR_SCRIPT,       /* a call script does not parse */
    EGADRV_ERROR_EXPECT,       /* a script's expect statement failed */
    EGADRV_ERROR_BINDING,      /* the instance's binding cannot do this */
    EGADRV_HLE_DECLINED,       /* not a call for high-level emulation: the emulator runs it */
    EGADRV_STATUS_MAX = 0x7FFFFFFF /* no status: makes every int one the type can hold */
} egadrv_status;

/* A sentence for the status, never NULL. */
EGADRV_API const char* egadrv_strerror(egadrv_status status);
/* The version of the library loaded, EGADRV_VERSION of its build. */
EGADRV_API const char* egadrv_version(void);

/* An instance: the driver, its record and its machine. */
typedef struct egadrv_instance egadrv_instance;

/* What an instance is bound to: the built-in PC model (egadrv_open), or the
 * embedder's machine through a table of callbacks (egadrv_open_callbacks);
 * every other function takes either. */
typedef enum egadrv_binding { EGADRV_BINDING_MODEL = 1, EGADRV_BINDING_CALLBACKS = 2 } egadrv_binding;

/* A fresh instance on the built-in PC model: the driver placed in its DOS
 * block with its record at its initial values, not loaded yet. */
EGADRV_API egadrv_status egadrv_open(egadrv_instance** instance);

/* The registers of an int 10h or int 21h call: what goes in, and what the
 * handler leaves. DS is the driver's load segment; `carry` is DOS's failure
 * flag, for the handler to set. */
typedef struct egadrv_regs {
    uint16_t ax, bx, cx, dx, es, ds;
    uint8_t carry;
} egadrv_regs;

/* The embedder's machine: video memory at segment 0xA000 with the adapter's
 * ports, far memory of the 1 MiB address space, BIOS video and DOS. Every
 * callback gets `user`. Those marked optional may be NULL: the library then
 * makes the same bus traffic from the others. `size` is the size of the
 * table the embedder was built with, sizeof(egadrv_machine_callbacks), so
 * that the table can grow at its end; entries past `size` count as NULL.
 *
 * The host's block is the library's: it places each call's strings, point
 * lists, bitmaps, output windows and the LoadRecord in the 64 KiB from
 * `host_segment`:0 on, through far_write (or far_write_block), before the
 * call, and reads the outputs back through far_read after it. The embedder
 * keeps those 64 KiB for it. The driver's own block, of
 * EGADRV_DRIVER_PARAGRAPHS from `load_segment` on, holds nothing the driver
 * reads (its code and data are the library's), but the load routine resizes
 * it through int 21h function 4Ah. */
#define EGADRV_DRIVER_PARAGRAPHS 0x0740
typedef struct egadrv_machine_callbacks {
    size_t size;
    void* user;
    uint16_t load_segment;
    uint16_t host_segment;
    /* A port output. out_indexed (optional): the index to index_port, then
     * the value to index_port + 1. */
    void (*out)(void* user, uint16_t port, uint8_t value);
    void (*out_indexed)(void* user, uint16_t index_port, uint8_t index, uint8_t value);
    /* A byte of video memory at 0xA000:offset; a read loads the latches. */
    uint8_t (*video_read)(void* user, uint16_t offset);
    void (*video_write)(void* user, uint16_t offset, uint8_t value);
    /* Optional: `count` mask writes of `mask` at offset, offset + 1, ...:
     * each a video_read of the byte, then a video_write of the mask to it. */
    void (*mask_run)(void* user, uint16_t offset, uint8_t mask, uint16_t count);
    /* A byte of memory at segment:offset. The block forms (optional): `count`
     * bytes from segment:offset on, inside the segment. */
    uint8_t (*far_read)(void* user, uint16_t segment, uint16_t offset);
    void (*far_write)(void* user, uint16_t segment, uint16_t offset, uint8_t value);
    void (*far_read_block)(void* user, uint16_t segment, uint16_t offset, uint8_t* bytes, uint16_t count);
    void (*far_write_block)(void* user, uint16_t segment, uint16_t offset, const uint8_t* bytes, uint16_t count);
    /* int 10h; int 21h, every function but 09h (48h, 49h and 4Ah). */
    void (*int10)(void* user, egadrv_regs* regs);
    void (*int21)(void* user, egadrv_regs* regs);
    /* Optional: int 21h function 09h. The text lies in the library, not in
     * the embedder's memory: it comes as bytes, without its '$'. */
    void (*print)(void* user, const char* text, size_t length);
    /* Optional: device pixel (x, y)'s value 0..15, for a script's `expect
     * pixel`; without it such a statement fails the run. */
    int (*pixel)(void* user, int x, int y);
} egadrv_machine_callbacks;

/* A fresh instance on the embedder's machine, not loaded yet. The table is
 * copied; `user` and what it points to must outlive the instance.
 * EGADRV_ERROR_ARGUMENT when a callback that is not optional is NULL or
 * `size` is smaller than the first version's table. */
EGADRV_API egadrv_status egadrv_open_callbacks(const egadrv_machine_callbacks* machine,
                                               egadrv_instance** instance);
/* Frees the instance; NULL is nothing to do. */
EGADRV_API void egadrv_close(egadrv_instance* instance);
EGADRV_API egadrv_binding egadrv_binding_of(const egadrv_instance* instance);
/* What the last call on the instance that failed found, beyond its status
 * ("host data area full: ..."); "" when none. Valid until the next call. */
EGADRV_API const char* egadrv_error_detail(const egadrv_instance* instance);

/* Loading: the host fills a LoadRecord with its magic and far-calls the load
 * routine, which writes the interface number and the far pointer of the
 * operation table, and the colour count for the two magics it knows. */
#define EGADRV_MAGIC_SILENT 0xA55A   /* load quietly */
#define EGADRV_MAGIC_ANNOUNCE 0xA55B /* load and print the notice */
#define EGADRV_INTERFACE_NUMBER 13

typedef struct egadrv_load_record {
    uint16_t interface_number;
    uint16_t operations_offset;
    uint16_t operations_segment;
    uint16_t magic;
    uint16_t colour_count;
} egadrv_load_record;

typedef struct egadrv_load_result {
    uint16_t ax;               /* what the load routine returned */
    egadrv_load_record record; /* the record after the call */
} egadrv_load_result;

/* Loads the driver with `magic`; `result` may be NULL. EGADRV_ERROR_LOAD when
 * the record holds no interface number afterwards (`result` is filled). */
EGADRV_API egadrv_status egadrv_load(egadrv_instance* instance, uint16_t magic, egadrv_load_result* result);

/* Host memory: a far address in the instance's machine. */
typedef struct egadrv_far {
    uint16_t segment;
    uint16_t offset;
} egadrv_far;

typedef struct egadrv_point {
    int16_t x;
    int16_t y;
} egadrv_point;

/* What CaptureScanlines writes: where the image lies (ScratchBuffer offset 0;
 * segment 0 without one) and the bytes of each of its rows. */
typedef struct egadrv_capture_record {
    uint16_t offset;
    uint16_t segment;
    uint16_t bytes_per_row;
} egadrv_capture_record;

typedef struct egadrv_result {
    uint16_t ax;
    uint16_t dx;
    uint16_t bytes_removed; /* of the host's stack */
    uint32_t value;         /* as the slot's result kind has it: AL, AX, DX:AX, or 0 */
} egadrv_result;

/* Any slot by its argument words, first argument first, a far pointer as two
 * words (segment, then offset); `result` may be NULL. Far pointers must point
 * at host memory made for this call below; the driver may read what was
 * placed there and write the outputs. */
EGADRV_API egadrv_status egadrv_call(egadrv_instance* instance, unsigned slot, const uint16_t* words, size_t count,
                                     egadrv_result* result);
/* Host memory for the next call, gone when it returns: `size` bytes copied in,
 * or an output window of `size` bytes the driver may write (0xFF until it
 * does). EGADRV_ERROR_HOST_MEMORY when the data area has no room left. */
EGADRV_API egadrv_status egadrv_host_place(egadrv_instance* instance, const void* bytes, size_t size,
                                           egadrv_far* at);
EGADRV_API egadrv_status egadrv_host_output(egadrv_instance* instance, size_t size, egadrv_far* at);
/* `size` bytes of the machine's memory from `at` on, as they are now. */
EGADRV_API egadrv_status egadrv_host_read(const egadrv_instance* instance, egadrv_far at, void* bytes, size_t size);

/* The operation table: slot 0 to EGADRV_OPERATION_COUNT - 1. */
#define EGADRV_OPERATION_COUNT 52
/* The slot of an operation's name, or -1. */
EGADRV_API int egadrv_slot_by_name(const char* name);
/* The name of a slot, or NULL; the argument words it takes (0 for none). */
EGADRV_API const char* egadrv_operation_name(unsigned slot);
EGADRV_API unsigned egadrv_operation_words(unsigned slot);

/* The screen of the model (EGADRV_ERROR_BINDING for an instance on
 * callbacks, whose screen is the embedder's). Planes: plane 0 first, each 80 bytes a row for 200
 * rows, bit 7 the leftmost pixel. Indexes: a byte a pixel, 0 to 15, row 0
 * first. RGBA: four bytes a pixel in the EGA's default palette, alpha 255, 200
 * rows or, with `aspect` not 0, the 480 of a 4:3 monitor, each taking the
 * screen row whose centre lies nearest its own. `size` is the buffer's; one
 * smaller than the form is EGADRV_ERROR_ARGUMENT. */
#define EGADRV_SCREEN_WIDTH 640
#define EGADRV_SCREEN_HEIGHT 200
#define EGADRV_ASPECT_HEIGHT 480
#define EGADRV_PLANE_BYTES (80 * 200)
#define EGADRV_PLANES_BYTES (4 * EGADRV_PLANE_BYTES)
#define EGADRV_INDEXES_BYTES (EGADRV_SCREEN_WIDTH * EGADRV_SCREEN_HEIGHT)
#define EGADRV_RGBA_BYTES(aspect) (4 * EGADRV_SCREEN_WIDTH * ((aspect) ? EGADRV_ASPECT_HEIGHT : EGADRV_SCREEN_HEIGHT))
EGADRV_API egadrv_status egadrv_screen_planes(const egadrv_instance* instance, uint8_t* planes, size_t size);
EGADRV_API egadrv_status egadrv_screen_indexes(const egadrv_instance* instance, uint8_t* pixels, size_t size);
EGADRV_API egadrv_status egadrv_screen_rgba(const egadrv_instance* instance, int aspect, uint8_t* rgba, size_t size);

/* The model's bus traffic since the instance opened: the writes to each
 * Sequencer (0x3C5) and Graphics Controller (0x3CF) register by index, and
 * the reads and writes of video memory. Two readings around a call give its
 * cost. */
typedef struct egadrv_bus_counters {
    uint32_t sequencer_writes[5];
    uint32_t graphics_writes[9];
    uint64_t video_reads;
    uint64_t video_writes;
} egadrv_bus_counters;
EGADRV_API egadrv_status egadrv_bus_counters_read(const egadrv_instance* instance, egadrv_bus_counters* counters);

/* Call scripts (the language of `egadrv run`): parsed whole, then run on an
 * instance from its load, as `egadrv run` runs one on a fresh machine. */
typedef struct egadrv_script egadrv_script;

typedef struct egadrv_script_error {
    int line;   /* from 1; 0 when the fault has no place */
    int column; /* from 1 */
    char message[240];
} egadrv_script_error;

/* Parses `length` bytes of script text; `name` names it in messages (NULL:
 * "script"). A script that does not parse is EGADRV_ERROR_SCRIPT, with the
 * place and message in `error` (which may be NULL). */
EGADRV_API egadrv_status egadrv_script_parse(const char* text, size_t length, const char* name,
                                             egadrv_script** script, egadrv_script_error* error);
EGADRV_API void egadrv_script_free(egadrv_script* script);
/* A parsed script's statements, in order: how many, and the line of one and
 * the slot it calls (-1 for load, expect and dos statements), so that a tool
 * can cut the script after any call. */
EGADRV_API size_t egadrv_script_statement_count(const egadrv_script* script);
EGADRV_API egadrv_status egadrv_script_statement(const egadrv_script* script, size_t index, int* line, int* slot);

/* Receives text as the run makes it: the call lines, or the messages. */
typedef void (*egadrv_write_fn)(void* user, const char* text, size_t length);

/* Runs the script: a line to `out` for each call that returns a value or
 * writes host output, failures as NAME:LINE: ... to `err` (either may be
 * NULL). EGADRV_ERROR_EXPECT when an expect statement failed (the run went
 * on), EGADRV_ERROR_CALL when a call failed or the guard stopped it. */
EGADRV_API egadrv_status egadrv_script_run(egadrv_instance* instance, const egadrv_script* script,
                                           egadrv_write_fn out, egadrv_write_fn err, void* user);

/* High-level emulation: an emulator whose guest loads egadrv.drv and
 * far-calls it hands the library the guest's registers at each far call into
 * the driver's image, and the library runs the call with its own driver
 * against the guest's memory and adapter, through the callbacks table, in
 * place of the image's code.
 *
 * The table is egadrv_open_callbacks's, but load_segment and host_segment go
 * unread (the image's segment is where the guest loaded it, the host's memory
 * the guest's) and so does pixel. Each handle is one load of the image with
 * a driver record of its own; the calls take turns with the instances' on
 * the library's lock. */
typedef struct egadrv_hle egadrv_hle;

/* The guest's registers at the far call's first instruction, and after its
 * far return. */
typedef struct egadrv_guest_regs {
    uint16_t ax, bx, cx, dx, si, di, bp, sp;
    uint16_t cs, ip, ds, es, ss, flags;
} egadrv_guest_regs;

/* EGADRV_ERROR_ARGUMENT as egadrv_open_callbacks has it. */
EGADRV_API egadrv_status egadrv_hle_open(const egadrv_machine_callbacks* machine, egadrv_hle** hle);
EGADRV_API void egadrv_hle_close(egadrv_hle* hle);

/* `regs` at a far call: CS:IP its target, SS:SP at the far return address
 * with the argument words above it. A call to CS:0000 of an image that
 * carries this build's identity is its load routine: it loads (the record
 * at its initial values) and the image's operation table entries are the
 * calls that follow. EGADRV_OK: the call ran and `regs` are the ones after
 * the far return (CS:IP the return address, SP past it and the arguments,
 * the result in AX, AL or DX:AX as the operation returns one, the direction
 * flag clear, every other register kept). EGADRV_HLE_DECLINED, `regs`
 * unchanged: the emulator runs the call itself; the image is not of this
 * build, its load did not run here, or CS:IP is none of its entries. */
EGADRV_API egadrv_status egadrv_hle_call(egadrv_hle* hle, egadrv_guest_regs* regs);

#include "egadrv/operations.h"

#ifdef __cplusplus
}
#endif

#endif
