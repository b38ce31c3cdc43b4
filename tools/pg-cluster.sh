#!/usr/bin/env bash
# A private PostgreSQL cluster in a folder, for the games server's tests and for
# tools/games-server.sh:
#   tools/pg-cluster.sh start DIR [PORT]   initdb in DIR/data (if new) and start it; without PORT
#                                          it listens on its Unix socket in DIR alone, with PORT
#                                          on 127.0.0.1:PORT as well
#   tools/pg-cluster.sh stop DIR           stop it
#   tools/pg-cluster.sh remove DIR         stop it and delete DIR
# PostgreSQL refuses to run as root, so as root the cluster runs as the postgres user.
# Local connections on the socket are trusted (the folder is the cluster owner's alone);
# TCP connections need a password (scram-sha-256).
set -euo pipefail

action=${1:?usage: pg-cluster.sh start|stop|remove DIR [PORT]}
dir=${2:?usage: pg-cluster.sh start|stop|remove DIR [PORT]}
port=${3:-}

bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
    echo "pg-cluster.sh: PostgreSQL is not installed (apt-get install postgresql)" >&2
    exit 1
fi

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

stop() {
    if [ -f "$dir/data/postmaster.pid" ]; then
        as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w -t 30 stop >/dev/null 2>&1 ||
            as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
    fi
}

case "$action" in
start)
    mkdir -p "$dir"
    dir=$(cd "$dir" && pwd)
    if [ "$(id -u)" -eq 0 ]; then
        chown postgres: "$dir"
    fi
    chmod 700 "$dir"
    if ! as_owner test -x "$dir"; then
        echo "pg-cluster.sh: the postgres user cannot reach $dir (a folder above it is closed);" \
            "choose a folder under /tmp or /srv" >&2
        exit 1
    fi
    if [ ! -f "$dir/data/PG_VERSION" ]; then
        rm -rf "$dir/data"
        as_owner "$bindir/initdb" -D "$dir/data" -U postgres -A trust --auth-host=scram-sha-256 \
            -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 || {
            cat "$dir/initdb.log" >&2
            exit 1
        }
    fi
    listen="''"
    if [ -n "$port" ]; then
        listen="'127.0.0.1'"
    fi
    stop
    as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/postgres.log" -w -t 60 \
        -o "-c listen_addresses=$listen -c port=${port:-5432} -c unix_socket_directories='$dir' -c max_connections=300 -c shared_buffers=128MB" \
        start >/dev/null || {
        tail -n 20 "$dir/postgres.log" >&2
        exit 1
    }
    ;;
stop)
    stop
    ;;
remove)
    stop
    rm -rf "$dir"
    ;;
*)
    echo "pg-cluster.sh: unknown action $action" >&2
    exit 2
    ;;
esac
