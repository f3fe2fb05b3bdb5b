#!/bin/sh
# Renders the manual page as man shows it and fails on any warning man or groff gives.
# Exits 77 (skipped) where man is not installed.
set -u
page=$1
command -v man >/dev/null 2>&1 || { echo "man is not installed: skipped"; exit 77; }
warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
status=$?
if [ $status -ne 0 ] || [ -n "$warnings" ]; then
  echo "man --warnings -l $page (exit $status):"
  echo "$warnings"
  exit 1
fi
MANWIDTH=80 LC_ALL=C.UTF-8 man -E UTF-8 -l "$page" 2>/dev/null | grep -q "MEAN-SNEER" || { echo "page did not render"; exit 1; }
echo "rendered without warnings"
