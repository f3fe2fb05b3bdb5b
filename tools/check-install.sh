#!/bin/sh
# Installs the build into a scratch prefix and checks that every file lands where Debian and
# the man command look for it, and that the installed game is the built one.
# Usage: tools/check-install.sh BUILD_DIR
set -eu
build=$1
prefix=$build/install-check
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for f in games/mean-sneer share/man/man6/mean-sneer.6 share/doc/mean-sneer/README.md share/doc/mean-sneer/LICENSE; do
  if [ -f "$prefix/$f" ]; then echo "installed: $f"; else echo "MISSING: $f"; status=1; fi
done
[ -x "$prefix/games/mean-sneer" ] || { echo "games/mean-sneer is not executable"; status=1; }
cmp -s "$prefix/games/mean-sneer" "$build/mean-sneer" || { echo "installed binary differs from the build's"; status=1; }
rm -rf "$prefix"
exit $status
