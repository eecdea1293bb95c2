#!/usr/bin/python3
"""Start-up of Pelvaro against a minimal Qt Widgets program, side by side in one run.

Each run starts a program offscreen and times it from launch until it reports its window
shown (Pelvaro: the main window in its working state, site on a loopback server, the
welcome box closed by the harness); the program also reports its peak resident memory.
The two programs alternate; medians are compared.

    /usr/bin/python3 bench/start_bench.py [BUILD_FOLDER] [RUNS]
"""
import os
import statistics
import subprocess
import sys
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
programs = {
    "pelvaro": os.path.join(build, "bench", "pelvaro-start-probe"),
    "minimal Qt": os.path.join(build, "bench", "pelvaro-minimal-qt-probe"),
}
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")


def one_run(path):
    started = time.perf_counter()
    process = subprocess.Popen([path], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               env=env, text=True)
    line = process.stdout.readline()
    shown = time.perf_counter() - started
    process.wait(timeout=30)
    if not line.startswith("shown "):
        sys.exit(f"{path} did not report its window shown")
    return shown * 1000.0, int(line.split()[1])


results = {name: ([], []) for name in programs}
for name, path in programs.items():
    one_run(path)  # warm the file cache
for _ in range(runs):
    for name, path in programs.items():
        ms, kib = one_run(path)
        results[name][0].append(ms)
        results[name][1].append(kib)

print(f"{'program':<12} {'median ms':>10} {'min ms':>8} {'peak RSS MiB':>13}")
for name, (times, peaks) in results.items():
    print(f"{name:<12} {statistics.median(times):>10.1f} {min(times):>8.1f} "
          f"{max(peaks) / 1024:>13.1f}")
ours, base = results["pelvaro"], results["minimal Qt"]
time_ratio = statistics.median(ours[0]) / statistics.median(base[0])
memory_ratio = max(ours[1]) / max(base[1])
print(f"start time ratio {time_ratio:.2f} (goal <= 1.5), "
      f"peak memory ratio {memory_ratio:.2f} (goal <= 1.5)")
