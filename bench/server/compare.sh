#!/usr/bin/env bash
# Builds obranova-server at two commits (default: db86aab, the last one on cpp-httplib,
# and HEAD), seeds one user with 1,000 quotes through each build's own seed-demo, and
# runs wrk (Debian package `wrk`) against each in turn on 127.0.0.1, then prints the
# ratios. A measurement, not a test: nothing here fails on a slow machine.
#
#   bash bench/server/compare.sh [OLD [NEW]]
#
# Environment: BENCH_SECONDS (per wrk run, default 10), BENCH_IDLE (idle keep-alive
# connections for the last check, default 10000; 0 skips it), BENCH_DIR (work folder,
# default a new temporary one, removed at the end unless BENCH_KEEP=1).
set -euo pipefail
cd "$(dirname "$0")/../.."

OLD=${1:-db86aab}
NEW=${2:-HEAD}
SECONDS_PER_RUN=${BENCH_SECONDS:-10}
IDLE=${BENCH_IDLE:-10000}
WORK=${BENCH_DIR:-$(mktemp -d /tmp/obranova-bench.XXXXXX)}
mkdir -p "$WORK"
command -v wrk >/dev/null || { echo "bench: wrk is not installed (apt-get install wrk)" >&2; exit 1; }

PIDS=()
cleanup() {
    for pid in "${PIDS[@]:-}"; do [ -n "$pid" ] && kill "$pid" 2>/dev/null || true; done
    for pid in "${PIDS[@]:-}"; do [ -n "$pid" ] && wait "$pid" 2>/dev/null || true; done
    [ "${BENCH_KEEP:-0}" = 1 ] || rm -rf "$WORK"
}
trap cleanup EXIT

build() { # name commit
    local name=$1 commit=$2
    mkdir -p "$WORK/src-$name"
    git archive "$commit" | tar -x -C "$WORK/src-$name"
    cmake -S "$WORK/src-$name" -B "$WORK/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DOBRANOVA_BUILD_CLIENT=OFF -DOBRANOVA_BUILD_DOCUMENTS=OFF -DOBRANOVA_BUILD_TESTS=OFF \
        -DOBRANOVA_BUILD_BENCH=OFF >"$WORK/cmake-$name.log" 2>&1
    cmake --build "$WORK/build-$name" --target obranova-server >"$WORK/build-$name.log" 2>&1 || {
        tail -30 "$WORK/build-$name.log" >&2
        exit 1
    }
    echo "bench: built $name ($(git rev-parse --short "$commit"))"
}

free_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

EMAIL=bench@obranova.com.ar
PASSWORD=bench-1234

start_server() { # name -> sets PORT, TOKEN, SERVER_PID
    local name=$1 bin="$WORK/build-$1/server/obranova-server"
    rm -f "$WORK/$name.db"*
    echo "$PASSWORD" | "$bin" seed-demo --database "$WORK/$name.db" --email "$EMAIL" --clients 100 --quotes 1000 >/dev/null
    PORT=$(free_port)
    "$bin" serve --listen "127.0.0.1:$PORT" --database "$WORK/$name.db" --quiet >"$WORK/$name.out" 2>&1 &
    SERVER_PID=$!
    PIDS+=("$SERVER_PID")
    for _ in $(seq 100); do
        curl -s -o /dev/null "http://127.0.0.1:$PORT/user/me.php" && break
        sleep 0.1
    done
    TOKEN=$(curl -s -X POST -H 'Content-Type: application/json' \
        -d "{\"email\":\"$EMAIL\",\"password\":\"$PASSWORD\"}" "http://127.0.0.1:$PORT/login.php" |
        python3 -c 'import json,sys; print(json.load(sys.stdin)["token"])')
}

stop_server() {
    kill "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
}

# One wrk run; prints "requests/s p99_ms errors".
run_wrk() { # path connections gzip(0/1)
    local path=$1 conns=$2 gzip=$3 out
    local args=(-t2 -c"$conns" -d"${SECONDS_PER_RUN}s" --timeout 10s --latency -H "Authorization: Bearer $TOKEN")
    [ "$gzip" = 1 ] && args+=(-H 'Accept-Encoding: gzip')
    out=$(wrk "${args[@]}" "http://127.0.0.1:$PORT$path" 2>&1)
    echo "$out" >>"$WORK/wrk.log"
    python3 - "$out" <<'PY'
import re, sys
text = sys.argv[1]
def ms(v):
    m = re.match(r"([\d.]+)(us|ms|s|m)", v)
    n, u = float(m.group(1)), m.group(2)
    return n / 1000 if u == "us" else n if u == "ms" else n * 1000 if u == "s" else n * 60000
rps = re.search(r"Requests/sec:\s+([\d.]+)", text)
p99 = re.search(r"\s99%\s+(\S+)", text)
err = re.search(r"Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)", text)
non2xx = re.search(r"Non-2xx or 3xx responses: (\d+)", text)
errors = (sum(int(x) for x in err.groups()) if err else 0) + (int(non2xx.group(1)) if non2xx else 0)
print("%s %s %d" % (rps.group(1) if rps else "0", "%.2f" % ms(p99.group(1)) if p99 else "nan", errors))
PY
}

CASES=(
    "presupuestos/list.php gzip, 64 connections|/presupuestos/list.php|64|1"
    "presupuestos/list.php, 64 connections|/presupuestos/list.php|64|0"
    "user/me.php, 64 connections|/user/me.php|64|0"
    "user/me.php, 256 connections|/user/me.php|256|0"
)

build old "$OLD"
build new "$NEW"
declare -A RESULT
for name in old new; do
    start_server "$name"
    size=$(curl -s -H "Authorization: Bearer $TOKEN" "http://127.0.0.1:$PORT/presupuestos/list.php" | wc -c)
    gz=$(curl -s -H "Authorization: Bearer $TOKEN" -H 'Accept-Encoding: gzip' "http://127.0.0.1:$PORT/presupuestos/list.php" | wc -c)
    echo "bench: $name server on port $PORT; the 1,000-quote list is $size bytes ($gz gzip)"
    for c in "${CASES[@]}"; do
        IFS='|' read -r label path conns gzip <<<"$c"
        # A short warm-up (fills the new server's cache as the app's first request would).
        wrk -t1 -c4 -d1s -H "Authorization: Bearer $TOKEN" "http://127.0.0.1:$PORT$path" >/dev/null 2>&1 || true
        RESULT["$name|$label"]=$(run_wrk "$path" "$conns" "$gzip")
        echo "bench: $name  $label: ${RESULT["$name|$label"]} (req/s, p99 ms, errors)"
    done
    if [ "$IDLE" -gt 0 ]; then
        echo "bench: $name with $IDLE idle keep-alive connections:"
        timeout 120 python3 bench/server/idle_clients.py "$PORT" "$TOKEN" "$IDLE" 40 | sed 's/^/bench:   /' || echo "bench:   (did not finish)"
    fi
    rss=$(awk '/VmHWM/ {print $2}' "/proc/$SERVER_PID/status" 2>/dev/null || echo 0)
    echo "bench: $name peak memory $((rss / 1024)) MB"
    stop_server
done

echo
printf '%-42s %12s %12s %8s %10s %10s\n' "case" "old req/s" "new req/s" "ratio" "old p99" "new p99"
for c in "${CASES[@]}"; do
    IFS='|' read -r label _ _ _ <<<"$c"
    read -r o_rps o_p99 o_err <<<"${RESULT["old|$label"]}"
    read -r n_rps n_p99 n_err <<<"${RESULT["new|$label"]}"
    ratio=$(python3 -c "print('%.1fx' % ($n_rps / $o_rps) if $o_rps > 0 else 'inf')")
    printf '%-42s %12s %12s %8s %8s ms %8s ms  (errors %s / %s)\n' "$label" "$o_rps" "$n_rps" "$ratio" "$o_p99" "$n_p99" "$o_err" "$n_err"
done
