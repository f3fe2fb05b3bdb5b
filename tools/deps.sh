#!/bin/sh
# Makes sure the Debian packages a task needs are installed. As root it installs what is missing
# with apt-get (after one apt-get update); otherwise it prints the one apt-get line to run and fails.
# Usage: tools/deps.sh build|test|fuzz|bench|package|fresh|icons|screenshots|terminals|web
# web (and test and bench, which run the page) also installs the page's npm packages with npm ci.
set -eu

build="g++ cmake make pkg-config libncurses-dev libsdl2-dev libasound2-dev"
# A real X terminal on a virtual display, and the tools that photograph and drive it.
screenshots="$build tmux xvfb xterm x11-apps imagemagick fonts-dejavu-core xdotool"
# The page: emscripten builds it, chromium, firefox-esr and WebKitGTK (epiphany, driven by
# WebKitWebDriver on an Xvfb display) run its tests, npm fetches the terminal emulator it
# draws in. An npm already on the PATH counts: NodeSource's nodejs bundles its own, which
# Debian's npm package conflicts with.
web="emscripten chromium firefox-esr webkit2gtk-driver epiphany-browser xvfb nodejs"
command -v npm >/dev/null 2>&1 || web="$web npm"
case "${1:-build}" in
  build) packages="$build" ;;
  # clang with its runtime libraries builds the fuzz targets; valgrind checks the tone path's
  # threads and memory; man checks the manual page; locales
  # holds the sources localedef makes the ISO-8859-1 test locale from; the package is made
  # (dpkg-dev, file, git for its time stamps) and checked by lintian and the desktop entry's,
  # metadata's and icon's own tools; iwyu finds the includes a file does not use.
  test) packages="$build libgtest-dev libvterm-dev tmux clang libclang-rt-dev valgrind man-db locales iwyu \
    dpkg-dev file git lintian desktop-file-utils appstream librsvg2-bin $web" ;;
  fuzz) packages="$build clang libclang-rt-dev" ;;
  bench) packages="$build libvterm-dev $web" ;;
  web) packages="$web" ;;
  # dpkg-shlibdeps (dpkg-dev) works out the package's runtime dependencies; git dates its files.
  package) packages="$build dpkg-dev file git" ;;
  # make fresh: a Debian root made with mmdebstrap (checked against the archive's keyring), the
  # commit cloned into it, the game driven in tmux, the package checked by piuparts.
  fresh) packages="mmdebstrap debian-archive-keyring mount git tmux piuparts" ;;
  # rsvg-convert makes the icon's PNGs from its SVG.
  icons) packages="librsvg2-bin" ;;
  screenshots) packages="$screenshots" ;;
  # Every emulator the matrix tries, with their terminfo entries (ncurses-term), the bitmap
  # font xterm and urxvt start with, Mesa's software OpenGL for kitty and alacritty, the
  # session bus the GTK terminals want, and the two multiplexers.
  terminals) packages="$screenshots rxvt-unicode stterm lxterminal sakura gnome-terminal
    xfce4-terminal tilix dbus-x11 kitty alacritty mlterm screen ncurses-term xfonts-base
    libgl1-mesa-dri konsole qterminal" ;;
  *) echo "usage: $0 build|test|fuzz|bench|package|fresh|icons|screenshots|terminals|web" >&2; exit 2 ;;
esac

# The npm packages, exactly as the lockfile pins them, once the Debian packages are in; npm ci
# starts node_modules afresh, so it runs only when the lockfile is newer than what it installed.
npm_packages() {
  case "$1" in test|web|bench) ;; *) return 0 ;; esac
  root="$(cd "$(dirname "$0")/.." && pwd)"
  [ "$root/node_modules/.package-lock.json" -nt "$root/package-lock.json" ] && return 0
  (cd "$root" && npm ci --no-audit --no-fund --loglevel=error)
}

missing=""
for p in $packages; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing="$missing $p"
done
if [ -z "$missing" ]; then
  npm_packages "${1:-build}"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
  npm_packages "${1:-build}"
else
  echo "Missing Debian packages. Run:"
  echo "  sudo apt-get install$missing"
  exit 1
fi
