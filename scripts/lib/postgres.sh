# Throw-away PostgreSQL cluster on 127.0.0.1 with a private port and socket
# directory. Source this file, call pg_start, and pg_stop when done (the caller
# sets a trap). Sets OBRANOVA_TEST_POSTGRES to the cluster's URL.

pg_bindir() {
    ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1
}

pg_start() {
    local bin
    bin=$(pg_bindir)
    if [ -z "$bin" ]; then
        echo "postgres: no PostgreSQL server installed" >&2
        return 1
    fi
    PG_DIR=$(mktemp -d /tmp/obranova-pg.XXXXXX)
    chmod 755 "$PG_DIR"
    local run=()
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres: "$PG_DIR"
        run=(runuser -u postgres --)
    fi
    "${run[@]}" "$bin/initdb" -D "$PG_DIR/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$PG_DIR/initdb.log" 2>&1 || {
        cat "$PG_DIR/initdb.log" >&2
        return 1
    }
    local attempt port
    for attempt in 1 2 3 4 5; do
        port=$((20000 + RANDOM % 30000))
        if "${run[@]}" "$bin/pg_ctl" -D "$PG_DIR/data" -l "$PG_DIR/server.log" -w -t 30 \
            -o "-c listen_addresses=127.0.0.1 -p $port -k $PG_DIR -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
            start >/dev/null 2>&1; then
            PG_BIN=$bin
            PG_RUN=("${run[@]}")
            export OBRANOVA_TEST_POSTGRES="postgresql://postgres@127.0.0.1:$port/postgres"
            echo "postgres: throw-away cluster on 127.0.0.1:$port"
            return 0
        fi
    done
    cat "$PG_DIR/server.log" >&2 || true
    return 1
}

pg_stop() {
    if [ -n "${PG_DIR:-}" ] && [ -d "$PG_DIR/data" ]; then
        "${PG_RUN[@]}" "$PG_BIN/pg_ctl" -D "$PG_DIR/data" -m immediate stop >/dev/null 2>&1 || true
        rm -rf "$PG_DIR"
    fi
    PG_DIR=""
    unset OBRANOVA_TEST_POSTGRES
}
