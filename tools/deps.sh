#!/bin/sh
# Makes sure the Debian packages a task needs are installed. As root it installs what is missing
# with apt-get (after one apt-get update); otherwise it prints the one line to run and fails: with
# sudo, sudo's; without it, su's, which asks for root's password. The line starts with
# apt-get update, as a new machine's package lists are empty.
# Usage: tools/deps.sh build|test|fuzz|bench|package|fresh|icons|screenshots|terminals|web
# web, test and bench (the last two run the page) also install the page's npm packages with npm ci.
set -eu

build="g++ cmake make pkg-config libncurses-dev libsdl2-dev libasound2-dev"
# A real X terminal on a virtual display, and the tools that photograph and drive it.
screenshots="$build tmux xvfb xterm x11-apps imagemagick fonts-dejavu-core xdotool"
# The page: emscripten builds it (configured by cmake), with its font cut from fonts-dejavu-core's
# by fontTools into WOFF2 (brotli), and npm fetches the terminal emulator it draws in; chromium,
# firefox-esr and WebKitGTK (epiphany, driven by WebKitWebDriver on an Xvfb display and a session
# bus of its own), in $page_runs, run it for the tests and benchmarks only. An npm already on the
# PATH counts: NodeSource's nodejs bundles its own, which Debian's npm package conflicts with.
web="cmake emscripten nodejs fonts-dejavu-core python3-fonttools python3-brotli"
command -v npm >/dev/null 2>&1 || web="$web npm"
page_runs="$web chromium firefox-esr webkit2gtk-driver epiphany-browser dbus-daemon xvfb"
case "${1:-build}" in
  build) packages="$build" ;;
  # clang with its runtime libraries builds the fuzz targets; valgrind checks the tone path's
  # threads and memory; man checks the manual page; locales
  # holds the sources localedef makes the ISO-8859-1 test locale from; the package is made
  # (dpkg-dev, file, git for its time stamps) and checked by lintian and the desktop entry's,
  # metadata's and icon's own tools; iwyu finds the includes a file does not use; clang-format
  # checks that the tracked C++ files keep the house format.
  test) packages="$build libgtest-dev libvterm-dev tmux clang libclang-rt-dev valgrind man-db locales iwyu \
    dpkg-dev file git lintian desktop-file-utils appstream librsvg2-bin clang-format $page_runs" ;;
  fuzz) packages="$build clang libclang-rt-dev" ;;
  # bench: its own PipeWire server (pw-record and pw-link are in pipewire-bin; wireplumber needs a
  # session bus, dbus-daemon) for the first tone, and worm and robots (bsdgames) beside the game.
  bench) packages="$build libvterm-dev pipewire pipewire-bin wireplumber pipewire-pulse \
    dbus-daemon bsdgames $page_runs" ;;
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
# npm on its own retries a failed fetch for over a minute and then names only an error code, so
# it is told not to retry, and a failure is explained here.
npm_packages() {
  case "$1" in test|web|bench) ;; *) return 0 ;; esac
  root="$(cd "$(dirname "$0")/.." && pwd)"
  [ "$root/node_modules/.package-lock.json" -nt "$root/package-lock.json" ] && return 0
  log=$(mktemp)
  if (cd "$root" && npm ci --no-audit --no-fund --loglevel=error --fetch-retries=0 \
    --fetch-timeout=12000) >"$log" 2>&1; then
    rm -f "$log"
    return 0
  fi
  cause=$(grep -m 1 -E '^npm error (code|errno) ' "$log" | sed 's/^npm error [a-z]* //' || true)
  reason=$(grep -m 1 -E 'reason: ' "$log" | sed 's/.*reason: //' || true)
  tail -n 20 "$log" >&2
  rm -f "$log"
  cat >&2 <<MESSAGE

npm ci could not fetch the page's npm packages from $(npm config get registry 2>/dev/null): ${cause:-see above}${reason:+ ($reason)}.
The page's build, and so make web, make bench's page rows and make test's web_* tests, need them.
Behind a proxy that intercepts TLS (the cause is then SELF_SIGNED_CERT_IN_CHAIN,
UNABLE_TO_GET_ISSUER_CERT_LOCALLY or the like), give Node the proxy's certificate authority:
  - as root: copy it (PEM, ending in .crt) into /usr/local/share/ca-certificates and run
    update-ca-certificates, for a Node that reads the system's store, as Debian's nodejs does;
  - or: export NODE_EXTRA_CA_CERTS=/path/to/proxy-ca.pem, for one that does not (NodeSource's).
Behind a proxy that does not, set https_proxy (or npm config set proxy URL); a wrong registry
shows as npm config get registry.
MESSAGE
  return 1
}

# One query for all the packages: a package dpkg has never heard of prints nothing (and an error).
# shellcheck disable=SC2086
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' $packages 2>/dev/null || true)
missing=""
for p in $packages; do
  case "
$installed
" in *"
$p installed
"*) ;; *) missing="$missing $p" ;; esac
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
elif command -v sudo >/dev/null 2>&1; then
  echo "Missing Debian packages. Run:"
  echo "  sudo apt-get update && sudo apt-get install$missing"
  exit 1
else
  echo "Missing Debian packages. Run (su asks for root's password):"
  echo "  su -c 'apt-get update && apt-get install$missing'"
  exit 1
fi
