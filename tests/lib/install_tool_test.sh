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

# The realmode target in the prefix draws the golden picture.
run_lines() {
    "$@" run --target realmode "$prefix/share/egadrv/examples/lines.calls" --pixels "$work/lines.pixels" >/dev/null
    cmp -s "$work/lines.pixels" "$source/tests/golden/lines.pixels" || fail "$*: not the golden lines picture"
    rm "$work/lines.pixels"
}

"$tool" info | grep -q "memory need" || fail "egadrv info found no driver in the prefix"
run_lines "$tool"

# Moved: the tool alone in another folder, its data where EGADRV_DATA_DIR says.
mkdir "$work/elsewhere"
mv "$tool" "$work/elsewhere/egadrv"
EGADRV_DATA_DIR=$prefix/share/egadrv "$work/elsewhere/egadrv" info | grep -q "memory need" ||
    fail "egadrv info did not take EGADRV_DATA_DIR"
EGADRV_DATA_DIR=$prefix/share/egadrv run_lines "$work/elsewhere/egadrv"
"$work/elsewhere/egadrv" run --target realmode --driver "$prefix/share/egadrv/egadrv.drv" \
    "$prefix/share/egadrv/examples/lines.calls" >/dev/null || fail "egadrv run --driver failed"

# Neither: the message names where it looked.
if "$work/elsewhere/egadrv" info >"$work/out" 2>&1; then fail "egadrv info ran without its driver file"; fi
grep -q "share/egadrv/egadrv.drv" "$work/out" || fail "egadrv info did not name the file it looked for: $(cat "$work/out")"
echo "installed tool: finds its data in the prefix, through EGADRV_DATA_DIR and --driver"
