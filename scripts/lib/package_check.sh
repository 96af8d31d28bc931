#!/usr/bin/env bash
# Checks the two Debian packages of a build folder (BUILD/packages) the way an operator and a
# technician meet them: installs both, runs the installed server exactly as its systemd unit says
# (the unit's user, environment, settings file, ExecStartPre and ExecStart; systemd itself need not
# run here), checks /healthz, signs up through the API, opens the installed app offscreen until its
# first screen asks the server for the new account's data, stops the server with SIGTERM, then
# removes both packages (the data must stay) and purges them (the data must go).
#
# Usage: bash scripts/lib/package_check.sh BUILD
# The server listens where the app was built to look (OBRANOVA_BACKEND_URL in BUILD's cache), inside a
# private network namespace when the system allows one, so a server already on that port is no obstacle.
set -euo pipefail

build=$(cd "${1:?usage: package_check.sh BUILD}" && pwd)
self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")

fail() {
    echo "package check: $*" >&2
    exit 1
}
say() { echo "package check: $*"; }

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=PATH bash "$self" "$@"
fi

unit_file=/lib/systemd/system/obranova-server.service

# The unit's value of KEY (the last one wins, as in systemd).
unit_value() {
    sed -n "s/^$1=//p" "$unit_file" | tail -n 1
}

# Becomes one of the unit's command lines (ExecStartPre or ExecStart), run as the unit's user in its
# working directory with the environment systemd would give it: its Environment= lines, then its
# EnvironmentFile (which wins). It execs, so call it in a subshell; the process is then the command
# itself and gets the signals sent to it.
exec_unit_command() {
    local line=$1
    local user home env_file assignment key value
    user=$(unit_value User)
    home=$(getent passwd "$user" | cut -d: -f6)
    local -a env=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
        "USER=$user" "LOGNAME=$user" "HOME=$home" SHELL=/usr/sbin/nologin
        STATE_DIRECTORY=/var/lib/obranova LOGS_DIRECTORY=/var/log/obranova)
    while IFS= read -r assignment; do
        assignment=${assignment#\"}
        env+=("${assignment%\"}")
    done < <(sed -n 's/^Environment=//p' "$unit_file")
    env_file=$(unit_value EnvironmentFile)
    env_file=${env_file#-}
    if [ -f "$env_file" ]; then
        while IFS= read -r assignment || [ -n "$assignment" ]; do
            case "$assignment" in '' | '#'* | ';'*) continue ;; esac
            key=${assignment%%=*}
            value=${assignment#*=}
            value=${value#\"}
            value=${value%\"}
            env+=("$key=$value")
        done <"$env_file"
    fi
    env+=("${EXTRA_ENV[@]}")
    # Prefixes such as "-" or "+" change how systemd treats the command, not the command itself.
    while [[ $line == [-@:+!]* ]]; do line=${line:1}; done
    local -a command
    read -r -a command <<<"$line"
    cd "$(unit_value WorkingDirectory)"
    exec setpriv --reuid="$user" --regid="$user" --init-groups -- env -i "${env[@]}" "${command[@]}"
}

# Waits up to SECONDS for COMMAND to succeed while process PID lives.
wait_for() {
    local seconds=$1 pid=$2
    shift 2
    local deadline=$((EPOCHSECONDS + seconds))
    until "$@"; do
        kill -0 "$pid" 2>/dev/null || return 1
        [ "$EPOCHSECONDS" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

# --- inside: the installed server and app (in the private network namespace when there is one) ---
if [ "${PACKAGE_CHECK_INSIDE:-}" = 1 ]; then
    work=$PACKAGE_CHECK_WORK
    listen=$PACKAGE_CHECK_LISTEN
    base="http://$listen"
    if [ "${PACKAGE_CHECK_NETNS:-}" = 1 ]; then
        ip link set lo up
    fi
    EXTRA_ENV=()
    [ "$listen" = 127.0.0.1:8787 ] || EXTRA_ENV+=("OBRANOVA_LISTEN=$listen")
    pids=()
    # shellcheck disable=SC2317 # the EXIT trap calls it
    kill_left() {
        local pid
        for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    }
    trap kill_left EXIT

    (exec_unit_command "$(unit_value ExecStartPre)") >"$work/migrate.log" 2>&1 ||
        { cat "$work/migrate.log" >&2; fail "the unit's ExecStartPre ($(unit_value ExecStartPre)) failed"; }
    : >"$work/server.out"
    exec_unit_command "$(unit_value ExecStart)" >"$work/server.out" 2>"$work/server.log" &
    server=$!
    pids+=("$server")
    wait_for 30 "$server" grep -q "listening on $base" "$work/server.out" ||
        { cat "$work/server.out" "$work/server.log" >&2; fail "the installed server did not start on $listen"; }
    health=$(curl -sS --max-time 10 "$base/healthz") || fail "GET /healthz did not answer"
    [ "$health" = '{"ok":true,"status":"ok"}' ] || fail "GET /healthz answered $health"
    say "the server from the unit's ExecStart answers /healthz on $listen ($(head -n 1 "$work/server.log" | cut -d' ' -f2-))"

    email="paquete.$$@example.com"
    answer=$(curl -sS --max-time 20 -H 'Content-Type: application/json' \
        -d "{\"name\":\"Técnica del paquete\",\"email\":\"$email\",\"password\":\"paquete-2026\"}" "$base/register.php")
    token=$(python3 -c 'import json,sys; a=json.load(sys.stdin); print(a["token"] if a.get("ok") else "")' <<<"$answer") ||
        token=""
    [ -n "$token" ] || fail "signing up through the installed server failed: $answer"
    say "signed up $email"

    # The app keeps its session in its settings; with one there, its first screen is the home screen,
    # which loads the account's figures at once.
    config="$work/config"
    mkdir -p "$config/Obranova" "$work/runtime"
    chmod 700 "$work/runtime"
    printf '[General]\nauth_token=%s\nuser_email=%s\n' "$token" "$email" >"$config/Obranova/Obranova.conf"
    exec_line=$(sed -n 's/^Exec=//p' /usr/share/applications/obranova.desktop | head -n 1)
    read -r -a app_command <<<"$exec_line"
    requests_before=$(grep -c . "$work/server.log" || true)
    # shellcheck disable=SC2317 # called through wait_for
    first_screen() {
        tail -n +"$((requests_before + 1))" "$work/server.log" | grep -c '^[^ ]* GET /dashboard/stats.php 200 ' >/dev/null
    }
    HOME="$work" XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen \
        "${app_command[@]}" >"$work/app.log" 2>&1 &
    app=$!
    pids+=("$app")
    wait_for 60 "$app" first_screen ||
        { cat "$work/app.log" "$work/server.log" >&2; fail "the installed app did not reach its first screen"; }
    kill -0 "$app" 2>/dev/null || fail "the installed app quit after its first screen"
    say "the app from the desktop entry ($exec_line) opened its home screen signed in as $email"
    kill -TERM "$app"
    wait "$app" 2>/dev/null || true

    kill -TERM "$server"
    status=0
    wait "$server" || status=$?
    [ "$status" -eq 0 ] || { cat "$work/server.log" >&2; fail "the server exited with status $status on SIGTERM"; }
    grep -q ' stopping$' "$work/server.log" || fail "the server did not log its drain on SIGTERM"
    say "SIGTERM stopped the server cleanly"
    exit 0
fi

# --- outside: the packages themselves, installing and removing ---
shopt -s nullglob
server_debs=("$build"/packages/obranova-server_*_amd64.deb)
client_debs=("$build"/packages/obranova_*_amd64.deb)
[ ${#server_debs[@]} -eq 1 ] || fail "expected one obranova-server_<version>_amd64.deb in $build/packages"
[ ${#client_debs[@]} -eq 1 ] || fail "expected one obranova_<version>_amd64.deb in $build/packages"
server_deb=${server_debs[0]}
client_deb=${client_debs[0]}
backend=$(sed -n 's/^OBRANOVA_BACKEND_URL:[A-Z]*=//p' "$build/CMakeCache.txt")
case "$backend" in
http://127.0.0.1:* | http://localhost:*) listen=127.0.0.1:${backend##*:} ;;
*) fail "the app was built against $backend; this check needs a local backend address (http://127.0.0.1:PORT)" ;;
esac
listen=${listen%/}

# What each package holds: the programs and their files, nothing of the test build.
files_of() {
    dpkg-deb -c "$1" | awk '$1 !~ /^d/ {sub(/^\.\//, "", $6); print $6}' | sort | tr '\n' ' '
}
expected_server="etc/obranova/obranova.env lib/systemd/system/obranova-server.service usr/bin/obranova-server "
expected_client="usr/bin/obranova usr/share/applications/obranova.desktop usr/share/icons/hicolor/scalable/apps/obranova.svg "
[ "$(files_of "$server_deb")" = "$expected_server" ] || fail "$server_deb holds: $(files_of "$server_deb")"
[ "$(files_of "$client_deb")" = "$expected_client" ] || fail "$client_deb holds: $(files_of "$client_deb")"
[ "$(dpkg-deb --ctrl-tarfile "$server_deb" | tar -xO ./conffiles)" = /etc/obranova/obranova.env ] ||
    fail "/etc/obranova/obranova.env is not a conffile of $server_deb"
grep -qw qt6-image-formats-plugins <<<"$(dpkg-deb -f "$client_deb" Depends)" ||
    fail "$client_deb does not depend on qt6-image-formats-plugins"
# Every dependency must be a runtime package of the distribution: no -dev package, and, where this
# machine keeps the package lists, one that its repositories offer (nothing built locally).
deps=$(for deb in "$server_deb" "$client_deb"; do dpkg-deb -f "$deb" Depends; done |
    tr ',|' '\n' | sed 's/(.*//; s/ //g' | sort -u)
for dep in $deps; do
    case "$dep" in *-dev) fail "a package depends on the development package $dep" ;; esac
done
if compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
    # shellcheck disable=SC2086 # one name per word
    offered=$(apt-cache show $deps 2>/dev/null | awk '/^Package:/ {p = $2} /^Filename: pool\// {print p}' | sort -u)
    missing=$(comm -23 <(echo "$deps") <(echo "$offered"))
    [ -z "$missing" ] || fail "the packages depend on what no repository of this machine offers: $missing"
fi

# The check installs and purges: never over an installation someone uses.
for package in obranova-server obranova; do
    state=$(dpkg-query -W -f='${db:Status-Abbrev}' "$package" 2>/dev/null || true)
    case "$state" in '' | un*) ;; *) fail "$package is present on this machine ($state); purge it first or set OBRANOVA_SKIP_PACKAGES=1" ;; esac
done
[ ! -e /var/lib/obranova ] || fail "/var/lib/obranova exists on this machine; the check would delete it"

# One check at a time per machine: two would install and purge the same packages.
exec 9>/tmp/obranova-package-check.lock
flock 9

work=$(mktemp -d /tmp/obranova-package-check.XXXXXX)
chmod 755 "$work"
installed=0
cleanup() {
    if [ "$installed" = 1 ]; then
        dpkg --purge obranova obranova-server >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

installed=1
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$server_deb" "$client_deb" \
    >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "apt-get install failed"; }
say "installed $(basename "$server_deb") and $(basename "$client_deb")"

getent passwd obranova | awk -F: '$3 >= 1000 {exit 1}' || fail "obranova is not a system user"
[ "$(stat -c '%U:%G %a' /var/lib/obranova)" = "obranova:obranova 750" ] || fail "/var/lib/obranova: $(stat -c '%U:%G %a' /var/lib/obranova)"
[ "$(stat -c '%U:%G %a' /etc/obranova/obranova.env)" = "root:obranova 640" ] ||
    fail "/etc/obranova/obranova.env: $(stat -c '%U:%G %a' /etc/obranova/obranova.env)"
! grep -Ev '^[[:space:]]*(#|$)' /etc/obranova/obranova.env || fail "the packaged settings must all be commented"
for name in $(/usr/bin/obranova-server --help 2>&1 | grep -o 'OBRANOVA_[A-Z_]*' | sort -u); do
    grep -q "^#$name=" /etc/obranova/obranova.env || fail "/etc/obranova/obranova.env does not describe $name"
done
if command -v systemd-analyze >/dev/null; then
    systemd-analyze verify "$unit_file" || fail "systemd-analyze verify rejects $unit_file"
    say "systemd-analyze verify accepts the unit"
fi

inside=(env PACKAGE_CHECK_INSIDE=1 "PACKAGE_CHECK_WORK=$work" "PACKAGE_CHECK_LISTEN=$listen")
if unshare --net true 2>/dev/null && command -v ip >/dev/null; then
    unshare --net "${inside[@]}" PACKAGE_CHECK_NETNS=1 bash "$self" "$build"
else
    port=${listen##*:}
    ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null ||
        fail "port $port is taken and this system has no private network namespace for the check"
    "${inside[@]}" bash "$self" "$build"
fi

dpkg --remove obranova obranova-server >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; fail "dpkg --remove failed"; }
if [ -e /usr/bin/obranova-server ] || [ -e /usr/bin/obranova ]; then fail "dpkg --remove left the programs"; fi
[ -f /var/lib/obranova/obranova.db ] || fail "removing (not purging) the server deleted its data"
dpkg --purge obranova obranova-server >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "dpkg --purge failed"; }
installed=0
[ ! -e /var/lib/obranova ] || fail "purging left /var/lib/obranova"
[ ! -e /etc/obranova ] || fail "purging left /etc/obranova"
say "removed both packages (data kept) and purged them (data gone)"
