#!/bin/bash
# The mirror mode against wget on a generated source (see README.md):
# SMALL small and LARGE large packages in one build, served by nginx on the
# loopback of a private network namespace. Each tool copies the source twice
# (a first run into an empty directory, then a second run over its own copy);
# the figures are the wall time and what nginx's access log shows.
#
#   bench/run_mirror_bench.sh            # WENDRIX=build/wendrix, WORK=build/mirror-bench
#
# Runs in private mount and network namespaces: /tmp and /var/log are empty
# file systems of its own, so the installer's lock and log never touch the
# machine's.
set -euo pipefail

HERE=$(cd "$(dirname "$0")/.." && pwd)
WENDRIX=${WENDRIX:-$HERE/build/wendrix}
WORK=${WORK:-$HERE/build/mirror-bench}
SMALL=${SMALL:-1000}
LARGE=${LARGE:-10}
LARGE_MB=${LARGE_MB:-10}
PORT=18470

if [ "${MIRROR_BENCH_INSIDE:-}" != 1 ]; then
    exec unshare --mount --net --propagation private env MIRROR_BENCH_INSIDE=1 "$0" "$@"
fi
ip link set lo up
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /var/log

rm -rf "$WORK"
SRC=$WORK/source
POOL=$SRC/bench/1.0/pool
mkdir -p "$POOL" "$WORK/home" "$WORK/nginx"

# The source: catalogue, one release with one build, one component per package.
cat > "$SRC/products.inf3" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<vendors><vendor><products>
  <product id="bench" name="Bench" reference="bench/versions.inf3"/>
</products></vendor></vendors>
EOF
cat > "$SRC/bench/versions.inf3" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<product id="bench" name="Bench">
  <keypackages><keypackage>bench-0</keypackage></keypackages>
  <release id="BENCH_1_0" name="Bench 1.0" version="1.0" upgrade_allowed_from="0.1">
    <build os_name="Linux" os_vendor="CentOS" os_version="7" os_arch="x86_64" config="1.0/centos-7-x86_64.xml"/>
  </release>
</product>
EOF
DESC=$SRC/bench/1.0/centos-7-x86_64.xml
{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<build os_name="Linux" os_vendor="CentOS" os_version="7" os_arch="x86_64" environment="" build_dir="pool">'
    echo '  <product id="bench"><release id="BENCH_1_0" name="Bench 1.0" version="1.0" upgrade_allowed_from="0.1"/></product>'
    # The first component has no package: no yum metadata is asked for.
    echo '  <component name="keys" description="keys"><keypackages><keypackage name="bench-0"/></keypackages></component>'
    i=0
    while [ $i -lt $((SMALL + LARGE)) ]; do
        file=bench-$i-1.0-1.noarch.rpm
        if [ $i -lt "$SMALL" ]; then
            head -c 1024 /dev/urandom > "$POOL/$file"
        else
            head -c $((LARGE_MB * 1024 * 1024)) /dev/urandom > "$POOL/$file"
        fi
        sum=$(md5sum < "$POOL/$file" | cut -c1-32)
        size=$(stat -c %s "$POOL/$file")
        echo "  <component name=\"c$i\" description=\"c$i\"><keypackages><keypackage name=\"bench-$i\"/></keypackages>"
        echo "    <package name=\"bench-$i\" file=\"$file\" version=\"1.0\" release=\"1\" arch=\"noarch\" md5=\"$sum\" buildtime=\"1\" size=\"$size\"/></component>"
        i=$((i + 1))
    done
    echo '</build>'
} > "$DESC"
(cd "$SRC" && find . -type f | sed "s|^\./|http://127.0.0.1:$PORT/|" | sort) > "$WORK/urls.txt"

cat > "$WORK/nginx/nginx.conf" <<EOF
daemon on;
user root;
worker_processes 1;
pid $WORK/nginx/nginx.pid;
error_log $WORK/nginx/error.log;
events { worker_connections 256; }
http {
    log_format bench '\$status \$body_bytes_sent "\$request"';
    access_log $WORK/nginx/access.log bench;
    client_body_temp_path $WORK/nginx/body;
    proxy_temp_path $WORK/nginx/proxy;
    fastcgi_temp_path $WORK/nginx/fastcgi;
    uwsgi_temp_path $WORK/nginx/uwsgi;
    scgi_temp_path $WORK/nginx/scgi;
    sendfile on;
    server {
        listen 127.0.0.1:$PORT;
        root $SRC;
        autoindex on;
    }
}
EOF
nginx -c "$WORK/nginx/nginx.conf"
trap 'kill $(cat "$WORK/nginx/nginx.pid") 2>/dev/null || true' EXIT
LOG=$WORK/nginx/access.log
while ! [ -e "$WORK/nginx/nginx.pid" ]; do sleep 0.1; done

# measure NAME RUN COMMAND...: one line of figures.
measure() {
    local name=$1 round=$2
    shift 2
    local before after t0 t1
    before=$(wc -l < "$LOG")
    t0=$(date +%s.%N)
    "$@" > "$WORK/$name-$round.out" 2>&1 || echo "$name run $round failed: see $WORK/$name-$round.out" >&2
    t1=$(date +%s.%N)
    sleep 0.2   # nginx writes a line after the answer
    after=$(wc -l < "$LOG")
    tail -n $((after - before)) "$LOG" | awk -v name="$name" -v round="$round" -v wall="$(echo "$t1 - $t0" | bc)" '
        { requests++; bytes += $2; if ($1 == 200) ok++; else if ($1 == 304) same++; else other++ }
        END { printf "%-12s %-6s %8.2f %9d %6d %6d %6d %12d\n", name, round, wall, requests, ok, same, other, bytes }'
}

export HOME=$WORK/home ASAN_OPTIONS=detect_leaks=0
printf "%-12s %-6s %8s %9s %6s %6s %6s %12s\n" tool run wall_s requests 200 304 other body_bytes
for round in first second; do
    measure wendrix $round "$WENDRIX" --source "http://127.0.0.1:$PORT/" --target "$WORK/wendrix" \
        --select-release-id BENCH_1_0 --mirror-os centos-7-x86_64.xml
done
for round in first second; do
    measure "wget-m-np" $round wget -q -m -np -nH -P "$WORK/wget-m" "http://127.0.0.1:$PORT/"
done
for round in first second; do
    measure "wget-N" $round wget -q -N -x -nH -P "$WORK/wget-N" -i "$WORK/urls.txt"
done
