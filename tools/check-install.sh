#!/bin/sh
# Installs the build into a scratch prefix and checks that every file lands where Debian, the
# man command and a desktop look for it (the menu entry's icon resolves through the hicolor
# theme), and that the installed game is the built one.
# Usage: tools/check-install.sh BUILD_DIR
set -eu
build=$1
prefix=$build/install-check
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
status=0
for f in games/mean-sneer share/man/man6/mean-sneer.6.gz \
  share/doc/mean-sneer/README.md share/doc/mean-sneer/changelog.gz share/doc/mean-sneer/copyright \
  share/applications/mean-sneer.desktop share/metainfo/mean-sneer.metainfo.xml \
  share/icons/hicolor/scalable/apps/mean-sneer.svg share/icons/hicolor/48x48/apps/mean-sneer.png \
  share/icons/hicolor/128x128/apps/mean-sneer.png; do
  if [ -f "$prefix/$f" ]; then echo "installed: $f"; else echo "MISSING: $f"; status=1; fi
done
[ -x "$prefix/games/mean-sneer" ] || { echo "games/mean-sneer is not executable"; status=1; }
cmp -s "$prefix/games/mean-sneer" "$build/mean-sneer" || { echo "installed binary differs from the build's"; status=1; }
# The names a desktop looks up: the entry's Icon= in the theme, its Exec= among the games.
icon=$(sed -n 's/^Icon=//p' "$prefix/share/applications/mean-sneer.desktop")
exec=$(sed -n 's/^Exec=//p' "$prefix/share/applications/mean-sneer.desktop")
[ -f "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] || { echo "Icon=$icon is not in the hicolor theme"; status=1; }
[ -x "$prefix/games/$exec" ] || { echo "Exec=$exec is not an installed game"; status=1; }
zcat "$prefix/share/man/man6/mean-sneer.6.gz" | cmp -s - "$(dirname "$0")/../man/mean-sneer.6" || { echo "the compressed manual page is not man/mean-sneer.6"; status=1; }
rm -rf "$prefix"
exit $status
