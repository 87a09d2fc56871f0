#!/bin/sh
# egadrv in a parent project by add_subdirectory(): it configures with none of
# the packages the tool, the tests and the benchmarks need (any find_package
# of them fails here), builds the library and hello.c on it, and hello runs.
#   parent_project_test.sh SOURCE_DIR
set -eu
source=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$source/tests/lib/parent" -B "$work/build" -DEGADRV_SOURCE_DIR="$source" -DCMAKE_BUILD_TYPE=Release --no-warn-unused-cli \
    -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON >"$work/configure.log" ||
    { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" -j 3 --target hello >"$work/build.log" 2>&1 || { tail -30 "$work/build.log"; exit 1; }
"$work/build/hello" "$work/hello.ppm" >/dev/null
[ "$(wc -c <"$work/hello.ppm")" -eq $((15 + 640 * 480 * 3)) ] || { echo "hello wrote no 640 x 480 picture"; exit 1; }
echo "parent project: egadrv::egadrv built by add_subdirectory() alone, hello ran"
