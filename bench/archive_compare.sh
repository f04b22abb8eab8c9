#!/usr/bin/env bash
# One-off comparison for the odds archive: the meeting of archive_bench
# (12 races, every odds kind, 100 snapshots each) packed by our writer and,
# on the same files, by jlha-utils (lh5 and lh7, a Java LZH archiver) and
# by gzip -6 (each file on its own, as an archive's members are).
# Needs the benchmarks built (scripts/build -DOVAT_BUILD_BENCH=ON) and the
# Debian packages jlha-utils and gzip; not run by the tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OVAT_BUILD_DIR:-$root/build}
command -v jlha >/dev/null || { echo "jlha-utils is not installed" >&2; exit 1; }

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
OVAT_ARCHIVE_BENCH_KEEP=$dir "$build/bench/archive_bench" --benchmark_filter='BM_Pack' \
  --benchmark_counters_tabular=true 2>/dev/null
files=$dir/odds/2008
total=$(cat "$files"/* | wc -c)

TIMEFORMAT=%R
row() {  # name, seconds, bytes
  printf '%-22s %8.2f s %12d bytes %6.2f %%\n' "$1" "$2" "$3" "$(echo "100 * $3 / $total" | bc -l)"
}
echo
echo "files: $(ls "$files" | wc -l), $total bytes"
cd "$files"
for m in 5 7; do
  # Java reads the UTF-8 file names and writes them in CP932.
  secs=$( { time LC_ALL=C.UTF-8 java -Dsun.jnu.encoding=UTF-8 -Dfile.encoding=UTF-8 \
      -Dlha.encoding=Windows-31J -jar /usr/share/java/jlhafrontend.jar a2o$m "$dir/jlha$m.lzh" * \
      >/dev/null; } 2>&1 )
  row "jlha-utils -lh$m-" "$secs" "$(stat -c %s "$dir/jlha$m.lzh")"
done
mkdir "$dir/gz"
secs=$( { time for f in *; do gzip -6 -c "$f" > "$dir/gz/$f.gz"; done; } 2>&1 )
row "gzip -6 (per file)" "$secs" "$(cat "$dir"/gz/* | wc -c)"
