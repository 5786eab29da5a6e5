#!/bin/sh
# Rebuilds etcdatabase.csv (code page 932, CR LF) from its UTF-8 source.
set -eu
cd "$(dirname "$0")"
iconv -f UTF-8 -t CP932 etcdatabase.utf8.csv | sed 's/$/\r/' > etcdatabase.csv
