#!/usr/bin/env bash
# Regenerates every picture of the README: the six style pictures in
# docs/styles/ (drawn by the render library), the pictures of the example
# compositions in docs/examples/ (drawn by veltrane-render) and the window screenshots
# docs/window.png, docs/editing.png, docs/scale2.png and docs/context-menu.png
# (taken on a private Xvfb display by the end-to-end checks, which also check
# what they show).
# Usage: scripts/make_docs_pictures.sh   (VELTRANE_BUILD_DIR picks the build folder, default build)
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${VELTRANE_BUILD_DIR:-build}
if [[ ! -f $build_dir/build.ninja ]]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build_dir" --target veltrane veltrane-render docs_pictures
binary=$build_dir/app/veltrane

echo "== style pictures"
"$build_dir/tests/docs_pictures" docs/styles
echo "== example compositions"
"$build_dir/cli/veltrane-render" --format png --outdir docs/examples examples/*.veltrane
echo "== window screenshots"
# The checks leave pictures of intermediate steps beside their screenshot.
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
for check in window editing scaling; do
  bash "scripts/e2e_$check.sh" "$binary" "$shots/$check.png"
done
cp "$shots/window.png" docs/window.png
cp "$shots/editing.png" docs/editing.png
cp "$shots/scaling.png" docs/scale2.png
bash scripts/e2e_compositions.sh "$binary" "$build_dir/cli/veltrane-render" "$shots/compositions.png"
cp "$shots/compositions.png" docs/context-menu.png
