#!/bin/sh
# Makes sure the Debian packages the build needs are installed. As root it installs what is
# missing with apt-get; otherwise it prints the one apt-get line to run and fails.
# Usage: tools/deps.sh build|test
set -eu

packages="g++ cmake make pkg-config libncurses-dev libsdl2-dev libasound2-dev"
case "${1:-build}" in
  test) packages="$packages libgtest-dev libvterm-dev tmux clang" ;;
  bench) packages="$packages tmux" ;;
  package) packages="$packages dpkg-dev file" ;;
esac

missing=""
for p in $packages; do
  status=$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)
  [ "$status" = installed ] || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends $missing
else
  echo "Missing Debian packages. Run:"
  echo "  sudo apt-get install$missing"
  exit 1
fi
