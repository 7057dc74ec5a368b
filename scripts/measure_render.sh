#!/usr/bin/env bash
# veltrane-render against ImageMagick making one 500 x 500 linear gradient BMP
# (convert -size 500x500 gradient:red-blue): the whole process from start to
# the file written, for the 51-record benchmark composition of
# bench/benchmark_composition.cpp, and per picture for a batch of 200 copies
# of it written with --outdir, on every core and on one. The programs take
# turns, so that other load on the machine falls on all alike; every figure
# is the median of its runs, wall-clock (what the targets are set in) and CPU
# time beside it. Not a test: run it by hand, best on an idle machine.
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
scaling_folder=
trap 'rm -rf "$work" ${scaling_folder:+"$scaling_folder"}' EXIT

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

# Runs a command with its output thrown away; prints its wall-clock time and
# its CPU time (user and system, all its threads) in ms. The targets are
# wall-clock; the CPU time is what other load on a shared machine changes least.
time_run() {
  /usr/bin/python3 - "$@" <<'PYTHON'
import os, subprocess, sys, time
start = time.perf_counter()
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
_, status, usage = os.wait4(child.pid, 0)
wall = time.perf_counter() - start
child.returncode = os.waitstatus_to_exitcode(status)
if child.returncode != 0:
    sys.exit("failed: " + " ".join(sys.argv[1:]))
print(f"{wall * 1000:.3f} {(usage.ru_utime + usage.ru_stime) * 1000:.3f}")
PYTHON
}

# The median of column $1 of the "wall cpu" lines on standard input.
median() {
  cut -d' ' -f"$1" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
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
  ours+=("$(time_run "$renderer" -o "$work/ours.bmp" "$composition")")
  imagemagick_runs+=("$(time_run "$imagemagick" -size 500x500 gradient:red-blue "$work/imagemagick.bmp")")
  startup+=("$(time_run "$renderer" --version)")
  empty+=("$(time_run "$renderer" -o "$work/empty.bmp" "$work/empty.veltrane")")
done

echo "Batches of $batch_size, $batch_rounds turns each on $cores cores and on one:"
batch_all=() batch_one=()
for _ in $(seq "$batch_rounds"); do
  rm -rf "$work/out" && mkdir "$work/out"
  batch_all+=("$(time_run "$renderer" --outdir "$work/out" "$work"/batch/*.veltrane)")
  rm -rf "$work/out" && mkdir "$work/out"
  batch_one+=("$(time_run "$renderer" -j 1 --outdir "$work/out" "$work"/batch/*.veltrane)")
done
[[ $(find "$work/out" -name '*.bmp' | wc -l) == "$batch_size" ]] ||
  { echo "the batch did not write $batch_size pictures" >&2; exit 1; }

# The wall and the CPU median of each measure's runs.
medians() {
  local runs
  runs=$(printf '%s\n' "$@")
  echo "$(median 1 <<<"$runs") $(median 2 <<<"$runs")"
}
read -r ours_wall ours_cpu <<<"$(medians "${ours[@]}")"
read -r im_wall im_cpu <<<"$(medians "${imagemagick_runs[@]}")"
read -r startup_wall startup_cpu <<<"$(medians "${startup[@]}")"
read -r empty_wall empty_cpu <<<"$(medians "${empty[@]}")"
read -r all_wall all_cpu <<<"$(medians "${batch_all[@]}")"
read -r one_wall one_cpu <<<"$(medians "${batch_one[@]}")"
awk -v n="$batch_size" -v cores="$cores" \
  -v ours="$ours_wall" -v ours_cpu="$ours_cpu" -v im="$im_wall" -v im_cpu="$im_cpu" \
  -v startup="$startup_wall" -v startup_cpu="$startup_cpu" -v empty="$empty_wall" -v empty_cpu="$empty_cpu" \
  -v all="$all_wall" -v all_cpu="$all_cpu" -v one="$one_wall" -v one_cpu="$one_cpu" 'BEGIN {
  head = "  %-42s %10s %10s %7s   %10s %10s %7s   %s\n"
  row = "  %-42s %10.2f %10.2f %7.3f   %10.2f %10.2f %7.3f   %s\n"
  printf "Medians in ms; the reference is ImageMagick making one picture unless said otherwise.\n"
  printf head, "measure", "wall", "reference", "ratio", "CPU", "reference", "ratio", "target (wall)"
  printf row, "one picture, start to file written", ours, im, ours / im, ours_cpu, im_cpu, ours_cpu / im_cpu,
    "ratio at most 0.2"
  printf row, sprintf("batch of %d, per picture, %d cores", n, cores), all / n, im, all / n / im,
    all_cpu / n, im_cpu, all_cpu / n / im_cpu, "ratio at most 0.05"
  printf row, sprintf("batch of %d, 1 core against %d cores", n, cores), one, all, one / all,
    one_cpu, all_cpu, one_cpu / all_cpu, "ratio (speed-up) at least 1.6"
  printf row, "start-up alone (--version)", startup, im, startup / im, startup_cpu, im_cpu, startup_cpu / im_cpu, ""
  printf row, "empty composition, start to file written", empty, im, empty / im, empty_cpu, im_cpu,
    empty_cpu / im_cpu, ""
}'

# --- PNG ----------------------------------------------------------------------
# One PNG, whole processes taking turns: veltrane-render on the benchmark
# composition and on examples/many.veltrane (the example that deflates
# slowest) against ImageMagick, GraphicsMagick and vips making a 500 x 500
# gradient PNG (vips: its one-band ramp, `vips grey --uchar`, which has a
# third of the pixels' bytes to write). Then a batch of $batch_size PNGs on
# every core: veltrane-render with --outdir against as many ImageMagick
# commands run $cores at a time by xargs -P.
measure_png() {
  local graphicsmagick vips
  graphicsmagick=$(command -v gm) || { echo "GraphicsMagick is not installed (graphicsmagick)" >&2; exit 1; }
  vips=$(command -v vips) || { echo "vips is not installed (libvips-tools)" >&2; exit 1; }
  local many=examples/many.veltrane
  "$renderer" -o "$work/ours.png" "$composition"
  [[ $(head -c 8 "$work/ours.png" | od -An -tx1 | tr -d ' ') == 89504e470d0a1a0a ]] ||
    { echo "veltrane-render wrote no PNG" >&2; exit 1; }
  echo
  echo "One PNG, $rounds turns each:"
  local ours=() ours_many=() im=() gm=() vp=()
  for _ in $(seq "$rounds"); do
    ours+=("$(time_run "$renderer" -o "$work/ours.png" "$composition")")
    im+=("$(time_run "$imagemagick" -size 500x500 gradient:red-blue "$work/imagemagick.png")")
    ours_many+=("$(time_run "$renderer" -o "$work/many.png" "$many")")
    gm+=("$(time_run "$graphicsmagick" convert -size 500x500 gradient:red-blue "$work/graphicsmagick.png")")
    vp+=("$(time_run "$vips" grey --uchar "$work/vips.png" 500 500)")
  done
  echo "Batches of $batch_size PNGs on $cores cores, $batch_rounds turns each:"
  local batch_ours=() batch_im=()
  for _ in $(seq "$batch_rounds"); do
    rm -rf "$work/out" && mkdir "$work/out"
    batch_ours+=("$(time_run "$renderer" -q --format png --outdir "$work/out" "$work"/batch/*.veltrane)")
    rm -rf "$work/out" && mkdir "$work/out"
    batch_im+=("$(time_run bash -c 'seq -w "$1" | xargs -P "$2" -I{} "$3" -size 500x500 gradient:red-blue "$4/out/{}.png"' \
      batch "$batch_size" "$cores" "$imagemagick" "$work")")
  done
  local ours_wall ours_cpu many_wall many_cpu im_wall im_cpu gm_wall gm_cpu vips_wall vips_cpu
  local batch_wall batch_cpu batch_im_wall batch_im_cpu
  read -r ours_wall ours_cpu <<<"$(medians "${ours[@]}")"
  read -r many_wall many_cpu <<<"$(medians "${ours_many[@]}")"
  read -r im_wall im_cpu <<<"$(medians "${im[@]}")"
  read -r gm_wall gm_cpu <<<"$(medians "${gm[@]}")"
  read -r vips_wall vips_cpu <<<"$(medians "${vp[@]}")"
  read -r batch_wall batch_cpu <<<"$(medians "${batch_ours[@]}")"
  read -r batch_im_wall batch_im_cpu <<<"$(medians "${batch_im[@]}")"
  awk -v n="$batch_size" -v cores="$cores" \
    -v ours="$ours_wall" -v ours_cpu="$ours_cpu" -v many="$many_wall" -v many_cpu="$many_cpu" \
    -v im="$im_wall" -v im_cpu="$im_cpu" -v gm="$gm_wall" -v gm_cpu="$gm_cpu" -v vips="$vips_wall" -v vips_cpu="$vips_cpu" \
    -v batch="$batch_wall" -v batch_cpu="$batch_cpu" -v batch_im="$batch_im_wall" -v batch_im_cpu="$batch_im_cpu" 'BEGIN {
    head = "  %-42s %10s %10s %7s   %10s %10s %7s   %s\n"
    row = "  %-42s %10.2f %10.2f %7.3f   %10.2f %10.2f %7.3f   %s\n"
    printf "Medians in ms; the reference is ImageMagick making one gradient PNG unless said otherwise.\n"
    printf head, "measure", "wall", "reference", "ratio", "CPU", "reference", "ratio", "target (wall)"
    printf row, "one PNG, benchmark composition", ours, im, ours / im, ours_cpu, im_cpu, ours_cpu / im_cpu,
      "ratio at most 0.4"
    printf row, "one PNG, examples/many.veltrane", many, im, many / im, many_cpu, im_cpu, many_cpu / im_cpu,
      "ratio at most 0.4"
    printf row, "one PNG, benchmark, against GraphicsMagick", ours, gm, ours / gm, ours_cpu, gm_cpu, ours_cpu / gm_cpu, ""
    printf row, "one PNG, benchmark, against vips grey", ours, vips, ours / vips, ours_cpu, vips_cpu,
      ours_cpu / vips_cpu, ""
    printf row, sprintf("batch of %d PNGs, %d cores, per picture", n, cores), batch / n, batch_im / n,
      batch / batch_im, batch_cpu / n, batch_im_cpu / n, batch_cpu / batch_im_cpu, "ratio at most 0.5"
  }'
}
measure_png

# --- Batch scaling ----------------------------------------------------------
# A BMP batch of $scaling_size copies of the benchmark composition on 1, 2, ...
# nproc cores (taskset, with -j the same number), the core counts taking turns
# round by round. Each picture is synced before it takes its name and its
# folder after, so on a disk the batch can go no faster than the device takes
# synced writes: the device is named, and its synced write speed (dd with
# conv=fsync, of as many bytes as the batch writes) is given beside it.
# SCALING_FOLDER puts the batch on another file system, a tmpfs such as
# /dev/shm to see the processors' scaling without the disk's.
# Usage: SCALING_ROUNDS=3 SCALING_CORES="1 2 4 8 15" scripts/measure_render.sh
measure_batch_scaling() {
  local size=${SCALING_SIZE:-300} rounds=${SCALING_ROUNDS:-3}
  local counts=${SCALING_CORES:-$(seq -s ' ' 1 "$cores")}
  scaling_folder=$(mktemp -d "${SCALING_FOLDER:-$work}/scaling.XXXXXX")
  local folder=$scaling_folder
  mkdir -p "$folder/in"
  for i in $(seq -w "$size"); do
    cp "$composition" "$folder/in/picture-$i.veltrane"
  done
  local source
  source=$(df --output=source,fstype "$folder" | tail -1)
  echo
  echo "Batch scaling: $size BMPs, $rounds turns per core count, written to $source"
  local bytes=$((size * 750054))
  local dd_line
  dd_line=$(dd if=/dev/zero of="$folder/dd" bs=1M count=$((bytes / 1048576)) conv=fsync 2>&1 | tail -1)
  rm -f "$folder/dd"
  echo "  the device's synced writes (dd conv=fsync, same bytes): ${dd_line##*, }"
  declare -A runs=()
  for _ in $(seq "$rounds"); do
    for n in $counts; do
      rm -rf "$folder/out" && mkdir "$folder/out"
      runs[$n]+="$(time_run taskset -c "0-$((n - 1))" "$renderer" -q -j "$n" --outdir "$folder/out" "$folder"/in/*.veltrane)"$'\n'
    done
  done
  [[ $(find "$folder/out" -name '*.bmp' | wc -l) == "$size" ]] ||
    { echo "the batch did not write $size pictures" >&2; exit 1; }
  local one_wall
  one_wall=$(median 1 <<<"${runs[1]%$'\n'}")
  printf '  %5s %10s %10s %9s %12s\n' cores "wall ms" "CPU ms" speed-up "target"
  for n in $counts; do
    local wall cpu
    wall=$(median 1 <<<"${runs[$n]%$'\n'}")
    cpu=$(median 2 <<<"${runs[$n]%$'\n'}")
    awk -v n="$n" -v wall="$wall" -v cpu="$cpu" -v one="$one_wall" \
      'BEGIN { printf "  %5d %10.1f %10.1f %9.2f %12s\n", n, wall, cpu, one / wall, sprintf("at least %.1f", 0.6 * n) }'
  done
}
measure_batch_scaling
