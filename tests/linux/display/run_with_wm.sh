#!/usr/bin/env bash
# Runs a test program on the virtual display xvfb-run made, with a window
# manager (openbox) as every desktop has one: the tests then meet the
# windows' focus and frames as a user's session does.
#   run_with_wm.sh PROGRAM [ARGS...]   (under xvfb-run)
set -u
openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit "$status"
