# What the whole-program installation tests share, on Linux (the Qt demo) and under Wine (the Windows
# demo), sourced by them: waiting, free ports, telling the wizard's pages apart by their pixels, and the
# checks of what an installation leaves. The caller defines
#   fail MESSAGE...   reports and ends the test
#   pixel X Y         prints "R G B" of the setup window at window coordinates
# and may set memo_frame, the colour of the agreement's text frame, which the toolkit draws.
# shellcheck shell=bash

memo_frame=${memo_frame:-197 197 197}

wait_for() { # seconds command...: polls every 0.1 s
  local tries=$(($1 * 10))
  shift
  for _ in $(seq "$tries"); do "$@" && return 0; sleep 0.1; done
  return 1
}

# A UDP port nothing listens on.
free_udp_port() {
  local port
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 12000))
    [ -z "$(ss -Huan "sport = :$port")" ] && { echo "$port"; return 0; }
  done
  return 1
}

# "R G B" within 4 of the expected colour in every channel (drawings are antialiased differently).
near() { # "R G B" "R G B"
  local a b
  read -ra a <<<"$1"
  read -ra b <<<"$2"
  [ "${#a[@]}" = 3 ] || return 1
  for i in 0 1 2; do
    [ $((a[i] - b[i])) -le 4 ] && [ $((b[i] - a[i])) -le 4 ] || return 1
  done
}

# Each page by colours only it shows (window coordinates = page + (3, 33)): the welcome page's silver
# cancel button, the agreement's text frame, the options page's folder button, the logo of the last
# three pages with the finish page's close button below it, or the download page's start button.
blue="0 103 184"
logo="25 133 200"
shows() { # page
  case $1 in
    welcome) [ "$(pixel 170 370)" = "192 192 192" ] ;;
    agreement) [ "$(pixel 11 200)" = "$memo_frame" ] ;;
    options) [ "$(pixel 25 90)" = "$blue" ] ;;
    installing) near "$(pixel 270 140)" "$logo" && [ "$(pixel 320 357)" = "255 255 255" ] ;;
    finish) near "$(pixel 270 140)" "$logo" && [ "$(pixel 242 357)" = "$blue" ] ;;
    download) near "$(pixel 270 140)" "$logo" && [ "$(pixel 510 322)" = "$blue" ] ;;
  esac
}
# Twice in a row, so that a page caught in the last frame of its slide has settled.
settled_on() { shows "$1" && sleep 0.1 && shows "$1"; }

# Page buttons (window coordinates): continue, accept and install share one place; the finish page's close.
# shellcheck disable=SC2034  # used by the scripts that source this one
click_continue=(411 378)
# shellcheck disable=SC2034
click_close=(320 357)

# The application folder holds the payload as shipped, but for the server line of the settings file and
# the engine packages, which are removed once the engine is installed (or were never needed), and with the
# remover and its list of installed files. `extra`
# lists, one per line, what the folder holds beyond that ("Only in APP: SQL64.zip", a downloaded package).
check_application_folder() { # payload-tree application-folder [extra]
  local payload=$1 app=$2 extra=${3:-} differences expected
  differences=$(diff -rq "$payload" "$app" | sed "s|$payload|PAYLOAD|; s|$app|APP|" | sort || true)
  expected="Files PAYLOAD/ConStr.ini and APP/ConStr.ini differ
Only in APP: KeploUninstall.exe
Only in APP: KeploUninstall.lst
Only in PAYLOAD: SQL32E.zip
Only in PAYLOAD: SQL64E.zip"
  [ -n "$extra" ] && expected=$(printf '%s\n%s' "$expected" "$extra")
  [ "$differences" = "$(sort <<<"$expected")" ] || fail "installed files differ from the payload: $differences"
  [ "$(find "$app/Reports" -name '*.fr3' | wc -l)" = 80 ] || fail "not all reports installed"
  for f in Keplo.mdf Keplo_log.ldf KeploConfig.mdf KeploConfig_log.ldf; do
    [ -s "$app/Data/$f" ] || fail "database file $f missing"
  done
}

# The settings file names the server once, its other lines kept with their line ends.
check_server_line() { # ConStr.ini server
  local file=$1
  grep -qxF "ServerName=$2"$'\r' "$file" || fail "ConStr.ini does not name $2: $(cat -A "$file")"
  [ "$(grep -c '^ServerName=' "$file")" = 1 ] || fail "ConStr.ini: $(cat -A "$file")"
  grep -qx $'Calendar=Persian\r' "$file" || fail "ConStr.ini lost its other settings"
}

# The engine serves both databases to the application's login, through the client library, from the
# installed data files (the host paths it recorded for them).
check_databases() { # engine-state-folder data-folder-as-the-engine-sees-it
  local state=$1 data=$2 tcp listed
  tcp=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$state/engine.log")
  [ -n "$tcp" ] || fail "the engine reported no port"
  listed=$(printf 'SELECT name FROM sys.databases\ngo\nexit\n' |
    tsql -H 127.0.0.1 -p "$tcp" -U Keplo -P HJKWT5858fdrsq 2>&1) || fail "query failed: $listed"
  for db in Keplo KeploConfig; do
    grep -qx "$db" <<<"$listed" || fail "database $db not attached: $listed"
    grep -qP "^database\t$db\t\Q$data/$db.mdf\E\t" "$state/state.txt" ||
      fail "database $db not attached from the installed files: $(grep "^database" "$state/state.txt")"
  done
}

# The fonts are installed, the same files as shipped.
check_fonts() { # payload-tree fonts-folder
  for font in "$1"/Tools/*.ttf; do
    cmp -s "$font" "$2/$(basename "$font")" || fail "font $(basename "$font") not installed in $2"
  done
}

# The setup's log names each given step with the result "ok" (a step line: "time | step | result | ...").
check_log_steps() { # log step...
  local log=$1 step
  shift
  for step in "$@"; do
    grep -qF " | $step | ok | " "$log" || fail "log has no successful \"$step\": $(cat "$log")"
  done
}

# No password of the setup appears in the files: the archive password, the product login's, the engine
# administrator's.
check_no_passwords() { # file...
  local secret file
  for file in "$@"; do
    [ -f "$file" ] || continue
    for secret in 'QZXNB7373rtwqp_greenLantern#' 'HJKWT5858fdrsq' 'PkLmZ4747$%&'; do
      if grep -qF -- "$secret" "$file"; then fail "a password appears in $file"; fi
    done
  done
}
