/* hello: the driver as a library, from C. An instance on the built-in PC
 * model, a few shapes and a string, and the screen as a 4:3 monitor shows it,
 * written as a PPM picture (hello.ppm, or the file named).
 *
 *   cc hello.c $(pkg-config --cflags --libs egadrv) -o hello && ./hello */
#include <stdio.h>
#include <stdlib.h>

#include <egadrv/egadrv.h>

static egadrv_instance* instance;

/* Any failure ends the program, naming the call and the reason. */
static void Check(egadrv_status status, const char* what) {
    if (status == EGADRV_OK) return;
    fprintf(stderr, "hello: %s: %s", what, egadrv_strerror(status));
    if (instance && *egadrv_error_detail(instance)) fprintf(stderr, " (%s)", egadrv_error_detail(instance));
    fprintf(stderr, "\n");
    exit(1);
}

static int WritePpm(const char* path) {
    static uint8_t rgba[EGADRV_RGBA_BYTES(1)];
    Check(egadrv_screen_rgba(instance, 1, rgba, sizeof rgba), "egadrv_screen_rgba");
    FILE* file = fopen(path, "wb");
    if (!file) return 0;
    fprintf(file, "P6\n%d %d\n255\n", EGADRV_SCREEN_WIDTH, EGADRV_ASPECT_HEIGHT);
    for (size_t i = 0; i < sizeof rgba; i += 4) fwrite(rgba + i, 1, 3, file);
    return fclose(file) == 0;
}

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "hello.ppm";
    uint16_t segment;
    uint8_t status;
    Check(egadrv_open(&instance), "egadrv_open");
    Check(egadrv_load(instance, EGADRV_MAGIC_SILENT, NULL), "egadrv_load");
    Check(egadrv_OpenGraphics(instance, &segment, 1, &status, NULL), "OpenGraphics");
    Check(egadrv_SetClipWindow(instance, 0, 0, 639, 199), "SetClipWindow");

    Check(egadrv_SetColour(instance, 1), "SetColour");
    Check(egadrv_FillRect(instance, 20, 20, 619, 179), "FillRect");
    Check(egadrv_SetColour(instance, 14), "SetColour");
    Check(egadrv_DrawOval(instance, 160, 100, 60, 60, 1), "DrawOval");
    Check(egadrv_SetColour(instance, 12), "SetColour");
    Check(egadrv_DrawWideLine(instance, 300, 40, 600, 160, 7, 1), "DrawWideLine");
    Check(egadrv_SetColour(instance, 15), "SetColour");
    Check(egadrv_DrawLine(instance, 20, 20, 619, 179), "DrawLine");
    Check(egadrv_DrawText(instance, "hello from egadrv", 250, 30), "DrawText");

    if (!WritePpm(path)) {
        fprintf(stderr, "hello: cannot write %s\n", path);
        return 1;
    }
    egadrv_close(instance);
    printf("hello: wrote %s\n", path);
    return 0;
}
