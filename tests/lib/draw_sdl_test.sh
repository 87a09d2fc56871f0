#!/bin/sh
# The drawing program's SDL2 port as an embedder builds it: the package
# installed into a new prefix, examples/embed/egadraw built from the installed
# copy by find_package and by pkg-config, each playing dos/draw/session.evt in
# a window under Xvfb. What each writes must be what egadraw.com writes under
# DOSBox for the same events: the screen's planes, the call script of the
# display list, the drawing and the hardcopy; and its colour indexes must be
# `egadrv run`'s of that call script (which the DOSBox test of egadraw.com
# holds to the DOS screen). Then a person's mouse and keys, sent by xdotool.
#   draw_sdl_test.sh BUILD_DIR SOURCE_DIR
# Exit 77 (skipped) without SDL2 or Xvfb.
set -eu
pkg-config --exists sdl2 || { echo "skipped: no SDL2 (scripts/setup installs libsdl2-dev)"; exit 77; }
command -v Xvfb >/dev/null || { echo "skipped: no Xvfb (scripts/setup installs xvfb)"; exit 77; }
. "$(dirname "$0")/installed.sh"
source=$(cd "$source" && pwd)
build=$(cd "$build" && pwd)
prog=draw_sdl_test
root=$source
. "$source/scripts/xvfb-window.sh"
trap 'xvfb_finish; rm -rf "$work"' EXIT

embed=$prefix/share/egadrv/examples/embed
cmake -S "$embed" -B "$work/cmake" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$work/cmake" -j 3 >/dev/null
libdir=$(dirname "$(find "$prefix" -name egadrv.pc)")
core=$(PKG_CONFIG_PATH=$libdir pkg-config --variable=drawcoredir egadrv)
flags=$(PKG_CONFIG_PATH=$libdir pkg-config --cflags --libs egadrv sdl2)
# shellcheck disable=SC2086
c++ -std=c++20 -Wall -Wextra -Werror -I"$core" "$embed"/egadraw/*.cpp "$core"/dos/draw/*.cpp $flags -o "$work/egadraw-pc"

results="DRAWING.CAL SCREEN.BIN DRAWING.EGD HARDCOPY.PBM"
xvfb_start
for program in "$work/cmake/egadraw-sdl" "$work/egadraw-pc"; do
    dir=$work/run-$(basename "$program")
    mkdir "$dir"
    (cd "$dir" && SDL_VIDEODRIVER=x11 DISPLAY=$display LD_LIBRARY_PATH=$(dirname "$libdir") \
        timeout 60 "$program" --play "$source/dos/draw/session.evt" --pixels screen.pixels)
    [ "$(wc -c <"$dir/screen.pixels")" -eq $((640 * 200)) ] || { echo "$program: the pixels are not 640 x 200"; exit 1; }
done
for file in $results screen.pixels; do
    cmp -s "$work/run-egadraw-sdl/$file" "$work/run-egadraw-pc/$file" ||
        { echo "the two builds of egadraw-sdl wrote different $file"; exit 1; }
done
sdl=$work/run-egadraw-sdl

# A person's mouse and keys in the window, sent through the X server, must make
# the events of the session that says the same: the same drawing is saved.
if command -v xdotool >/dev/null; then
    person=$work/person
    mkdir "$person" "$person/played"
    (cd "$person" && SDL_VIDEODRIVER=x11 DISPLAY=$display LD_LIBRARY_PATH=$(dirname "$libdir") \
        timeout 60 "$work/cmake/egadraw-sdl") &
    shown=$!
    tries=0
    until window=$(DISPLAY=$display xdotool search --name '^egadraw$' 2>/dev/null | head -n 1) && [ -n "$window" ]; do
        tries=$((tries + 1))
        [ "$tries" -le 300 ] || { echo "no egadraw window appeared"; exit 1; }
        sleep 0.1
    done
    # The window is 640 x 480: its y is the screen's 200 rows at 2.4 a row.
    for act in "mousemove --window $window 100 100" "key r" "mousedown 1" "mousemove --window $window 200 150" \
        "mousemove --window $window 300 300" "mouseup 1" "key Right" "key Right" "key space" "key Down" "key Down" \
        "key space" "key x" "key Return" "key ctrl+s" "key q"; do
        # shellcheck disable=SC2086
        DISPLAY=$display xdotool $act
        sleep 0.1
    done
    wait "$shown" || { echo "egadraw-sdl did not end on Q"; exit 1; }
    shown=
    printf '%s\n' "move 100 41" "key r" "press" "move 200 62" "move 300 125" "release" "key right" "key right" \
        "key space" "key down" "key down" "key space" "key x" "key enter" "key ^S" >"$person/played/SESSION.EVT"
    (cd "$person/played" && SDL_VIDEODRIVER=x11 DISPLAY=$display LD_LIBRARY_PATH=$(dirname "$libdir") \
        timeout 60 "$work/cmake/egadraw-sdl" --play SESSION.EVT)
    cmp "$person/DRAWING.EGD" "$person/played/DRAWING.EGD" ||
        { echo "the mouse and keys in the window drew another drawing than the session that says the same"; exit 1; }
else
    echo "egadraw-sdl's window not driven by mouse and keys: no xdotool (scripts/setup screenshot installs it)"
fi

# The DOS program's run of the session, as the DOSBox tests set the machine up.
if [ ! -f "$build/dos/egadraw.com" ] || ! command -v dosbox >/dev/null; then
    echo "egadraw-sdl built both ways draws the same; not compared with egadraw.com: no DOSBox or no 16-bit build"
    exit 0
fi
dos=$work/dos
mkdir "$dos"
cp "$build/dos/egadraw.com" "$dos/EGADRAW.COM"
cp "$build/egadrv.drv" "$dos/EGADRV.DRV"
cp "$source/dos/draw/session.evt" "$dos/SESSION.EVT"
printf '%s\n' "[dosbox]" "machine=ega" "memsize=16" "[cpu]" "core=normal" "cputype=386" "cycles=fixed 100000" \
    "[mixer]" "nosound=true" "[dos]" "xms=false" "ems=false" "umb=false" \
    "[autoexec]" "mount c ." "c:" "EGADRAW /PLAY SESSION.EVT > SAID.TXT" "exit" >"$dos/dosbox.conf"
(cd "$dos" && HOME=. SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 120 dosbox -conf dosbox.conf \
    >dosbox.log 2>&1 </dev/null) || { echo "dosbox failed:"; cat "$dos/dosbox.log"; exit 1; }
[ ! -s "$dos/SAID.TXT" ] || { echo "egadraw.com said:"; cat "$dos/SAID.TXT"; exit 1; }
for file in $results; do
    cmp "$sdl/$file" "$dos/$file" || { echo "egadraw-sdl's $file is not egadraw.com's under DOSBox"; exit 1; }
done
tool=$prefix/bin/egadrv
[ -x "$tool" ] || tool=$build/tools/egadrv
(cd "$dos" && "$tool" run DRAWING.CAL --pixels run.pixels >/dev/null)
cmp "$sdl/screen.pixels" "$dos/run.pixels" ||
    { echo "egadraw-sdl's colour indexes are not egadrv run's of egadraw.com's DRAWING.CAL"; exit 1; }
echo "egadraw-sdl, built by find_package and by pkg-config, plays the session as egadraw.com does under DOSBox"
