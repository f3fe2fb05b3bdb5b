#!/bin/sh
# Validates the AppStream metadata, alone and as installed beside the desktop entry (which
# checks that its launchable names an installed entry). Offline: no screenshot or URL is fetched.
# The one warning let through is that the id is not a reverse domain name: the project owns no
# domain to reverse, and an id made from someone else's would claim a name it does not hold.
# Exits 77 (skipped) where appstreamcli is not installed.
# Usage: tools/check-appstream.sh BUILD_DIR METAINFO_FILE
set -u
build=$(realpath "$1")
metainfo=$2
command -v appstreamcli >/dev/null 2>&1 || { echo "appstreamcli is not installed: skipped"; exit 77; }
validate() { appstreamcli "$@" --no-net --override=cid-desktopapp-is-not-rdns=info; }
status=0
validate validate "$metainfo" || status=1
root=$build/appstream-check
rm -rf "$root"
cmake --install "$build" --prefix "$root/usr" >/dev/null || exit 1
validate validate-tree "$root" || status=1
rm -rf "$root"
exit $status
