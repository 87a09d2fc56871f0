#!/bin/sh
# Whole processes side by side: `egadrv run` (native) and egadrv_cairo_script
# on the same generated scripts, the best of five runs each.
#   bench/compare/run.sh [BUILD_DIR]
set -eu
build=${1:-build}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$build/bench/egadrv_script_gen" lines 20000 >"$dir/lines.calls"
"$build/bench/egadrv_script_gen" rects 5000 >"$dir/rects.calls"
"$build/bench/egadrv_script_gen" dashed 20000 >"$dir/dashed.calls"

# Milliseconds of the fastest of five runs of the command.
best() {
    best_ms=""
    for _ in 1 2 3 4 5; do
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        ms=$(( (end - start) / 1000000 ))
        if [ -z "$best_ms" ] || [ "$ms" -lt "$best_ms" ]; then best_ms=$ms; fi
    done
    echo "$best_ms"
}

printf '\n%-24s %12s %12s %10s\n' "script" "egadrv ms" "cairo ms" "x faster"
for script in lines rects dashed; do
    ours=$(best "$build/tools/egadrv" run "$dir/$script.calls")
    theirs=$(best "$build/bench/egadrv_cairo_script" "$dir/$script.calls")
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { if (a > 0) printf "%.2f", b / a; else print "-" }')
    printf '%-24s %12s %12s %10s\n' "$script ($(grep -c '^[DF]' "$dir/$script.calls"))" "$ours" "$theirs" "$ratio"
done
echo "x faster: the cairo program's time over egadrv run's, whole processes (goal >= 2)"
