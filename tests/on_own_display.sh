#!/usr/bin/env bash
# Runs a command on an Xvfb of its own: the suites that open and close many
# connections can then run at once, where on one server they take turns.
set -euo pipefail
. "$(dirname "$0")/../scripts/xvfb.sh"
TARVEK_PRIVATE_XVFB=1 tarvek_start_xvfb
"$@"
