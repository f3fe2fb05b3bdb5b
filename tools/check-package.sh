#!/bin/sh
# Makes the Debian package of a build and runs lintian on it: any error or warning fails, and
# every tag lintian shows (informational ones too) is printed.
# Exits 77 (skipped) where lintian is not installed.
# Usage: tools/check-package.sh BUILD_DIR
set -eu
build=$(realpath "$1")
command -v lintian >/dev/null 2>&1 || { echo "lintian is not installed: skipped"; exit 77; }
out=$build/package-check
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$out.log" 2>&1) || { cat "$out.log"; exit 1; }
deb=$(ls "$out"/*.deb)
echo "lintian $(basename "$deb"):"
# Root gets a warning from lintian on standard error that is not about the package.
status=0
lintian --fail-on error,warning --display-info --tag-display-limit 0 "$deb" 2>/dev/null || status=$?
[ $status -eq 0 ] && echo "no error, no warning"
exit $status
