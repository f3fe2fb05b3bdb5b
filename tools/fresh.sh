#!/bin/bash
# make fresh: the ways in tried as a new user would, as root on a fresh Debian 12 (bookworm)
# that holds only minbase, git, make and ca-certificates, in a clone of the commit checked out
# (HEAD: the work tree's own changes are not in it).
#   user:  a normal user's make prints su's line; with sudo, make, make package, make web and
#          make test's packages each print sudo's line, which is run, and then work
#   try 1: make run on a pseudo-terminal to the title screen, q (exit 0); make test; make run again
#   try 2: make package
#   install: on another fresh root, apt-get install --no-install-recommends ./the.deb (so no SDL,
#          no ALSA), /usr/games/mean-sneer to its title, q
#   try 3: make web first, then make
#   then piuparts on try 2's package: installed, removed and purged, nothing left behind.
# The root is made once with mmdebstrap and kept in a folder of its own ($FRESH_CACHE); every try
# runs on a throwaway overlay of it, and all tries share one apt archive cache there, so that a
# package is downloaded once. Everything is mounted in a mount namespace of this script's own,
# and each command in the root runs in a PID namespace of its own, so that nothing a try started
# outlives it. make test runs there with FUZZ_SECONDS=$FRESH_FUZZ_SECONDS (10 s): the fuzzing
# proper is the host's make test; here it shows that the fuzz build works from nothing.
# Usage: tools/fresh.sh            the tries above
#        tools/fresh.sh -c COMMAND  COMMAND in the clone, in a fresh overlay (e.g. "make bench")
set -euo pipefail
# The whole script is one block, read before it runs: an edit to it cannot reach a run.
# The steps are called by name, which shellcheck cannot follow.
# shellcheck disable=SC2317
{

cache=${FRESH_CACHE:-/var/cache/mean-sneer-fresh}
fuzz_seconds=${FRESH_FUZZ_SECONDS:-10}
path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
mirror=http://deb.debian.org/debian
sources=("deb $mirror bookworm main" "deb $mirror bookworm-updates main"
  "deb http://deb.debian.org/debian-security bookworm-security main")
make_root=(mmdebstrap --mode=root --variant=minbase "--include=git,make,ca-certificates" bookworm)
recipe="${make_root[*]} ${sources[*]}"

# The command a try runs in the root (also a tmux pane's command): as root, in /root, with the
# environment of a new login, and in a PID namespace whose end ends all it started.
if [ "${1-}" = --in-root ]; then
  merged=$2
  exec unshare --pid --fork --kill-child --mount-proc="$merged/proc" chroot "$merged" /usr/bin/env -i \
    HOME=/root USER=root LOGNAME=root SHELL=/bin/sh PATH=$path LANG=C.UTF-8 TERM="${TERM:-dumb}" \
    /bin/sh -c "cd /root && $3"
fi

[ "$(id -u)" -eq 0 ] || { echo "make fresh mounts and chroots: run it as root" >&2; exit 1; }
if [ -z "${FRESH_NAMESPACE-}" ]; then
  FRESH_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$@"
fi

src=$(cd "$(dirname "$0")/.." && pwd)
self=$src/tools/fresh.sh
mkdir -p "$cache/archives/partial"
# One run at a time uses the cache.
exec 9>"$cache/lock"
flock -n 9 || { echo "waiting for another make fresh to finish"; flock 9; }

started=$(date +%s)
elapsed() { echo $(($(date +%s) - $1)); }

if [ ! -d "$cache/root" ] || [ "$(cat "$cache/root.recipe" 2>/dev/null)" != "$recipe" ]; then
  echo "making the Debian 12 root in $cache/root (mmdebstrap, minbase + git make ca-certificates)"
  t=$(date +%s)
  rm -rf "$cache/root" "$cache/root.new" "$cache/root.recipe"
  if ! "${make_root[@]}" "$cache/root.new" "${sources[@]}" >"$cache/root.log" 2>&1; then
    tail -n 30 "$cache/root.log"
    echo "FAILED: mmdebstrap could not make the root"
    exit 1
  fi
  mv "$cache/root.new" "$cache/root"
  echo "$recipe" >"$cache/root.recipe"
  echo "root made in $(elapsed "$t") s"
fi

# What a run that was killed left; its mounts went with its namespace.
rm -rf --one-file-system "$cache"/run.*
scratch=$cache/run.$$
mkdir -p "$scratch"
tmux_socket=$scratch/tmux.sock
tmux_() { tmux -S "$tmux_socket" "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  local merged
  for merged in "$scratch"/*/merged; do
    [ -d "$merged" ] || continue
    umount -R -l "$merged" 2>/dev/null || true
    # Never remove through a mount: the host's /dev and the archive cache are mounted in there.
    if mountpoint -q "$merged"; then
      echo "$merged is still mounted: $scratch left in place" >&2
      return
    fi
  done
  rm -rf --one-file-system "$scratch"
}
trap cleanup EXIT

commit=$(git -C "$src" rev-parse HEAD)
if [ -n "$(git -C "$src" status --porcelain --untracked-files=no)" ]; then
  echo "the work tree has changes that are not committed: trying commit $commit without them"
fi
git -C "$src" bundle create "$scratch/source.bundle" HEAD 2>/dev/null

# new_overlay NAME: a fresh overlay of the root with the clone's source bundle in it; prints
# its merged folder.
new_overlay() {
  local dir=$scratch/$1
  mkdir -p "$dir/upper" "$dir/work" "$dir/merged"
  local m=$dir/merged
  mount -t overlay overlay -o "lowerdir=$cache/root,upperdir=$dir/upper,workdir=$dir/work" "$m"
  mount --rbind /dev "$m/dev"
  mount --make-rslave "$m/dev"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$m/dev/shm"
  mount -t sysfs -o ro sysfs "$m/sys"
  mount --bind "$cache/archives" "$m/var/cache/apt/archives"
  cp -L /etc/resolv.conf "$m/etc/resolv.conf"
  # The machine's own certificate authorities (Debian keeps them in /usr/local/share/
  # ca-certificates) go with its resolv.conf: where it reaches the archive or the npm registry
  # through a proxy of its own, they are what vouches for that proxy.
  if ls /usr/local/share/ca-certificates/*.crt >/dev/null 2>&1; then
    mkdir -p "$m/usr/local/share/ca-certificates"
    cp /usr/local/share/ca-certificates/*.crt "$m/usr/local/share/ca-certificates/"
    run_in "$m" "$scratch/$1.log" "update-ca-certificates"
  fi
  cp "$scratch/source.bundle" "$m/root/source.bundle"
  echo "$m"
}

# run_in ROOT LOG COMMAND: COMMAND in the root, with no terminal, its output added to LOG.
run_in() {
  echo "# $3" >>"$2"
  "$self" --in-root "$1" "$3" </dev/null >>"$2" 2>&1 9>&-
}

# on_pty ROOT LOG COMMAND WAIT_SECONDS: COMMAND in the root on a pseudo-terminal (an 80 x 25
# tmux pane) until the title screen shows, then q; true when the command then exits 0.
on_pty() {
  local m=$1 log=$2 command=$3 wait_s=$4
  echo "# $command (on a terminal: to the title screen, then q)" >>"$log"
  rm -f "$m/root/pty-status"
  tmux_ -f /dev/null new-session -d -s fresh -x 80 -y 25 "sleep 1000000" 9>&-
  tmux_ set-option -g history-limit 100000
  # The window stays after its command ends, so that what it showed can still be read.
  tmux_ set-option -g remain-on-exit on
  tmux_ new-window -d -t fresh: -n try \
    "'$self' --in-root '$m' '$command; echo \$? >/root/pty-status'"
  local deadline=$(($(date +%s) + wait_s)) shown="" status=1
  while [ "$(date +%s)" -lt "$deadline" ]; do
    if tmux_ capture-pane -p -t fresh:try | grep -q "Press <ENTER> to play."; then
      shown=1
      break
    fi
    [ -f "$m/root/pty-status" ] && break
    sleep 1
  done
  if [ -n "$shown" ]; then
    tmux_ send-keys -t fresh:try q
    deadline=$(($(date +%s) + 30))
    while [ ! -f "$m/root/pty-status" ] && [ "$(date +%s)" -lt "$deadline" ]; do sleep 0.2; done
  fi
  tmux_ capture-pane -p -S - -E - -t fresh:try >>"$log" 2>&1 || true
  if [ -z "$shown" ]; then
    echo "no title screen within $wait_s s (what the terminal shows is above)" >>"$log"
  elif [ ! -f "$m/root/pty-status" ]; then
    echo "still running 30 s after q" >>"$log"
  else
    status=$(cat "$m/root/pty-status")
    echo "exit status after q: $status" >>"$log"
  fi
  tmux_ kill-server 2>/dev/null || true
  [ -n "$shown" ] && [ "$status" = 0 ]
}

failed=()
passed=0
# try NAME TITLE STEPS...: runs the steps (functions of ROOT LOG) in order in a fresh overlay,
# stopping at the first that fails; prints the time and, on a failure, the log's last lines.
try() {
  local name=$1 title=$2
  shift 2
  local log=$scratch/$name.log t m ok=1 step
  t=$(date +%s)
  echo "== $name: $title"
  m=$(new_overlay "$name")
  local step_started
  for step in "$@"; do
    step_started=$(date +%s)
    if ! "$step" "$m" "$log"; then
      ok=
      break
    fi
    echo "  $step: $(elapsed "$step_started") s"
  done
  if [ -n "$ok" ]; then
    # What the try added to the root: packages, the clone and its build folders (the downloaded
    # packages are in the shared archive cache, not in it).
    echo "$name passed in $(elapsed "$t") s, $(du -smx "$scratch/$name/upper" | cut -f1) MB added to the root"
    passed=$((passed + 1))
  else
    failed+=("$name ($title)")
    echo "---- the last lines of $name's output:"
    tail -n 60 "$log"
    echo "----"
    echo "FAILED: $name ($title), at '$step', after $(elapsed "$t") s"
  fi
  if [ "$name" = try2 ] && [ -n "$ok" ]; then
    cp "$m"/root/mean-sneer/build/mean-sneer_1.0.0_amd64.deb "$scratch/"
  fi
  umount -R -l "$m"
}

as_player() { run_in "$1" "$2" "su player -c 'cd ~/mean-sneer && $3'"; }
# printed_line ROOT LOG COMMAND PREFIX: runs COMMAND as the user; true when it works at once;
# otherwise it must have failed with exactly one line starting with PREFIX, which is then run
# as printed (the user answering apt-get's question) and COMMAND once more, which must work.
printed_line() {
  local out=$scratch/printed.log line
  rm -f "$out"
  if as_player "$1" "$out" "$3"; then
    cat "$out" >>"$2"
    echo "$3 worked at once: the packages were in" >>"$2"
    return 0
  fi
  cat "$out" >>"$2"
  if [ "$(grep -c "^  $4" "$out")" -ne 1 ]; then
    echo "$3 as a user did not stop at one line starting with '$4'" >>"$2"
    return 1
  fi
  line=$(grep "^  $4" "$out" | sed 's/^  //')
  [ "$4" = "su -c" ] && return 0
  printf '%s\n' "$line" >"$1/tmp/line.sh"
  run_in "$1" "$2" "su player -c 'yes | DEBIAN_FRONTEND=noninteractive sh /tmp/line.sh'" || return 1
  as_player "$1" "$2" "$3"
}
# A normal user: without sudo, make prints su's line; then, with sudo and the package lists as
# empty as a new machine's, make, make package, make web and make test's packages (its first
# step, tools/deps.sh test; the tests themselves run in try1, as root) each print sudo's line,
# which then makes them work.
user_lines() {
  run_in "$1" "$2" "useradd -m player && cp source.bundle /tmp/" || return 1
  run_in "$1" "$2" "su player -c 'git -c advice.detachedHead=false clone -q /tmp/source.bundle ~/mean-sneer'" ||
    return 1
  printed_line "$1" "$2" make "su -c" || return 1
  # sudo for the user, and the lists emptied again, as on a new machine whose user has sudo.
  run_in "$1" "$2" "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq sudo \
    && rm -rf /var/lib/apt/lists/* && printf '%s\n' 'Defaults env_keep += DEBIAN_FRONTEND' \
    'player ALL=(ALL) NOPASSWD: ALL' >/etc/sudoers.d/player && chmod 440 /etc/sudoers.d/player" ||
    return 1
  local target
  for target in make "make package" "make web" "tools/deps.sh test"; do
    printed_line "$1" "$2" "$target" "sudo apt-get update && sudo apt-get install " || return 1
  done
}
clone() { run_in "$1" "$2" "git -c advice.detachedHead=false clone -q source.bundle mean-sneer && git -C mean-sneer log --oneline -1"; }
make_run() { on_pty "$1" "$2" "cd mean-sneer && make run" 3600; }
# A skipped test would be a test make test did not run because a package was missing.
make_test() {
  run_in "$1" "$2" "cd mean-sneer && make test FUZZ_SECONDS=$fuzz_seconds" || return 1
  if grep -E '\*\*\*Skipped|\(Skipped\)|Not Run' "$2" >/dev/null; then
    echo "make test skipped tests" >>"$2"
    return 1
  fi
}
make_package() { run_in "$1" "$2" "cd mean-sneer && make package"; }
# The package made in try2, on a root that has never built it (so has no SDL and no ALSA), with
# the package's own line, without the recommended SDL and ALSA: the game must start, in silence.
install_package() {
  [ -f "$scratch/mean-sneer_1.0.0_amd64.deb" ] || { echo "no package from try2" >>"$2"; return 1; }
  cp "$scratch/mean-sneer_1.0.0_amd64.deb" "$1/root/"
  run_in "$1" "$2" "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -q \
    --no-install-recommends ./mean-sneer_1.0.0_amd64.deb" || return 1
  local library
  for library in libsdl2-2.0-0 libasound2; do
    # Known from the package lists, dpkg-query names it even when it is not installed.
    if run_in "$1" "$2" "dpkg-query -W -f='\${db:Status-Status}\n' $library | grep -qx installed"; then
      echo "$library came with the package: it should be a recommendation only" >>"$2"
      return 1
    fi
  done
}
make_web() { run_in "$1" "$2" "cd mean-sneer && make web"; }
make_build() { run_in "$1" "$2" "cd mean-sneer && make"; }
installed_game() { on_pty "$1" "$2" "/usr/games/mean-sneer" 60; }

if [ "${1-}" = -c ]; then
  custom() { run_in "$1" "$2" "cd mean-sneer && $command"; }
  command=$2
  try custom "$command" clone custom
  [ ${#failed[@]} -gt 0 ] || cat "$scratch/custom.log"
else
  echo "trying commit $commit on a fresh Debian 12 (make test with FUZZ_SECONDS=$fuzz_seconds)"
  try user "a normal user's lines: su's, then sudo's for make, make package, make web, make test" \
    user_lines
  try try1 "as root: clone, make run, make test, make run again" clone make_run make_test make_run
  try try2 "as root: make package" clone make_package
  try install "as root, on a root that never built it: apt-get install --no-install-recommends \
the package, start the installed game" install_package installed_game
  try try3 "as root: make web first, then make" clone make_web make_build
  if deb=$(ls "$scratch"/*.deb 2>/dev/null); then
    t=$(date +%s)
    echo "== piuparts: install, remove and purge $(basename "$deb") in a copy of the root"
    if piuparts --existing-chroot="$cache/root" --keep-sources-list -d bookworm -m "$mirror" \
      -l "$scratch/piuparts.log" "$deb" >/dev/null 2>&1; then
      echo "piuparts passed in $(elapsed "$t") s"
      passed=$((passed + 1))
    else
      failed+=("piuparts")
      echo "---- the last lines of piuparts' log:"
      tail -n 60 "$scratch/piuparts.log"
      echo "----"
      echo "FAILED: piuparts, after $(elapsed "$t") s"
    fi
  else
    failed+=("piuparts (no package from try2)")
  fi
fi

echo "make fresh: $(elapsed "$started") s in all"
[ ${#failed[@]} -eq 0 ] || printf 'FAILED: %s\n' "${failed[@]}"
echo "fresh: $passed passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
exit
}
