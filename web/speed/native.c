/* The native side of web/speed/speed.cjs: a frame of the playground's page,
 * ROUNDS times; prints the fastest in milliseconds. A frame is the script
 * parsed and run on a fresh instance twice (after its last call, and before
 * it), the screen read in its three forms after the first. native SCRIPT ROUNDS */
#include <stdio.h>
#include <stdlib.h>
#include <stdint.h>
#include <time.h>

#include "egadrv/egadrv.h"

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    FILE* file = fopen(argv[1], "rb");
    if (file == NULL) return 2;
    static char text[1 << 24];
    const size_t length = fread(text, 1, sizeof text, file);
    fclose(file);
    static uint8_t indexes[EGADRV_INDEXES_BYTES], rgba[EGADRV_RGBA_BYTES(0)], aspect[EGADRV_RGBA_BYTES(1)];
    double best = 1e30;
    for (int round = atoi(argv[2]); round > 0; --round) {
        const double start = Now();
        for (int run = 0; run < 2; ++run) {
            egadrv_instance* instance = NULL;
            egadrv_script* script = NULL;
            if (egadrv_open(&instance) != EGADRV_OK ||
                egadrv_script_parse(text, length, NULL, &script, NULL) != EGADRV_OK)
                return 1;
            egadrv_script_run(instance, script, NULL, NULL, NULL);
            if (run == 0) {
                egadrv_screen_indexes(instance, indexes, sizeof indexes);
                egadrv_screen_rgba(instance, 0, rgba, sizeof rgba);
                egadrv_screen_rgba(instance, 1, aspect, sizeof aspect);
            }
            egadrv_script_free(script);
            egadrv_close(instance);
        }
        const double took = Now() - start;
        if (took < best) best = took;
    }
    printf("%.3f\n", best);
    return 0;
}
