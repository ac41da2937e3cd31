#!/usr/bin/env python3
"""The desktop program against Debian's gweled, each on a fresh Xvfb display, interleaved over
several rounds: start-up, idle CPU, CPU while playing and peak memory, as medians with ratios.

Home drawn: for the desktop program, the moment its line "desktop: home screen shown" arrives
(the first frame of the home screen handed to the window); for gweled, whose welcome page is its
first picture, the first picture. The first picture is the first capture of the window (xwd,
polled) with more than eight colours: the loading screen's logo for the desktop program.

Both programs run with ALSA's null device as the default sound device (gweled aborts without
one), so the idle figures also show that no sound thread spins on a device that never blocks.
"""
import argparse
import os
import random
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
IDLE_SECONDS = 10
SETTLE_SECONDS = 2
POLL_LIMIT_SECONDS = 20
# gweled's board: 8 x 8 cells of 48 pixels below a 27-pixel menu bar; "Normal" on its welcome page.
GWELED_CELL = 48
GWELED_BOARD_TOP = 27
GWELED_NORMAL = (50, 178)
GWELED_MOVE_SECONDS = 0.8


def ticks_of(pid):
    """User plus system CPU time of a process, in clock ticks."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


class Display:
    """A fresh Xvfb server on a display number it picks itself."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x900x24", "-nolisten", "tcp"],
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.name = ":" + number.decode().strip()

    def close(self):
        self.process.terminate()
        self.process.wait()


class Run:
    """One program started on one display, its stderr lines time-stamped as they come."""

    def __init__(self, command, display, home, window_name, mark=None):
        self.env = dict(os.environ, DISPLAY=display.name, HOME=home, XDG_CONFIG_HOME=home + "/.config",
                        XDG_DATA_HOME=home + "/.local/share")
        self.window_name = window_name
        self.mark = mark
        self.mark_time = None
        self.started = time.monotonic()
        self.process = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.window = None

    def _read(self):
        for line in self.process.stderr:
            if self.mark and self.mark_time is None and self.mark in line.decode(errors="replace"):
                self.mark_time = time.monotonic()

    def elapsed_ms(self, moment):
        return (moment - self.started) * 1000

    def x(self, *command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True).stdout

    def wait_viewable(self):
        """Milliseconds from exec until the top-level window is mapped and viewable."""
        deadline = self.started + POLL_LIMIT_SECONDS
        while time.monotonic() < deadline:
            found = self.x("xdotool", "search", "--onlyvisible", "--name", f"^{self.window_name}$").split()
            if found:
                moment = time.monotonic()
                self.window = found[0]
                return self.elapsed_ms(moment)
        raise RuntimeError(f"no window named {self.window_name}")

    def wait_mark(self):
        deadline = self.started + POLL_LIMIT_SECONDS
        while self.mark_time is None and time.monotonic() < deadline:
            time.sleep(0.001)
        if self.mark_time is None:
            raise RuntimeError(f"no line '{self.mark}'")
        return self.elapsed_ms(self.mark_time)

    def wait_drawn(self):
        """Milliseconds from exec until the window shows a picture (more than a few colours)."""
        deadline = self.started + POLL_LIMIT_SECONDS
        while time.monotonic() < deadline:
            picture = subprocess.run(["xwd", "-id", self.window, "-silent"], env=self.env, capture_output=True).stdout
            if len(distinct_colours(picture)) > 8:
                return self.elapsed_ms(time.monotonic())
        raise RuntimeError("the window stayed blank")

    def idle_ticks(self, seconds=IDLE_SECONDS):
        before = ticks_of(self.process.pid)
        time.sleep(seconds)
        return ticks_of(self.process.pid) - before

    def click(self, x, y):
        self.x("xdotool", "mousemove", "--window", self.window, str(x), str(y), "click", "1")

    def stop(self):
        rss = peak_rss_mb(self.process.pid)
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        return rss


def distinct_colours(xwd):
    """The distinct 32-bit pixels among a sample of an XWD picture's pixels."""
    if len(xwd) < 100:
        return set()
    header = struct.unpack(">25I", xwd[:100])
    header_size, width, height, bytes_per_line, colours = header[0], header[4], header[5], header[12], header[19]
    pixels = xwd[header_size + colours * 12:]
    sample = set()
    for y in range(0, height, 7):
        row = pixels[y * bytes_per_line:y * bytes_per_line + width * 4]
        for x in range(0, len(row) - 3, 4 * 5):
            sample.add(row[x:x + 4])
    return sample


class Peer:
    """How to start one of the two programs and bring it to each state measured."""

    def __init__(self, name, command, window_name, mark=None):
        self.name, self.command, self.window_name, self.mark = name, command, window_name, mark

    def start(self, display, home, extra=()):
        return Run(self.command(home) + list(extra), display, home, self.window_name, self.mark)


def fresh_home(base, prepared_data=None):
    home = tempfile.mkdtemp(dir=base)
    with open(os.path.join(home, ".asoundrc"), "w") as asoundrc:
        asoundrc.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
    if prepared_data:
        shutil.copytree(prepared_data, os.path.join(home, "data"))
    return home


def measure(peer, kind, base, prepared_data):
    display = Display()
    figures = {}
    run = None
    try:
        if peer.name == "ours":
            home = fresh_home(base, prepared_data if kind == "level" else None)
            extra = {"home": [], "level": ["--start-screen", "play"], "playing": ["--autoplay"]}[kind]
            run = peer.start(display, home, extra)
            viewable = run.wait_viewable()
            drawn = run.wait_drawn()
            if kind == "home":
                figures["viewable"], figures["first picture"] = viewable, drawn
                figures["home drawn"] = run.wait_mark()
        else:
            home = fresh_home(base)
            run = peer.start(display, home)
            viewable = run.wait_viewable()
            drawn = run.wait_drawn()
            if kind == "home":
                figures["viewable"], figures["first picture"], figures["home drawn"] = viewable, drawn, drawn
            else:
                run.click(*GWELED_NORMAL)
        time.sleep(SETTLE_SECONDS)
        if kind == "playing" and peer.name == "gweled":
            figures["cpu playing"] = play_gweled(run)
        else:
            figures[{"home": "cpu home", "level": "cpu level", "playing": "cpu playing"}[kind]] = run.idle_ticks()
        figures[{"home": "rss home", "level": "rss level", "playing": "rss playing"}[kind]] = run.stop()
        run = None
    finally:
        if run:
            run.stop()
        display.close()
    return figures


def measure_with_retries(peer, kind, base, prepared_data, attempts=3):
    """A run that fails to come up (a program that dies at start, say) is tried again."""
    for attempt in range(1, attempts + 1):
        try:
            return measure(peer, kind, base, prepared_data)
        except RuntimeError as failure:
            print(f"{peer.name} {kind}, attempt {attempt}: {failure}", file=sys.stderr)
    raise RuntimeError(f"{peer.name} {kind} failed {attempts} times")


def play_gweled(run):
    """Ticks over the idle span while a random exchange of neighbours is clicked every 0.8 s
    (an exchange that makes no row is animated and undone, one that does clears and refills)."""
    random.seed(20240601)
    before = ticks_of(run.process.pid)
    end = time.monotonic() + IDLE_SECONDS
    while time.monotonic() < end:
        moment = time.monotonic()
        col, row = random.randrange(7), random.randrange(8)
        cells = [(col, row), (col + 1, row)] if random.random() < 0.5 else [(row, col), (row, col + 1)]
        for c, r in cells:
            run.click(c * GWELED_CELL + GWELED_CELL // 2, GWELED_BOARD_TOP + r * GWELED_CELL + GWELED_CELL // 2)
        time.sleep(max(0.0, GWELED_MOVE_SECONDS - (time.monotonic() - moment)))
    return ticks_of(run.process.pid) - before


def prepare_level_data(program, base):
    """A data folder whose highest level reached is past the tutorial, by autoplay offscreen."""
    data = tempfile.mkdtemp(dir=base)
    subprocess.run([program, "--offscreen", "--autoplay", "--frames", "9000", "--data-dir", data],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return data


ROWS = [
    ("window viewable after exec (ms)", "viewable"),
    ("first picture in the window after exec (ms)", "first picture"),
    ("home screen drawn after exec (ms)", "home drawn"),
    (f"CPU idle on the home screen (ticks of {1000 // TICKS_PER_SECOND} ms over {IDLE_SECONDS} s)", "cpu home"),
    ("CPU idle on a level at rest (ticks)", "cpu level"),
    ("CPU while playing (ticks)", "cpu playing"),
    ("peak RSS on home (MB)", "rss home"),
    ("peak RSS on a level (MB)", "rss level"),
    ("peak RSS while playing (MB)", "rss playing"),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--program", default="build/bin/zorvanta")
    parser.add_argument("--gweled", default="/usr/games/gweled")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    ours = Peer("ours", lambda home: [program, "--data-dir", os.path.join(home, "data")], "Zorvanta",
                mark="desktop: home screen shown")
    gweled = Peer("gweled", lambda home: [args.gweled], "Gweled")
    base = tempfile.mkdtemp(prefix="compare-gweled-")
    results = {"ours": {}, "gweled": {}}
    try:
        prepared = prepare_level_data(program, base)
        for round_number in range(args.rounds):
            for kind in ("home", "level", "playing"):
                order = [ours, gweled] if round_number % 2 == 0 else [gweled, ours]
                for peer in order:
                    for key, value in measure_with_retries(peer, kind, base, prepared).items():
                        results[peer.name].setdefault(key, []).append(value)
            print(f"round {round_number + 1} of {args.rounds} done", file=sys.stderr)
    finally:
        shutil.rmtree(base, ignore_errors=True)

    print(f"| medians of {args.rounds} rounds | ours | gweled | ratio |")
    print("|---|---|---|---|")
    for label, key in ROWS:
        mine, theirs = statistics.median(results["ours"][key]), statistics.median(results["gweled"][key])
        ratio = f"{mine / theirs:.2f}x" if theirs else "-"
        print(f"| {label} | {mine:.1f} | {theirs:.1f} | {ratio} |")


if __name__ == "__main__":
    main()
