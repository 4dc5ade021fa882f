# Sourced by the scripts: installs what is missing, builds into $build. The
# caller's directory stays, so that paths the user gives stay relative to it.
set -euo pipefail
tarvek_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$tarvek_root/scripts/deps.sh"
. "$tarvek_root/scripts/xvfb.sh"
tarvek_install_deps
build=${TARVEK_BUILD_DIR:-$tarvek_root/build}
cmake -S "$tarvek_root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TARVEK_CMAKE_ARGS:-}
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
