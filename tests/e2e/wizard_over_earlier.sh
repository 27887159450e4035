#!/usr/bin/env bash
# Installations through the wizard over an earlier installation that cannot go through, each ending where
# the user sees why, and leaving the earlier installation as it was: ConStr.ini, Keplo.exe and every data
# file byte for byte, and no file of the application folder written.
#   truncated  a copy of the setup whose payload was cut short in its middle, its trailer made to fit the
#              shorter payload: the archive can only be read by scanning for its entries, which is taken
#              as damage, so the finish page shows the failure text and nothing of the part that could
#              be read is installed.
#   running    the installed Keplo.exe runs: the setup asks to close it, naming it. Cancel ends on the
#              failure text with nothing changed; a second run, where the user ends the program and
#              answers Retry, installs.
#   wizard_over_earlier.sh DEMO_SETUP SCREENSHOT_DIR truncated|running [KEPLO_UNZIP]
# With keplo-unzip (which does scan a damaged archive), the truncated case first shows that the cut payload
# is one the scan reads in part.
set -euo pipefail
# shellcheck source=tests/e2e/linux-lib.sh
source "$(dirname "$0")/linux-lib.sh"
setup=$(realpath "$1")
payload=$(dirname "$setup")/payload-tree
shots=$2
case=$3
begin_wizard_run "earlier-$case"
install_earlier
state=$work/engine/KEPLO2012
pass=$name-
# Every file of the application folder with its size and time: a run that wrote none leaves this as it was.
files_state() { (cd "$app" && find . -type f -printf '%p %s %T@\n' | sort); }
files_state >"$work/earlier.files"
check_nothing_written() {
  check_earlier_kept
  [ "$(files_state)" = "$(cat "$work/earlier.files")" ] ||
    fail "files of the application folder were written: $(diff <(files_state) "$work/earlier.files")"
}

# The setup program up to the end of half its payload, then a trailer that describes that half.
cut_payload_short() { # copy
  local size trailer kept
  size=$(stat -c %s "$setup")
  trailer=$(od -An -tu4 -j $((size - 4)) -N4 "$setup" | tr -d ' ') # payload length + 4
  kept=$(((trailer - 4) / 2))
  head -c $((size - trailer + kept)) "$setup" >"$1"
  printf '%08x' $((kept + 4)) | sed 's/\(..\)\(..\)\(..\)\(..\)/\\x\4\\x\3\\x\2\\x\1/' | xargs -0 printf >>"$1"
  chmod +x "$1"
}

install_clicked() { # expected verdict
  local started=$SECONDS
  click "${click_continue[@]}"
  [ -n "${box_answer:-}" ] && answer_running_box
  # A run that stops early passes the installing page too quickly to be seen.
  expect_page finish 120
  echo "$case: finished in $((SECONDS - started)) s"
  finish_says "$1" || fail "the finish page does not say the installation $1"
}

answer_running_box() {
  answer_box Warning "$box_answer" "${pass}question"
}

if [ "$case" = truncated ]; then
  mkdir -p "$work/copy"
  cut_payload_short "$work/copy/KeploSetup"
  setup=$work/copy/KeploSetup
  if [ -n "${4:-}" ]; then
    trailer=$(od -An -tu4 -j $(($(stat -c %s "$setup") - 4)) -N4 "$setup" | tr -d ' ')
    tail -c "$trailer" "$setup" | head -c $((trailer - 4)) >"$work/copy/payload.zip"
    "$4" -l "$work/copy/payload.zip" | grep -q ' ConStr.ini$' || fail "the scan reads nothing of the cut payload"
  fi
  start_wizard "/dir=$root"
  install_clicked failed
  log=$(wizard_log)
  grep -qF '| extract files | failed |' "$log" || fail "the extraction did not fail"
  ! grep -qF '| create login and attach databases | ok |' "$log" || fail "the databases were attached"
  check_nothing_written
  close_setup 5 # the payload is missing or damaged
else
  (cd "$app" && exec ./Keplo.exe --stay >"$work/keplo.out") &
  keplo=$!
  pids+=("$keplo")
  wait_for 10 grep -q 'database server' "$work/keplo.out" || fail "Keplo.exe did not start"
  start_wizard "/dir=$root"
  box_answer=Escape install_clicked failed
  log=$(wizard_log)
  grep -qF '| running programs | info |  | asked to close Keplo.exe -> Cancel' "$log" ||
    fail "the question did not name Keplo.exe, or was not cancelled"
  ! grep -qF '| extract files |' "$log" || fail "the extraction ran"
  check_nothing_written
  close_setup 1

  # The user ends the program once the question is up, and answers Retry.
  pass=$name-retry-
  start_wizard "/dir=$root"
  click "${click_continue[@]}"
  wait_for 20 has_window Warning || fail "the setup did not ask again"
  kill "$keplo"
  wait "$keplo" 2>/dev/null || true
  answer_box Warning Return "${pass}question"
  expect_page finish 120
  finish_says installed || fail "the installation after Retry failed"
  log=$(wizard_log)
  grep -qF '| running programs | info |  | asked to close Keplo.exe -> Retry' "$log" || fail "no Retry in the log"
  check_earlier_kept
  check_installation
  close_setup 0
fi
check_no_passwords "$TMPDIR"/KeploSetup-*.log
echo "over an earlier installation ($case): checked"
