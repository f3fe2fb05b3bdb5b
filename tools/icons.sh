#!/bin/sh
# Makes the icon's PNGs (48 and 128 pixels, hicolor theme layout) from its SVG with rsvg-convert.
# With --check it makes them in a scratch folder instead and fails when the checked-in ones
# differ, so that an edited SVG is not shipped beside PNGs of the old picture.
# Usage: tools/icons.sh [--check]   (tools/deps.sh icons installs rsvg-convert)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
icons=$root/data/icons/hicolor
svg=$icons/scalable/apps/mean-sneer.svg
check=
[ "${1:-}" = --check ] && check=yes
if ! command -v rsvg-convert >/dev/null 2>&1; then
  echo "rsvg-convert (librsvg2-bin) is not installed"
  [ -n "$check" ] && exit 77
  exit 1
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
for size in 48 128; do
  png=$icons/${size}x${size}/apps/mean-sneer.png
  rsvg-convert --width "$size" --height "$size" --output "$scratch/$size.png" "$svg"
  if [ -z "$check" ]; then
    mkdir -p "$(dirname "$png")"
    cp "$scratch/$size.png" "$png"
    echo "made ${png#"$root"/}"
  elif cmp -s "$scratch/$size.png" "$png"; then
    echo "up to date: ${size}x${size}"
  else
    echo "STALE: $png is not the picture of $svg; run tools/icons.sh"
    status=1
  fi
done
exit $status
