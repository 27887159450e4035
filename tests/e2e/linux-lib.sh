# What the Linux whole-program scripts share beyond install-lib.sh (sourced, with it): the private folder a
# run works in and its environment, the programs a run leaves behind, and the check of a whole
# installation of the Linux demo. The caller sets `work` (its private folder) and defines fail().
# shellcheck shell=bash
# shellcheck source=tests/e2e/install-lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/install-lib.sh"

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
# serving it: the files ($extra_files, one per line, beyond the payload), the settings file naming $server
# (default the local instance of the automatic modes), the databases, the desktop launcher and the
# application it starts, the fonts and the engine's trace flag.
check_installation() {
  local server=${server:-.\\Keplo2012}
  check_application_folder "$payload" "$app" "${extra_files:-}"
  check_server_line "$app/ConStr.ini" "$server"
  check_databases "$state" "$app/Data"

  local launcher="$HOME/Desktop/حسابداری کپلو.desktop" output
  [ -f "$launcher" ] || fail "no desktop launcher: $(ls -A "$HOME/Desktop" 2>&1)"
  grep -qx "Exec=\"$app/Keplo.exe\"" "$launcher" || fail "launcher: $(cat "$launcher")"
  grep -qx "Path=$app/" "$launcher" || fail "launcher working folder: $(cat "$launcher")"
  output=$(cd "$app" && ./Keplo.exe) || fail "the installed application does not run"
  grep -qF "database server: $server" <<<"$output" || fail "application output: $output"

  check_fonts "$payload" "$HOME/.local/share/fonts"

  # The trace flag of the local instance in the machine hive of the registry store, whatever the server.
  local section
  section=$(awk '/^\[/ { s = $0 } $0 == "\"SQLArg3\"=\"-T272\"" { print s }' \
    "$KEPLO_REGISTRY_ROOT/HKEY_LOCAL_MACHINE.reg" 2>/dev/null)
  [[ $section == "[HKEY_LOCAL_MACHINE\\"*".KEPLO2012\\"*"\\Parameters]" ]] || fail "trace flag missing ($section)"
}
