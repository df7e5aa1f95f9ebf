#!/bin/sh
# The first process of a pid namespace a test made for itself (unshare
# --pid --fork --mount-proc): starts one sleeping child per NAME, each named
# so by a link in DIR, then the program with its arguments. A NAME written
# +NAME is started later instead, one on each SIGUSR1, in order. Passes
# SIGTERM and SIGINT on to the program and exits with its status; leaving
# ends every process inside.
#
# usage: pidns.sh DIR NAME... -- PROGRAM [ARG]...
set -eu
dir=$1
shift
later=""
start() {
  ln -sf /bin/sleep "$dir/$1"
  "$dir/$1" 600 &
}
while [ "$1" != "--" ]; do
  case $1 in
    +*) later="$later ${1#+}" ;;
    *) start "$1" ;;
  esac
  shift
done
shift
"$@" &
program=$!
trap 'kill -TERM "$program" 2>/dev/null || true' TERM INT
start_next() {
  set -- $later
  [ $# -gt 0 ] || return 0
  start "$1"
  shift
  later="$*"
}
trap start_next USR1
# A trapped signal ends the wait early; wait again for the real status.
set +e
while :; do
  wait "$program"
  status=$?
  kill -0 "$program" 2>/dev/null || break
done
exit "$status"
