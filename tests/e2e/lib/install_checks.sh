# Shared by the end-to-end scripts (sourced): the private folder a run works in, the programs a run
# leaves behind, and the checks of a finished installation. The sourcing script sets `work` (its private
# folder) and defines fail().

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
    port=$((20000 + RANDOM % 40000))
    [ -z "$(ss -Hlun "sport = :$port")" ] && { echo "$port"; return 0; }
  done
  return 1
}

# A TCP port nothing listens on.
free_tcp_port() {
  local port
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 40000))
    [ -z "$(ss -Hltn "sport = :$port")" ] && { echo "$port"; return 0; }
  done
  return 1
}

# Points every stand-in at the private folder: home (desktop launcher, fonts), temporary folder (staged
# payload, engine configuration, logs), runtime folder (single-instance lock), registry store, engine state,
# and one free UDP port for instance look-ups instead of the usual one.
isolate_run() {
  mkdir -p "$work"/{home,tmp,run,registry,engine}
  chmod 700 "$work/run"
  local port
  port=$(free_udp_port) || fail "no free UDP port"
  export HOME=$work/home TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/run KEPLO_REGISTRY_ROOT=$work/registry
  export KEPLO_SQLENGINE_STATE_ROOT=$work/engine KEPLO_SQLENGINE_SSRP_PORT=$port KEPLO_SSRP_PORT=$port
  unset XDG_DATA_HOME XDG_DESKTOP_DIR QT_QPA_PLATFORMTHEME KEPLO_REGSVR32
}

# Programs that run from the private folder: engines (by their pid files) and, after a failure, whatever
# else is still running from there (an engine that had not written its pid file yet, its setup program).
stop_installed_programs() {
  local pid exe link stopped=()
  for pidfile in "$work"/engine/*/engine.pid; do
    [ -f "$pidfile" ] || continue
    pid=$(cat "$pidfile")
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null) || continue
    if [[ $exe == "$work"/* ]] && kill "$pid" 2>/dev/null; then stopped+=("$pid"); fi
  done
  for link in /proc/[0-9]*/exe; do
    exe=$(readlink "$link" 2>/dev/null) || continue
    pid=${link#/proc/}
    pid=${pid%/exe}
    if [[ $exe == "$work"/* ]] && kill "$pid" 2>/dev/null; then stopped+=("$pid"); fi
  done
  # They are not children of the script: wait for them to be gone.
  for pid in "${stopped[@]}"; do
    for _ in $(seq 50); do [ -d "/proc/$pid" ] || break; sleep 0.1; done
  done
}

# The installation in $app against the payload tree $payload, the engine whose state folder is $state
# serving it. The settings file names $server (default the local instance of the automatic modes);
# $extra_files lists, one per line, what the application folder holds beyond the payload ("Only in APP: X").
check_installation() {
  local server=${server:-.\\Keplo2012}
  # The application folder holds the payload as shipped, but for the server line of the settings file and
  # the engine packages, which are removed once the engine is installed.
  local differences expected
  differences=$(diff -rq "$payload" "$app" | sed "s|$payload|PAYLOAD|; s|$app|APP|" || true)
  expected="Files PAYLOAD/ConStr.ini and APP/ConStr.ini differ
Only in PAYLOAD: SQL32E.zip
Only in PAYLOAD: SQL64E.zip"
  [ -n "${extra_files:-}" ] && expected=$(printf '%s\n%s' "$extra_files" "$expected" | sort)
  [ "$(sort <<<"$differences")" = "$(sort <<<"$expected")" ] || fail "installed files differ from the payload: $differences"
  [ "$(find "$app/Reports" -name '*.fr3' | wc -l)" = 80 ] || fail "not all reports installed"
  for f in Keplo.mdf Keplo_log.ldf KeploConfig.mdf KeploConfig_log.ldf; do
    [ -s "$app/Data/$f" ] || fail "database file $f missing"
  done

  # The settings file names the server once, its other lines kept with their line ends.
  grep -qxF "ServerName=$server"$'\r' "$app/ConStr.ini" || fail "ConStr.ini: $(cat -A "$app/ConStr.ini")"
  [ "$(grep -c '^ServerName=' "$app/ConStr.ini")" = 1 ] || fail "ConStr.ini: $(cat -A "$app/ConStr.ini")"
  grep -qx $'Calendar=Persian\r' "$app/ConStr.ini" || fail "ConStr.ini lost its other settings"

  # The engine serves both databases from the installed files to the application's login, through the
  # client library.
  local tcp listed
  tcp=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$state/engine.log")
  [ -n "$tcp" ] || fail "the engine reported no port"
  listed=$(printf 'SELECT name FROM sys.databases\ngo\nexit\n' |
    tsql -H 127.0.0.1 -p "$tcp" -U Keplo -P HJKWT5858fdrsq 2>&1) || fail "query failed: $listed"
  for db in Keplo KeploConfig; do
    grep -qx "$db" <<<"$listed" || fail "database $db not attached: $listed"
    grep -qP "^database\t$db\t\Q$app/Data/$db.mdf\E\t" "$state/state.txt" ||
      fail "database $db not attached from the installed files"
  done

  # The desktop launcher starts the application in its folder; the application finds its server.
  local launcher="$HOME/Desktop/حسابداری کپلو.desktop" output
  [ -f "$launcher" ] || fail "no desktop launcher: $(ls -A "$HOME/Desktop" 2>&1)"
  grep -qx "Exec=\"$app/Keplo.exe\"" "$launcher" || fail "launcher: $(cat "$launcher")"
  grep -qx "Path=$app/" "$launcher" || fail "launcher working folder: $(cat "$launcher")"
  output=$(cd "$app" && ./Keplo.exe) || fail "the installed application does not run"
  grep -qF "database server: $server" <<<"$output" || fail "application output: $output"

  # The fonts are installed for the user, the same files as shipped.
  for font in "$payload"/Tools/*.ttf; do
    cmp -s "$font" "$HOME/.local/share/fonts/$(basename "$font")" || fail "font $(basename "$font") not installed"
  done

  # The trace flag of the instance in the machine hive of the registry store.
  local section
  section=$(awk '/^\[/ { s = $0 } $0 == "\"SQLArg3\"=\"-T272\"" { print s }' \
    "$KEPLO_REGISTRY_ROOT/HKEY_LOCAL_MACHINE.reg" 2>/dev/null)
  [[ $section == "[HKEY_LOCAL_MACHINE\\"*".KEPLO2012\\"*"\\Parameters]" ]] || fail "trace flag missing ($section)"
}

# The log names each given step with the result "ok" (a step line: "time | step | result | ...").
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
