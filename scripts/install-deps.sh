#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need,
# and only those that are missing, so a second run costs a dpkg query. It
# says in one line what it installs; apt-get's own output goes to a log
# file it names, whose end is shown when the installation fails.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost1.81-dev libxml2-dev libproc2-dev nlohmann-json3-dev libstb-dev
  gettext librsvg2-bin libxml2-utils hyperfine
  # TLS for the screen beyond loopback, the address as a QR code; openssl
  # for the tests' TLS checks.
  libssl-dev libqrencode-dev openssl
  # Fuzzing (libFuzzer comes with clang's runtime) and the lint checks.
  clang llvm libclang-rt-14-dev clang-tidy cppcheck python3
  # The browser that `make run` opens shows the Chinese texts in WenQuanYi
  # Micro Hei: one font of about 5 MB for all of simplified Chinese, where
  # the Noto CJK fonts take ten times as much.
  fonts-wqy-microhei
)
if [[ "${1:-}" == "--browser" ]]; then
  # Liberation Serif stands in for the screens' "Times New Roman" with the
  # same widths, so figures fit the places laid out for them.
  packages+=(chromium fonts-liberation)
  # The screens, the keyboard walk and the accessibility checks run in a
  # second engine as well, driven by puppeteer-core over WebDriver BiDi.
  packages+=(firefox-esr)
  command -v node >/dev/null 2>&1 || packages+=(nodejs)
  command -v npm >/dev/null 2>&1 || packages+=(npm)
  # The metrics test scrapes the program with the real engine; it comes
  # with promtool.
  packages+=(prometheus)
  # docs/fleet.md's check and the tests that verify a certificate by name
  # with it.
  packages+=(curl)
fi

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

# A fresh file of our own: a fixed name in /tmp could be a link planted by
# another user.
log=$(mktemp "${TMPDIR:-/tmp}/velmark-install.XXXXXX.log")
echo "Installing: ${missing[*]} (log: $log)"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Shows the end of the log, says what failed and ends the script.
fail() {
  tail -n 20 "$log" >&2
  echo "$1" >&2
  exit 1
}
{ "${sudo[@]}" apt-get update -qq &&
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1 ||
  fail "Installing the packages failed; apt-get's whole output is in $log"
# The package starts Prometheus as a service where systemd runs; the tests
# start instances of their own, so one installed for them does not stay on.
if [[ " ${missing[*]} " == *" prometheus "* && -d /run/systemd/system ]]; then
  "${sudo[@]}" systemctl disable --now prometheus.service >>"$log" 2>&1 ||
    fail "Turning off the prometheus service failed; its output is in $log"
fi
