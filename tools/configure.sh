#!/bin/sh
# Configures a build folder with CMake, unless a configure with these very arguments has
# finished there already. Only a configure that finished writes its arguments into the folder
# (configured-with), so a cache that a failed or interrupted configure left behind (a package
# not found, no Makefile yet) or that someone made by hand is thrown away and the folder is
# configured afresh; so is one made for another compiler, which CMake cannot change in place.
# A folder configured with other arguments keeps its cache (and its objects), but every -D the
# last configure set and this one does not is unset, so that none of them lingers.
# Usage: tools/configure.sh BUILD_DIR [CMAKE_ARG...]   (CXX chooses the compiler, as for CMake)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
stamp=$dir/configured-with
compiler="CXX=${CXX-}"
args="$*"

fresh=
unset_args=
if [ -f "$stamp" ]; then
  had_compiler=$(sed -n 1p "$stamp")
  had_args=$(sed -n 2p "$stamp")
  if [ "$had_compiler" = "$compiler" ] && [ "$had_args" = "$args" ] && [ -f "$dir/Makefile" ]; then
    exit 0
  fi
  if [ "$had_compiler" != "$compiler" ]; then
    echo "$dir was configured with $had_compiler: configuring it afresh"
    fresh=--fresh
  else
    for old in $had_args; do
      case $old in -D*) ;; *) continue ;; esac
      name=${old#-D}
      name=${name%%=*}
      name=${name%%:*}
      case " $args" in *" -D$name="* | *" -D$name:"*) ;; *) unset_args="$unset_args -U$name" ;; esac
    done
  fi
elif [ -f "$dir/CMakeCache.txt" ]; then
  echo "$dir holds a cache that no finished configure made: configuring it afresh"
  fresh=--fresh
fi

rm -f "$stamp"
# shellcheck disable=SC2086
cmake $fresh -S "$root" -B "$dir" $unset_args "$@"
printf '%s\n%s\n' "$compiler" "$args" >"$stamp"
