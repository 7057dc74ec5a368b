#!/usr/bin/env bash
# veltrane-render against ImageMagick making one 500 x 500 linear gradient BMP
# (convert -size 500x500 gradient:red-blue): the whole process from start to
# the file written, for the 51-record benchmark composition of
# bench/benchmark_composition.cpp, and per picture for a batch of 200 copies
# of it written with --outdir, on every core and on one. The programs take
# turns, so that other load on the machine falls on all alike; every figure
# is the median of its runs. Not a test: run it by hand on an idle machine.
# Usage: scripts/measure_render.sh [build folder] [rounds] [batch rounds]
#        (default: build 30 5)
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C

build=${1:-build}
rounds=${2:-30}
batch_rounds=${3:-5}
renderer=$build/cli/veltrane-render
[[ -x $renderer ]] || { echo "no $renderer (build the release flavour first: scripts/build.sh release)" >&2; exit 1; }
# Debian's ImageMagick itself, not whatever wrapper comes first on the PATH.
imagemagick=/usr/bin/convert
[[ -x $imagemagick ]] || imagemagick=$(command -v convert) ||
  { echo "ImageMagick's convert is not installed (apt-get install imagemagick)" >&2; exit 1; }
cores=$(nproc)
batch_size=200

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The benchmark composition as a composition file: record i has style i mod 6,
# its corner at ((37 i) mod 250, (53 i) mod 250), a size of 250 + (29 i) mod
# 251 by 250 + (31 i) mod 251, and goes from the colour word (0x030507 i) mod
# 2^24 (red in the lowest byte) to its inverse, over a grey background.
write_benchmark_composition() {
  awk 'BEGIN {
    split("horizontal vertical diamond1 diamond2 diagonal1 diagonal2", styles, " ")
    printf "{\n  \"format\": \"veltrane-composition\",\n  \"version\": 1,\n"
    printf "  \"background\": \"#808080\",\n  \"rectangles\": [\n"
    for (i = 0; i < 51; i++) {
      word = (197895 * i) % 16777216   # 0x030507 * i
      red = word % 256; green = int(word / 256) % 256; blue = int(word / 65536)
      printf "    { \"name\": \"Rect#%d\", \"x\": %d, \"y\": %d, \"width\": %d, \"height\": %d,\n", \
        i, (37 * i) % 250, (53 * i) % 250, 250 + (29 * i) % 251, 250 + (31 * i) % 251
      printf "      \"style\": \"%s\", \"from\": \"#%02X%02X%02X\", \"to\": \"#%02X%02X%02X\" }%s\n", \
        styles[i % 6 + 1], red, green, blue, 255 - red, 255 - green, 255 - blue, (i < 50) ? "," : ""
    }
    printf "  ]\n}\n"
  }'
}

# Runs a command with its output thrown away; prints its wall-clock time in ms.
time_ms() {
  local start=${EPOCHREALTIME/./} end
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=${EPOCHREALTIME/./}
  echo "$(((end - start) / 1000)).$(printf '%03d' $(((end - start) % 1000)))"
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

composition=$work/benchmark.veltrane
write_benchmark_composition >"$composition"
printf '{ "format": "veltrane-composition", "version": 1, "background": "#808080", "rectangles": [] }\n' \
  >"$work/empty.veltrane"
mkdir "$work/batch"
for i in $(seq -w "$batch_size"); do
  cp "$composition" "$work/batch/picture-$i.veltrane"
done

# Both programs once before timing, so that neither pays for a cold cache,
# and the renderer's picture checked for its size.
"$renderer" -o "$work/ours.bmp" "$composition"
"$imagemagick" -size 500x500 gradient:red-blue "$work/imagemagick.bmp"
[[ $(stat -c %s "$work/ours.bmp") == 750054 ]] || { echo "veltrane-render wrote no 500 x 500 BMP" >&2; exit 1; }

echo "One picture, $rounds turns each (plus the renderer's start-up alone and an empty composition):"
ours=() imagemagick_runs=() startup=() empty=()
for _ in $(seq "$rounds"); do
  ours+=("$(time_ms "$renderer" -o "$work/ours.bmp" "$composition")")
  imagemagick_runs+=("$(time_ms "$imagemagick" -size 500x500 gradient:red-blue "$work/imagemagick.bmp")")
  startup+=("$(time_ms "$renderer" --version)")
  empty+=("$(time_ms "$renderer" -o "$work/empty.bmp" "$work/empty.veltrane")")
done

echo "Batches of $batch_size, $batch_rounds turns each on $cores cores and on one:"
batch_all=() batch_one=()
for _ in $(seq "$batch_rounds"); do
  rm -rf "$work/out" && mkdir "$work/out"
  batch_all+=("$(time_ms "$renderer" --outdir "$work/out" "$work"/batch/*.veltrane)")
  rm -rf "$work/out" && mkdir "$work/out"
  batch_one+=("$(time_ms "$renderer" -j 1 --outdir "$work/out" "$work"/batch/*.veltrane)")
done
[[ $(find "$work/out" -name '*.bmp' | wc -l) == "$batch_size" ]] ||
  { echo "the batch did not write $batch_size pictures" >&2; exit 1; }

ours_ms=$(printf '%s\n' "${ours[@]}" | median)
imagemagick_ms=$(printf '%s\n' "${imagemagick_runs[@]}" | median)
startup_ms=$(printf '%s\n' "${startup[@]}" | median)
empty_ms=$(printf '%s\n' "${empty[@]}" | median)
batch_all_ms=$(printf '%s\n' "${batch_all[@]}" | median)
batch_one_ms=$(printf '%s\n' "${batch_one[@]}" | median)
awk -v ours="$ours_ms" -v im="$imagemagick_ms" -v startup="$startup_ms" -v empty="$empty_ms" \
  -v all="$batch_all_ms" -v one="$batch_one_ms" -v n="$batch_size" -v cores="$cores" 'BEGIN {
  row = "  %-44s %9.2f ms  %-24s %6.3f  %s\n"
  printf "  %-44s %12s  %-24s %6s  %s\n", "measure", "time", "reference", "ratio", "target"
  printf row, "one picture, start to file written", ours, sprintf("ImageMagick %.2f ms", im), ours / im, "at most 0.2"
  printf row, sprintf("batch of %d, per picture (%d cores)", n, cores), all / n, sprintf("ImageMagick %.2f ms", im),
    all / n / im, "at most 0.05"
  printf row, sprintf("batch of %d on 1 core / on %d", n, cores), one, sprintf("%.1f ms (speed-up)", all), one / all,
    "at least 1.6"
  printf row, "start-up alone (--version)", startup, sprintf("ImageMagick %.2f ms", im), startup / im, ""
  printf row, "empty composition, start to file written", empty, sprintf("ImageMagick %.2f ms", im), empty / im, ""
}'
