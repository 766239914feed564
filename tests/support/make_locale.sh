#!/bin/sh
# make_locale.sh LOCALE OUTDIR [CHARMAP]: compiles LOCALE.UTF-8 into
# OUTDIR/LOCALE.utf8, or, with a character map, LOCALE in that map into
# OUTDIR/LOCALE (the bare name that systems give such a locale).
# localedef exits 1 on mere warnings, so success is judged by its output.
set -u
mkdir -p "$2"
if [ $# -ge 3 ]; then
  out="$2/$1"
  localedef -i "$1" -f "$3" "$out" >/dev/null 2>&1
else
  out="$2/$1.utf8"
  localedef -i "$1" -f UTF-8 "$out" >/dev/null 2>&1
fi
test -f "$out/LC_CTYPE"
