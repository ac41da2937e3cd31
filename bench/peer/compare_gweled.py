#!/usr/bin/env python3
"""The desktop program against Debian's gweled, each on a fresh Xvfb display, interleaved over
several rounds: start-up, CPU at rest and while playing, and peak memory, as medians with the
least and the most of the rounds.

Home drawn: for the desktop program, the moment its line "desktop: home screen shown" arrives
(the first frame of the home screen handed to the window); for gweled, whose welcome page is its
first picture, the first picture. The first picture is the first capture of the window (xwd,
polled) with more than eight colours: the loading screen's logo for the desktop program.

The desktop program starts twice to its home screen each round: with a fresh data folder and no
promotion server listening, and with a fresh data folder and promo-server on loopback answering
a list of two records, whose four pictures it downloads before home (a first start). At rest:
a level past the tutorial, and the tutorial level (level 1, its hand animating) on its own row;
gweled's counterpart of both is its "Normal" board. Playing: the desktop program's --autoplay;
gweled is played by a bot that reads the board from a capture of the window and makes an
exchange that forms a row, about once a second (the pace of the autoplayer's moves).

Both programs run with ALSA's null device as the default sound device (gweled aborts without
one), so the figures at rest also show that no sound thread spins on a device that never
blocks. Every program and its display run pinned to the same cores (--cores).
"""
import argparse
import datetime
import json
import os
import shutil
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")
IDLE_SECONDS = 10
SETTLE_SECONDS = 2
POLL_LIMIT_SECONDS = 20
# gweled's board: 8 x 8 cells of 48 pixels below a 27-pixel menu bar; "Normal" on its welcome page.
GWELED_CELL = 48
GWELED_BOARD_TOP = 27
GWELED_SIDE = 8
GWELED_NORMAL = (50, 178)
GWELED_MOVE_SECONDS = 1.0
# Two gem colours closer than this (summed over red, green and blue) are one kind of gem.
GWELED_SAME_GEM = 60
PROMO_RECORDS = 2
PROMO_PICTURE_SIZE = (480, 240)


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


def pinned(command, cores):
    return ["taskset", "-c", cores] + command if cores else command


class Display:
    """A fresh Xvfb server on a display number it picks itself."""

    def __init__(self, cores):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            pinned(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x900x24", "-nolisten", "tcp"], cores),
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

    def capture(self):
        return subprocess.run(["xwd", "-id", self.window, "-silent"], env=self.env, capture_output=True).stdout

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
            if len(distinct_colours(self.capture())) > 8:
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


def xwd_pixels(xwd):
    """Width, height, bytes per line and the pixel bytes (4 a pixel, BGRX) of an XWD picture."""
    if len(xwd) < 100:
        return 0, 0, 0, b""
    header = struct.unpack(">25I", xwd[:100])
    header_size, width, height, bytes_per_line, colours = header[0], header[4], header[5], header[12], header[19]
    return width, height, bytes_per_line, xwd[header_size + colours * 12:]


def distinct_colours(xwd):
    """The distinct 32-bit pixels among a sample of an XWD picture's pixels."""
    width, height, bytes_per_line, pixels = xwd_pixels(xwd)
    sample = set()
    for y in range(0, height, 7):
        row = pixels[y * bytes_per_line:y * bytes_per_line + width * 4]
        for x in range(0, len(row) - 3, 4 * 5):
            sample.add(row[x:x + 4])
    return sample


def gweled_board(xwd):
    """gweled's board read from a capture: board[row][col] is a gem kind (0, 1, ...), told
    apart by the mean colour of the middle of each cell; None when the capture is short."""
    width, height, bytes_per_line, pixels = xwd_pixels(xwd)
    if width < GWELED_SIDE * GWELED_CELL or height < GWELED_BOARD_TOP + GWELED_SIDE * GWELED_CELL:
        return None
    kinds = []
    board = []
    for row in range(GWELED_SIDE):
        cells = []
        for col in range(GWELED_SIDE):
            total = [0, 0, 0]
            count = 0
            for y in range(-8, 8, 2):
                line = (GWELED_BOARD_TOP + row * GWELED_CELL + GWELED_CELL // 2 + y) * bytes_per_line
                for x in range(-8, 8, 2):
                    at = line + (col * GWELED_CELL + GWELED_CELL // 2 + x) * 4
                    for channel in range(3):
                        total[channel] += pixels[at + channel]
                    count += 1
            colour = [value / count for value in total]
            kind = next((k for k, known in enumerate(kinds)
                         if sum(abs(a - b) for a, b in zip(colour, known)) < GWELED_SAME_GEM), None)
            if kind is None:
                kinds.append(colour)
                kind = len(kinds) - 1
            cells.append(kind)
        board.append(cells)
    return board


def forms_row(board, row, col):
    kind = board[row][col]
    for d_row, d_col in ((0, 1), (1, 0)):
        length = 1
        for sign in (1, -1):
            r, c = row + sign * d_row, col + sign * d_col
            while 0 <= r < GWELED_SIDE and 0 <= c < GWELED_SIDE and board[r][c] == kind:
                length += 1
                r, c = r + sign * d_row, c + sign * d_col
        if length >= 3:
            return True
    return False


def gweled_move(board):
    """The first exchange of neighbours, from the bottom, that forms a row of three; or None."""
    for row in reversed(range(GWELED_SIDE)):
        for col in range(GWELED_SIDE):
            for other_row, other_col in ((row, col + 1), (row - 1, col)):
                if other_row < 0 or other_col >= GWELED_SIDE:
                    continue
                swapped = [cells[:] for cells in board]
                swapped[row][col], swapped[other_row][other_col] = board[other_row][other_col], board[row][col]
                if forms_row(swapped, row, col) or forms_row(swapped, other_row, other_col):
                    return (col, row), (other_col, other_row)
    return None


class Peer:
    """How to start one of the two programs and bring it to each state measured."""

    def __init__(self, name, command, window_name, mark=None):
        self.name, self.command, self.window_name, self.mark = name, command, window_name, mark

    def start(self, display, home, cores, extra=()):
        return Run(pinned(self.command(home) + list(extra), cores), display, home, self.window_name, self.mark)


def fresh_home(base, prepared_data=None):
    home = tempfile.mkdtemp(dir=base)
    with open(os.path.join(home, ".asoundrc"), "w") as asoundrc:
        asoundrc.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
    if prepared_data:
        shutil.copytree(prepared_data, os.path.join(home, "data"))
    return home


# What each kind of run measures, by peer: the desktop program's extra arguments (None: gweled
# makes no such run), and whether it starts from the data folder past the tutorial.
OURS_RUNS = {
    "home": (["--promo-url", "{silent}"], False),
    "pictures": (["--promo-url", "{promo}"], False),
    "level": (["--start-screen", "play"], True),
    "tutorial": (["--start-screen", "play"], False),
    "playing": (["--autoplay"], False),
}
GWELED_RUNS = ("home", "level", "playing")


def measure(peer, kind, base, setup):
    display = Display(setup["cores"])
    figures = {}
    run = None
    try:
        if peer.name == "ours":
            extra, from_level = OURS_RUNS[kind]
            home = fresh_home(base, setup["level data"] if from_level else None)
            extra = [argument.format(silent=setup["silent url"], promo=setup["promo url"]) for argument in extra]
            run = peer.start(display, home, setup["cores"], extra)
            viewable = run.wait_viewable()
            drawn = run.wait_drawn()
            if kind == "home":
                figures["viewable"], figures["first picture"] = viewable, drawn
            if kind in ("home", "pictures"):
                figures[f"{kind} drawn"] = run.wait_mark()
        else:
            home = fresh_home(base)
            run = peer.start(display, home, setup["cores"])
            viewable = run.wait_viewable()
            drawn = run.wait_drawn()
            if kind == "home":
                figures["viewable"], figures["first picture"] = viewable, drawn
                figures["home drawn"] = figures["pictures drawn"] = drawn
            else:
                run.click(*GWELED_NORMAL)
        time.sleep(SETTLE_SECONDS)
        if kind == "playing" and peer.name == "gweled":
            figures["cpu playing"] = play_gweled(run)
        elif kind != "pictures":
            figures[f"cpu {kind}"] = run.idle_ticks()
        figures[f"rss {kind}"] = run.stop()
        # gweled has one home and one board: they stand against both of ours.
        if peer.name == "gweled" and kind == "home":
            figures["rss pictures"] = figures["rss home"]
        if peer.name == "gweled" and kind == "level":
            figures["cpu tutorial"], figures["rss tutorial"] = figures["cpu level"], figures["rss level"]
        run = None
    finally:
        if run:
            run.stop()
        display.close()
    return figures


def measure_with_retries(peer, kind, base, setup, attempts=3):
    """A run that fails to come up (a program that dies at start, say) is tried again."""
    for attempt in range(1, attempts + 1):
        try:
            return measure(peer, kind, base, setup)
        except RuntimeError as failure:
            print(f"{peer.name} {kind}, attempt {attempt}: {failure}", file=sys.stderr)
    raise RuntimeError(f"{peer.name} {kind} failed {attempts} times")


def play_gweled(run):
    """Ticks over the idle span while the bot makes an exchange that forms a row about once a
    second, read from a capture of the board each time."""
    before = ticks_of(run.process.pid)
    end = time.monotonic() + IDLE_SECONDS
    moves = found = 0
    while time.monotonic() < end:
        moment = time.monotonic()
        board = gweled_board(run.capture())
        move = gweled_move(board) if board else None
        moves += 1
        if move:
            found += 1
            for col, row in move:
                run.click(col * GWELED_CELL + GWELED_CELL // 2, GWELED_BOARD_TOP + row * GWELED_CELL + GWELED_CELL // 2)
        time.sleep(max(0.0, GWELED_MOVE_SECONDS - (time.monotonic() - moment)))
    if found < moves // 2:
        print(f"gweled bot: a row-forming exchange found on {found} of {moves} looks", file=sys.stderr)
    return ticks_of(run.process.pid) - before


def prepare_level_data(program, base):
    """A data folder whose highest level reached is past the tutorial, by autoplay offscreen."""
    data = tempfile.mkdtemp(dir=base)
    subprocess.run([program, "--offscreen", "--autoplay", "--frames", "9000", "--data-dir", data],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return data


def png(width, height, seed):
    """A PNG of a smooth colour gradient, as a promotion picture."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows += bytes(((x + seed * 40) % 256, (y * 2) % 256, (x + y) // 3 % 256))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows))) + chunk(b"IEND", b"")


class PromoServer:
    """promo-server on loopback answering a list of PROMO_RECORDS records and their pictures."""

    def __init__(self, program, base):
        folder = tempfile.mkdtemp(dir=base)
        images = os.path.join(folder, "images")
        os.mkdir(images)
        records = []
        for number in range(PROMO_RECORDS):
            record = {"id": number + 1, "iconMarketUrl": f"market://details?id=peer{number}"}
            for kind in ("icon", "exit"):
                name = f"{kind}{number}.png"
                with open(os.path.join(images, name), "wb") as picture:
                    picture.write(png(*PROMO_PICTURE_SIZE, seed=len(records) * 2 + (kind == "exit")))
                record[f"{kind}ImageUrl"] = "{{BASE}}/images/" + name
            records.append(record)
        list_file = os.path.join(folder, "list.json")
        with open(list_file, "w") as out:
            json.dump({"ads": records}, out)
        self.process = subprocess.Popen([program, "--list", list_file, "--images", images],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.url = f"http://127.0.0.1:{int(self.process.stdout.readline())}"

    def close(self):
        self.process.terminate()
        self.process.wait()


def silent_url():
    """The address of a loopback port that nothing listens on (it refuses at once)."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return f"http://127.0.0.1:{probe.getsockname()[1]}"


ROWS = [
    ("window viewable after exec (ms)", "viewable"),
    ("first picture in the window after exec (ms)", "first picture"),
    ("home drawn after exec, fresh data folder, no server (ms)", "home drawn"),
    (f"home drawn after exec, first start, a server answering {2 * PROMO_RECORDS} pictures (ms)", "pictures drawn"),
    (f"CPU at rest on home (ticks of {1000 // TICKS_PER_SECOND} ms over {IDLE_SECONDS} s)", "cpu home"),
    ("CPU at rest on a level past the tutorial (ticks; gweled: its board)", "cpu level"),
    ("CPU on the tutorial level, its hand animating (ticks; gweled: its board)", "cpu tutorial"),
    ("CPU while playing (ticks)", "cpu playing"),
    ("peak RSS on home, no server (MiB)", "rss home"),
    ("peak RSS on home after a first start with pictures (MiB; gweled: home)", "rss pictures"),
    ("peak RSS on a level past the tutorial (MiB)", "rss level"),
    ("peak RSS on the tutorial level (MiB; gweled: its board)", "rss tutorial"),
    ("peak RSS while playing (MiB)", "rss playing"),
]


def cell(values):
    return f"{statistics.median(values):.1f} ({min(values):.1f} to {max(values):.1f})"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--program", default="build/bin/zorvanta")
    parser.add_argument("--promo-server", default="build/bin/promo-server")
    parser.add_argument("--gweled", default="/usr/games/gweled")
    parser.add_argument("--cores", default="1,2,3", help="the cores every run is pinned to (taskset -c); empty: none")
    args = parser.parse_args()
    program = os.path.abspath(args.program)
    ours = Peer("ours", lambda home: [program, "--data-dir", os.path.join(home, "data")], "Zorvanta",
                mark="desktop: home screen shown")
    gweled = Peer("gweled", lambda home: [args.gweled], "Gweled")
    base = tempfile.mkdtemp(prefix="compare-gweled-")
    results = {"ours": {}, "gweled": {}}
    server = None
    try:
        server = PromoServer(os.path.abspath(args.promo_server), base)
        setup = {"cores": args.cores, "level data": prepare_level_data(program, base),
                 "promo url": server.url, "silent url": silent_url()}
        for round_number in range(args.rounds):
            for kind in OURS_RUNS:
                order = [ours, gweled] if round_number % 2 == 0 else [gweled, ours]
                for peer in order:
                    if peer is gweled and kind not in GWELED_RUNS:
                        continue
                    for key, value in measure_with_retries(peer, kind, base, setup).items():
                        results[peer.name].setdefault(key, []).append(value)
            print(f"round {round_number + 1} of {args.rounds} done", file=sys.stderr)
    finally:
        if server:
            server.close()
        shutil.rmtree(base, ignore_errors=True)

    print(f"Measured {datetime.datetime.now(datetime.timezone.utc):%Y-%m-%d %H:%M} UTC with "
          f"`{' '.join(['bench/peer/compare-gweled.sh'] + sys.argv[1:])}`, runs pinned to cores {args.cores or 'none'}.")
    print()
    print(f"| median (least to most) of {args.rounds} rounds | ours | gweled | ratio of medians |")
    print("|---|---|---|---|")
    for label, key in ROWS:
        mine, theirs = results["ours"][key], results["gweled"][key]
        ratio = statistics.median(mine) / statistics.median(theirs) if statistics.median(theirs) else None
        print(f"| {label} | {cell(mine)} | {cell(theirs)} | {'-' if ratio is None else f'{ratio:.2f}x'} |")


if __name__ == "__main__":
    main()
