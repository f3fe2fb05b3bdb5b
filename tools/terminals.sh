#!/bin/bash
# The emulator matrix: runs the game in each X terminal emulator that is installed, each on a
# virtual display of its own, with the emulator's own colours, font and TERM and LANG=C.UTF-8,
# and prints a table of what held. The game is told nothing: every verdict comes from the
# window's pixels or from what the terminal reports after the game (tools/terminals-inside.sh).
#
# Each terminal runs twice. At 80 x 25 it gives the reference pictures (and the PNGs). At
# 80 x 24, the default size of most of them, the game is played through:
#   title, play    the title and the colour play screen after the moves 6 6 3 show every cell
#                  that the 80 x 25 window shows (row for row, the window one row down or not)
#   editing keys   each editing key in the colour question's answer, typed so that the answer
#                  begins with "n" only if the key did its work; a game is started and the
#                  monochrome board (light) or the colour one (blue) tells which answer it got
#   Esc, key       Esc and a key typed 30 ms apart (a multiplexer passes them on together)
#   cursor         the typing cursor can be seen: typing a space moves something on the screen
#   keypad         keypad 6 6 3 with Num Lock on gives the same board as the top-row digits
#   Ctrl+C, q      the game ends by Ctrl+C in the answer, and by "q" on the title after the
#                  question was answered: the tty settings are as before, the cursor stands in
#                  column 1; after "q" also the screen has the terminal's own background again
#   title q        (at 80 x 25 only) the same for "q" on the title at once, no question asked
#   blink, colour, after each of those ends the cursor blinks (or not) as it did before the
#   shape          game, and has the colour and shape it had then (the cell it stands on at its
#                  most unlike a blank cell beside it, over 1.4 s: its mean colour, and the box
#                  of what differs, a block, a bar or an underline)
#   letter         the letter under the block cursor can be read: "yes" typed, Home, Insert,
#                  and the cell of the "y" is never one solid colour over 1.4 s
# A verdict that cannot be reached (a wait that timed out, a key that the test relies on
# failed, marks that give no whole cell size) is "?".
#
# Besides each terminal as it starts, the matrix tries users' own cursors, each set up for the
# run in a configuration folder of its own: xterm-bc (a blinking cursor), alacritty-blink,
# kitty-beam, gnome-terminal-ibeam and konsole-ibeam (a profile with a blinking I-beam) and
# qterminal-ibeam; and tmux inside gnome-terminal and inside Konsole (with its own cursor and
# with the blinking I-beam) besides inside xterm.
#
# Usage: tools/terminals.sh GAME_BINARY OUT_DIR [TERMINAL...]   (tools/deps.sh terminals)
set -u
game=$(realpath "$1")
out=$(realpath -m "$2")
shift 2
here=$(dirname "$(realpath "$0")")
. "$here/xdisplay.sh"
inside="$here/terminals-inside.sh"
all="xterm urxvt st lxterminal sakura gnome-terminal xfce4-terminal tilix kitty alacritty mlterm
  konsole qterminal screen tmux tmux-gnome-terminal tmux-konsole xterm-bc gnome-terminal-ibeam
  kitty-beam alacritty-blink konsole-ibeam qterminal-ibeam tmux-konsole-ibeam"
[ $# -gt 0 ] && all="$*"

work=$(mktemp -d)
emulator_pid=
cleanup() {
  [ -n "$emulator_pid" ] && kill -- "-$emulator_pid" 2>/dev/null
  tmux -L "matrix-$$" kill-server 2>/dev/null
  xvfb_stop
  [ -n "${TERMINALS_KEEP:-}" ] && echo "terminals: kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The emulators read no one's own settings: each run gets an empty home.
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
mkdir -p "$HOME"
# Qt wants a runtime folder that only its user can read, and makes /tmp/runtime-USER, which
# outlives the run, where there is none.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# GTK stops a cursor's blinking 10 s after the last key, which the harness's waits outlast: the
# GTK terminals' cursor blinks, as they start, for as long as they run.
mkdir -p "$XDG_CONFIG_HOME/gtk-3.0"
printf '[Settings]\ngtk-cursor-blink-timeout=2147483647\n' >"$XDG_CONFIG_HOME/gtk-3.0/settings.ini"

# The program a terminal's name stands for, to tell whether it is installed.
program_of() {
  case $1 in
    st) echo stterm ;;
    screen | tmux) echo "$1" ;;
    tmux-konsole-ibeam) echo konsole ;;
    tmux-*) echo "${1#tmux-}" ;;
    xterm-bc | alacritty-blink | kitty-beam | *-ibeam) echo "${1%-*}" ;;
    *) echo "$1" ;;
  esac
}

# The default profile of gnome-terminal, which dconf keeps under XDG_CONFIG_HOME.
vte_profile=/org/gnome/terminal/legacy/profiles:/:b1dcc9dd-5262-4d8d-a863-c897e6d979b9/

# A configuration folder of the run's own for a terminal with a user's settings, with the GTK
# blink setting above.
own_config() {
  export XDG_CONFIG_HOME="$run_dir/config"
  mkdir -p "$XDG_CONFIG_HOME"
  cp -r "$HOME/.config/gtk-3.0" "$XDG_CONFIG_HOME/"
}

# konsole_ibeam ROWS COMMAND...: Konsole with a profile of the run's own, a blinking I-beam
# (its CursorShape 1), on a session bus of its own.
konsole_ibeam() {
  local rows=$1
  shift
  own_config
  export XDG_DATA_HOME="$run_dir/data"
  mkdir -p "$XDG_DATA_HOME/konsole"
  cat >"$XDG_DATA_HOME/konsole/ibeam.profile" <<'EOF'
[General]
Name=ibeam
Parent=FALLBACK/

[Cursor Options]
CursorShape=1

[Terminal Features]
BlinkingCursorEnabled=true
EOF
  QT_QPA_PLATFORM=xcb dbus-run-session -- konsole --nofork --profile ibeam.profile \
    -p TerminalColumns=80 -p TerminalRows="$rows" -e "$@"
}

# launch NAME ROWS COMMAND...: the emulator running COMMAND in a window of 80 x ROWS cells,
# in a process group of its own (emulator_pid), so that all it started ends with it, before its
# display does.
launch() {
  local name=$1 rows=$2
  shift 2
  set -m
  case $name in
    xterm) xterm -geometry "80x$rows" -e "$@" ;;
    urxvt) urxvt -geometry "80x$rows" -e "$@" ;;
    st) stterm -g "80x$rows" -e "$@" ;;
    lxterminal) lxterminal --geometry="80x$rows" -e "$*" ;;
    sakura) sakura --columns 80 --rows "$rows" -x "$*" ;;
    # The GTK terminals want a session bus. gnome-terminal's launcher hands the window to a
    # server and returns at once; --wait keeps it until the shell inside has ended.
    gnome-terminal) dbus-run-session -- gnome-terminal --wait --geometry="80x$rows" -- "$@" ;;
    xfce4-terminal)
      dbus-run-session -- xfce4-terminal --disable-server --geometry="80x$rows" -x "$@" ;;
    tilix) dbus-run-session -- tilix --geometry="80x$rows" -e "$*" ;;
    kitty)
      LIBGL_ALWAYS_SOFTWARE=1 kitty -o remember_window_size=no -o initial_window_width=80c \
        -o initial_window_height="${rows}c" "$@" ;;
    alacritty)
      LIBGL_ALWAYS_SOFTWARE=1 alacritty -o window.dimensions.columns=80 \
        -o window.dimensions.lines="$rows" -e "$@" ;;
    mlterm) mlterm -g "80x$rows" -e "$@" ;;
    screen) xterm -geometry "80x$rows" -e screen "$@" ;;
    # Qt's terminals, on the virtual display's X server; qterminal takes no size.
    konsole) QT_QPA_PLATFORM=xcb dbus-run-session -- konsole --nofork -p TerminalColumns=80 \
      -p TerminalRows="$rows" -e "$@" ;;
    qterminal) QT_QPA_PLATFORM=xcb qterminal -e "$*" ;;
    # tmux's status line takes a row of the window.
    tmux) xterm -geometry "80x$((rows + 1))" -e tmux -L "matrix-$$" -f /dev/null new-session "$*" ;;
    tmux-gnome-terminal)
      dbus-run-session -- gnome-terminal --wait --geometry="80x$((rows + 1))" -- \
        tmux -L "matrix-$$" -f /dev/null new-session "$*" ;;
    tmux-konsole)
      QT_QPA_PLATFORM=xcb dbus-run-session -- konsole --nofork -p TerminalColumns=80 \
        -p TerminalRows="$((rows + 1))" -e tmux -L "matrix-$$" -f /dev/null new-session "$*" ;;
    # Users' own cursors.
    konsole-ibeam) konsole_ibeam "$rows" "$@" ;;
    tmux-konsole-ibeam)
      konsole_ibeam "$((rows + 1))" tmux -L "matrix-$$" -f /dev/null new-session "$*" ;;
    qterminal-ibeam)
      own_config
      # Its KeyboardCursorShape 2; the rest of the file it writes itself.
      mkdir -p "$XDG_CONFIG_HOME/qterminal.org"
      printf '[General]\nKeyboardCursorShape=2\n' >"$XDG_CONFIG_HOME/qterminal.org/qterminal.ini"
      QT_QPA_PLATFORM=xcb qterminal -e "$*" ;;
    xterm-bc) xterm -bc -geometry "80x$rows" -e "$@" ;;
    alacritty-blink)
      own_config
      # Blinking for as long as it runs: by default it stops 5 s after the last key.
      printf 'cursor:\n  blink_timeout: 0\n  style:\n    blinking: On\n' \
        >"$XDG_CONFIG_HOME/alacritty.yml"
      LIBGL_ALWAYS_SOFTWARE=1 alacritty --config-file "$XDG_CONFIG_HOME/alacritty.yml" \
        -o window.dimensions.columns=80 -o window.dimensions.lines="$rows" -e "$@" ;;
    kitty-beam)
      own_config
      printf 'cursor_shape beam\n' >"$XDG_CONFIG_HOME/kitty.conf"
      LIBGL_ALWAYS_SOFTWARE=1 kitty --config "$XDG_CONFIG_HOME/kitty.conf" \
        -o remember_window_size=no -o initial_window_width=80c \
        -o initial_window_height="${rows}c" "$@" ;;
    gnome-terminal-ibeam)
      own_config
      dbus-run-session -- sh -c '
        gsettings set "org.gnome.Terminal.Legacy.Profile:$0" cursor-shape ibeam &&
          gsettings set "org.gnome.Terminal.Legacy.Profile:$0" cursor-blink-mode on &&
          exec gnome-terminal --wait "$@"' "$vte_profile" --geometry="80x$rows" -- "$@" ;;
  esac >"$run_dir/emulator.log" 2>&1 &
  emulator_pid=$!
  set +m
}

# ---- The window's pixels ----

shot_count=0
# Takes a shot of the window into $shot.
take() {
  shot_count=$((shot_count + 1))
  shot="$run_dir/shot$shot_count.xwd"
  window_shot "$window_id" "$shot"
}

# calibrate CLEAR MARKED: finds the cells from what the marks changed (in a window of
# $columns x $rows cells): x0 y0 (the first cell's corner) and cw ch (a cell's size).
calibrate() {
  local box w h x y
  box=$("$convert" "xwd:$1" "xwd:$2" -compose difference -composite -threshold 10% \
    -format '%@' info:) || return 1
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 1
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]} x=${BASH_REMATCH[3]} y=${BASH_REMATCH[4]}
  [ $((w % (columns - 2))) -eq 0 ] && [ $((h % rows)) -eq 0 ] || return 1
  cw=$((w / (columns - 2))) ch=$((h / rows)) x0=$((x - w / (columns - 2))) y0=$y
}

# crop FILE FIRST_ROW ROW_COUNT: ImageMagick arguments for those rows' cells.
crop() {
  echo "xwd:$1" -crop "$((80 * cw))x$(($3 * ch))+$x0+$((y0 + ($2 - 1) * ch))" +repage
}

# What a shot of the whole screen shows: colour (a colour board: a tenth or so of the pixels
# in saturated colour, where the title has a fiftieth), mono (a monochrome board: mostly light
# grey) or dark (anything else, such as the title). A pixel counts as coloured only if it is
# not nearly black too: gnome-terminal's black is a dark violet (#171421), saturated in HSL.
classify() {
  local saturated light
  # shellcheck disable=SC2046
  light=$("$convert" $(crop "$1" 1 "$rows") -colorspace HSL -format '%[fx:mean.b]' info:)
  # shellcheck disable=SC2046
  saturated=$("$convert" $(crop "$1" 1 "$rows") -colorspace HSL -separate -delete 0 \
    \( -clone 0 -threshold 12% \) \( -clone 1 -threshold 15% \) -delete 0,1 \
    -compose multiply -composite -format '%[fx:mean]' info:)
  awk -v s="$saturated" -v l="$light" 'BEGIN {
    if (s > 0.05) print "colour"; else if (l > 0.4 && s < 0.01) print "mono"; else print "dark" }'
}

# The mean lightness of a shot's cells.
lightness() {
  # shellcheck disable=SC2046
  "$convert" $(crop "$1" 1 "$rows") -colorspace HSL -format '%[fx:mean.b]' info:
}

# same_cells A A_FIRST B B_FIRST COUNT: whether COUNT rows of cells are alike in both shots.
same_cells() {
  local differ
  # shellcheck disable=SC2046
  "$convert" $(crop "$1" "$2" "$5") "png:$run_dir/a.png" &&
    "$convert" $(crop "$3" "$4" "$5") "png:$run_dir/b.png" || return 1
  differ=$(compare -metric AE -fuzz 10% "$run_dir/a.png" "$run_dir/b.png" null: 2>&1)
  [ "$differ" = 0 ]
}

# How many pixels of two shots differ.
pixels_apart() {
  compare -metric AE -fuzz 10% "xwd:$1" "xwd:$2" null: 2>&1 | awk '{ printf "%d\n", $1 }'
}

# poll_shots TRIES CHECK [ARG...]: a shot every 0.25 s, at most TRIES of them, until
# "CHECK ARG..." succeeds; CHECK finds the shot in $shot and the one before it in $previous
# (empty for the first). The shots in between are removed.
poll_shots() {
  local tries=$1 previous= i=0
  shift
  while [ $i -lt "$tries" ]; do
    take
    if "$@"; then
      [ -n "$previous" ] && rm -f "$previous"
      return 0
    fi
    [ -n "$previous" ] && rm -f "$previous"
    previous=$shot
    i=$((i + 1))
    sleep 0.25
  done
  return 1
}

# Two shots in a row alike, and of one of the classes CLASS...; the class is left in $class.
steady_of_class() {
  local want
  [ -n "$previous" ] && cmp -s "$previous" "$shot" || return 1
  class=$(classify "$shot")
  for want in "$@"; do
    [ "$class" = "$want" ] && return 0
  done
  return 1
}

# wait_screen CLASS...: waits up to 20 s for two shots in a row alike and of one of the
# classes; the class is left in $class.
wait_screen() {
  class=none
  poll_shots 80 steady_of_class "$@" && return 0
  echo "terminals: $name: no $* screen after 20 s (last shot: $class)" >&2
  return 1
}

# Waits up to 10 s for the screen to differ from the shot $1.
wait_change() {
  poll_shots 40 differs_from "$1" && return 0
  echo "terminals: $name: the screen did not change" >&2
  return 1
}
differs_from() { ! cmp -s "$1" "$shot"; }

# Whether the cursor blinks: eight shots over 1.4 s are not all alike.
blinks() {
  local first i
  take
  first=$shot
  for i in 1 2 3 4 5 6 7; do
    sleep 0.2
    take
    cmp -s "$first" "$shot" || { echo yes; return; }
  done
  echo no
}

# cell_colour SHOT ROW COLUMN: the mean colour of one cell, as "R G B" from 0 to 255.
cell_colour() {
  "$convert" "xwd:$1" -crop "${cw}x${ch}+$((x0 + ($3 - 1) * cw))+$((y0 + ($2 - 1) * ch))" \
    +repage -resize '1x1!' -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:
}

# colour_distance "R G B" "R G B": how far apart two colours are, summed over the three.
colour_distance() {
  awk -v a="$1" -v b="$2" 'function d(p, q) { return p > q ? p - q : q - p }
    BEGIN { split(a, x); split(b, y); print d(x[1], y[1]) + d(x[2], y[2]) + d(x[3], y[3]) }'
}

# The cursor standing on cell 1,1 of a blank screen, from that cell at its most unlike the
# blank cell 1,3 over eight shots in 1.4 s: its colour as "R G B" (look_colour) and its shape
# (look_shape).
cursor_look() {
  local i best="?" most=-1 here beside far best_shot=
  for i in 1 2 3 4 5 6 7 8; do
    take
    here=$(cell_colour "$shot" 1 1) && beside=$(cell_colour "$shot" 1 3) || continue
    far=$(colour_distance "$here" "$beside")
    if [ "$far" -gt "$most" ]; then
      most=$far best=$here
      [ -n "$best_shot" ] && rm -f "$best_shot"
      best_shot="$run_dir/look.xwd"
      cp "$shot" "$best_shot"
    fi
    sleep 0.2
  done
  look_colour=$best
  look_shape="?"
  [ -n "$best_shot" ] && look_shape=$(cell_shape "$best_shot")
}

# cell_shape SHOT: what of cell 1,1 differs from the blank cell 1,3: a block (most of the cell
# both ways, hollow or not), a bar (most of its height, little of its width), an underline
# (the other way round), none, or the box as WxH. The border keeps a block that fills the cell
# from being taken for the background the box is trimmed of.
cell_shape() {
  local box w h
  box=$("$convert" "xwd:$1" \
    \( -clone 0 -crop "${cw}x${ch}+$x0+$y0" +repage \) \
    \( -clone 0 -crop "${cw}x${ch}+$((x0 + 2 * cw))+$y0" +repage \) -delete 0 \
    -compose difference -composite -colorspace Gray -threshold 10% \
    -bordercolor black -border 1 -format '%[fx:mean] %@' info: 2>/dev/null) ||
    { echo "?"; return; }
  case $box in
    0\ *) echo none; return ;;
  esac
  [[ ${box#* } =~ ^([0-9]+)x([0-9]+) ]] || { echo "?"; return; }
  w=${BASH_REMATCH[1]} h=${BASH_REMATCH[2]}
  if [ $((10 * w)) -ge $((6 * cw)) ] && [ $((10 * h)) -ge $((6 * ch)) ]; then echo block
  elif [ $((10 * w)) -lt $((4 * cw)) ] && [ $((10 * h)) -ge $((6 * ch)) ]; then echo bar
  elif [ $((10 * h)) -lt $((4 * ch)) ] && [ $((10 * w)) -ge $((6 * cw)) ]; then echo underline
  else echo "${w}x$h"; fi
}

# same_colour A B: whether two "R G B" colours are alike (within 48 in all).
same_colour() {
  [ "$1" != "?" ] && [ "$2" != "?" ] && [ "$(colour_distance "$1" "$2")" -le 48 ]
}

# rgb_text "R G B": the colour as #rrggbb.
rgb_text() { [ "$1" = "?" ] && echo "?" || printf '#%02x%02x%02x' $1; }

# Whether the cell ROW COLUMN shows something besides one colour in each of eight shots over
# 1.4 s: a block cursor that hides the letter under it leaves it one solid colour.
letter_shows() {
  local i spread
  for i in 1 2 3 4 5 6 7 8; do
    take
    spread=$("$convert" "xwd:$shot" -crop "${cw}x${ch}+$((x0 + ($2 - 1) * cw))+$((y0 + ($1 - 1) * ch))" \
      +repage -colorspace Gray -format '%[fx:standard_deviation]' info:) || { echo "?"; return; }
    awk -v s="$spread" 'BEGIN { exit !(s < 0.04) }' && { echo no; return; }
    sleep 0.2
  done
  echo yes
}

# ---- Talking to the game ----

keys() { xdotool key --delay 120 "$@"; }

# Waits up to 30 s for a file that tools/terminals-inside.sh writes.
wait_file() {
  local i=0
  while [ ! -e "$run_dir/$1" ]; do
    i=$((i + 1))
    [ $i -gt 300 ] && { echo "terminals: $name: no $1 from the terminal" >&2; return 1; }
    sleep 0.1
  done
}

# A terminal that closed before the game read its word would leave the harness waiting on the
# fifo for good: past a minute the run goes on without it, and its verdicts come out "?".
go() {
  timeout 60 sh -c 'echo "$1" >"$2"' go "$1" "$run_dir/go" ||
    echo "terminals: $name: the game in the terminal took no \"$1\" within 60 s" >&2
}

# start NAME ROWS: the terminal up, its cells found and the blank screen before the game.
start() {
  name=$1 rows=$2
  run_dir="$work/$name-$rows"
  mkdir -p "$run_dir"
  mkfifo "$run_dir/go"
  xvfb_start
  launch "$name" "$rows" "$inside" "$game" "$run_dir"
  window_wait || { echo "terminals: $name: no window" >&2; return 1; }
  wait_file ack0 || return 1
  terminal_type=$(cut -d' ' -f3 "$run_dir/size")
  xdotool windowfocus --sync "$window_id" mousemove --window "$window_id" 5 5 2>/dev/null
  local want=$rows ack=0 fits=0 clear width height
  until [ $ack -gt 20 ]; do
    # Each acknowledgement is written after what it announces: a short wait lets it be painted.
    go clear
    ack=$((ack + 1))
    wait_file "ack$ack" || return 1
    read -r rows columns _ <"$run_dir/size"
    sleep 0.5
    take
    clear=$shot
    go marks
    ack=$((ack + 1))
    wait_file "ack$ack" || return 1
    sleep 0.5
    take
    calibrate "$clear" "$shot" || continue
    [ "$columns" = 80 ] && [ "$rows" = "$want" ] && break
    # A terminal that takes no size (qterminal), or not the one asked (Konsole's rows), has its
    # window made as many cells larger or smaller as it is off by.
    fits=$((fits + 1))
    [ $fits -gt 3 ] && { echo "terminals: $name: kept at $columns x $rows" >&2; break; }
    read -r width height < <(xwininfo -id "$window_id" |
      awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')
    timeout 5 xdotool windowsize --sync "$window_id" $((width + (80 - columns) * cw)) \
      $((height + (want - rows) * ch)) 2>/dev/null
    sleep 0.5
  done
  [ $ack -gt 20 ] && { echo "terminals: $name: no whole cells in the marks" >&2; return 1; }
  go ready
  wait_file blank || return 1
  sleep 0.3
  take
  blank_lightness=$(lightness "$shot")
  blank_blink=$(blinks)
  cursor_look
  blank_colour=$look_colour blank_shape=$look_shape
}

stop() {
  [ -p "$run_dir/go" ] && timeout 5 sh -c "echo stop >'$run_dir/go'"
  local i=0
  while kill -0 "$emulator_pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
  kill -- "-$emulator_pid" 2>/dev/null
  emulator_pid=
  tmux -L "matrix-$$" kill-server 2>/dev/null
  xvfb_stop
}

# ---- The two runs of a terminal ----

declare -A result

# The typing cursor can be seen, then Ctrl+C in the answer ends the program (the first run of
# the game): sets cursor_seen and break_back.
answer_then_break() {
  local title_shot=$shot a=() b=() i j
  keys c
  wait_change "$title_shot" || return 1
  sleep 0.5
  for i in 1 2 3; do take; a+=("$shot"); sleep 0.2; done
  keys space
  sleep 0.3
  for i in 1 2 3; do take; b+=("$shot"); sleep 0.2; done
  cursor_seen=no
  for i in "${a[@]}"; do for j in "${b[@]}"; do cmp -s "$i" "$j" || cursor_seen=yes; done; done
  keys ctrl+c
  wait_file run1 || return 1
  sleep 0.5
  hand_back "$(cat "$run_dir/run1")" any 1
  break_back=$verdict break_blink=$blink_verdict break_colour=$colour_verdict
  break_shape=$shape_verdict
}

# A second run of the game: the question answered (so that the cursor has been shown), then
# "q" on the title; sets quit_back.
quit_back() {
  go run
  wait_screen dark || return 1
  local title_shot=$shot light
  keys c
  wait_change "$title_shot" || return 1
  sleep 0.3
  keys Return
  sleep 0.3
  keys q
  wait_file run2 || return 1
  sleep 0.5
  take
  light=$(lightness "$shot")
  hand_back "$(cat "$run_dir/run2")" 0 2
  quit_back=$verdict quit_blink=$blink_verdict quit_colour=$colour_verdict
  quit_shape=$shape_verdict
  if awk -v a="$light" -v b="$blank_lightness" 'BEGIN { d = a - b; exit !(d > 0.25 || d < -0.25) }'
  then
    quit_back=$(add_fault "$quit_back" colours)
  fi
}

# The reference at 80 x 25, with the PNGs; the cursor and the hand-backs as well, as the
# answer line is drawn there whatever the game does at 80 x 24.
reference() {
  start "$name" 25 || return 1
  mkdir -p "$out/$name"
  go run
  wait_screen dark || return 1
  ref_title=$shot
  "$convert" "xwd:$shot" "png:$out/$name/title.png"
  # The board as a level starts: the enemy is not yet in view, so the same in every run.
  keys Return
  wait_screen colour || return 1
  ref_play=$shot
  keys 6 6 3
  sleep 0.5
  wait_screen colour || return 1
  "$convert" "xwd:$shot" "png:$out/$name/play-colour.png"
  keys q
  wait_screen dark || return 1
  answer_then_break || return 1
  result[$name.cursor25]=$cursor_seen
  result[$name.break25]=$break_back
  quit_back || return 1
  result[$name.quit25]=$quit_back
  letter_under_block || return 1
  title_quit || return 1
  # Each after the user's own, as the terminal showed it before the game.
  result[$name.blink]="$([ "$blank_blink" = yes ] && echo blinks || echo steady):"
  result[$name.blink]+=" $break_blink / $quit_blink / $title_blink"
  result[$name.colour]="$(rgb_text "$blank_colour"): $break_colour / $quit_colour / $title_colour"
  result[$name.shape]="$blank_shape: $break_shape / $quit_shape / $title_shape"
}

# "q" on the title at once (a fourth run), with no question asked, so the game never showed
# its cursor: sets result[NAME.titleq] and title_blink, title_colour and title_shape.
title_quit() {
  title_blink="?" title_colour="?" title_shape="?"
  go run
  wait_screen dark || return 1
  keys q
  wait_file run4 || return 1
  sleep 0.5
  hand_back "$(cat "$run_dir/run4")" 0 4
  result[$name.titleq]=$verdict
  title_blink=$blink_verdict title_colour=$colour_verdict title_shape=$shape_verdict
}

# The letter under the block (a third run): "yes" typed in the answer, Home, Insert; the "y"
# stands in column 3 of row 24 of the 80 x 25 window. Ctrl+C ends it.
letter_under_block() {
  go run
  wait_screen dark || return 1
  local title_shot=$shot
  keys c
  wait_change "$title_shot" || return 1
  sleep 0.3
  keys y e s Home Insert
  sleep 0.5
  result[$name.letter]=$(letter_shows 24 3)
  keys ctrl+c
  wait_file run3
}

# window_matches SHOT REFERENCE: yes when the 24 rows show the reference's rows 1-24 or 2-25.
window_matches() {
  if same_cells "$1" 1 "$2" 1 24 || same_cells "$1" 1 "$2" 2 24; then echo yes; else echo no; fi
}

# edit_test NAME NEEDS KEYS...: the answer typed, then a game started to see which it was.
# "pause" waits a second.
edit_test() {
  local test=$1 needs=$2 title_shot=$shot before verdict=no key
  shift 2
  keys c
  wait_change "$title_shot" || return 1
  sleep 0.3
  for key in "$@"; do
    if [ "$key" = pause ]; then sleep 1; else keys "$key"; fi
  done
  keys Return Return
  wait_screen colour mono || return 1
  [ "$class" = mono ] && verdict=yes
  for before in $needs; do
    [ "${edit[$before]}" = yes ] || verdict="?"
  done
  edit[$test]=$verdict
  keys q
  wait_screen dark
}

# The run at 80 x 24.
play_through() {
  start "$name" 24 || return 1
  mkdir -p "$out/$name"
  result[$name.term]=$terminal_type
  go run
  wait_screen dark || return 1
  "$convert" "xwd:$shot" "png:$out/$name/title-80x24.png"
  [ -n "$ref_title" ] && result[$name.title]=$(window_matches "$shot" "$ref_title")

  keys Return
  wait_screen colour || return 1
  [ -n "$ref_play" ] && result[$name.play]=$(window_matches "$shot" "$ref_play")
  keys 6 6 3
  sleep 0.5
  wait_screen colour || return 1
  local digits=$shot
  "$convert" "xwd:$shot" "png:$out/$name/play-colour-80x24.png"
  keys q
  wait_screen dark || return 1

  # Keypad moves from the same start; the enemy may have come into view on either board, so
  # the verdict is which board the keypad's is much nearer to.
  keys Num_Lock Return
  wait_screen colour || return 1
  local start_shot=$shot
  keys KP_6 KP_6 KP_3
  sleep 0.5
  wait_screen colour || return 1
  local to_digits to_start
  to_digits=$(pixels_apart "$shot" "$digits")
  to_start=$(pixels_apart "$shot" "$start_shot")
  if [ $((4 * to_digits)) -lt "$to_start" ]; then
    result[$name.keypad]=yes
  elif [ $((4 * to_start)) -lt "$to_digits" ]; then
    result[$name.keypad]=no
  else
    "$convert" "xwd:$shot" "png:$out/$name/keypad-80x24.png"
  fi
  keys q Num_Lock
  wait_screen dark || return 1

  # Each answer begins with "n" only if the key did its work; some rely on Left or Backspace.
  declare -gA edit=()
  edit_test BS "" y BackSpace n || return 1
  edit_test Left "" y Left n || return 1
  edit_test Home "" y y Home n || return 1
  edit_test Right "Left BS" y n Left Left Right BackSpace || return 1
  edit_test End "Left" n Left End y || return 1
  edit_test Del "Left" y n Left Left Delete || return 1
  edit_test Esc "" y Escape pause n || return 1
  edit_test Ins "Left BS" n Left Insert y BackSpace || return 1
  local failed="" unsure=""
  for key in BS Del Left Right Home End Ins Esc; do
    case ${edit[$key]} in
      yes) ;;
      no) failed="$failed $key" ;;
      *) unsure="$unsure $key" ;;
    esac
  done
  if [ -n "$failed" ]; then
    result[$name.keys]="no:$failed"
  elif [ -n "$unsure" ]; then
    result[$name.keys]="?$unsure"
  else
    result[$name.keys]=all
  fi

  # Esc and n in one burst, as a multiplexer sends them.
  local title_shot=$shot
  keys c
  wait_change "$title_shot" || return 1
  sleep 0.3
  keys y
  xdotool key --delay 30 Escape n
  keys Return Return
  wait_screen colour mono || return 1
  result[$name.esc]=$([ "$class" = mono ] && echo yes || echo no)
  keys q
  wait_screen dark || return 1

  answer_then_break || return 1
  result[$name.cursor24]=$cursor_seen
  result[$name.break24]=$break_back
  quit_back || return 1
  result[$name.quit24]=$quit_back
}

add_fault() { if [ "$1" = yes ]; then echo "no: $2"; else echo "$1, $2"; fi; }

# hand_back "STATUS COLUMN TTY" EXPECTED_STATUS RUN: sets verdict (yes, or what was wrong),
# blink_verdict (the cursor blinks, or not, as before the game), colour_verdict (it has the
# colour it had) and shape_verdict (and the shape it had), the last three seen on a screen
# cleared in the terminal's own colours afterwards. Decide on the screen's colours before it.
hand_back() {
  local status column tty blink colour shape
  verdict=yes
  read -r status column tty <<<"$1"
  [ "$tty" = same ] || verdict=$(add_fault "$verdict" "tty settings")
  [ "$column" = 1 ] || verdict=$(add_fault "$verdict" "column $column")
  [ "$status" = "$2" ] || [ "$2" = any ] || verdict=$(add_fault "$verdict" "status $status")
  go wipe
  if wait_file "wiped$3" >/dev/null; then
    sleep 0.3
    blink=$(blinks)
    cursor_look
    colour=$look_colour shape=$look_shape
  else
    blink="?" colour="?" shape="?"
  fi
  if [ "$blink" = "?" ]; then blink_verdict="?"
  elif [ "$blink" = "$blank_blink" ]; then blink_verdict=yes
  elif [ "$blink" = yes ]; then blink_verdict="no: blinks"
  else blink_verdict="no: steady"; fi
  if [ "$colour" = "?" ] || [ "$blank_colour" = "?" ]; then colour_verdict="?"
  elif same_colour "$colour" "$blank_colour"; then colour_verdict=yes
  else colour_verdict="no: $(rgb_text "$colour"), was $(rgb_text "$blank_colour")"; fi
  if [ "$shape" = "?" ] || [ "$blank_shape" = "?" ]; then shape_verdict="?"
  elif [ "$shape" = "$blank_shape" ]; then shape_verdict=yes
  else shape_verdict="no: $shape, was $blank_shape"; fi
}

# both A B: two verdicts on the same thing at 80 x 25 and 80 x 24 as one.
both() {
  local a=${1:-?} b=${2:-?}
  if [ "$a" = "$b" ]; then echo "$a"
  elif [ "$a" = yes ]; then echo "$b (80×24)"
  elif [ "$b" = yes ]; then echo "$a (80×25)"
  else echo "$a (80×25); $b (80×24)"; fi
}

mkdir -p "$out"
names=()
for name in $all; do
  if ! command -v "$(program_of "$name")" >/dev/null; then
    echo "terminals: $name is not installed" >&2
    continue
  fi
  [ "$name" = screen ] || [ "$name" = tmux ] && ! command -v xterm >/dev/null && continue
  [ "${name#tmux-}" != "$name" ] && ! command -v tmux >/dev/null && continue
  names+=("$name")
  echo "terminals: $name ..." >&2
  ref_title= ref_play=
  reference || echo "terminals: $name: the run at 80 x 25 stopped early" >&2
  stop
  play_through || echo "terminals: $name: the run at 80 x 24 stopped early" >&2
  stop
done

cell() { echo "${result[$1.$2]:-?}"; }
{
  echo "| Terminal | TERM | Title 80×24 | Play 80×24 | Editing keys | Esc, key | Cursor in answer 80×25 / 80×24 | Keypad | Ctrl+C hand-back | q hand-back | Title q hand-back | Blink after Ctrl+C / q / title q | Colour after Ctrl+C / q / title q | Shape after Ctrl+C / q / title q | Letter under block |"
  echo "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"
  for name in "${names[@]}"; do
    echo "| $name | $(cell "$name" term) | $(cell "$name" title) | $(cell "$name" play) |" \
      "$(cell "$name" keys) | $(cell "$name" esc) |" \
      "$(cell "$name" cursor25) / $(cell "$name" cursor24) | $(cell "$name" keypad) |" \
      "$(both "${result[$name.break25]:-}" "${result[$name.break24]:-}") |" \
      "$(both "${result[$name.quit25]:-}" "${result[$name.quit24]:-}") |" \
      "$(cell "$name" titleq) | $(cell "$name" blink) | $(cell "$name" colour) |" \
      "$(cell "$name" shape) | $(cell "$name" letter) |"
  done
} | tee "$out/table.md"
