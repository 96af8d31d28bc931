#!/usr/bin/env bash
# The technical library at catalogue scale (50,000 models, 200,000 resources, 100,000
# error codes) on SQLite and on a throw-away PostgreSQL cluster: the CSV import time
# and the search's median. Builds bench_catalogue, starts and stops the cluster itself.
# A measurement, not a test: nothing here fails on a slow machine.
#
#   bash bench/server/catalogue.sh [benchmark flags, e.g. --benchmark_filter=Postgres]
set -euo pipefail
cd "$(dirname "$0")/../.."

cmake --preset default >/dev/null
cmake --build build/default --target bench_catalogue -j2
# shellcheck source=../../scripts/lib/postgres.sh
source scripts/lib/postgres.sh
trap pg_stop EXIT
pg_start
OBRANOVA_BENCH_POSTGRES=$OBRANOVA_TEST_POSTGRES build/default/bench/server/bench_catalogue "$@"
