#!/usr/bin/env bash
# Builds the libraries and runs the demo, under a private Xvfb unless DISPLAY is set.
# On a display of the user's own the demo also shows its scene turning in a
# Swing frame, in a GLCanvas beside a GLJPanel; on
# the private Xvfb it does so only when asked (--window), for a few seconds.
# With --modern it runs the modern demo, whose picture is compared with C's.
. "$(dirname "$0")/build.sh"
if [ -n "${DISPLAY:-}" ] && [ "${TARVEK_PRIVATE_XVFB:-0}" != 1 ]; then
    shown=(--window)
else
    shown=(--seconds 3)
fi
tarvek_start_xvfb
picture=$build/tarvek-demo.png
for arg in "$@"; do
    if [ "$arg" = --modern ]; then
        picture=$build/tarvek-modern-demo.png
    fi
done
java -Djava.library.path="$build" -cp "$build/tarvek.jar:$build/examples/tarvek-examples.jar" \
    tarvek.examples.Demo --out "$picture" "${shown[@]}" "$@"
