#!/usr/bin/env bash
# Builds the libraries and runs the demo, under a private Xvfb unless DISPLAY is set.
. "$(dirname "$0")/build.sh"
tarvek_start_xvfb
java -Djava.library.path="$build" -cp "$build/tarvek.jar:$build/examples/tarvek-examples.jar" \
    tarvek.examples.Demo "$@"
