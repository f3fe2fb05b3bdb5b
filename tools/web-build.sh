#!/bin/sh
# Builds the page into BUILD_DIR/page with emscripten: the game's module and the files around it.
# Usage: tools/web-build.sh BUILD_DIR [CMAKE_ARGS...]; the npm packages must be in (tools/deps.sh web).
set -eu
build="${1:?usage: $0 BUILD_DIR [CMAKE_ARGS...]}"
shift
root="$(cd "$(dirname "$0")/.." && pwd)"
# Debian's emscripten finds its optimiser's parser (acorn) only among Debian's node modules.
export NODE_PATH=/usr/share/nodejs
[ -f "$build/CMakeCache.txt" ] || emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build" -j "${JOBS:-$(nproc)}"
