#!/bin/sh
# The include check: include-what-you-use over every file the build compiles, and over the
# headers those reach through the include roots (the header-only ones have no file of their own
# to be checked with), failing on any include a file does not use. Only iwyu's "should remove
# these lines" counts: what it would add, and its wish for an include in place of a forward
# declaration, are advice, and its own error mode would fail on all of that too.
# Usage: tools/check-iwyu.sh BUILD_DIR SOURCE_DIR   (tools/deps.sh test installs iwyu); BUILD_DIR
# may be the native build or the browser build (emcmake).
set -eu
build="${1:?usage: $0 BUILD_DIR SOURCE_DIR}"
src=$(cd "${2:?usage: $0 BUILD_DIR SOURCE_DIR}" && pwd)
if ! command -v iwyu_tool >/dev/null 2>&1 || ! command -v include-what-you-use >/dev/null 2>&1; then
  echo "include-what-you-use is not installed: tools/deps.sh test installs it" >&2
  exit 1
fi
# A build folder without its compile commands would leave nothing to check, and pass.
if [ ! -f "$build/compile_commands.json" ]; then
  echo "$build has no compile_commands.json: configure and build it first" >&2
  exit 1
fi
# In the browser build em++ hands clang its target, sysroot and defines itself, so they are not in
# the compile commands. iwyu takes those from em++'s own list, and only those: they decide what a
# header holds, and the rest (the code generator's -mllvm options) its own clang would refuse.
target_args=
if grep -q '"command": "[^ "]*/em++ ' "$build/compile_commands.json"; then
  target_args=$(em++ --cflags | awk '{ for (i = 1; i <= NF; i++) {
    if ($i == "-mllvm") { i++; continue }
    if ($i == "-target" || $i == "-Xclang") { printf "%s %s ", $i, $(i + 1); i++; continue }
    if ($i ~ /^(-D|--sysroot=)/) printf "%s ", $i } }')
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# iwyu exits with a failure status whenever it has advice, so its status says nothing here; a
# file it could not parse shows as an error in its output instead. -w: the compiler's warnings
# (and -Werror) are the build's business, not the include check's.
# shellcheck disable=SC2086 # target_args is a list of words
iwyu_tool -j "${IWYU_JOBS:-4}" -p "$build" -- -w $target_args \
  -Xiwyu --no_fwd_decls -Xiwyu --cxx17ns -Xiwyu --mapping_file="$src/tools/iwyu.imp" \
  -Xiwyu --check_also="*/include-roots/*" >"$out" 2>&1 || true
if grep -E 'Assertion failed|Cannot open mapping file|(^|: )(fatal )?error:' "$out" >&2; then
  echo "include-what-you-use could not check every file" >&2
  exit 1
fi
unused=$(awk '/ should remove these lines:$/ { file = $1; listing = 1; next }
              /^$/ { listing = 0 }
              listing && /^- #include/ { print file ": " $0 }' "$out" | sort -u)
if [ -n "$unused" ]; then
  printf '%s\n' "$unused" >&2
  echo "the includes above are not used by their files: remove them" >&2
  exit 1
fi
