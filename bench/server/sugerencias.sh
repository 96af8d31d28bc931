#!/usr/bin/env bash
# presupuestos/sugerencias.php for one technician with 10,000 quotes among 100 such technicians
# (1,000,000 quotes), on SQLite and on a throw-away PostgreSQL cluster: the median answer.
# Builds bench_sugerencias, starts and stops the cluster itself. A measurement, not a test.
#
#   bash bench/server/sugerencias.sh [benchmark flags, e.g. --benchmark_filter=Sqlite]
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --preset default >/dev/null
cmake --build build/default --target bench_sugerencias -j2
# shellcheck source=../../scripts/lib/postgres.sh
source scripts/lib/postgres.sh
trap pg_stop EXIT
pg_start
OBRANOVA_BENCH_POSTGRES=$OBRANOVA_TEST_POSTGRES build/default/bench/server/bench_sugerencias "$@"
