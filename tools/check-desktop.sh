#!/bin/sh
# Checks the desktop entry with desktop-file-validate, which exits 0 on its warnings and hints:
# any word from it fails.
# Exits 77 (skipped) where desktop-file-utils is not installed.
# Usage: tools/check-desktop.sh DESKTOP_FILE
set -u
command -v desktop-file-validate >/dev/null 2>&1 || { echo "desktop-file-validate is not installed: skipped"; exit 77; }
report=$(desktop-file-validate "$1" 2>&1)
status=$?
if [ $status -ne 0 ] || [ -n "$report" ]; then
  echo "desktop-file-validate $1 (exit $status):"
  echo "$report"
  exit 1
fi
echo "valid: $1"
