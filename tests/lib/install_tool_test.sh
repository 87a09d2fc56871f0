#!/bin/sh
# The egadrv tool away from its build tree: installed into a new prefix, it
# finds egadrv.drv and its examples in ../share/egadrv; moved elsewhere, through
# EGADRV_DATA_DIR; with neither, it names the file it looked for.
#   install_tool_test.sh BUILD_DIR SOURCE_DIR
. "$(dirname "$0")/installed.sh"
tool=$prefix/bin/egadrv

fail() {
    echo "$*"
    exit 1
}

# `egadrv run` of the lines example with the options given draws its golden
# picture.
run_lines() {
    "$@" "$prefix/share/egadrv/examples/lines.calls" --pixels "$work/lines.pixels" >/dev/null
    cmp -s "$work/lines.pixels" "$source/tests/golden/lines.pixels" || fail "$*: not the golden lines picture"
    rm "$work/lines.pixels"
}

"$tool" info | grep -q "memory need" || fail "egadrv info found no driver in the prefix"
run_lines "$tool" run --target realmode

# Moved: the tool alone in another folder, its data where EGADRV_DATA_DIR says.
mkdir "$work/elsewhere"
mv "$tool" "$work/elsewhere/egadrv"
EGADRV_DATA_DIR=$prefix/share/egadrv "$work/elsewhere/egadrv" info | grep -q "memory need" ||
    fail "egadrv info did not take EGADRV_DATA_DIR"
(
    export EGADRV_DATA_DIR="$prefix/share/egadrv"
    run_lines "$work/elsewhere/egadrv" run --target realmode
)
run_lines "$work/elsewhere/egadrv" run --target realmode --driver "$prefix/share/egadrv/egadrv.drv"

# The dosbox target with both files named, where DOSBox is installed.
if command -v dosbox >/dev/null; then
    run_lines "$work/elsewhere/egadrv" run --target dosbox --driver "$prefix/share/egadrv/egadrv.drv" \
        --dos-host "$prefix/share/egadrv/dos/egahost.com"
fi

# Neither: the message names where it looked.
if "$work/elsewhere/egadrv" info >"$work/out" 2>&1; then fail "egadrv info ran without its driver file"; fi
grep -q "share/egadrv/egadrv.drv" "$work/out" || fail "egadrv info did not name the file it looked for: $(cat "$work/out")"
echo "installed tool: finds its data in the prefix, through EGADRV_DATA_DIR, --driver and --dos-host"
