#!/usr/bin/env bash
# Checks that a saved picture opens in other programs: ImageMagick (identify,
# convert) and Python's PIL must read the bitmap, and the exported PNG that
# carries its composition, as 500 x 500 with exactly the pixels that were
# drawn. Reports itself skipped (exit code 77) when one of them is not installed.
# Usage: scripts/check_viewers.sh [path/to/viewer_sample] [work folder]
set -euo pipefail
cd "$(dirname "$0")/.."

sample=${1:-build/tests/viewer_sample}
work=${2:-build/viewers}
# Debian's own interpreter: python3-pil installs PIL for it, not for others on PATH.
python=/usr/bin/python3

skip() {
  echo "SKIP: $*" >&2
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

command -v identify >/dev/null && command -v convert >/dev/null || skip "ImageMagick is not installed"
[[ -x $python ]] && "$python" -c "import PIL" 2>/dev/null || skip "PIL is not installed for $python (python3-pil)"
[[ -x $sample ]] || fail "no program at $sample (build it first)"

mkdir -p "$work"
picture=$work/sample.bmp
png=$work/sample.png
expected=$work/expected.ppm
"$sample" "$picture" "$png" "$expected"
# The PPM header is "P6\n500 500\n255\n"; the RGB bytes follow it.
pixel_bytes=$((500 * 500 * 3))
tail -c "$pixel_bytes" "$expected" >"$work/expected.rgb"

# Names the first pixel where two raw RGB files of a 500-wide picture differ.
first_difference() {
  local byte
  byte=$(cmp "$1" "$2" | awk '{ print $5 }' | tr -d ,) || true
  [[ -n $byte ]] || return 0
  local pixel=$(((byte - 1) / 3))
  echo "first difference at pixel $((pixel % 500)),$((pixel / 500))"
}

echo "== ImageMagick"
# BMP3 is ImageMagick's name for a bitmap with the 40-byte info header.
for file in "$picture" "$png"; do
  description=$(identify -format "%m %w %h" "$file")
  [[ $description =~ ^(BMP3?|PNG)\ 500\ 500$ ]] || fail "identify reads $file as $description, expected 500 x 500"
  convert "$file" -depth 8 "rgb:$work/imagemagick.rgb"
  cmp -s "$work/imagemagick.rgb" "$work/expected.rgb" ||
    fail "ImageMagick decodes other pixels of $file: $(first_difference "$work/imagemagick.rgb" "$work/expected.rgb")"
done

echo "== PIL ($python)"
"$python" - "$picture" "$png" "$work/expected.rgb" <<'PYTHON' || fail "PIL does not read the pictures as drawn"
import sys
from PIL import Image

with open(sys.argv[3], "rb") as file:
    expected = file.read()
for path, format in ((sys.argv[1], "BMP"), (sys.argv[2], "PNG")):
    with Image.open(path) as picture:
        if picture.format != format or picture.size != (500, 500):
            sys.exit(f"PIL reads {path} as {picture.format} {picture.size}, expected {format} (500, 500)")
        if format == "PNG" and "Veltrane composition" not in picture.info:
            sys.exit(f"PIL finds no composition text in {path}")
        decoded = picture.convert("RGB").tobytes()
    if decoded != expected:
        pixel = next(i for i in range(len(expected)) if decoded[i] != expected[i]) // 3
        sys.exit(f"{path}: first difference at pixel {pixel % 500},{pixel // 500}")
PYTHON

echo "PASS: ImageMagick and PIL read $picture and $png as drawn"
