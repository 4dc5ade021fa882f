# Sourced by the scripts: installs what is missing, builds into $build.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
. scripts/deps.sh
. scripts/xvfb.sh
tarvek_install_deps
build=${TARVEK_BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo ${TARVEK_CMAKE_ARGS:-}
cmake --build "$build" -j "$(nproc)"
