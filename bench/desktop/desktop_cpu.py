#!/usr/bin/env python3
"""What the desktop program costs in a window on a fresh Xvfb display: CPU ticks and wakeups
(voluntary context switches of all its threads) a second, over 10 s after 3 s, at rest on the home
screen and on a level past the tutorial, and while animating on level 1 (a first start: the daily
reward over the tutorial) and under --autoplay, with no promotion server answering. Medians of
several rounds with min and max. Run after the release build: python3 bench/desktop/desktop_cpu.py
"""
import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
SETTLE_SECONDS = 3
REST_SECONDS = 10
# Nothing listens on the discard port of loopback: the promotion request fails at once.
NO_SERVER = "http://127.0.0.1:9"


def cost(pid):
    """User plus system ticks of the process and voluntary context switches of all its threads."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    wakeups = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as status:
                for line in status:
                    if line.startswith("voluntary_ctxt_switches:"):
                        wakeups += int(line.split()[1])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return int(fields[11]) + int(fields[12]), wakeups


def start_display():
    read_end, write_end = os.pipe()
    process = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x900x24", "-nolisten", "tcp"],
                               pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as number:
        name = number.readline().strip()
    if not name:
        process.kill()
        raise RuntimeError("Xvfb did not start")
    return process, ":" + name


def cost_over_time(program, display, data, extra):
    run = subprocess.Popen([program, "--data-dir", data, "--promo-url", NO_SERVER] + extra,
                           env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    try:
        time.sleep(SETTLE_SECONDS)
        ticks_before, wakeups_before = cost(run.pid)
        time.sleep(REST_SECONDS)
        ticks_after, wakeups_after = cost(run.pid)
    finally:
        run.terminate()
        run.wait()
    return ticks_after - ticks_before, (wakeups_after - wakeups_before) / REST_SECONDS


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--program", default="build/bin/zorvanta")
    args = parser.parse_args()
    base = tempfile.mkdtemp(prefix="zorvanta-rest-")
    xvfb, display = start_display()
    try:
        # Autoplay offscreen wins the first levels, so that "play" opens a level past the tutorial.
        played = os.path.join(base, "played")
        subprocess.run([args.program, "--offscreen", "--autoplay", "--frames", "9000", "--data-dir", played,
                        "--promo-url", NO_SERVER], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        kinds = {
            "at rest on home": [],
            "at rest on a level past the tutorial": ["--start-screen", "play"],
            "level 1 on a first start": ["--start-screen", "play"],
            "autoplay": ["--autoplay"],
        }
        figures = {kind: [] for kind in kinds}
        for round_number in range(args.rounds):
            for number, (kind, extra) in enumerate(kinds.items()):
                data = os.path.join(base, f"{number}-{round_number}")
                if "past the tutorial" in kind:
                    shutil.copytree(played, data)
                figures[kind].append(cost_over_time(args.program, display, data, extra))
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(base, ignore_errors=True)

    def summary(values, unit):
        return f"{statistics.median(values):g} {unit} ({min(values):g} to {max(values):g})"

    print(f"in a window, over {REST_SECONDS} s after {SETTLE_SECONDS} s, medians of {args.rounds} rounds "
          f"(min to max):")
    for kind, runs in figures.items():
        ticks = [t for t, _ in runs]
        wakeups = [round(w, 1) for _, w in runs]
        print(f"  {kind}: {summary(ticks, f'ticks of {1000 // TICKS_PER_SECOND} ms')}, {summary(wakeups, 'wakeups/s')}")


if __name__ == "__main__":
    main()
