#!/bin/sh
# Remakes the screenshots in docs/ from a real terminal: xterm on a virtual X display (Xvfb),
# attached to a tmux session that runs the game, driven with tmux send-keys and photographed
# with xwd. Shots: the title screen, a colour game (40 columns), the game over, and a
# monochrome game (80 columns).
# Usage: tools/screenshots.sh GAME_BINARY OUT_DIR   (tools/deps.sh screenshots installs the tools)
set -eu
game=$(realpath "$1")
out=$(realpath "$2")
. "$(dirname "$0")/xdisplay.sh"
socket=mean-sneer-shots-$$
work=$(mktemp -d)

cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  [ -n "${xterm_pid:-}" ] && kill "$xterm_pid" 2>/dev/null || true
  xvfb_stop || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

t() { tmux -L "$socket" -f /dev/null "$@"; }

# The pane as text, with the wall and face glyphs made one byte each so that columns are bytes.
capture() { t capture-pane -p -t shots | LC_ALL=C sed 's/\xe2\x96\x93/#/g; s/\xe2\x98\xba/@/g'; }

# Waits up to 20 s for the pane to contain text (its spaces taken out, as in 40 columns).
wait_for() {
  i=0
  while ! capture | tr -d ' ' | grep -qF -- "$1"; do
    i=$((i + 1))
    if [ $i -gt 200 ]; then echo "screenshots: no \"$1\" on the screen:" >&2; capture >&2; exit 1; fi
    sleep 0.1
  done
}

shot() {
  sleep 0.5   # the frame has reached xterm and been painted
  window_png "$window_id" "$out/$1"
  echo "wrote $out/$1"
}

xvfb_start

t start-server \; set -g status off \; set -g default-terminal tmux-256color \; set -g exit-empty off \
  \; new-session -d -s shots -x 80 -y 25 "$game"
xterm -geometry 80x25 -fa 'DejaVu Sans Mono' -fs 15 -bg black -fg grey80 -b 8 -xrm 'XTerm*cursorBlink: false' \
  -e tmux -L "$socket" -f /dev/null attach -t shots &
xterm_pid=$!
window_wait

wait_for "Press<c>tochoosevideomode"
shot title.png

# A colour game: a few steps along the top corridor of the first maze.
t send-keys -t shots Enter
wait_for "xx"
for key in 6 6 3; do t send-keys -t shots "$key"; sleep 0.3; done
shot play-colour.png

# Play on until the enemy has taken every life: towards the enemy when it is in view, at random
# otherwise. A key typed while a life is being lost would answer the game-over wait at once,
# so after a catch or a step into the enemy no key goes out until the board has been redrawn.
# Enemy pictures start with "\ /"; on the 40-column screen, view cell (dx, dy) starts on pane
# row 6 + 3 (dy + 2), pane column 2 (7 + 3 (dx + 2)) - 1.
next_key() {
  capture | awk -v seed="$1" '
    { row[NR] = $0 }
    function enemy(dx, dy,   r, c) {
      r = 6 + 3 * (dy + 2); c = 2 * (7 + 3 * (dx + 2)) - 1
      return substr(row[r], c, 1) == "\\" && substr(row[r], c + 4, 1) == "/"
    }
    function sign(n) { return n > 0 ? 1 : n < 0 ? -1 : 0 }
    END {
      srand(seed)
      if (substr(row[25], 1, 7) == "G a m e") { print "over"; exit }
      if (enemy(0, 0)) { print "wait"; exit }
      keys["-1,-1"] = 7; keys["0,-1"] = 8; keys["1,-1"] = 9; keys["-1,0"] = 4
      keys["1,0"] = 6; keys["-1,1"] = 1; keys["0,1"] = 2; keys["1,1"] = 3
      for (dx = -2; dx <= 2; dx++) for (dy = -2; dy <= 2; dy++)
        if ((dx || dy) && enemy(dx, dy) && rand() < 0.8) {
          k = keys[sign(dx) "," sign(dy)]
          print k, (sign(dx) == dx && sign(dy) == dy) ? "into" : "towards"; exit
        }
      do { dx = int(rand() * 3) - 1; dy = int(rand() * 3) - 1 } while (!dx && !dy)
      print keys[dx "," dy], "random"
    }'
}

step=0
while :; do
  step=$((step + 1))
  [ $step -gt 5000 ] && { echo "screenshots: no game over after $step steps" >&2; exit 1; }
  set -- $(next_key $step)
  case "$1" in
    over) break ;;
    wait) sleep 2; continue ;;
  esac
  if capture | tr -d ' ' | grep -qF "Press<c>tochoosevideomode"; then
    t send-keys -t shots Enter   # a key answered the game over too soon: a new game
    sleep 0.5
    continue
  fi
  t send-keys -t shots "$1"
  if [ "$2" = into ]; then sleep 2; else sleep 0.08; fi
done
shot game-over.png

# Back to the title, the monochrome answer, and a game in 80 columns.
t send-keys -t shots Space
wait_for "Press<c>tochoosevideomode"
t send-keys -t shots c
sleep 0.3
t send-keys -t shots n Enter
sleep 0.3
t send-keys -t shots Enter
wait_for "xx"
for key in 6 6 3; do t send-keys -t shots "$key"; sleep 0.3; done
shot play-mono.png

t send-keys -t shots q
wait_for "Press<c>tochoosevideomode"
t send-keys -t shots q
