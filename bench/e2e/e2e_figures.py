#!/usr/bin/python3
"""Start-up time, resident memory and click-to-pixels latency of Tintamar and of Tux Paint,
measured from outside in the same run, the same way for both.

    bench/e2e/e2e_figures.py --bundle build/Tintamar.app \
        --probe build/tests/e2e/tintamar_e2e_x11probe [--runs 7] [--clicks 30]

Both programs run on one Xvfb screen with openbox, with SDL's disk audio driver, a fresh
HOME, and warm file caches (one unmeasured start each first). Needs the Debian package
tuxpaint (a measuring tool only). Prints a Markdown table for bench/README.md.

- Start-up: from just before the program is started to the first drawn frame (its window
  shows at least 12 colours), and to ready (its main screen is up: Tintamar's canvas frame
  and swatches, Tux Paint's colour palette), polled with XGetImage every 0.5 ms.
- Memory: VmRSS from /proc 2 s after ready; for Tintamar also after showing all 100 pages.
- Click-to-pixels: an XTest click (press and release) on the largest area of the page
  (Tintamar) or the blank canvas (Tux Paint, Fill tool), then XGetImage of that pixel until
  it changes colour; the colour alternates between clicks so every click changes it.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import e2e  # noqa: E402

TUX_RED, TUX_BLUE, TUX_FILL, TUX_CANVAS = (252, 495), (462, 495), (22, 210), (400, 250)


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class Bench:
    def __init__(self, args, desk):
        self.args = args
        self.desk = desk
        self.exe = os.path.join(args.bundle, "Contents", "Linux", "tintamar")
        self.menubar = None

    def env(self, audio):
        return self.desk.env({"QT_QPA_PLATFORM": "xcb", "SDL_AUDIODRIVER": "disk",
                              "SDL_DISKAUDIOFILE": audio})

    def launch(self, which):
        audio = os.path.join(self.desk.workdir, f"{which}-{time.monotonic_ns()}.raw")
        if which == "tintamar":
            cmd = [self.exe]
            # Window coordinates: the content area sits below the menu bar.
            spots = [(854, self.menubar + 23, "ff0000"), (9, self.menubar + 300, "000000")]
            name = "Tintamar"
        else:
            cmd = ["tuxpaint", "--windowed", "--800x600", "--nolockfile"]
            spots = [(*TUX_RED, "ff0000"), (*TUX_BLUE, "3264ff")]
            name = "Tux Paint"
        args = [self.args.probe, "waitready", name, "12", "60000"]
        for x, y, rgb in spots:
            args += [str(x), str(y), rgb]
        t0 = time.monotonic()
        proc = subprocess.Popen(cmd, env=self.env(audio), cwd=self.desk.workdir,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        out = subprocess.run(args, env=self.desk.env(), capture_output=True, text=True)
        if out.returncode != 0:
            stop(proc)
            raise SystemExit(f"{which}: {out.stderr.strip()}")
        mapped, drawn, ready = (float(v) - t0 for v in out.stdout.split()[:3])
        return proc, drawn * 1000, ready * 1000

    def calibrate(self):
        p = e2e.Program(self.desk, self.exe, name="calibrate")
        p.wait_main_window()
        self.menubar = p.origin[1] - p.main[2]
        stop(p.proc)

    def startups(self, runs):
        rows = {"tintamar": [], "tuxpaint": []}
        for which in rows:  # warm the caches
            stop(self.launch(which)[0])
        for _ in range(runs):
            for which in rows:
                proc, drawn, ready = self.launch(which)
                time.sleep(2)
                rows[which].append((drawn, ready, rss_mb(proc.pid)))
                stop(proc)
                time.sleep(0.5)
        return rows

    def tintamar_session(self, clicks):
        p = e2e.Program(self.desk, self.exe, name="session")
        p.wait_main_window()
        e2e.wait_until("page 1", lambda: p.pixel(9, 300) == (0, 0, 0))
        time.sleep(2)
        page = e2e.load_page(os.path.join(self.args.bundle, "Contents", "Resources"), 1)
        x, y = largest_area_point(page)
        sx, sy = p.at(e2e.CANVAS_X + x, e2e.CANVAS_Y + y)
        lat = []
        for i in range(clicks):
            n = 1 if i % 2 == 0 else 11
            p.click(e2e.SWATCH_X, e2e.SWATCH_TOPS[n - 1] + 16)
            time.sleep(0.25)
            lat += probe_latency(self, sx, sy)
        before = rss_mb(p.pid)
        for page_no in range(2, 102):
            want = e2e.load_page(os.path.join(self.args.bundle, "Contents", "Resources"),
                                 page_no if page_no <= 100 else 1)
            p.click(*e2e.NEXT)
            e2e.wait_until(f"page {page_no}",
                           lambda: np.array_equal(p.canvas()[::8, ::8], want[::8, ::8]))
        time.sleep(2)
        after = rss_mb(p.pid)
        stop(p.proc)
        return lat, before, after

    def tuxpaint_session(self, clicks):
        proc, _, _ = self.launch("tuxpaint")
        time.sleep(2)
        wid = self.desk.xdotool("search", "--onlyvisible", "--pid", proc.pid).split()[0]
        wx, wy, _, _ = self.desk.geometry(wid)
        self.desk.click(wx + TUX_FILL[0], wy + TUX_FILL[1])
        time.sleep(0.5)
        lat = []
        for i in range(clicks):
            spot = TUX_RED if i % 2 == 0 else TUX_BLUE
            self.desk.click(wx + spot[0], wy + spot[1])
            time.sleep(0.25)
            lat += probe_latency(self, wx + TUX_CANVAS[0], wy + TUX_CANVAS[1])
        after = rss_mb(proc.pid)
        stop(proc)
        return lat, after


def probe_latency(bench, x, y):
    out = subprocess.run([bench.args.probe, "latency", str(x), str(y), "1", "2000"],
                         env=bench.desk.env(), capture_output=True, text=True).stdout.split()
    if not out or out[0] == "timeout":
        print(f"  click at {x},{y} changed nothing within 2 s", file=sys.stderr)
        return []
    return [int(out[0]) / 1000]


def largest_area_point(page):
    """A point deep inside the page's largest white area."""
    white = np.all(page == 255, axis=2)
    best = None
    for y in range(20, page.shape[0] - 20, 40):
        for x in range(20, page.shape[1] - 20, 40):
            if not white[y - 7:y + 8, x - 7:x + 8].all():
                continue
            area = int(np.all(e2e.flood(page, x, y, (1, 2, 3)) == (1, 2, 3), axis=2).sum())
            if best is None or area > best[0]:
                best = (area, x, y)
    return best[1], best[2]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bundle", required=True)
    ap.add_argument("--probe", required=True)
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--clicks", type=int, default=30)
    args = ap.parse_args()
    args.bundle, args.probe = os.path.abspath(args.bundle), os.path.abspath(args.probe)
    if shutil.which("tuxpaint") is None:
        raise SystemExit("tuxpaint is not installed (apt-get install tuxpaint)")
    work = tempfile.mkdtemp(prefix="tintamar-figures-")
    try:
        with e2e.Desktop(work) as desk:
            b = Bench(args, desk)
            b.calibrate()
            starts = b.startups(args.runs)
            t_lat, t_rss_start, t_rss_pages = b.tintamar_session(args.clicks)
            x_lat, x_rss_used = b.tuxpaint_session(args.clicks)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    def med(rows, i):
        return statistics.median(r[i] for r in rows)

    t, x = starts["tintamar"], starts["tuxpaint"]
    print(f"Runs: {args.runs} starts each, {args.clicks} fills each; medians, "
          f"(min-max) where given.\n")
    print("| figure | Tintamar | Tux Paint 0.9.28 | target |")
    print("|---|---|---|---|")
    print(f"| launch to first drawn frame | {med(t, 0):.0f} ms "
          f"({min(r[0] for r in t):.0f}-{max(r[0] for r in t):.0f}) | {med(x, 0):.0f} ms "
          f"({min(r[0] for r in x):.0f}-{max(r[0] for r in x):.0f}) (its splash screen) | "
          f"< 400 ms and below Tux Paint |")
    print(f"| launch to ready to color | {med(t, 1):.0f} ms | {med(x, 1):.0f} ms | |")
    print(f"| VmRSS after start | {med(t, 2):.1f} MB | {med(x, 2):.1f} MB | |")
    print(f"| VmRSS after all 100 pages | {t_rss_pages:.1f} MB | {x_rss_used:.1f} MB "
          f"(after {args.clicks} fills; it has no pages) | < 150 MB |")
    print(f"| click-to-pixels of a fill | {statistics.median(t_lat):.1f} ms "
          f"(max {max(t_lat):.1f}) | {statistics.median(x_lat):.1f} ms "
          f"(max {max(x_lat):.1f}) | < 16.7 ms |")
    print(f"\nTintamar VmRSS before the page pass, in the same session: {t_rss_start:.1f} MB")


if __name__ == "__main__":
    main()
