/* The 52 operations as typed functions, one per slot of the operation table,
 * named as it names them and taking its arguments in its order.
 *
 * A word argument is passed as it stands. Host memory is the library's: a
 * string, a point list or a bitmap is copied into the instance's host memory
 * for the call, and an output the driver writes (a word, a status byte, the
 * capture record) is handed back through a pointer, which may be NULL when the
 * caller does not want it. A slot's result (AL, AX or DX:AX) comes back through
 * the last pointer, `result`, which may be NULL too.
 *
 * Strings are NUL-terminated; the counted string of DrawText and its kin holds
 * at most the first 255 bytes. A counted string that holds a NUL, or a
 * special symbol (an empty string with the symbol's byte after it, which the
 * driver reads past the count), is placed by the caller with
 * egadrv_host_place and drawn through egadrv_call (egadrv.h). `points` holds `count` points, and at least
 * one: the driver always reads the first. `bitmap` is `bitmap_bytes` long.
 *
 * Each returns EGADRV_OK, or the status of what went wrong (egadrv.h). */
#ifndef EGADRV_OPERATIONS_H
#define EGADRV_OPERATIONS_H

#ifndef EGADRV_H
#error "include egadrv/egadrv.h"
#endif

/* clang-format off */
EGADRV_API egadrv_status egadrv_OpenGraphics(egadrv_instance* instance, uint16_t* segment_out, uint16_t max_scale, uint8_t* status_out, uint16_t* result);
EGADRV_API egadrv_status egadrv_CloseGraphics(egadrv_instance* instance);
EGADRV_API egadrv_status egadrv_AllocateBuffers(egadrv_instance* instance, uint16_t* segment_out, uint16_t max_scale, uint8_t* status_out, uint16_t* result);
EGADRV_API egadrv_status egadrv_ReleaseBuffers(egadrv_instance* instance);
EGADRV_API egadrv_status egadrv_GetScratchBuffer(egadrv_instance* instance, egadrv_far* result);
EGADRV_API egadrv_status egadrv_ShowBanner(egadrv_instance* instance);
EGADRV_API egadrv_status egadrv_GetScreenExtent(egadrv_instance* instance, uint16_t* last_column, uint16_t* last_row);
EGADRV_API egadrv_status egadrv_GetColour(egadrv_instance* instance, uint8_t* result);
EGADRV_API egadrv_status egadrv_SetColour(egadrv_instance* instance, uint8_t colour);
EGADRV_API egadrv_status egadrv_GetScale(egadrv_instance* instance, uint16_t* result);
EGADRV_API egadrv_status egadrv_SetScale(egadrv_instance* instance, uint16_t scale);
EGADRV_API egadrv_status egadrv_SetClipWindow(egadrv_instance* instance, int16_t left, int16_t top, int16_t right, int16_t bottom);
EGADRV_API egadrv_status egadrv_SetOrigin(egadrv_instance* instance, int16_t x, int16_t y);
EGADRV_API egadrv_status egadrv_PlaceCursor(egadrv_instance* instance, uint8_t show, int16_t x, int16_t y);
EGADRV_API egadrv_status egadrv_SetCursorStyle(egadrv_instance* instance, uint8_t style, uint16_t size);
EGADRV_API egadrv_status egadrv_SaveState(egadrv_instance* instance);
EGADRV_API egadrv_status egadrv_RestoreState(egadrv_instance* instance);
EGADRV_API egadrv_status egadrv_DrawThickArc(egadrv_instance* instance, int16_t cx, int16_t cy, int16_t sx, int16_t sy, int16_t ex, int16_t ey, int16_t r, int16_t width);
EGADRV_API egadrv_status egadrv_Reserved18(egadrv_instance* instance, int16_t ignored1, int16_t ignored2, int16_t ignored3);
EGADRV_API egadrv_status egadrv_DrawBoldLine(egadrv_instance* instance, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
EGADRV_API egadrv_status egadrv_DrawBoldLineRel(egadrv_instance* instance, int16_t dx, int16_t dy);
EGADRV_API egadrv_status egadrv_DrawOval(egadrv_instance* instance, int16_t cx, int16_t cy, int16_t rx, int16_t ry, uint8_t fill);
EGADRV_API egadrv_status egadrv_DrawOvalRel(egadrv_instance* instance, int16_t dx, int16_t dy, int16_t rx, int16_t ry, uint8_t fill);
EGADRV_API egadrv_status egadrv_DrawDashedLine(egadrv_instance* instance, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
EGADRV_API egadrv_status egadrv_DrawDashedLineRel(egadrv_instance* instance, int16_t dx, int16_t dy);
EGADRV_API egadrv_status egadrv_DrawGrid(egadrv_instance* instance, uint16_t spacing);
EGADRV_API egadrv_status egadrv_DrawGridOffset(egadrv_instance* instance, uint16_t spacing, int16_t xoff, int16_t yoff);
EGADRV_API egadrv_status egadrv_DrawDots(egadrv_instance* instance, uint16_t count, const egadrv_point* points);
EGADRV_API egadrv_status egadrv_DrawLine(egadrv_instance* instance, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
EGADRV_API egadrv_status egadrv_DrawLineRel(egadrv_instance* instance, int16_t dx, int16_t dy);
EGADRV_API egadrv_status egadrv_MoveTo(egadrv_instance* instance, int16_t x, int16_t y);
EGADRV_API egadrv_status egadrv_MoveRel(egadrv_instance* instance, int16_t dx, int16_t dy);
EGADRV_API egadrv_status egadrv_DrawBitmap(egadrv_instance* instance, const uint8_t* bitmap, size_t bitmap_bytes, uint16_t rows, uint16_t bytes_per_row, int16_t dx, int16_t dy, uint16_t src_max_x, uint16_t src_max_y, uint8_t orientation);
EGADRV_API egadrv_status egadrv_DrawTextC(egadrv_instance* instance, uint16_t max_len, const char* text, int16_t x, int16_t y);
EGADRV_API egadrv_status egadrv_DrawTextCRel(egadrv_instance* instance, uint16_t max_len, const char* text, int16_t dx, int16_t dy);
EGADRV_API egadrv_status egadrv_DrawStrokeTextC(egadrv_instance* instance, uint16_t max_len, const char* text, int16_t x, int16_t y, int16_t size);
EGADRV_API egadrv_status egadrv_DrawStrokeTextCRel(egadrv_instance* instance, uint16_t max_len, const char* text, int16_t dx, int16_t dy, int16_t size);
EGADRV_API egadrv_status egadrv_DrawText(egadrv_instance* instance, const char* text, int16_t x, int16_t y);
EGADRV_API egadrv_status egadrv_DrawTextRel(egadrv_instance* instance, const char* text, int16_t dx, int16_t dy);
EGADRV_API egadrv_status egadrv_DrawStrokeText(egadrv_instance* instance, const char* text, int16_t x, int16_t y, int16_t size);
EGADRV_API egadrv_status egadrv_DrawStrokeTextRel(egadrv_instance* instance, const char* text, int16_t dx, int16_t dy, int16_t size);
EGADRV_API egadrv_status egadrv_DrawWideLine(egadrv_instance* instance, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t width, uint8_t style);
EGADRV_API egadrv_status egadrv_DrawWideLineRel(egadrv_instance* instance, int16_t dx, int16_t dy, int16_t width, uint8_t style);
EGADRV_API egadrv_status egadrv_EraseRect(egadrv_instance* instance, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
EGADRV_API egadrv_status egadrv_FillRect(egadrv_instance* instance, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
EGADRV_API egadrv_status egadrv_InvertRect(egadrv_instance* instance, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
EGADRV_API egadrv_status egadrv_SetHighlightMode(egadrv_instance* instance);
EGADRV_API egadrv_status egadrv_SetOrMode(egadrv_instance* instance);
EGADRV_API egadrv_status egadrv_SetXorMode(egadrv_instance* instance);
EGADRV_API egadrv_status egadrv_SaveScreenArea(egadrv_instance* instance, uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
EGADRV_API egadrv_status egadrv_RestoreScreenArea(egadrv_instance* instance);
EGADRV_API egadrv_status egadrv_CaptureScanlines(egadrv_instance* instance, uint16_t y, uint16_t rows, egadrv_capture_record* record);
/* clang-format on */

#endif
