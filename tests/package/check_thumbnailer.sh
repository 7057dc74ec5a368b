#!/usr/bin/env bash
# The thumbnailer entry run as a file manager runs it: the Exec line split
# into words as a shell would (GLib's g_shell_parse_argv), %i, %o, %s and %%
# filled in inside each word, the program found on PATH. Each size asked for
# gives a PNG of exactly that size (a composition is square: S x S for the
# longer side S), a composition that cannot be read gives no file and a
# non-zero exit, and the entry names the composition file type.
# Usage: check_thumbnailer.sh THUMBNAILER_ENTRY MIME_PACKAGE RENDER_PROGRAM_FOLDER EXAMPLES_FOLDER
set -uo pipefail
entry=$1
mime_package=$2
program_folder=$3
examples=$4

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

mime_type=$(python3 -c 'import sys, xml.etree.ElementTree as xml
print(xml.parse(sys.argv[1]).getroot().find("{*}mime-type").get("type"))' "$mime_package")
grep -qx "MimeType=$mime_type;" "$entry" || fail "the entry does not name $mime_type"
grep -qx '\[Thumbnailer Entry\]' "$entry" || fail "the entry has no [Thumbnailer Entry] group"

# thumbnail INPUT OUTPUT SIZE: runs the Exec line; its exit status.
thumbnail() {
  PATH="$program_folder:$PATH" python3 - "$entry" "$1" "$2" "$3" <<'PY'
import configparser, shlex, subprocess, sys
entry, given, output, size = sys.argv[1:]
parser = configparser.ConfigParser(interpolation=None)
parser.read(entry)
codes = {"i": given, "o": output, "s": size, "u": "file://" + given, "%": "%"}
def expand(word):
    out, i = "", 0
    while i < len(word):
        if word[i] == "%" and i + 1 < len(word):
            out += codes.get(word[i + 1], "")
            i += 2
        else:
            out += word[i]
            i += 1
    return out
words = [expand(word) for word in shlex.split(parser["Thumbnailer Entry"]["Exec"])]
sys.exit(subprocess.run(words).returncode)
PY
}

# png_size FILE: "WIDTHxHEIGHT" from the IHDR chunk of a PNG, or nothing.
png_size() {
  python3 -c 'import struct, sys
data = open(sys.argv[1], "rb").read(24)
if data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
    print("%dx%d" % struct.unpack(">II", data[16:24]))' "$1"
}

# A name with a space and a quote, as file managers pass any name.
cp "$examples/test-card.veltrane" "$folder/my card's.veltrane"
for size in 128 256 512 1024; do
  output="$folder/thumbnail-$size.png"
  thumbnail "$folder/my card's.veltrane" "$output" "$size" || fail "size $size: the thumbnailer failed"
  [[ $(png_size "$output") == "${size}x$size" ]] || fail "size $size: the picture is $(png_size "$output")"
done
# The picture is the composition's, drawn at that size.
PATH="$program_folder:$PATH" veltrane-render -q -s 256x256 -o "$folder/direct.png" "$folder/my card's.veltrane"
cmp -s "$folder/direct.png" "$folder/thumbnail-256.png" || fail "the thumbnail is not the composition's picture"

printf '{ "format": "veltrane-composition", "version": 1, ' >"$folder/broken.veltrane"
for input in "$folder/broken.veltrane" "$folder/missing.veltrane"; do
  output="$folder/none.png"
  if thumbnail "$input" "$output" 128 2>/dev/null; then
    fail "$(basename "$input"): the thumbnailer succeeded"
  fi
  [[ ! -e $output ]] || fail "$(basename "$input"): a thumbnail was written"
done

if ((failures > 0)); then
  exit 1
fi
echo "thumbnailer: PNGs of each size asked for, none for a composition that cannot be read"
