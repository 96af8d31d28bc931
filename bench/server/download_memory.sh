#!/usr/bin/env bash
# Memory of the server while N clients download one large stored file at once.
#
# usage: bench/server/download_memory.sh [CLIENTS] [MIB] [RATE]
#   CLIENTS  concurrent downloads (default 20)
#   MIB      size of the stored file in MiB (default 30, the largest contribution)
#   RATE     each client's speed limit, curl's --limit-rate (default 8M), so the downloads overlap
#
# Stores the file through the real upload (centro-tecnico/aporte_upload.php) on a throw-away
# SQLite database, restarts the server (so the upload's own buffers are not in the figures),
# then starts the downloads together and samples the server's resident memory (VmRSS) every
# 50 ms until they end. Prints the resident memory before, the peak while downloading, the
# growth per download, and checks every download's size and SHA-256. With
# OBRANOVA_BENCH_POSTGRES=<url> the same runs on that PostgreSQL database as well.
# A measurement, not a test: nothing fails on a slow machine.
set -euo pipefail

CLIENTS=${1:-20}
MIB=${2:-30}
RATE=${3:-8M}
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BIN=${OBRANOVA_SERVER_BIN:-$ROOT/build/default/server/obranova-server}
[ -x "$BIN" ] || cmake --build "$ROOT/build/default" --target obranova-server -j2 >/dev/null
WORK=$(mktemp -d /tmp/obranova-download-bench.XXXXXX)
SERVER_PID=""
cleanup() {
    [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null || true
    rm -rf "$WORK"
}
trap cleanup EXIT

start_server() { # database
    "$BIN" serve --quiet --listen 127.0.0.1:0 --database "$1" --threads 8 >"$WORK/server.out" 2>&1 &
    SERVER_PID=$!
    for _ in $(seq 100); do
        PORT=$(sed -n 's|.*listening on http://127\.0\.0\.1:\([0-9]*\).*|\1|p' "$WORK/server.out" | head -1)
        [ -n "$PORT" ] && return 0
        sleep 0.1
    done
    echo "the server did not start:" >&2
    cat "$WORK/server.out" >&2
    exit 1
}

stop_server() {
    kill "$SERVER_PID"
    wait "$SERVER_PID" 2>/dev/null || true
    SERVER_PID=""
}

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$SERVER_PID/status"; }

json() { python3 -c "import json,sys; print(json.load(sys.stdin)$1)"; }

run() { # database label
    local db=$1 label=$2
    # A PDF signature and random bytes: recognised as a PDF, not compressible.
    { printf '%%PDF-1.4\n'; head -c $((MIB * 1024 * 1024 - 9)) /dev/urandom; } >"$WORK/file.pdf"
    local want
    want=$(sha256sum "$WORK/file.pdf" | cut -d' ' -f1)

    start_server "$db"
    local base="http://127.0.0.1:$PORT"
    local token url
    token=$(curl -sf "$base/register.php" -H 'Content-Type: application/json' \
        -d '{"name":"Banco","email":"banco-'"$RANDOM"'@example.com","password":"banco1234"}' | json '["token"]')
    url=$(curl -sf "$base/centro-tecnico/aporte_upload.php" -H "Authorization: Bearer $token" \
        -F "archivo=@$WORK/file.pdf;type=application/pdf" | json '["data"]["url"]')
    local path=${url#*://*/}
    stop_server

    start_server "$db"
    base="http://127.0.0.1:$PORT"
    # One small request first, so the figures start from a server that has answered.
    curl -sf "$base/$path" -r 0-0 -o /dev/null
    local before peak
    before=$(rss_kib)
    peak=$before
    local pids=()
    for i in $(seq "$CLIENTS"); do
        curl -sf --limit-rate "$RATE" "$base/$path" -o "$WORK/got.$i" &
        pids+=($!)
    done
    local t0=$SECONDS
    while :; do
        local now
        now=$(rss_kib)
        [ "$now" -gt "$peak" ] && peak=$now
        local running=0
        for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && running=1; done
        [ $running -eq 0 ] && break
        sleep 0.05
    done
    local failed=0
    for i in $(seq "$CLIENTS"); do
        [ "$(sha256sum "$WORK/got.$i" | cut -d' ' -f1)" = "$want" ] || failed=$((failed + 1))
        rm -f "$WORK/got.$i"
    done
    stop_server
    awk -v l="$label" -v c="$CLIENTS" -v m="$MIB" -v t=$((SECONDS - t0)) -v b="$before" -v p="$peak" \
        -v ok=$((CLIENTS - failed)) 'BEGIN {
            printf "%-10s %3d clients x %3d MiB in %3ds: RSS before %6.1f MiB, peak %6.1f MiB, +%5.2f MiB per download; %d of %d intact\n",
                l, c, m, t, b / 1024, p / 1024, (p - b) / 1024 / c, ok, c }'
}

run "$WORK/bench.db" SQLite
if [ -n "${OBRANOVA_BENCH_POSTGRES:-}" ]; then
    run "$OBRANOVA_BENCH_POSTGRES" PostgreSQL
fi
