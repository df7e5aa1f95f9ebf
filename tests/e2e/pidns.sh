#!/bin/sh
# The first process of a pid namespace a test made for itself (unshare
# --pid --fork --mount-proc): starts one sleeping child per NAME, each named
# so by a link in DIR, then the program with its arguments; passes SIGTERM
# and SIGINT on to the program, reaps the children the program ends, and
# exits with the program's status. Leaving ends every process inside.
#
# usage: pidns.sh DIR NAME... -- PROGRAM [ARG]...
set -eu
dir=$1
shift
while [ "$1" != "--" ]; do
  ln -sf /bin/sleep "$dir/$1"
  "$dir/$1" 600 &
  shift
done
shift
"$@" &
program=$!
trap 'kill -TERM "$program" 2>/dev/null || true' TERM INT
# A trapped signal ends the wait early; wait again for the real status.
set +e
while :; do
  wait "$program"
  status=$?
  kill -0 "$program" 2>/dev/null || break
done
exit "$status"
