#!/bin/sh
# make_locale.sh LOCALE OUTDIR: compiles LOCALE.UTF-8 into OUTDIR/LOCALE.utf8.
# localedef exits 1 on mere warnings, so success is judged by its output.
set -u
mkdir -p "$2"
localedef -i "$1" -f UTF-8 "$2/$1.utf8" >/dev/null 2>&1
test -f "$2/$1.utf8/LC_CTYPE"
