#!/bin/sh
# Each library under src/ sees only its own headers and those of the libraries it links (its
# include root holds just its own folder). A path that climbs out of the folder with ".." would
# get round that, so none may.
set -eu
src="${1:?usage: $0 SRC_DIR}"
if grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*\.\./' "$src"; then
  echo "includes above must name the library's folder, not climb to it with .." >&2
  exit 1
fi
# The game's libraries and the terminal protocol run wherever they are linked, the browser too, so
# they include only the C++ standard library, whose headers have no ".h": no operating system's.
for lib in state console play frontend terminal; do
  if grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*<[^>]*\.h>' "$src/$lib"; then
    echo "src/$lib includes only the C++ standard library's headers" >&2
    exit 1
  fi
done
