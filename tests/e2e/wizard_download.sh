#!/usr/bin/env bash
# The downloading mode through the wizard: the setup started with the package's address on its command
# line (a local mirror, nginx on loopback), the user picks the mode that downloads the engine on the
# options page, confirms the download, and the download page fetches the package and hands it to the
# installation. Then the whole installation is checked, and the downloaded file against the served one.
#   steady       a fresh installation; the server answers at full speed.
#   interrupted  over an earlier installation; the server, slowed down, stops in the middle of the
#                download and comes back: the download's own retries complete it, resuming where it
#                broke off, and nothing of the earlier installation is lost.
#   wizard_download.sh DEMO_SETUP SCREENSHOT_DIR steady|interrupted
set -euo pipefail
# shellcheck source=tests/e2e/linux-lib.sh
source "$(dirname "$0")/linux-lib.sh"
setup=$(realpath "$1")
payload=$(dirname "$setup")/payload-tree
shots=$2
case=$3
begin_wizard_run "download-$case"
serve_package
served=$work/www/packages/SQL64.zip
if [ "$case" = interrupted ]; then
  install_earlier
  # About four seconds for the whole package, so that the server can stop in its middle.
  start_nginx 40k
else
  # Slow enough (under two seconds) for the download page to be seen.
  start_nginx 100k
fi
state=$work/engine/KEPLO2012
pass=$name-

# A third of the package is on disk: the server goes away until the setup has lost its connection and
# found the server gone at least once, then comes back on the same port.
interrupt_download() {
  local part=$app/SQL64.zip size
  size=$(stat -c %s "$served")
  has_third() { [ "$(stat -c %s "$part" 2>/dev/null || echo 0)" -gt $((size / 3)) ]; }
  wait_for 20 has_third || fail "the download did not get a third of the package"
  kill "$nginx_pid"
  wait "$nginx_pid" 2>/dev/null || true
  [ "$(stat -c %s "$part")" -lt "$size" ] || fail "the download ended before the server stopped"
  no_connection() { [ -z "$(ss -Htn state established "dport = :$port")" ]; }
  wait_for 10 no_connection || fail "the setup kept a connection to the stopped server"
  # Longer than the first pause before a new attempt (1 s): at least one attempt finds no server.
  sleep 2.5
  shot "${pass}retrying"
  before=$(wc -l <"$work/nginx/access.log")
  start_nginx 200k
}

start_wizard "/dir=$root" "--url=http://127.0.0.1:$port/packages/SQL64.zip"
click 299 201 # the label of the downloading mode
shot "${pass}options-auto"
started=$SECONDS
click "${click_continue[@]}"
answer_box Information Return "${pass}question"
expect_page download 10
[ "$case" = interrupted ] && interrupt_download
expect_page installing 60
expect_page finish 120
echo "downloaded and installed in $((SECONDS - started)) s"

cmp -s "$served" "$app/SQL64.zip" || fail "the downloaded package differs from the served one"
if [ "$case" = interrupted ]; then
  # The attempts after the server came back asked for the rest (206), not for the whole package again.
  tail -n +$((before + 1)) "$work/nginx/access.log" | grep -q '"GET /packages/SQL64.zip HTTP/1.1" 206 ' ||
    fail "no resumed request after the server came back: $(cat "$work/nginx/access.log")"
  check_earlier_kept
fi
[ -s "$state/engine.pid" ] || fail "the engine setup left no engine running"
extra_files="Only in APP: SQL64.zip" check_installation
log=$(wizard_log) || fail "the setup wrote no log"
check_log_steps "$log" "download engine package" "extract files" "extract engine package" \
  "install database engine" "final check" "desktop shortcut"
check_no_passwords "$TMPDIR"/KeploSetup-*.log
close_setup 0
echo "downloading mode ($case) installed through the wizard"
