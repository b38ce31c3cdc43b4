#!/usr/bin/env bash
# The games server tests' fixture: `start BUILD_DIR` starts a private PostgreSQL cluster on a
# Unix socket in BUILD_DIR/test-pg and makes the test certificates in BUILD_DIR/test-pg-tls;
# `stop BUILD_DIR` removes the cluster. ctest runs it before and after the tests that need it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
action=${1:?usage: pg-fixture.sh start|stop BUILD_DIR}
build=${2:?usage: pg-fixture.sh start|stop BUILD_DIR}
case "$action" in
start)
    "$root/tools/pg-cluster.sh" remove "$build/test-pg"
    "$root/tools/pg-cluster.sh" start "$build/test-pg"
    "$root/tools/make-certs.sh" "$build/test-pg-tls"
    ;;
stop)
    "$root/tools/pg-cluster.sh" remove "$build/test-pg"
    ;;
esac
