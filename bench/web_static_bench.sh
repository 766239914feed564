#!/bin/bash
# The web interface's HTTP server against nginx (see README.md): both serve
# over TLS with the same RSA-2048 certificate on the loopback of a private
# network namespace the same 25 KiB file with a Content-Length, a page as the
# web interface makes it (nginx: the same bytes as a file) and the redirect
# of "/"; wrk measures each with keep-alive and once more with
# "Connection: close".
#
#   bench/web_static_bench.sh            # DURATION=30s CONNECTIONS=50 THREADS=2
#
# Needs Debian's nginx and wrk (apt-get install nginx wrk).
set -euo pipefail

HERE=$(cd "$(dirname "$0")/.." && pwd)
DURATION=${DURATION:-30s}
CONNECTIONS=${CONNECTIONS:-50}
THREADS=${THREADS:-2}
NGINX_PORT=18481
OURS_PORT=18482

if [ "${WEB_BENCH_INSIDE:-}" != 1 ]; then
    cd "$HERE"
    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWX_TESTS=OFF >/dev/null
    cmake --build build-bench --parallel "${JOBS:-$(nproc)}" --target web_static_server -- --quiet
    exec unshare --mount --net --propagation private env WEB_BENCH_INSIDE=1 "$0" "$@"
fi
ip link set lo up
mount -t tmpfs tmpfs /tmp
WORK=/tmp/web-bench
mkdir -p "$WORK/root" "$WORK/nginx"
head -c 25600 /dev/urandom > "$WORK/root/file"
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days 2 -subj /CN=127.0.0.1 \
    -keyout "$WORK/key.pem" -out "$WORK/cert.pem" 2>/dev/null
cat "$WORK/key.pem" "$WORK/cert.pem" > "$WORK/server.pem"

cat > "$WORK/nginx/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/error.log;
events { worker_connections 1024; }
http {
    access_log off;
    keepalive_timeout 15;
    keepalive_requests 1000000;
    client_body_temp_path $WORK/nginx/body;
    proxy_temp_path $WORK/nginx/proxy;
    fastcgi_temp_path $WORK/nginx/fastcgi;
    uwsgi_temp_path $WORK/nginx/uwsgi;
    scgi_temp_path $WORK/nginx/scgi;
    server {
        listen 127.0.0.1:$NGINX_PORT ssl;
        ssl_certificate $WORK/server.pem;
        ssl_certificate_key $WORK/server.pem;
        ssl_protocols TLSv1.2 TLSv1.3;
        location = /file { root $WORK/root; default_type application/octet-stream; }
        location = /page { root $WORK/root; default_type text/html; }
        location = / { return 303 /summary.html; }
    }
}
CONF
nginx -c "$WORK/nginx/nginx.conf" -p "$WORK/nginx" &
NGINX=$!
"$HERE/build-bench/bench/web_static_server" "$OURS_PORT" "$WORK/server.pem" "$WORK/root/file" 2>"$WORK/ours.log" &
OURS=$!
trap 'kill $NGINX $OURS 2>/dev/null || true' EXIT
for port in $NGINX_PORT $OURS_PORT; do
    for _ in $(seq 100); do
        curl -skf -o /dev/null "https://127.0.0.1:$port/file" && break
        sleep 0.1
    done
done
cmp <(curl -sk "https://127.0.0.1:$OURS_PORT/file") "$WORK/root/file"
# nginx serves our page's bytes as a file.
curl -sk -o "$WORK/root/page" "https://127.0.0.1:$OURS_PORT/page"

# wrk's summary: requests per second, p50 and p99 latency.
measure() {
    local out
    out=$(wrk -t"$THREADS" -c"$CONNECTIONS" -d"$DURATION" --latency "$@")
    echo "$out" > "$WORK/last-wrk.txt"
    printf '%s %s %s' "$(awk '/^Requests\/sec/ {print $2}' <<<"$out")" \
        "$(awk '$1 == "50%" {print $2}' <<<"$out")" "$(awk '$1 == "99%" {print $2}' <<<"$out")"
}

# One client asking for the same URL 300 times in a row, as a browser walks
# the pages: the mean time per request and the connections it took. wrk
# cannot measure a reply that ends only with its connection; this can.
sequential() {
    local url=$1 cfg="$WORK/sequence.cfg"
    : > "$cfg"
    for _ in $(seq 300); do printf 'url = "%s"\noutput = "/dev/null"\n' "$url" >> "$cfg"; done
    curl -sk --http1.1 -K "$cfg" -w '%{time_total} %{num_connects}\n' |
        awk '{ t += $1; c += $2; n++ } END { printf "%.2f ms %d", 1000 * t / n, c }'
}

printf '%-10s %-8s %14s %12s\n' "reply" "server" "ms/request" "connections"
for path in file page /; do
    for server in nginx wendrix; do
        port=$NGINX_PORT
        [ "$server" = wendrix ] && port=$OURS_PORT
        read -r ms _ connections <<<"$(sequential "https://127.0.0.1:$port/${path#/}")"
        printf '%-10s %-8s %14s %12s\n' "$path" "$server" "$ms ms" "$connections"
    done
done
echo

printf '%-10s %-12s %-8s %12s %10s %10s\n' "reply" "mode" "server" "requests/s" "p50" "p99"
for path in file page /; do
    for mode in keep-alive close; do
        args=()
        [ "$mode" = close ] && args=(-H 'Connection: close')
        read -r n_rps n_p50 n_p99 <<<"$(measure "${args[@]}" "https://127.0.0.1:$NGINX_PORT/${path#/}")"
        read -r o_rps o_p50 o_p99 <<<"$(measure "${args[@]}" "https://127.0.0.1:$OURS_PORT/${path#/}")"
        printf '%-10s %-12s %-8s %12s %10s %10s\n' "$path" "TLS $mode" nginx "$n_rps" "$n_p50" "$n_p99"
        printf '%-10s %-12s %-8s %12s %10s %10s\n' "$path" "TLS $mode" wendrix "$o_rps" "$o_p50" "$o_p99"
        awk -v o="$o_rps" -v n="$n_rps" -v m="$path $mode" 'BEGIN { printf "ratio (%s): %.1f %% of nginx\n", m, 100 * o / n }'
    done
done
