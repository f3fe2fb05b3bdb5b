#!/bin/sh
# A configure that fails must not poison the next one: breaks one on purpose (pkg-config finds
# no package at all, as on a machine where they are missing), mends it, and checks that the
# next configure and build of the folder just work. Then the folder's other states the Makefile
# meets: left by an interrupted configure, configured by hand, configured with other options,
# and already configured (nothing is done again).
# Usage: tools/check-configure.sh SCRATCH_DIR
set -eu
tools=$(cd "$(dirname "$0")" && pwd)
dir=$1
log=$dir.log
rm -rf "$dir"
mkdir -p "$dir"
empty=$dir/no-packages
mkdir -p "$empty"
fail() {
  echo "FAILED: $1"
  cat "$log"
  exit 1
}
configure() { "$tools/configure.sh" "$dir/build" "$@" >"$log" 2>&1; }
# The cheapest target that needs a generated build system: the compressed manual page.
build() { cmake --build "$dir/build" --target compressed_docs >"$log" 2>&1; }
cache_value() { sed -n "s/^$1:[A-Z]*=//p" "$dir/build/CMakeCache.txt"; }

PKG_CONFIG_LIBDIR=$empty configure -DMEAN_SNEER_TESTS=OFF && fail "a configure without packages passed"
[ -f "$dir/build/CMakeCache.txt" ] || fail "the broken configure left no cache to recover from"
configure -DMEAN_SNEER_TESTS=OFF || fail "the mended configure failed"
grep -q "configuring it afresh" "$log" || fail "the failed configure's cache was kept"
build || fail "the build after the mended configure failed"
echo "a failed configure, mended: configured afresh and built"

# What an interrupted configure leaves: a cache that names a compiler which is not there.
rm -f "$dir/build/configured-with"
echo "CMAKE_CXX_COMPILER:FILEPATH=/nonexistent/c++" >>"$dir/build/CMakeCache.txt"
configure -DMEAN_SNEER_TESTS=OFF || fail "a configure over an interrupted one's cache failed"
build || fail "the build after an interrupted configure failed"
echo "an interrupted configure's cache: configured afresh and built"

configure -DMEAN_SNEER_TESTS=OFF -DCMAKE_BUILD_TYPE=Debug || fail "a configure with other options failed"
[ "$(cache_value CMAKE_BUILD_TYPE)" = Debug ] || fail "the new option was not taken"
configure -DMEAN_SNEER_TESTS=OFF || fail "a configure without the option failed"
[ "$(cache_value CMAKE_BUILD_TYPE)" = Debug ] && fail "the last configure's option lingered"
build || fail "the build after a change of options failed"
echo "other options: taken, and dropped again when not given"

configure -DMEAN_SNEER_TESTS=OFF || fail "the same configure again failed"
[ -s "$log" ] && fail "a folder configured with the same arguments was configured again"
echo "the same arguments again: nothing done"
rm -rf "$dir" "$log"
