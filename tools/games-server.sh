#!/usr/bin/env bash
# One command for a games server on this machine, for a developer or a single-machine
# deployment:
#   tools/games-server.sh DIR          a private PostgreSQL cluster in DIR/pg (127.0.0.1 only),
#                                      a private CA and server certificate in DIR/tls, and
#                                      chroma-games-server in the background; prints
#                                      url=https://... and ca=FILE and returns
#   tools/games-server.sh DIR --stop   stops the server and the cluster (DIR is kept)
# Environment: GAMES_PORT (default 8443, or the next free port), CHROMA_GAMES_SERVER (the
# server binary; default build/bin/chroma-games-server, then the one on PATH, else a Release
# build of the server and the game it verifies with is made in build-server/), GAMES_SERVER_OPTIONS
# (more options for the server, such as --rate-limit 0 for the load benchmark).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir=${1:?usage: games-server.sh DIR [--stop]}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

free_port() {
    local port=$1
    while (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
        port=$((port + 1))
    done
    echo "$port"
}

stop_server() {
    if [ -f "$dir/server.pid" ]; then
        local pid
        pid=$(cat "$dir/server.pid")
        if kill -0 "$pid" 2>/dev/null; then
            kill -TERM "$pid"
            for _ in $(seq 1 100); do
                kill -0 "$pid" 2>/dev/null || break
                sleep 0.1
            done
            kill -KILL "$pid" 2>/dev/null || true
        fi
        rm -f "$dir/server.pid"
    fi
}

if [ "${2:-}" = "--stop" ]; then
    stop_server
    "$root/tools/pg-cluster.sh" stop "$dir/pg"
    echo "stopped"
    exit 0
fi

server=${CHROMA_GAMES_SERVER:-}
if [ -z "$server" ]; then
    if [ -x "$root/build/bin/chroma-games-server" ]; then
        server="$root/build/bin/chroma-games-server"
    else
        server=$(command -v chroma-games-server || true)
    fi
fi
if [ -z "$server" ] || [ ! -x "$server" ]; then
    echo "games-server.sh: building the server and the game in build-server/" >&2
    "$root/tools/setup.sh"
    cmake -S "$root" -B "$root/build-server" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCHROMA_TESTS=OFF -DCHROMA_BENCH=OFF >/dev/null
    ninja -C "$root/build-server" chroma-games-server chroma-strike game_data >/dev/null
    server="$root/build-server/bin/chroma-games-server"
fi

# The database: a cluster of its own on a free port of 127.0.0.1.
if [ ! -f "$dir/pg.port" ]; then
    free_port 55432 >"$dir/pg.port"
fi
pgport=$(cat "$dir/pg.port")
"$root/tools/pg-cluster.sh" start "$dir/pg" "$pgport"
if [ ! -f "$dir/database.conf" ]; then
    password=$(openssl rand -hex 24)
    # The password goes through standard input, never a command line.
    psql -q -v ON_ERROR_STOP=1 -h "$dir/pg" -p "$pgport" -U postgres -d postgres -v "pw=$password" >/dev/null <<'SQL'
SELECT format('CREATE ROLE chroma LOGIN PASSWORD %L', :'pw') \gexec
CREATE DATABASE chroma OWNER chroma;
SQL
    (
        umask 077
        printf 'host=127.0.0.1\nport=%s\ndbname=chroma\nuser=chroma\npassword=%s\n' \
            "$pgport" "$password" >"$dir/database.conf.new"
    )
    mv "$dir/database.conf.new" "$dir/database.conf"
fi

"$root/tools/make-certs.sh" "$dir/tls"

stop_server
port=$(free_port "${GAMES_PORT:-8443}")
: >"$dir/server.out"
nohup "$server" --database-file "$dir/database.conf" --listen "127.0.0.1:$port" \
    --cert "$dir/tls/server.pem" --key "$dir/tls/server.key" ${GAMES_SERVER_OPTIONS:-} \
    >"$dir/server.out" 2>>"$dir/server.log" </dev/null &
echo $! >"$dir/server.pid"
for _ in $(seq 1 300); do
    if grep -q "^listening on " "$dir/server.out"; then
        break
    fi
    if ! kill -0 "$(cat "$dir/server.pid")" 2>/dev/null; then
        echo "games-server.sh: the server stopped; see $dir/server.log" >&2
        tail -n 5 "$dir/server.log" >&2
        exit 1
    fi
    sleep 0.1
done
url=$(sed -n 's/^listening on //p' "$dir/server.out" | head -n 1)
if [ -z "$url" ]; then
    echo "games-server.sh: the server did not start within 30 s; see $dir/server.log" >&2
    exit 1
fi
echo "url=$url"
echo "ca=$dir/tls/ca.pem"
