#!/bin/bash
# The shell a terminal of the matrix (tools/terminals.sh) runs in place of a login shell. It
# shows marks for the harness to find the character cells by, then a blank screen, then runs
# the game once for each word the harness writes to DIR/go, recording after each run what the
# game left the terminal with: exit status, tty settings before and after (stty -g), and the
# cursor's column as the terminal reports it (DSR 6). "stop" ends it.
# Usage: terminals-inside.sh GAME DIR
game=$1
dir=$2

# The cursor's column, asked of the terminal itself; "?" when it does not answer in 2 s.
cursor_column() {
  local saved reply=
  saved=$(stty -g)
  stty raw -echo min 0 time 20
  printf '\033[6n' >/dev/tty
  IFS= read -r -t 3 -d R reply
  stty "$saved"
  case $reply in
    *\;*) echo "${reply##*;}" ;;
    *) echo "?" ;;
  esac
}

# The window's size in cells, into DIR/size. qterminal starts its shell before it has laid
# out its window, on a pseudo-terminal of 0 x 0: the size is the first one that is not, within
# 10 s.
size() {
  local i=0
  read -r rows columns < <(stty size)
  while [ "${rows:-0}" = 0 ] && [ $i -lt 100 ]; do
    sleep 0.1
    i=$((i + 1))
    read -r rows columns < <(stty size)
  done
  echo "$rows $columns ${TERM:-unset}" >"$dir/size.tmp"
  mv "$dir/size.tmp" "$dir/size"
}

size
# A clear screen ("clear", which also takes the size again: the harness may have resized a
# window that takes no size when it starts), then reverse-video spaces on row 1 column 2 and
# on the last row, next to last column ("marks"): what changes between the two shots gives the
# cells' origin and size, whatever border, padding, menu or scroll bar the terminal draws
# around them. The harness repeats the pair until it has them (a multiplexer's status line may
# change meanwhile), then says "ready" for the blank screen the game starts on.
: >"$dir/ack0"
ack=0
while read -r word <"$dir/go"; do
  case $word in
    clear)
      size
      printf '\033[?25l\033[H\033[2J'
      ;;
    marks) printf '\033[1;2H\033[7m \033[0m\033[%d;%dH\033[7m \033[0m' "$rows" $((columns - 1)) ;;
    ready) break ;;
    stop) exit 0 ;;
  esac
  ack=$((ack + 1))
  : >"$dir/ack$ack"
done
printf '\033[H\033[2J\033[?25h'
: >"$dir/blank"

# "wipe" clears the screen in the terminal's own colours, as a shell's clear would, so that the
# cursor stands on cells it can be seen on; it leaves the cursor's shape alone.
run=0
while read -r word <"$dir/go" && [ "$word" != stop ]; do
  if [ "$word" = wipe ]; then
    printf '\033[0m\033[H\033[2J'
    : >"$dir/wiped$run"
    continue
  fi
  run=$((run + 1))
  before=$(stty -g)
  "$game"
  status=$?
  after=$(stty -g)
  column=$(cursor_column)
  echo "$status $column $([ "$before" = "$after" ] && echo same || echo changed)" >"$dir/run$run.tmp"
  mv "$dir/run$run.tmp" "$dir/run$run"
done
