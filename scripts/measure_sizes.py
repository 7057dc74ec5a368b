#!/usr/bin/env python3
"""veltrane-render at large sizes, as whole processes from start to file written.

Time: a 3840 x 2160 PNG of each example composition (and one as a BMP) against ImageMagick making
one linear gradient PNG of the same size (convert -size 3840x2160
gradient:red-blue), the programs taking turns so that other load on the
machine falls on all alike; medians of the wall-clock times (target: at most
0.5). Memory: the peak resident memory of writing an 8192 x 8192 BMP against
the file's size (target: at most 2.5). Not a test: run it by hand, best on an
idle machine.

Usage: scripts/measure_sizes.py [build folder] [turns]   (default: build 7)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build")
turns = int(sys.argv[2]) if len(sys.argv) > 2 else 7
renderer = os.path.join(build, "cli", "veltrane-render")
imagemagick = "/usr/bin/convert"
examples = ["test-card", "sunset", "many"]
for program in (renderer, imagemagick):
    if not os.access(program, os.X_OK):
        sys.exit(f"no {program} (build the release flavour, install imagemagick)")


def run(arguments):
    """Wall-clock seconds and peak resident memory in bytes of one run."""
    start = time.perf_counter()
    child = subprocess.Popen(arguments, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed: " + " ".join(arguments))
    return wall, usage.ru_maxrss * 1024


with tempfile.TemporaryDirectory() as work:
    output = os.path.join(work, "out.png")
    commands = {"ImageMagick gradient": [imagemagick, "-size", "3840x2160", "gradient:red-blue", output]}
    for name in examples:
        commands[f"{name}.veltrane"] = [renderer, "-s", "3840x2160", "-o", output,
                                        os.path.join(root, "examples", name + ".veltrane")]
    # The same drawn to a BMP, whose encoding takes next to no time: the drawing alone.
    commands["many.veltrane as BMP"] = [renderer, "-s", "3840x2160", "--format=bmp", "-o", output,
                                        os.path.join(root, "examples", "many.veltrane")]
    times = {name: [] for name in commands}
    for _ in range(turns):
        for name, command in commands.items():
            times[name].append(run(command)[0])
    reference = statistics.median(times["ImageMagick gradient"])
    print(f"3840 x 2160 PNG, medians of {turns} turns (wall-clock):")
    for name, runs in times.items():
        print(f"  {name:22} {statistics.median(runs) * 1000:8.0f} ms   ratio {statistics.median(runs) / reference:5.2f}")

    bitmap = os.path.join(work, "big.bmp")
    print("8192 x 8192 BMP, peak resident memory against the file's size:")
    for name in examples:
        _, peak = run([renderer, "-s", "8192x8192", "-o", bitmap, os.path.join(root, "examples", name + ".veltrane")])
        size = os.path.getsize(bitmap)
        print(f"  {name + '.veltrane':22} {peak / 2**20:8.1f} MiB of {size / 2**20:.1f} MiB   ratio {peak / size:5.2f}")
