#!/usr/bin/env bash
# The games server tests' fixture: `start PG_DIR TLS_DIR` starts a private PostgreSQL cluster on
# a Unix socket in PG_DIR and makes the test certificates in TLS_DIR; `stop PG_DIR` removes the
# cluster. ctest runs it before and after the tests that need it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
action=${1:?usage: pg-fixture.sh start PG_DIR TLS_DIR | stop PG_DIR}
pg=${2:?usage: pg-fixture.sh start PG_DIR TLS_DIR | stop PG_DIR}
# A test that restarts PostgreSQL runs a cluster of its own in PG_DIR-own-PID; one whose test
# was killed before it could remove it is removed here.
remove_all() {
    for cluster in "$pg" "$pg"-own-*; do
        if [ -d "$cluster" ]; then
            "$root/tools/pg-cluster.sh" remove "$cluster"
        fi
    done
}
case "$action" in
start)
    remove_all
    "$root/tools/pg-cluster.sh" start "$pg"
    "$root/tools/make-certs.sh" "${3:?usage: pg-fixture.sh start PG_DIR TLS_DIR}"
    ;;
stop)
    remove_all
    ;;
esac
