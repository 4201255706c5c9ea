"""Drives the real Tintamar program the way a family uses it, and watches it from outside.

Each session gets its own X server (Xvfb on a free display) with a real window manager
(openbox), starts the program with SDL's disk audio driver recording the mixed output, sends
real input with xdotool, and reads the results back from screenshots, the recording, the exit
status and the windows on screen. Nothing here reaches inside the program.
"""

import ctypes
import os
import re
import select
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import wave

import numpy as np
from PIL import Image, ImageDraw, ImageGrab

# The main window's content area as the window lays it out (pixels from its top left).
CONTENT_W, CONTENT_H = 895, 685
CANVAS_X, CANVAS_Y, CANVAS_W, CANVAS_H = 12, 10, 800, 600
SWATCH_TOPS = [7, 38, 69, 100, 130, 160, 191, 222, 253, 284, 315, 346, 377, 408, 439, 470, 501,
               532, 563, 594]
SWATCH_COLORS = [(255, 0, 0), (255, 102, 153), (255, 204, 204), (255, 204, 0), (255, 255, 0),
                 (255, 255, 204), (0, 153, 0), (0, 255, 0), (102, 255, 102), (0, 0, 153),
                 (0, 0, 255), (102, 255, 255), (102, 102, 255), (102, 0, 255), (10, 10, 10),
                 (255, 255, 255), (153, 51, 0), (153, 102, 0), (68, 68, 68), (136, 136, 136)]
SWATCH_X = 854  # the swatches' middle column
OVAL_CENTER = (854, 656)
D_LABEL = (826, 637)
L_LABEL = (882, 637)
PREVIOUS = (37, 657)
NEXT = (100, 657)
RANDOM = (173, 657)
CAPTION = (700, 630)

RATE = 44100
# A scaled timeout: sanitizer builds run the program several times slower.
SLOW = float(os.environ.get("TINTAMAR_E2E_SLOWDOWN", "1"))


class Failure(Exception):
    pass


def log(*args):
    print(*args, flush=True)


def _die_with_parent():
    # The helpers must not outlive a test that is killed (a CTest timeout, say).
    libc = ctypes.CDLL("libc.so.6", use_errno=True)
    libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    os.setpgrp()


def wait_until(what, fn, timeout=10.0, interval=0.05):
    """Polls fn until it returns a true value; returns it, or raises Failure naming `what`."""
    end = time.monotonic() + timeout * SLOW
    last = None
    while True:
        last = fn()
        if last:
            return last
        if time.monotonic() > end:
            raise Failure(f"timed out after {timeout * SLOW:.0f} s waiting for {what}")
        time.sleep(interval)


# xdotool commands that send input to the program (a pointer move alone makes no sound).
INPUT_COMMANDS = {"click", "mousedown", "mouseup", "key", "keydown", "keyup", "type"}


class Desktop:
    """An X server of our own with openbox on it; closed by close() or the with-block."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.procs = []
        # When input was last sent: what it set off may not be heard yet.
        self.last_input = 0.0
        rfd, wfd = os.pipe()
        self._xvfb_log = open(os.path.join(workdir, "xvfb.log"), "w")
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(wfd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=[wfd], stdout=self._xvfb_log, stderr=subprocess.STDOUT,
            preexec_fn=_die_with_parent)
        self.procs.append(self.xvfb)
        os.close(wfd)
        number = b""
        end = time.monotonic() + 20
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([rfd], [], [], max(0.0, end - time.monotonic()))
            if not ready:
                raise Failure("Xvfb did not report a display within 20 s (see xvfb.log)")
            chunk = os.read(rfd, 16)
            if not chunk:
                raise Failure("Xvfb exited before reporting its display (see xvfb.log)")
            number += chunk
        os.close(rfd)
        self.display = ":" + number.decode().strip()
        self.runtime = tempfile.mkdtemp(prefix="xdg-", dir=workdir)
        os.chmod(self.runtime, 0o700)
        self._wm_log = open(os.path.join(workdir, "openbox.log"), "w")
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                   stdout=self._wm_log, stderr=subprocess.STDOUT,
                                   preexec_fn=_die_with_parent)
        self.procs.append(self.wm)
        wait_until("openbox to manage the screen", self._wm_ready, timeout=20)
        # openbox announces itself before its event loop runs, and a window mapped in
        # between waits, unmanaged and unseen, until some later event wakes openbox: on a
        # busy machine the program's main window never appeared. Two changes of the
        # number of desktops that it must answer show that it is listening; each try sends
        # again, which also wakes it. (A desktop switch would do, but shows a popup.)
        for n in (5, 4):
            wait_until(f"openbox to make {n} desktops", lambda: self._set_desktops(n),
                       timeout=20, interval=0.2)
        log(f"desktop on {self.display}")

    def env(self, extra=None):
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "DISPLAY": self.display,
            "HOME": self.workdir,
            "XDG_RUNTIME_DIR": self.runtime,
            "LANG": "C.UTF-8",
            # No session bus on this desktop: say so, rather than have D-Bus try to start one.
            "DBUS_SESSION_BUS_ADDRESS": "disabled:",
        }
        # Sanitizer settings of the calling test run reach the program.
        for k, v in os.environ.items():
            if k.endswith("SAN_OPTIONS"):
                env[k] = v
        env.update(extra or {})
        return env

    def _wm_ready(self):
        r = self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)
        return "window id" in r.stdout

    def _set_desktops(self, n):
        self.run(["xdotool", "set_num_desktops", str(n)], check=False)
        return self.run(["xdotool", "get_num_desktops"], check=False).stdout.strip() == str(n)

    def run(self, args, check=True, timeout=30):
        r = subprocess.run(args, env=self.env(), capture_output=True, text=True, timeout=timeout)
        if check and r.returncode != 0:
            raise Failure(f"{' '.join(args)} failed ({r.returncode}): {r.stderr.strip()}")
        return r

    def xdotool(self, *args, check=True):
        try:
            return self.run(["xdotool", *map(str, args)], check=check).stdout
        finally:
            if INPUT_COMMANDS.intersection(map(str, args)):
                self.last_input = time.monotonic()

    def screenshot(self):
        """The whole screen as an H x W x 3 uint8 array."""
        return np.asarray(ImageGrab.grab(xdisplay=self.display).convert("RGB"))

    def windows_of(self, pid):
        """Visible top-level windows of a process: [(id, x, y, w, h, name)]."""
        out = self.xdotool("search", "--onlyvisible", "--pid", pid, check=False)
        wins = []
        for wid in out.split():
            g = self.geometry(wid)
            if g is None:
                continue
            name = self.xdotool("getwindowname", wid, check=False).strip()
            wins.append((wid, *g, name))
        return wins

    def geometry(self, wid):
        """Client area of a window on the screen: x, y, width, height (None once it is gone).
        xwininfo, since xdotool's position of a reparented window is off by its title bar."""
        out = self.run(["xwininfo", "-id", str(wid)], check=False).stdout
        v = {}
        for line in out.splitlines():
            k, _, val = line.strip().partition(":")
            v[k] = val.strip()
        try:
            return (int(v["Absolute upper-left X"]), int(v["Absolute upper-left Y"]),
                    int(v["Width"]), int(v["Height"]))
        except (KeyError, ValueError):
            return None

    def click(self, x, y, button=1):
        self.xdotool("mousemove", int(x), int(y), "click", "--delay", 20, button)

    def move(self, x, y):
        self.xdotool("mousemove", int(x), int(y))

    def key(self, *keys):
        self.xdotool("key", "--delay", 30, *keys)

    def close(self):
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    p.kill()
                    p.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Recording:
    """The program's mixed output as SDL's disk driver writes it: raw float32 stereo 44.1 kHz."""

    def __init__(self, path):
        self.path = path

    def frames(self):
        try:
            return os.path.getsize(self.path) // 8
        except FileNotFoundError:
            return 0

    def read(self, start=0, end=None):
        """Mono (mean of both channels) samples from frame `start` to `end`."""
        start = max(0, start)
        count = -1 if end is None else 2 * max(0, end - start)
        try:
            data = np.fromfile(self.path, dtype="<f4", count=count, offset=8 * start)
        except (FileNotFoundError, ValueError):
            return np.zeros(0, dtype=np.float32)
        return data[: len(data) // 2 * 2].reshape(-1, 2).mean(axis=1)

    def wait_frames(self, n, timeout=10.0):
        wait_until(f"{n} frames of audio", lambda: self.frames() >= n, timeout)


class Program:
    """One run of the program on a Desktop."""

    def __init__(self, desktop, exe, name="tintamar", extra_env=None, wrap=None,
                 closed_stderr=False):
        self.desktop = desktop
        self.exe = exe
        self.audio = Recording(os.path.join(desktop.workdir, f"{name}-audio.raw"))
        self._log = open(os.path.join(desktop.workdir, f"{name}.log"), "w")
        env = desktop.env({
            "QT_QPA_PLATFORM": "xcb",
            "SDL_AUDIODRIVER": "disk",
            "SDL_DISKAUDIOFILE": self.audio.path,
            **(extra_env or {}),
        })
        self.started = time.monotonic()
        cmd = (shlex.split(wrap) if wrap else []) + [exe]
        # closed_stderr: standard error is a pipe whose reader has gone, as with `| head -0`.
        stderr = subprocess.STDOUT
        if closed_stderr:
            reader, stderr = os.pipe()
            os.close(reader)
        self.proc = subprocess.Popen(cmd, env=env, cwd=desktop.workdir, stdout=self._log,
                                     stderr=stderr, preexec_fn=_die_with_parent)
        if closed_stderr:
            os.close(stderr)
        desktop.procs.append(self.proc)
        self.main = None  # (wid, x, y, w, h) of the main window's client area
        self.origin = None  # screen position of the content area's top left

    @property
    def pid(self):
        return self.proc.pid

    def alive(self):
        return self.proc.poll() is None

    def wait_main_window(self, timeout=20):
        def find():
            self._check_alive("the main window to appear")
            for wid, x, y, w, h, name in self.desktop.windows_of(self.pid):
                if name == "Tintamar" and w == CONTENT_W:
                    return wid, x, y, w, h
            return None
        self.main = wait_until("the main window titled Tintamar", find, timeout)
        wid, x, y, w, h = self.main
        if h < CONTENT_H:
            raise Failure(f"main window is {w} x {h}, shorter than its {CONTENT_H} px content")
        # The menu bar sits above the content area, which is exactly 895 x 685.
        self.origin = (x, y + h - CONTENT_H)
        return self.main

    def _check_alive(self, what):
        if not self.alive():
            raise Failure(f"program exited with status {self.proc.returncode} while waiting for "
                          f"{what}; see {self._log.name}")

    def at(self, cx, cy):
        """Screen position of a content-area point."""
        return self.origin[0] + cx, self.origin[1] + cy

    def click(self, cx, cy):
        self.desktop.click(*self.at(cx, cy))

    def move(self, cx, cy):
        self.desktop.move(*self.at(cx, cy))

    def key(self, *keys):
        self.desktop.key(*keys)

    def content(self, shot=None):
        shot = self.desktop.screenshot() if shot is None else shot
        x, y = self.origin
        return shot[y:y + CONTENT_H, x:x + CONTENT_W]

    def canvas(self, shot=None):
        c = self.content(shot)
        return c[CANVAS_Y:CANVAS_Y + CANVAS_H, CANVAS_X:CANVAS_X + CANVAS_W]

    def pixel(self, cx, cy, shot=None):
        return tuple(int(v) for v in self.content(shot)[cy, cx])

    def other_windows(self):
        """Visible windows of the program other than the main window."""
        main = self.main[0] if self.main else None
        return [w for w in self.desktop.windows_of(self.pid) if w[0] != main]

    def wait_window(self, what, pred, timeout=10):
        def find():
            self._check_alive(what)
            for w in self.other_windows():
                if pred(w):
                    return w
            return None
        return wait_until(what, find, timeout)

    def wait_no_window(self, what, pred, timeout=10):
        wait_until(what, lambda: not any(pred(w) for w in self.other_windows()), timeout)

    def wait_exit(self, timeout=20):
        try:
            return self.proc.wait(timeout=timeout * SLOW)
        except subprocess.TimeoutExpired:
            raise Failure(f"program still running {timeout * SLOW:.0f} s after it was told to quit")

    def cpu_seconds(self):
        """Processor time the program has used so far, all its threads, user and system."""
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def rss_kb(self):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def quit(self):
        """Ctrl+Q from the main window; the program must end with status 0."""
        self.click(*PREVIOUS_SAFE_SPOT)
        self.key("ctrl+q")
        rc = self.wait_exit()
        if rc != 0:
            raise Failure(f"Ctrl+Q ended the program with status {rc}, not 0")


# A spot of the main window that reacts to nothing: the window background right of RANDOM.
PREVIOUS_SAFE_SPOT = (260, 665)


def save_png(array, path):
    Image.fromarray(np.ascontiguousarray(array)).save(path)


def load_page(resources, n):
    return np.asarray(Image.open(os.path.join(resources, f"Picture{n}.bmp")).convert("RGB"))


def flood(image, x, y, color):
    """The expected result of a click: the 4-connected area of the seed's exact colour."""
    im = Image.fromarray(np.ascontiguousarray(image))
    ImageDraw.floodfill(im, (x, y), tuple(color), thresh=0)
    return np.asarray(im)


def differing(a, b):
    """Number of pixels that differ, and their bounding box."""
    mask = np.any(a != b, axis=2)
    n = int(mask.sum())
    if n == 0:
        return 0, None
    ys, xs = np.nonzero(mask)
    return n, (int(xs.min()), int(ys.min()), int(xs.max()), int(ys.max()))


def white_spots(page, count, min_area=1500):
    """Points deep inside `count` different white areas of a page, largest areas first."""
    h, w = page.shape[:2]
    white = np.all(page == 255, axis=2)
    # Deep enough: a 15 x 15 square around the point is all white.
    k = 7
    integ = np.pad(white.astype(np.int32), ((1, 0), (1, 0))).cumsum(0).cumsum(1)
    spots, taken = [], np.zeros_like(white)
    for y in range(k + 10, h - k - 10, 23):
        for x in range(k + 10, w - k - 10, 23):
            s = integ[y + k + 1, x + k + 1] - integ[y - k, x + k + 1] - integ[y + k + 1, x - k] \
                + integ[y - k, x - k]
            if s != (2 * k + 1) ** 2 or taken[y, x]:
                continue
            region = np.all(flood(page, x, y, (1, 2, 3)) == (1, 2, 3), axis=2)
            taken |= region
            area = int(region.sum())
            if area >= min_area:
                # The page's background last: an area inside an outline is the typical click.
                spots.append((not region[0, 0], area, x, y))
    spots.sort(reverse=True)
    if len(spots) < count:
        raise Failure(f"page has only {len(spots)} white areas to click, {count} needed")
    return [(x, y) for _, _, x, y in spots[:count]]


def load_wav(path):
    with wave.open(path) as w:
        raw = w.readframes(w.getnframes())
        ch, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
    if width != 2 or rate != RATE:
        raise Failure(f"{path}: expected 16-bit 44.1 kHz, got {8 * width}-bit {rate} Hz")
    data = np.frombuffer(raw, dtype="<i2").astype(np.float32) / 32768.0
    return data.reshape(-1, ch).mean(axis=1)


def find_sound(recording, sound, start=0, threshold=0.9):
    """Where `sound` first occurs in `recording` (frame index, normalised correlation 0..1):
    the best alignment near the first place it matches at `threshold` or better, so an
    earlier copy is found before a later one; the best match anywhere if none is that good."""
    if len(recording) < len(sound) or len(sound) == 0:
        return None, 0.0
    n = 1
    while n < len(recording) + len(sound):
        n *= 2
    corr = np.fft.irfft(np.fft.rfft(recording, n) * np.conj(np.fft.rfft(sound, n)), n)
    corr = corr[: len(recording) - len(sound) + 1]
    energy = np.concatenate([[0.0], np.cumsum(recording.astype(np.float64) ** 2)])
    window = energy[len(sound):] - energy[: len(energy) - len(sound)]
    norm = np.sqrt(np.maximum(window, 1e-12) * float(np.sum(sound.astype(np.float64) ** 2)))
    score = corr / norm
    good = np.nonzero(score >= threshold)[0]
    if len(good):
        first = int(good[0])
        i = first + int(np.argmax(score[first:first + max(1, len(sound) // 2)]))
    else:
        i = int(np.argmax(score))
    return start + i, float(score[i])


def rms(x):
    return float(np.sqrt(np.mean(np.square(x, dtype=np.float64)))) if len(x) else 0.0


def sounding(samples, threshold=1e-3, block=441):
    """Per 10 ms block: whether it is louder than `threshold` RMS."""
    n = len(samples) // block
    if n == 0:
        return np.zeros(0, dtype=bool)
    blocks = samples[: n * block].reshape(n, block).astype(np.float64)
    return np.sqrt(np.mean(blocks ** 2, axis=1)) > threshold


def onsets(samples, hop=441, size=1024, reach=5):
    """Frame indices where a note starts: peaks of the spectral flux (the rise of the
    spectrum from one 10 ms step to the next), at least `reach` steps apart. A note struck
    while others still ring shows as a fresh rise, so overlapping notes count one each."""
    if len(samples) < size + hop:
        return []
    w = np.hanning(size)
    frames = np.stack([samples[i:i + size] * w for i in range(0, len(samples) - size, hop)])
    mags = np.abs(np.fft.rfft(frames, axis=1))
    flux = np.concatenate([[0.0], np.maximum(mags[1:] - mags[:-1], 0).sum(axis=1)])
    floor = max(0.2 * float(np.percentile(flux, 95)), 5.0)
    found = []
    for k in range(len(flux)):
        lo, hi = max(0, k - reach), min(len(flux), k + reach + 1)
        if flux[k] >= floor and flux[k] == flux[lo:hi].max() and (not found or k - found[-1] > reach):
            found.append(k)
    return [k * hop + size // 2 for k in found]


def onset(samples, threshold=2e-3, loud_before=False, block=441):
    """Frame where the first sound that starts inside `samples` begins: the first 10 ms block
    louder than `threshold` RMS after a quieter one. A sound already playing at the start
    (`loud_before`) did not start there. None if no sound starts."""
    loud = sounding(samples, threshold, block)
    if not len(loud):
        return None
    starts = np.nonzero(loud & ~np.concatenate([[loud_before], loud[:-1]]))[0]
    return int(starts[0]) * block if len(starts) else None


def pitch(samples):
    """The fundamental of a note, in Hz: the lowest strong peak of the spectrum."""
    x = samples.astype(np.float64) * np.hanning(len(samples))
    n = 1 << 17
    spectrum = np.abs(np.fft.rfft(x, n))
    freqs = np.fft.rfftfreq(n, 1.0 / RATE)
    band = (freqs > 80) & (freqs < 4000)
    spectrum[~band] = 0
    top = spectrum.max()
    if top <= 0:
        return None
    # Local maxima above a third of the strongest peak; the lowest is the fundamental.
    peaks = np.nonzero((spectrum[1:-1] > spectrum[:-2]) & (spectrum[1:-1] >= spectrum[2:]) &
                       (spectrum[1:-1] > top / 3))[0] + 1
    k = int(peaks[0])
    # Parabolic interpolation of the peak.
    a, b, c = spectrum[k - 1], spectrum[k], spectrum[k + 1]
    shift = 0.5 * (a - c) / (a - 2 * b + c) if (a - 2 * b + c) != 0 else 0.0
    return (k + shift) * RATE / n


def note_hz(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def cents(f, ref):
    return 1200 * np.log2(f / ref)


def require_tools():
    missing = [t for t in ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo") if shutil.which(t) is None]
    if missing:
        log(f"SKIP: not installed: {', '.join(missing)} (bash tools/dev.sh test installs them)")
        sys.exit(77)
