#!/usr/bin/env bash
# The desktop entry and the AppStream metadata pass their validators without
# a single remark, name each other and the same file type as the MIME
# package, and the metadata's newest release, the changelog's newest entry and
# the project's version agree. The zsh completions parse.
# Usage: check_metadata.sh DATA_SOURCE_FOLDER DATA_BUILD_FOLDER VERSION
set -uo pipefail
source_data=$1
built_data=$2
version=$3
id=org.veltrane.veltrane
desktop=$source_data/$id.desktop
metainfo=$built_data/$id.metainfo.xml

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

report=$(desktop-file-validate "$desktop" 2>&1) && [[ -z $report ]] || fail "desktop-file-validate: $report"
report=$(appstreamcli validate --pedantic --no-net --no-color "$metainfo" 2>&1) ||
  fail "appstreamcli validate: $report"
grep -qE '^[A-Z]: ' <<<"$report" && fail "appstreamcli validate remarks: $report"

# xml_text PATH FILE: the text of each element at PATH below the root, one a line.
xml_text() {
  python3 -c 'import sys, xml.etree.ElementTree as xml
for element in xml.parse(sys.argv[2]).getroot().iterfind(sys.argv[1]):
    print(element.text.strip())' "$1" "$2"
}
# xml_attribute PATH ATTRIBUTE FILE: the attribute of the first element at PATH ("." for the root).
xml_attribute() {
  python3 -c 'import sys, xml.etree.ElementTree as xml
print(xml.parse(sys.argv[3]).getroot().find(sys.argv[1]).get(sys.argv[2]))' "$1" "$2" "$3"
}

[[ $(xml_text id "$metainfo") == "$id" ]] || fail "the metadata's id is not $id"
[[ $(xml_text "launchable[@type='desktop-id']" "$metainfo") == "$id.desktop" ]] ||
  fail "the metadata does not launch $id.desktop"
mime_type=$(xml_attribute "{*}mime-type" type "$source_data/veltrane-composition.xml")
[[ $(xml_text provides/mediatype "$metainfo") == "$mime_type" ]] ||
  fail "the metadata does not provide $mime_type"
grep -qx "MimeType=$mime_type;" "$desktop" || fail "the desktop entry does not open $mime_type"

newest_release=$(xml_attribute releases/release version "$metainfo")
[[ $newest_release == "$version" ]] || fail "the metadata's newest release is $newest_release, the project is $version"
newest_entry=$(dpkg-parsechangelog -l "$built_data/changelog" -S Version 2>&1) ||
  fail "dpkg-parsechangelog cannot read the changelog: $newest_entry"
[[ $newest_entry == "$version" ]] || fail "the changelog's newest entry is $newest_entry, the project is $version"

if command -v zsh >/dev/null; then
  for completion in "$source_data"/_veltrane "$source_data"/_veltrane-render; do
    report=$(zsh -n "$completion" 2>&1) || fail "zsh cannot parse $completion: $report"
  done
fi

if ((failures > 0)); then
  exit 1
fi
echo "desktop entry, AppStream metadata and changelog: valid and in step with $version"
