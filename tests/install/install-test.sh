#!/usr/bin/env bash
# `cmake --install` of a build into a fresh prefix, then the installed
# commands as a user runs them: the layout, --version and --help, a
# snapshot with real figures, the screen started from the installed bundle
# with the user's own lists, the kept token with --print-address and a
# configuration file, DESTDIR, and the unit and desktop entry checked by
# their own tools where those are installed.
set -euo pipefail
build=$1
work=$(mktemp -d)
pid=
cleanup() {
  [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "install test: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed: $(cat "$work/install.log")"
velmark=$prefix/bin/velmark

for file in bin/velmark bin/velmark-snapshot \
    share/velmark/Velmark.app/Velmark_1 share/velmark/Velmark.app/velmark-snapshot \
    share/velmark/Velmark.app/ProcList.xml share/velmark/Velmark.app/skins/Default.ini \
    share/velmark/Velmark.app/skins/sysbg.png share/velmark/Velmark.app/web/index.html \
    share/velmark/Velmark.app/locale/zh_CN/LC_MESSAGES/Localizable.mo share/velmark/velmark.conf \
    share/man/man1/velmark.1 share/man/man1/velmark-snapshot.1 \
    share/applications/velmark.desktop lib/systemd/system/velmark.service lib/systemd/system/velmark.socket; do
  [[ -e $prefix/$file ]] || fail "$file was not installed"
done
for command in velmark velmark-snapshot; do
  [[ -L $prefix/bin/$command && $(readlink "$prefix/bin/$command") != /* ]] ||
    fail "bin/$command is not a relative link into the bundle"
done

[[ $("$velmark" --version) =~ ^velmark\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "velmark --version: $("$velmark" --version)"
[[ $("$prefix/bin/velmark-snapshot" --version) =~ ^velmark-snapshot\ [0-9]+\.[0-9]+\.[0-9]+$ ]] ||
  fail "velmark-snapshot --version"
help=$("$velmark" --help)
[[ $help == "usage: velmark "* && $help == *"--token-file FILE"* && $help == *"--print-address"* ]] ||
  fail "velmark --help: $help"
status=0
"$velmark" --no-such-option >/dev/null 2>"$work/err" || status=$?
[[ $status == 2 ]] || fail "an unknown option ended with $status, not 2"
grep -q "^velmark: unknown option: --no-such-option" "$work/err" && grep -q "Try 'velmark --help'" "$work/err" ||
  fail "an unknown option said: $(cat "$work/err")"
snapshot=$("$prefix/bin/velmark-snapshot" --sort=mem)
[[ $snapshot =~ ^Memory:\ total\ [1-9][0-9]*\ MB && $(wc -l <<<"$snapshot") -gt 2 ]] || fail "velmark-snapshot shows no figures"

# Starts the installed velmark with the given options and waits for its
# address; its standard output and error go to $work/out and $work/err.
start() {
  "$velmark" "$@" >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 300); do
    grep -Eq '^[^:]+: https?://' "$work/out" 2>/dev/null && return 0
    kill -0 "$pid" 2>/dev/null || fail "velmark $* ended: $(cat "$work/err")"
    sleep 0.1
  done
  fail "velmark $* printed no address"
}
stop() {
  kill "$pid"
  wait "$pid" || true
  pid=
}

mkdir -p "$work/config/velmark"
echo '<processList><whiteList><processName>own</processName></whiteList></processList>' \
  >"$work/config/velmark/ProcList.xml"
XDG_CONFIG_HOME=$work/config start --port 0
grep -q "^Velmark lists: $work/config/velmark/ProcList.xml\$" "$work/err" || fail "own lists not read: $(cat "$work/err")"
[[ $(tail -n 1 "$work/out") =~ ^Velmark\ screen:\ http://127\.0\.0\.1:[0-9]+/#token=[0-9a-f]{32}$ ]] ||
  fail "the address is not the last line: $(cat "$work/out")"
# The page comes from the installed bundle's web client.
port=$(sed -n 's|^[^:]*: http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$work/out")
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf 'GET / HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nConnection: close\r\n\r\n' "$port" >&3
head -n 1 <&3 | grep -q '^HTTP/1.1 200' || fail "the installed screen serves no page"
exec 3<&-
stop

mkdir -m 700 "$work/state"
start --port 0 --token-file "$work/state/token" --lists "$work/none.xml"
grep -q "^Velmark lists: $prefix/share/velmark/Velmark.app/ProcList.xml\$" "$work/err" ||
  fail "a missing --lists file did not fall back to the bundle's: $(cat "$work/err")"
stop
token=$(cat "$work/state/token")
[[ $(stat -c %a "$work/state/token") == 600 && $token =~ ^[0-9a-f]{32}$ ]] ||
  fail "the token file is not a 0600 file holding a token"
# A kept secret stays out of what may be a journal.
grep -q "^Velmark screen: http://127.0.0.1:[0-9]*/ (its secret is in $work/state/token;" "$work/out" &&
  ! grep -q "$token" "$work/out" || fail "the kept secret was printed: $(cat "$work/out")"
[[ $("$velmark" --port 8123 --token-file "$work/state/token" --print-address) == "http://127.0.0.1:8123/#token=$token" ]] ||
  fail "--print-address does not print the kept address"
"$prefix/bin/velmark-snapshot" --lists "$work/none.xml" >/dev/null ||
  fail "velmark-snapshot did not fall back to the bundle's lists for a missing --lists file"
# A lists file that cannot be used turns ending processes off, and both
# commands say which file and why.
echo '<processList><whiteList><processName>sshd</processname></whiteList></processList>' >"$work/typo.xml"
start --port 0 --lists "$work/typo.xml"
grep -q "^Velmark lists: $work/typo.xml: line 1: .*; ending processes is off" "$work/err" ||
  fail "a broken --lists file was not reported: $(cat "$work/err")"
stop
status=0
"$prefix/bin/velmark-snapshot" --lists "$work/typo.xml" >/dev/null 2>"$work/err" || status=$?
[[ $status == 1 ]] && grep -q "^velmark-snapshot: cannot use the lists file $work/typo.xml: line 1: " "$work/err" ||
  fail "velmark-snapshot with a broken --lists file ended with $status: $(cat "$work/err")"

printf '# the service\nport 8124\ntoken-file %s\n' "$work/state/token" >"$work/velmark.conf"
chmod 644 "$work/velmark.conf"
[[ $("$velmark" --config "$work/velmark.conf" --print-address) == "http://127.0.0.1:8124/#token=$token" ]] ||
  fail "--config does not give --print-address its options"
[[ $("$velmark" --config "$work/velmark.conf" --port 8125 --print-address) == *":8125/"* ]] ||
  fail "the command line does not win over the configuration"
[[ $("$velmark" --config "$work/velmark.conf" --listen 192.0.2.2 --print-address) == "https://192.0.2.2:8124/#token=$token" ]] ||
  fail "--print-address does not give the https address beyond loopback"
# The file's options and the command line's are checked together, and a
# refusal names the file.
printf 'cert %s\nkey %s\n' "$work/screen.pem" "$work/screen.key" >"$work/tls.conf"
chmod 644 "$work/tls.conf"
status=0
"$velmark" --config "$work/tls.conf" --insecure-http --print-address >/dev/null 2>"$work/err" || status=$?
[[ $status == 2 ]] && grep -q "^velmark: $work/tls.conf and the command line: --insecure-http and --cert contradict" "$work/err" ||
  fail "a configuration the command line contradicts ended with $status: $(cat "$work/err")"
chmod 666 "$work/velmark.conf"
status=0
"$velmark" --config "$work/velmark.conf" --print-address >/dev/null 2>"$work/err" || status=$?
[[ $status == 2 ]] && grep -q "may be changed by others" "$work/err" || fail "a configuration others may change was read"
chmod 644 "$work/state/token"
status=0
"$velmark" --port 0 --token-file "$work/state/token" >"$work/out" 2>"$work/err" || status=$?
[[ $status == 1 ]] && grep -q "read or changed by others" "$work/err" && ! grep -q "$token" "$work/err" "$work/out" ||
  fail "a token file others may read was used or shown"

DESTDIR=$work/dest cmake --install "$build" --prefix /opt/velmark >/dev/null
[[ -L $work/dest/opt/velmark/bin/velmark ]] || fail "DESTDIR is not honoured"
grep -q '^ExecStart=/opt/velmark/bin/velmark --config /etc/velmark/velmark.conf$' \
  "$work/dest/opt/velmark/lib/systemd/system/velmark.service" || fail "the unit does not name the installed program"

if command -v systemd-analyze >/dev/null; then
  MANPATH=$prefix/share/man systemd-analyze verify "$prefix/lib/systemd/system/velmark.socket" \
      "$prefix/lib/systemd/system/velmark.service" || fail "systemd-analyze verify refused the units"
else
  echo "install test: skipped verifying the service and socket units: systemd-analyze is not installed"
fi
# The socket the example configuration's service is handed is the one its
# port and listen lines name.
grep -q '^ListenStream=127.0.0.1:8443$' "$prefix/lib/systemd/system/velmark.socket" &&
  grep -q '^port 8443$' "$prefix/share/velmark/velmark.conf" && grep -q '^listen 127.0.0.1$' "$prefix/share/velmark/velmark.conf" ||
  fail "velmark.socket and the example configuration name different addresses"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/velmark.desktop" || fail "the desktop entry is not valid"
else
  echo "install test: no desktop-file-validate here; the desktop entry is not validated"
fi
echo "install test: passed"
