#!/bin/sh
# The package as an embedder finds it: `cmake --install` into a new prefix,
# examples/embed/hello.c built there by find_package and by pkg-config, each
# run and its picture checked; examples/embed/emulator.c built both ways too,
# its picture the same from both and, as it checks itself, the built-in
# model's screen for the same calls.
#   install_embed_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/installed.sh"

cmake -S "$source/examples/embed" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/cmake" >/dev/null
"$work/cmake/hello" "$work/cmake.ppm" >/dev/null

libdir=$(dirname "$(find "$prefix" -name egadrv.pc)")
flags=$(PKG_CONFIG_PATH=$libdir pkg-config --cflags --libs egadrv)
# shellcheck disable=SC2086
cc -std=c99 -Wall -Wextra -Werror -pedantic "$source/examples/embed/hello.c" $flags -o "$work/hello-pc"
LD_LIBRARY_PATH=$(dirname "$libdir") "$work/hello-pc" "$work/pc.ppm" >/dev/null

# A 640 x 480 picture, the same from both, and not one colour alone.
head -c 15 "$work/cmake.ppm" | grep -q "^P6$" || { echo "hello wrote no PPM"; exit 1; }
[ "$(wc -c <"$work/cmake.ppm")" -eq $((15 + 640 * 480 * 3)) ] || { echo "the PPM is not 640 x 480"; exit 1; }
cmp -s "$work/cmake.ppm" "$work/pc.ppm" || { echo "the two builds of hello drew different pictures"; exit 1; }
colours=$(tail -c +16 "$work/cmake.ppm" | od -An -v -tx1 -w3 | sort -u | wc -l)
[ "$colours" -ge 4 ] || { echo "hello drew $colours colours"; exit 1; }

# The callback binding over the emulator's own machine: it exits 1 when its
# screen is not the model's pixel for pixel.
"$work/cmake/emulator" "$work/emulator-cmake.ppm" >"$work/emulator.out" || { cat "$work/emulator.out"; exit 1; }
grep -q "^egadrv: EGA" "$work/emulator.out" || { echo "the emulator's DOS printed no notice"; exit 1; }
# shellcheck disable=SC2086
cc -std=c99 -Wall -Wextra -Werror -pedantic "$source/examples/embed/emulator.c" $flags -o "$work/emulator-pc"
LD_LIBRARY_PATH=$(dirname "$libdir") "$work/emulator-pc" "$work/emulator-pc.ppm" >/dev/null
[ "$(wc -c <"$work/emulator-cmake.ppm")" -eq $((15 + 640 * 200 * 3)) ] || { echo "the emulator's PPM is not 640 x 200"; exit 1; }
cmp -s "$work/emulator-cmake.ppm" "$work/emulator-pc.ppm" || { echo "the two builds of emulator drew different pictures"; exit 1; }
colours=$(tail -c +16 "$work/emulator-cmake.ppm" | od -An -v -tx1 -w3 | sort -u | wc -l)
[ "$colours" -ge 4 ] || { echo "emulator drew $colours colours"; exit 1; }
echo "installed package: hello and emulator built by find_package and by pkg-config draw the same pictures; the emulator's is the model's"
