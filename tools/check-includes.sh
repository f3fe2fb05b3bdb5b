#!/bin/sh
# The include rules that the include roots alone cannot enforce; the build runs this before it
# compiles anything. Each library under src/ sees only its own headers and those of the libraries
# it links (its include root holds just its own folder), and the tests, fuzz targets and
# benchmarks see src/ only through the libraries they link. A path that climbs out of its folder
# with ".." would get round that, so none may.
set -eu
root="${1:?usage: $0 PROJECT_DIR}"
if grep -rn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*\.\./' \
  "$root/src" "$root/tests" "$root/fuzz" "$root/bench"; then
  echo "includes above must name the library's folder, not climb to it with .." >&2
  exit 1
fi
# The game's libraries and the terminal protocol run wherever they are linked, the browser too, so
# they include only the C++ standard library, whose headers have no ".h": no operating system's.
for lib in state console play frontend terminal; do
  if grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*<[^>]*\.h>' "$root/src/$lib"; then
    echo "src/$lib includes only the C++ standard library's headers" >&2
    exit 1
  fi
done
# The browser's own headers (emscripten's) belong to the browser's edge alone, so that the page's
# wiring reaches the page only through it and every other file builds with any compiler.
for dir in "$root"/src/* "$root/tests" "$root/fuzz" "$root/bench"; do
  [ "$dir" = "$root/src/web" ] && continue
  if grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]emscripten[./]' "$dir"; then
    echo "only src/web includes emscripten's headers" >&2
    exit 1
  fi
done
