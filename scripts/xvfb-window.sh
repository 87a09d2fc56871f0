# xvfb-window.sh: sourced by the screenshot scripts. Starts Xvfb on a display
# no one else uses, waits for a program's window there (DOSBox's unless
# named) and writes the window as a PNG. The caller sets `prog` (its name for
# messages) and `root`, and calls xvfb_finish from its EXIT trap.

xvfb_number=$(mktemp)
xvfb_dump=$(mktemp)
xvfb=
shown=

xvfb_finish() {
    [ -z "$shown" ] || kill "$shown" 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
    rm -f "$xvfb_number" "$xvfb_dump"
}

# Sets `display`. Xvfb writes the display it chose to descriptor 3 once it
# takes connections; without -noreset it resets whenever its last client
# leaves (each xdotool below), and a DOSBox connecting then fails.
xvfb_start() {
    Xvfb -displayfd 3 -noreset -screen 0 800x600x24 3>"$xvfb_number" >/dev/null 2>&1 &
    xvfb=$!
    tries=0
    until grep -qx '[0-9][0-9]*' "$xvfb_number"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
            echo "$prog: Xvfb did not start (scripts/setup screenshot installs it)" >&2
            exit 1
        fi
        sleep 0.1
    done
    display=:$(cat "$xvfb_number")
}

# xvfb_capture PID OUT [TITLE]: PID, started on $display, is to open a window
# whose title TITLE matches (a regular expression, '^DOSBox' unless given); a
# loaded machine may take a while to open it, and the picture is drawn within
# a few seconds of it. Ends PID after the picture.
xvfb_capture() {
    shown=$1
    title=${3:-^DOSBox}
    window=
    tries=0
    while [ -z "$window" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 300 ] || ! kill -0 "$shown" 2>/dev/null; then
            echo "$prog: no window titled $title appeared" >&2
            exit 1
        fi
        sleep 0.1
        window=$(DISPLAY=$display xdotool search --name "$title" 2>/dev/null | head -n 1) || true
    done
    sleep 5
    DISPLAY=$display xwd -silent -id "$window" >"$xvfb_dump"
    "$root/scripts/xwd2png" "$xvfb_dump" "$2"
    kill "$shown" 2>/dev/null || true
    wait "$shown" 2>/dev/null || true
    shown=
}
