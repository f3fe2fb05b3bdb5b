# The virtual X display the screenshot and terminal scripts share: starting Xvfb, finding a
# program's window, and photographing it. Sourced (POSIX sh); each caller kills what it started.

convert=/usr/bin/convert   # ImageMagick's; another convert may stand earlier on the PATH

# Starts Xvfb on a free display and exports DISPLAY; xvfb_pid is the server's. Xvfb writes the
# display number only once it accepts clients, so no sleep is needed before the first one. The
# number is drawn from 100 to 999: Xvfb's own search starts at 0 and looks only at the lock
# files in /tmp, so a run in a chroot or container of its own (another /tmp, the same abstract
# sockets) would find the same number free, and its clients would reach the other's server.
xvfb_start() {
  xvfb_tries=0
  xvfb_number=
  while [ -z "$xvfb_number" ] && [ $xvfb_tries -lt 20 ]; do
    xvfb_tries=$((xvfb_tries + 1))
    xvfb_draw=$(od -An -N2 -tu2 /dev/urandom | tr -d ' ')
    xvfb_fifo=$(mktemp -u)
    mkfifo "$xvfb_fifo"
    Xvfb ":$((100 + xvfb_draw % 900))" -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp \
      3>"$xvfb_fifo" >/dev/null 2>&1 &
    xvfb_pid=$!
    # Empty when that display was taken: the server has ended.
    read -r xvfb_number <"$xvfb_fifo"
    rm -f "$xvfb_fifo"
  done
  export DISPLAY=":$xvfb_number"
}

xvfb_stop() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}

# The first visible window with a class (a program's top-level one) on the display, waiting up
# to 30 s for one to be mapped. The display holds one program at a time, so its window is the
# one there is (some terminals hand their window to another process: no search by pid).
window_wait() {
  i=0
  while :; do
    window_id=$(xdotool search --onlyvisible --class . 2>/dev/null | head -n 1)
    [ -n "$window_id" ] && return 0
    i=$((i + 1))
    [ $i -gt 300 ] && return 1
    sleep 0.1
  done
}

# window_shot WINDOW FILE: the pixels inside the window's X border, as an X window dump (fast to
# take and compare).
window_shot() { xwd -silent -nobdrs -id "$1" >"$2"; }

# window_png WINDOW FILE: the window as a PNG.
window_png() { xwd -silent -id "$1" | "$convert" xwd:- "png:$2"; }
