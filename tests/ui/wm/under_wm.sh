#!/bin/sh
# Runs a program on a virtual X screen of 1024x768 (or VYR1_SCREEN_SIZE, such as 1920x1080)
# under the openbox window manager, as a desktop user would run it; the program's exit
# status is the result.
#   under_wm.sh PROGRAM [ARGUMENT...]
set -eu
# xvfb-run hands its authority file to the X server unquoted: the file goes where no blank
# splits its name, whatever TMPDIR the program itself is given.
case ${TMPDIR:-/tmp} in
  *[[:space:]]*) auth_dir=/tmp ;;
  *) auth_dir=${TMPDIR:-/tmp} ;;
esac
auth=$(mktemp "$auth_dir/vyr1-xauth.XXXXXX")
trap 'rm -f "$auth"' EXIT
xvfb-run -a -f "$auth" -s "-screen 0 ${VYR1_SCREEN_SIZE:-1024x768}x24" sh -c '
  openbox --sm-disable >/dev/null 2>&1 &
  wm=$!
  # The manager owns the screen once it names its check window on the root.
  i=0
  while [ $i -lt 100 ] && ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    sleep 0.1
    i=$((i + 1))
  done
  status=0
  QT_QPA_PLATFORM=xcb "$@" || status=$?
  kill $wm 2>/dev/null || true
  wait $wm 2>/dev/null || true
  exit $status
' sh "$@"
