# Sourced by the scripts: starts a private Xvfb when DISPLAY is unset (or
# when TARVEK_PRIVATE_XVFB=1) and stops it when the calling script exits.
tarvek_start_xvfb() {
    if [ -n "${DISPLAY:-}" ] && [ "${TARVEK_PRIVATE_XVFB:-0}" != 1 ]; then
        return 0
    fi
    if ! command -v Xvfb >/dev/null 2>&1; then
        echo "Xvfb is needed to render without a display (Debian: apt-get install xvfb)" >&2
        return 1
    fi
    local fifo dir
    dir=$(mktemp -d)
    fifo="$dir/displayfd"
    mkfifo "$fifo"
    # -displayfd lets the server pick a free display number and tell it.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp +extension GLX 3>"$fifo" >"$dir/xvfb.log" 2>&1 &
    TARVEK_XVFB_PID=$!
    local number
    if ! read -r -t 30 number <"$fifo"; then
        echo "Xvfb did not start:" >&2
        cat "$dir/xvfb.log" >&2
        return 1
    fi
    rm -rf "$dir"
    export DISPLAY=":$number"
    trap 'kill "$TARVEK_XVFB_PID" 2>/dev/null; wait "$TARVEK_XVFB_PID" 2>/dev/null' EXIT
    echo "private Xvfb on $DISPLAY"
}
