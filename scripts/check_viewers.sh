#!/usr/bin/env bash
# Checks that a saved picture opens in other programs: the bitmap "Save"
# writes in ImageMagick (identify, convert) and Python's PIL, and the PNG
# veltrane-render and Export write, with the composition it carries, in
# ImageMagick, GraphicsMagick, vips, netpbm and PIL, each read as 500 x 500
# with exactly the pixels that were drawn; pngcheck must accept the PNG. Reports itself skipped (exit code 77)
# when one of them is not installed (bash scripts/install-deps.sh installs all).
# Usage: scripts/check_viewers.sh [path/to/viewer_sample] [work folder]
set -euo pipefail
cd "$(dirname "$0")/.."

sample=${1:-build/tests/viewer_sample}
work=${2:-build/viewers}
# Debian's own interpreter: python3-pil installs PIL for it, not for others on PATH.
python=/usr/bin/python3
# Debian's ImageMagick itself, not whatever wrapper comes first on the PATH.
imagemagick=/usr/bin/convert
identify=/usr/bin/identify

skip() {
  echo "SKIP: $*" >&2
  exit 77
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

[[ -x $identify && -x $imagemagick ]] || skip "ImageMagick is not installed"
[[ -x $python ]] && "$python" -c "import PIL" 2>/dev/null || skip "PIL is not installed for $python (python3-pil)"
command -v gm >/dev/null || skip "GraphicsMagick is not installed (graphicsmagick)"
command -v vips >/dev/null || skip "vips is not installed (libvips-tools)"
command -v pngtopnm >/dev/null || skip "netpbm is not installed (netpbm)"
command -v pngcheck >/dev/null || skip "pngcheck is not installed"
[[ -x $sample ]] || fail "no program at $sample (build it first)"

mkdir -p "$work"
bitmap=$work/sample.bmp
png=$work/sample.png
expected=$work/expected.ppm
"$sample" "$bitmap" "$expected" "$png"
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

# $1 names the reader, $2 the raw RGB bytes it decoded.
expect_drawn_pixels() {
  [[ $(stat -c %s "$2") == "$pixel_bytes" ]] || fail "$1 decodes $(stat -c %s "$2") bytes, not 500 x 500 RGB"
  cmp -s "$2" "$work/expected.rgb" || fail "$1 decodes other pixels: $(first_difference "$2" "$work/expected.rgb")"
}

echo "== ImageMagick"
# BMP3 is ImageMagick's name for a bitmap with the 40-byte info header.
description=$("$identify" -format "%m %w %h" "$bitmap")
[[ $description =~ ^BMP3?\ 500\ 500$ ]] || fail "identify reads $description, expected a 500 x 500 BMP"
"$imagemagick" "$bitmap" -depth 8 "rgb:$work/imagemagick.rgb"
expect_drawn_pixels "ImageMagick (BMP)" "$work/imagemagick.rgb"
description=$("$identify" -format "%m %w %h" "$png")
[[ $description == "PNG 500 500" ]] || fail "identify reads $description, expected a 500 x 500 PNG"
"$imagemagick" "$png" -depth 8 "rgb:$work/imagemagick-png.rgb"
expect_drawn_pixels "ImageMagick (PNG)" "$work/imagemagick-png.rgb"

echo "== GraphicsMagick"
gm convert "$png" -depth 8 "rgb:$work/graphicsmagick.rgb"
expect_drawn_pixels "GraphicsMagick" "$work/graphicsmagick.rgb"

echo "== vips"
vips rawsave "$png" "$work/vips.rgb"
expect_drawn_pixels "vips" "$work/vips.rgb"

echo "== netpbm"
pngtopnm "$png" >"$work/netpbm.ppm"
head -c 15 "$work/netpbm.ppm" | cmp -s - <(printf 'P6\n500 500\n255\n') || fail "pngtopnm wrote no 500 x 500 PPM"
tail -c "$pixel_bytes" "$work/netpbm.ppm" >"$work/netpbm.rgb"
expect_drawn_pixels "netpbm" "$work/netpbm.rgb"

echo "== pngcheck"
pngcheck -q "$png" >/dev/null || fail "pngcheck refuses the PNG: $(pngcheck "$png")"

echo "== PIL ($python)"
for picture in "$bitmap" "$png"; do
  "$python" - "$picture" "$work/expected.rgb" <<'PYTHON' || fail "PIL does not read $picture as drawn"
import sys
from PIL import Image

with Image.open(sys.argv[1]) as picture:
    expected_format = "PNG" if sys.argv[1].endswith(".png") else "BMP"
    if picture.format != expected_format or picture.size != (500, 500):
        sys.exit(f"PIL reads {picture.format} {picture.size}, expected {expected_format} (500, 500)")
    if expected_format == "PNG" and "Veltrane composition" not in picture.info:
        sys.exit(f"PIL finds no composition text in {sys.argv[1]}")
    decoded = picture.convert("RGB").tobytes()
with open(sys.argv[2], "rb") as file:
    expected = file.read()
if decoded != expected:
    pixel = next(i for i in range(len(expected)) if decoded[i] != expected[i]) // 3
    sys.exit(f"{sys.argv[1]}: first difference at pixel {pixel % 500},{pixel // 500}")
PYTHON
done

echo "PASS: ImageMagick and PIL read $bitmap, and ImageMagick, GraphicsMagick, vips, netpbm and PIL read $png as drawn"
