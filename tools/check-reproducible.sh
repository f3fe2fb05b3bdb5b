#!/bin/sh
# Builds the package twice, from two copies of the source in folders of different names, some
# seconds apart, and fails unless the two .deb files are the same byte for byte. Each copy is a
# clone with the work tree's edits laid over it, so that the package takes its time stamps from
# the last commit as it does in a real build. Only the game is built, not the tests, to keep the
# check cheap. On a difference diffoscope explains it where it is installed.
# Exits 77 (skipped) where git is missing or the source is not a git work tree.
# Usage: tools/check-reproducible.sh SOURCE_DIR SCRATCH_DIR
set -eu
src=$(realpath "$1")
work=$2
if ! command -v git >/dev/null 2>&1 || ! git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "no git work tree at $src: skipped"
  exit 77
fi
# The packager's own setting would hide a failure to read the commit's time.
unset SOURCE_DATE_EPOCH
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
debs=
for copy in one second-copy-of-the-source; do
  dir=$work/$copy
  log=$work/$copy.log
  git clone -q --shared "$src" "$dir"
  (cd "$src" && git ls-files -z --modified --others --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$dir"
  (cd "$src" && git ls-files -z --deleted) | (cd "$dir" && xargs -0 rm -f)
  if ! { cmake -S "$dir" -B "$dir/build" -DMEAN_SNEER_TESTS=OFF &&
         cmake --build "$dir/build" -j 6 &&
         (cd "$dir/build" && cpack -G DEB); } >"$log" 2>&1; then
    cat "$log"
    exit 1
  fi
  debs="$debs $(ls "$dir"/build/*.deb)"
done
# shellcheck disable=SC2086
set -- $debs
if cmp -s "$1" "$2"; then
  echo "the same package twice: $(basename "$1"), $(wc -c <"$1") bytes"
  rm -rf "$work"
  exit 0
fi
echo "the two packages differ: $1 $2"
if command -v diffoscope >/dev/null 2>&1; then
  diffoscope --text - "$1" "$2" || true
else
  # Without it: which files of the two packages differ.
  dpkg-deb -R "$1" "$work/unpacked1"
  dpkg-deb -R "$2" "$work/unpacked2"
  diff -r "$work/unpacked1" "$work/unpacked2" || true
  for deb in "$1" "$2"; do echo "== $deb"; dpkg-deb -c "$deb"; done
fi
exit 1
