#!/bin/sh
# Fails when a C or C++ file that git tracks is not as clang-format 14 (Debian 12's clang-format)
# formats it with .clang-format; prints the command that formats them. Another clang-format
# breaks lines its own way, so with any other version, or outside a git checkout, it skips (77).
# Only tracked files count: a half-written file of someone's own is not the build's.
# Usage: tools/check-format.sh SOURCE_DIR
set -u
root=$1
command -v clang-format >/dev/null 2>&1 || { echo "clang-format is not installed: skipped"; exit 77; }
version=$(clang-format --version | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p')
[ "$version" = 14 ] || { echo "clang-format $version is not Debian 12's 14: skipped"; exit 77; }
files=$(git -C "$root" ls-files -- '*.cpp' '*.h' '*.c' 2>/dev/null) ||
  { echo "$root is not a git checkout: skipped"; exit 77; }
cd "$root" || exit 1
unformatted=
for f in $files; do
  # A tracked file deleted in the work tree (moved, say, and not yet committed) has nothing to check.
  [ -f "$f" ] || continue
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || unformatted="$unformatted $f"
done
if [ -n "$unformatted" ]; then
  echo "Not in the house format (clang-format $version):$unformatted"
  echo "Format them with: clang-format -i$unformatted"
  echo "or every tracked file: git ls-files -z -- '*.cpp' '*.h' '*.c' | xargs -0 clang-format -i"
  exit 1
fi
echo "every tracked C and C++ file is formatted"
