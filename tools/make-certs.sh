#!/usr/bin/env bash
# Makes a private certificate authority and a server certificate signed by it, for a games
# server on this machine: DIR/ca.pem (give it to the game: --games-ca), DIR/server.pem and
# DIR/server.key (give them to chroma-games-server: --cert, --key). Names the certificate
# covers: localhost, 127.0.0.1, ::1 and any further HOST arguments. Existing files are kept.
set -euo pipefail

dir=${1:?usage: make-certs.sh DIR [HOST...]}
shift
mkdir -p "$dir"
if [ -f "$dir/ca.pem" ] && [ -f "$dir/server.pem" ] && [ -f "$dir/server.key" ]; then
    exit 0
fi
names="DNS:localhost,IP:127.0.0.1,IP:::1"
for host in "$@"; do
    if [[ "$host" =~ ^[0-9.]+$ || "$host" == *:* ]]; then
        names="$names,IP:$host"
    else
        names="$names,DNS:$host"
    fi
done
umask 077
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 3650 \
    -subj "/CN=Chroma Strike games server CA" -keyout "$work/ca.key" -out "$work/ca.pem" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
    2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
    -subj "/CN=${1:-localhost}" -keyout "$work/server.key" -out "$work/server.csr" 2>/dev/null
printf 'subjectAltName=%s\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' "$names" \
    >"$work/ext.cnf"
openssl x509 -req -in "$work/server.csr" -CA "$work/ca.pem" -CAkey "$work/ca.key" \
    -CAcreateserial -days 825 -extfile "$work/ext.cnf" -out "$work/server.pem" 2>/dev/null
chmod 644 "$work/ca.pem" "$work/server.pem"
mv "$work/ca.key" "$work/server.key" "$dir/"
mv "$work/ca.pem" "$work/server.pem" "$dir/"
