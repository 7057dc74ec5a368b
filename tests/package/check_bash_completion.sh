#!/usr/bin/env bash
# Drives the bash completion of veltrane-render and veltrane as bash does on
# Tab (COMP_WORDS split at "=" as COMP_WORDBREAKS splits it), in a folder of
# compositions, other files and a sub-folder, and checks what it offers.
# Skipped (77) where bash-completion is not installed.
# Usage: check_bash_completion.sh DATA_FOLDER VELTRANE_RENDER VELTRANE
set -uo pipefail
data=$(realpath "$1")
render_program=$2
window_program=$3
source "$(dirname "$0")/help_options.sh"

bash_completion=/usr/share/bash-completion/bash_completion
if [[ ! -f $bash_completion ]]; then
  echo "SKIP: $bash_completion is not installed"
  exit 77
fi
source "$bash_completion"
source "$data/veltrane-render.bash-completion"
source "$data/veltrane.bash-completion"

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Runs FUNCTION on the command line WORDS..., completing the last word, and
# prints what it offers, sorted, on one line.
offered() {
  local function=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  # As typed: "--format=p" is one word on the line, three in COMP_WORDS.
  COMP_LINE=$1
  local previous=$1 word
  for word in "${@:2}"; do
    if [[ $word == = || $previous == = ]]; then
      COMP_LINE+=$word
    else
      COMP_LINE+=" $word"
    fi
    previous=$word
  done
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
}

# expect FUNCTION "OFFERS" WORDS...
expect() {
  local function=$1 expected=$2
  shift 2
  local actual
  actual=$(offered "$function" "$@")
  [[ $actual == "$expected" ]] || fail "$* <Tab> offers '$actual', not '$expected'"
}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
mkdir pictures
touch card.veltrane scene.json card.bmp notes.txt photo.png

expect _veltrane_render "--outdir= --output=" veltrane-render --out
expect _veltrane_render "--quiet" veltrane-render --q
expect _veltrane_render "bmp png" veltrane-render --format ""
expect _veltrane_render "png" veltrane-render --format = p
expect _veltrane_render "bmp" veltrane-render -o x --format b
expect _veltrane_render "card.veltrane photo.png pictures scene.json" veltrane-render ""
expect _veltrane_render "card.veltrane photo.png pictures scene.json" veltrane-render -j 2 -o out.png ""
expect _veltrane_render "card.bmp card.veltrane notes.txt photo.png pictures scene.json" veltrane-render -o ""
expect _veltrane_render "card.bmp card.veltrane notes.txt photo.png pictures scene.json" veltrane-render --output = ""
expect _veltrane_render "pictures" veltrane-render --outdir ""
expect _veltrane_render "pictures" veltrane-render --outdir = p
expect _veltrane_render "$(seq 1 "$(nproc)" | sort | xargs)" veltrane-render -j ""
expect _veltrane_render "1920x1080" veltrane-render -s 19
expect _veltrane_render "3840x2160" veltrane-render --size = 3
expect _veltrane_render "" veltrane-render --version ""
expect _veltrane "card.veltrane photo.png pictures" veltrane ""
expect _veltrane "--help --version" veltrane --
expect _veltrane "pictures" veltrane -platformpluginpath ""

# Every option --help lists is offered, with "=" where it takes a value.
for case in "_veltrane_render $render_program" "_veltrane $window_program"; do
  read -r function program <<<"$case"
  all=" $(offered "$function" "$(basename "$program")" -) "
  options=$(help_options "$program") || fail "$program --help failed"
  [[ -n $options ]] || fail "no options read from $program --help"
  while read -r option; do
    [[ $all == *" $option "* || $all == *" $option= "* ]] ||
      fail "$option is in $program --help but not offered after '-' (offered:$all)"
  done <<<"$options"
done

if ((failures > 0)); then
  exit 1
fi
echo "bash completion: every case offers what it should"
