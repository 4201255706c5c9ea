#!/usr/bin/python3
"""Journeys on the desktops families run beside a bare X server: a Wayland compositor
(Weston, nested in the test's X server by its x11 backend so xdotool still drives it) and a
sound server (a private PulseAudio with a null sink, recorded from its monitor).

    desktop_journeys.py <journey> --bundle Tintamar.app --msgbox <tool> [options of journeys.py]
"""

import os
import shutil
import subprocess
import sys
import time

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e  # noqa: E402
import journeys  # noqa: E402
from e2e import Failure, log, wait_until  # noqa: E402


def sanitizer_env():
    """Whole stacks for the leak report: the libraries named in lsan.supp (Mesa, libwayland,
    libpulse) are built without frame pointers, and a short stack names none of them."""
    asan = os.environ.get("ASAN_OPTIONS")
    return {"ASAN_OPTIONS": asan + ":fast_unwind_on_malloc=0"} if asan else {}


def require(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        log(f"SKIP: not installed: {', '.join(missing)} (bash tools/dev.sh test installs them)")
        sys.exit(77)


# --- Weston ------------------------------------------------------------------------------

# Where the pointer waits between clicks: the bare desktop near the bottom right corner.
PARK = (1240, 1000)


class Weston:
    """Weston with its desktop shell in one X window as large as the test's X screen, at its
    origin, so the compositor's output and the X screen share their coordinates."""

    def __init__(self, desk):
        self.desk = desk
        # Weston is the window manager here: openbox would frame its window and move it off
        # the screen's origin.
        if desk.wm.poll() is None:
            desk.wm.terminate()
            desk.wm.wait(timeout=10)
        self.socket = f"tintamar-{os.getpid()}"
        self.log_path = os.path.join(desk.workdir, "weston.log")
        # Weston wants a runtime folder of its own user with mode 0700 (the desktop's is).
        self.proc = subprocess.Popen(
            ["weston", "--backend=x11-backend.so", "--use-pixman",
             "--width=1280", "--height=1024", f"--socket={self.socket}", "--idle-time=0",
             f"--log={self.log_path}"],
            env=desk.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=e2e._die_with_parent)
        desk.procs.append(self.proc)
        wait_until("Weston's socket", lambda: self._check() and os.path.exists(
            os.path.join(desk.runtime, self.socket)), timeout=30)
        # Ready once its shell has drawn the panel along the top of the screen.
        wait_until("Weston's desktop to be drawn", self._drawn, timeout=30)
        self.desk.move(*PARK)
        self._last = None
        # The bare desktop, once its background has been drawn whole.
        wait_until("Weston's desktop to settle", self._settled, timeout=30, interval=0.5)
        self.empty = self._last
        log(f"  Weston on {self.socket}")

    def _settled(self):
        shot = self.desk.screenshot()
        same = self._last is not None and np.array_equal(shot[40:], self._last[40:])
        self._last = shot
        return same

    def _check(self):
        if self.proc.poll() is not None:
            raise Failure(f"weston exited with status {self.proc.returncode}; see weston.log")
        return True

    def _drawn(self):
        self._check()
        shot = self.desk.screenshot()
        # The panel is dark and the background is not: both drawn means the shell is up.
        return shot[5:25].mean() < 80 and shot[500:520].mean() > 80

    def env(self):
        return {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DISPLAY": self.socket}

    def errors(self):
        try:
            text = open(self.log_path, errors="replace").read()
        except FileNotFoundError:
            return []
        return [line for line in text.splitlines() if "error" in line.lower()]


# Where the first swatch (pure red) sits in the main window's content area.
RED_SWATCH = (823, 8)  # left, top


def locate_main(ctx):
    """The main window's content origin on screen, found from its first swatch (the journey
    never paints red), or None while it is not on the screen whole. Callers check the canvas
    at that place."""
    shot = ctx.desk.screenshot()
    red = np.all(shot == (255, 0, 0), axis=2)
    if not red.any():
        return None
    ys, xs = np.nonzero(red)
    ox, oy = int(xs.min()) - RED_SWATCH[0], int(ys.min()) - RED_SWATCH[1]
    if ox < 0 or oy < 0 or ox + e2e.CONTENT_W > shot.shape[1] or oy + e2e.CONTENT_H > shot.shape[0]:
        return None
    return ox, oy


# --- PulseAudio ----------------------------------------------------------------------------

SINK = "tintamar_out"
# A second sink for a control stream, played by PulseAudio's own client beside the program.
CONTROL_SINK = "tintamar_control"


class SoundServer:
    """A PulseAudio server of the test's own: a null sink for the program and one for a
    control stream, reached through one socket, and not the user's (its home and runtime
    folder are private folders of the test)."""

    def __init__(self, desk):
        self.desk = desk
        self.dir = os.path.join(desk.workdir, "pulse")
        os.makedirs(os.path.join(self.dir, "home"))
        os.makedirs(os.path.join(self.dir, "run"), mode=0o700)
        self.socket = os.path.join(self.dir, "native")
        self.server = f"unix:{self.socket}"
        script = os.path.join(self.dir, "server.pa")
        with open(script, "w") as f:
            # Float samples, so silence in the recording is the server's, never a rounding.
            f.write(f"load-module module-null-sink sink_name={SINK} format=float32le "
                    f"rate={e2e.RATE} channels=2\n")
            f.write(f"load-module module-null-sink sink_name={CONTROL_SINK} format=float32le "
                    f"rate={e2e.RATE} channels=2\n")
            f.write(f"set-default-sink {SINK}\n")
            f.write(f"load-module module-native-protocol-unix socket={self.socket} "
                    "auth-anonymous=1\n")
        self.log_path = os.path.join(desk.workdir, "pulseaudio.log")
        # -n: no default script; the same command line works as root and as a normal user.
        self.proc = subprocess.Popen(
            ["pulseaudio", "-n", "-F", script, "--daemonize=no", "--exit-idle-time=-1",
             "--use-pid-file=no", "--disallow-module-loading=no", "--log-level=info",
             f"--log-target=file:{self.log_path}"],
            env=self._env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=e2e._die_with_parent)
        desk.procs.append(self.proc)
        wait_until("PulseAudio to answer", self._answers, timeout=30)
        self.recorder = None
        log(f"  PulseAudio on {self.server}")

    def _env(self):
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"),
                "HOME": os.path.join(self.dir, "home"),
                "XDG_RUNTIME_DIR": os.path.join(self.dir, "run"), "LANG": "C.UTF-8",
                "DBUS_SESSION_BUS_ADDRESS": "disabled:", "PULSE_SERVER": self.server}

    def _answers(self):
        if self.proc.poll() is not None:
            raise Failure(f"pulseaudio exited with status {self.proc.returncode}; "
                          f"see pulseaudio.log")
        r = subprocess.run(["pactl", "info"], env=self._env(), capture_output=True, text=True)
        return r.returncode == 0

    def pactl(self, *args):
        return subprocess.run(["pactl", *args], env=self._env(), capture_output=True,
                              text=True).stdout

    def client_env(self):
        """What the program needs to play through this server."""
        return {"SDL_AUDIODRIVER": "pulseaudio", "PULSE_SERVER": self.server}

    def record(self, path, sink=SINK):
        """Records the sink's monitor from now on into `path`, raw float32 stereo: the same
        form as SDL's disk driver, so e2e.Recording reads it."""
        self.recorder = subprocess.Popen(
            ["parec", f"--device={sink}.monitor", "--format=float32le", f"--rate={e2e.RATE}",
             "--channels=2", "--raw", "--latency-msec=50", path],
            env=self._env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=e2e._die_with_parent)
        self.desk.procs.append(self.recorder)
        wait_until("parec to record", lambda: os.path.exists(path) and os.path.getsize(path) > 0)
        return e2e.Recording(path)

    def play_control(self, seconds, latency_ms):
        """A steady tone through PulseAudio's own client with `latency_ms` of buffering, into
        the control sink: what any stream with that little buffer suffers on this machine."""
        path = os.path.join(self.dir, "tone.raw")
        t = np.arange(int(seconds * e2e.RATE)) / e2e.RATE
        np.repeat(0.3 * np.sin(2 * np.pi * 440 * t), 2).astype("<f4").tofile(path)
        proc = subprocess.Popen(
            ["pacat", f"--device={CONTROL_SINK}", "--format=float32le", f"--rate={e2e.RATE}",
             "--channels=2", "--raw", f"--latency-msec={latency_ms}", path],
            env=self._env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=e2e._die_with_parent)
        self.desk.procs.append(proc)
        return proc

    def log_text(self):
        try:
            return open(self.log_path, errors="replace").read()
        except FileNotFoundError:
            return ""


def busy_cores(desk):
    """Keeps every core busy, as other work on a family's computer does, until the test ends."""
    n = os.cpu_count() or 1
    proc = subprocess.Popen(["stress-ng", "--cpu", str(n), "--timeout", "900s", "--quiet"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            preexec_fn=e2e._die_with_parent)
    desk.procs.append(proc)
    log(f"  {n} cores kept busy by stress-ng")
    return proc


def dropouts(samples, min_frames=22, context=221, level=1e-3):
    """Gaps of exact digital silence cut into a sound: runs of at least `min_frames` zero
    frames (0.5 ms) with sound (RMS above `level`) in the 5 ms on both sides. A sound that
    ends fades first, so its silence after does not count. Returns [(start, frames)]."""
    zero = samples == 0.0
    edges = np.diff(np.concatenate([[0], zero.astype(np.int8), [0]]))
    starts, ends = np.nonzero(edges == 1)[0], np.nonzero(edges == -1)[0]
    gaps = []
    for s, e in zip(starts, ends):
        if e - s < min_frames or s < context or e + context > len(samples):
            continue
        if e2e.rms(samples[s - context:s]) > level and e2e.rms(samples[e:e + context]) > level:
            gaps.append((int(s), int(e - s)))
    return gaps


# --- journeys --------------------------------------------------------------------------------

ABOUT_YELLOW = (255, 255, 102)
ABOUT_SIZE = (570, 280)


def desktop_left(ctx, empty):
    """Share of the desktop below Weston's panel still showing the bare background: a window
    that was maximised or made full screen would leave none."""
    shot = ctx.desk.screenshot()
    return float(np.all(shot[40:] == empty[40:], axis=2).mean())


def locate_about(ctx):
    """The About window's content origin, from its yellow stripe down the left edge (the
    stripe spans the content's full height), or None."""
    yellow = np.all(ctx.desk.screenshot() == ABOUT_YELLOW, axis=2)
    if yellow.sum() < 2000:
        return None
    ys, xs = np.nonzero(yellow)
    return int(xs.min()), int(ys.min()), int(ys.max() - ys.min() + 1)


# Qt's title bar (30 px) and the menu bar sit above the content area: from the content's
# top right, the maximise button's middle; from its top left, the Help menu's title.
MAXIMISE_BUTTON = (3 - 40, -36)
HELP_MENU = (60, -12)


def settle(ctx, what):
    """Waits for the compositor to be done with an action: the screen the same twice over."""
    shots = [None]

    def same():
        ctx.program._check_alive(what)
        shot = ctx.desk.screenshot()
        done = shots[0] is not None and np.array_equal(shot, shots[0])
        shots[0] = shot
        return done
    time.sleep(0.3)
    wait_until(f"the screen to settle after {what}", same, timeout=15, interval=0.3)


def alive_and(p, what, fn):
    """fn(), once the program is known to be running (a Failure naming `what` if not)."""
    p._check_alive(what)
    return fn()


def check_alive(ctx, what):
    p = ctx.program
    if not p.alive():
        raise Failure(f"{what} ended the program with status {p.proc.returncode}; "
                      f"Weston said: {ctx.weston.errors()[-3:]}")


def journey_wayland(ctx):
    """On Weston through Qt's wayland platform: color, open Help and About, and try every way
    to maximise or fill the screen with a window; nothing grows, nothing ends the program."""
    require("weston")
    # Weston may deliver a click where it last saw the pointer (set off by the panel's
    # terminal launcher), as xdotool's warp reaches it late: the pointer goes to the spot
    # first, as a hand would, and clicks once Weston has seen it.
    click = ctx.desk.click

    def click_and_leave(x, y, button=1):
        ctx.desk.move(x, y)
        time.sleep(0.1 * e2e.SLOW)
        click(x, y, button)
        ctx.desk.move(*PARK)
    ctx.desk.click = click_and_leave

    def find_main(what):
        p._check_alive(what)
        p.origin = locate_main(ctx)
        return p.origin is not None and np.array_equal(p.canvas(), expected)

    expected = ctx.page(1)
    # Now and then, on a loaded machine, a freshly started nested Weston never takes the X
    # pointer's position from xdotool at all and sends every click to the panel: that is the
    # test desktop failing, not the program, so Weston and the program start once more.
    for attempt in range(2):
        ctx.weston = w = Weston(ctx.desk)
        empty = w.empty
        p = ctx.start(wait_main=False, extra_env={**w.env(), **sanitizer_env()})
        wait_until("the main window on Weston", lambda: find_main("the main window"), timeout=30)
        log(f"  main window content at {p.origin}")
        ctx.shot("wayland-start")
        try:
            journeys.pick_swatch(ctx, 11)
            break
        except Failure:
            check_alive(ctx, "the first click")
            if attempt:
                raise
            ctx.shot("wayland-first-click-lost")
            log("  Weston passed no click to the window; starting Weston and the program again")
            p.proc.kill()
            p.proc.wait()
            w.proc.terminate()
            w.proc.wait(timeout=10)
    spot = e2e.white_spots(expected, 1)[0]
    expected = journeys.fill(ctx, spot, expected, e2e.SWATCH_COLORS[10])
    # The title bar's maximise button (Qt draws it on Wayland, whatever the window's flags),
    # then Weston's own shortcuts for maximise and full screen, each followed by coloring,
    # which makes the window draw again in whatever state it was left.
    spots = e2e.white_spots(ctx.page(1), 4)[1:]
    for (how, n), spot in zip((("the maximise button", 4), ("Super+Shift+M", 7),
                               ("Super+Shift+F", 2)), spots):
        x, y = p.origin
        if how == "the maximise button":
            ctx.desk.click(x + e2e.CONTENT_W + MAXIMISE_BUTTON[0], y + MAXIMISE_BUTTON[1])
        else:
            ctx.desk.key(how.lower())
        settle(ctx, how)
        check_alive(ctx, how)
        wait_until(f"the main window after {how}", lambda: find_main(how), timeout=15)
        ctx.shot(f"wayland-after-{how.split()[-1].lower()}")
        left = desktop_left(ctx, empty)
        if left < 0.05:
            raise Failure(f"after {how} the desktop is covered ({left:.1%} left): a window grew")
        try:
            journeys.pick_swatch(ctx, n)
            expected = journeys.fill(ctx, spot, expected, e2e.SWATCH_COLORS[n - 1])
        except Failure:
            check_alive(ctx, f"drawing again after {how}")
            raise
        log(f"  {how}: still {e2e.CONTENT_W} x {e2e.CONTENT_H} at {p.origin}, coloring kept, "
            f"{left:.0%} of the desktop bare")
    # About, from the Help menu of the main window's menu bar.
    x, y = p.origin
    ctx.desk.click(x + HELP_MENU[0], y + HELP_MENU[1])
    time.sleep(0.5 * e2e.SLOW)
    ctx.shot("wayland-help-menu")
    p.key("Down", "Return")
    about = wait_until("the About window", lambda: alive_and(p, "About", lambda: locate_about(ctx)),
                       timeout=15)
    time.sleep(0.5)
    ctx.shot("wayland-about")
    if about[2] != ABOUT_SIZE[1]:
        raise Failure(f"the About window's content is {about[2]} px tall, not {ABOUT_SIZE[1]}")
    for how in ("Super+Shift+M", "Super+Shift+F"):
        ctx.desk.key(how.lower())
        settle(ctx, f"{how} on About")
        check_alive(ctx, f"{how} on About")
        about = wait_until(f"the About window after {how}", lambda: locate_about(ctx), timeout=15)
        left = desktop_left(ctx, empty)
        if about[2] != ABOUT_SIZE[1] or left < 0.05:
            raise Failure(f"after {how} the About window is {about[2]} px tall, "
                          f"{left:.1%} of the desktop bare")
        log(f"  {how} on About: still {ABOUT_SIZE[1]} px tall, {left:.0%} of the desktop bare")
    ctx.shot("wayland-about-after")
    # Help by its shortcut, then Weston's maximise on it.
    before = ctx.desk.screenshot()
    p.key("ctrl+h")

    def help_shown():
        p._check_alive("Help")
        # Its 700 x 500 of content, less what happens to match the windows under it.
        changed = np.any(ctx.desk.screenshot() != before, axis=2)
        ys, xs = np.nonzero(changed)
        return len(xs) > 60000 and xs.max() - xs.min() >= 700 and ys.max() - ys.min() >= 500
    wait_until("the Help window", help_shown, timeout=15)
    time.sleep(0.5)
    ctx.shot("wayland-help")
    ctx.desk.key("super+shift+m")
    settle(ctx, "Super+Shift+M on Help")
    check_alive(ctx, "Super+Shift+M on Help")
    left = desktop_left(ctx, empty)
    ctx.shot("wayland-help-after")
    if left < 0.05:
        raise Failure(f"after Super+Shift+M on Help the desktop is covered ({left:.1%} left)")
    log(f"  Super+Shift+M on Help: {left:.0%} of the desktop bare")
    p.key("ctrl+q")
    rc = p.wait_exit()
    if rc != 0:
        raise Failure(f"Ctrl+Q ended the program with status {rc}, not 0")
    errors = w.errors()
    if errors:
        raise Failure(f"Weston logged errors: {errors[:3]}")


# The buffering the program's stream must match: 25 ms, the delay allowed between the note
# clock's tick and the note.
CONTROL_LATENCY_MS = 25
# Gaps of the program and of the control this close (80 ms) are one stall of the machine.
COINCIDENT = int(0.08 * e2e.RATE)


def wait_start_sound(ctx, rec, start, ref):
    """Waits for the start sound to have played whole, found by its onset (a gap in it, the
    machine's or the program's, would spoil a match by correlation); returns the match."""
    p = ctx.program
    wait_until("the start sound", lambda: alive_and(p, "the start sound", lambda: (
        e2e.sounding(rec.read(start), 2e-3).any())), timeout=20)
    first = start + int(np.argmax(e2e.sounding(rec.read(start), 2e-3))) * 441
    rec.wait_frames(first + len(ref) + e2e.RATE // 2, timeout=15)
    at, score = e2e.find_sound(rec.read(max(0, first - 4410), first + len(ref) + 4410), ref)
    log(f"  start sound at {(first - start) / e2e.RATE:.2f} s of the recording "
        f"(match {score:.3f})")
    return score


def journey_sound_server(ctx):
    """Through PulseAudio on a machine whose cores are all busy: the start sound and a run of
    notes reach the server's sink without one gap of silence."""
    require("pulseaudio", "parec", "pactl", "stress-ng")
    server = SoundServer(ctx.desk)
    busy_cores(ctx.desk)
    control = server.record(os.path.join(ctx.workdir, "control.raw"), CONTROL_SINK)
    server.play_control(120, CONTROL_LATENCY_MS)
    rec = server.record(os.path.join(ctx.workdir, "monitor.raw"))
    start = rec.frames()
    control_start = control.frames()
    p = ctx.start(extra_env={**server.client_env(), **sanitizer_env()})
    p.audio = rec
    ref = e2e.load_wav(os.path.join(ctx.resources, "dSound.wav"))
    wait_start_sound(ctx, rec, start, ref)
    inputs = server.pactl("list", "sink-inputs")
    latency = [line.strip() for line in inputs.splitlines() if "Latency" in line]
    log(f"  streams on the server (the program's and the control): {'; '.join(latency)}")
    # A run of notes: D every 150 ms, each a new note on the clock's next tick.
    journeys.pick_swatch(ctx, 1)
    mark = ctx.mark()
    ctx.desk.xdotool(*(["key", "d", "sleep", 0.15] * 40))
    ctx.audio_after(mark, 7.0)
    rec_all = rec.read(start)
    loud = e2e.sounding(rec.read(mark), 2e-3)
    log(f"  {loud.sum() / 100:.1f} s of notes after the presses")
    if loud.sum() < 300:
        raise Failure(f"only {loud.sum() / 100:.1f} s of notes heard from 40 presses of D")
    if dropouts(ref):
        raise Failure("the shipped start sound has gaps of its own; the measure cannot hold")
    gaps = dropouts(rec_all)
    control_gaps = dropouts(control.read(control_start, control_start + len(rec_all)))
    np.save(os.path.join(ctx.artifacts, "monitor.npy"), rec_all)

    def listed(found):
        return [(round(s / e2e.RATE, 3), round(n / e2e.RATE * 1000, 1)) for s, n in found[:8]]
    log(f"  {len(rec_all) / e2e.RATE:.1f} s recorded from the sink; gaps of silence inside "
        f"sounds: {len(gaps)} {listed(gaps)} (s, ms)")
    log(f"  control stream with {CONTROL_LATENCY_MS} ms of buffering over the same time: "
        f"{len(control_gaps)} gaps {listed(control_gaps)}")
    # On a machine kept busy the control has no gaps, and neither may the program. Where the
    # machine is so loaded that the server itself stalls, the stall cuts both streams at
    # once: such a gap is the machine's. The program's own gaps are those the control did
    # not have at about the same time (the two recordings line up within a parec buffer).
    # Where the server stalls that much, the program's thread is late now and then too: a
    # few of its own are allowed, a quarter of the control's count. Measured at a load of
    # 8 to 27 on 15 cores: one callback of buffering (SDL's own choice) left 1 to 11 of its
    # own in most runs; asking the server for 35 ms left none.
    # A sanitizer build mixes several times slower, and on such a machine misses more.
    own = [g for g in gaps if not any(abs(g[0] - c[0]) < COINCIDENT for c in control_gaps)]
    allowed = (1 + len(control_gaps) // 4) * max(1, int(e2e.SLOW)) if control_gaps else 0
    log(f"  gaps of the program's own (none in the control within "
        f"{COINCIDENT / e2e.RATE * 1000:.0f} ms): {len(own)} {listed(own)}; {allowed} allowed")
    if len(own) > allowed:
        raise Failure(f"{len(own)} gaps of silence of the program's own inside the start sound "
                      f"and the notes (first at {own[0][0] / e2e.RATE:.3f} s, "
                      f"{own[0][1] / e2e.RATE * 1000:.1f} ms); {len(gaps)} in all, the "
                      f"control had {len(control_gaps)}")
    p.quit()


def tree(folder):
    found = []
    for root, dirs, files in os.walk(folder):
        found += [os.path.relpath(os.path.join(root, n), folder) for n in dirs + files]
    return sorted(found)


def journey_speech_home(ctx):
    """Speech reaches the sound server only through the program's own stream, and the
    program leaves the user's home as it found it (empty)."""
    require("pulseaudio", "parec", "pactl")
    server = SoundServer(ctx.desk)
    rec = server.record(os.path.join(ctx.workdir, "monitor.raw"))
    home = os.path.join(ctx.workdir, "fresh-home")
    os.makedirs(home, mode=0o700)
    start = rec.frames()
    # A desktop session's sound server has its cookie in place before any program starts;
    # without one, libpulse would make ~/.config/pulse/cookie for the program's own stream.
    session = {"PULSE_COOKIE": os.path.join(server.dir, "home", ".config", "pulse", "cookie")}
    p = ctx.start(extra_env={**server.client_env(), **session, **sanitizer_env(), "HOME": home})
    p.audio = rec
    wait_start_sound(ctx, rec, start, e2e.load_wav(os.path.join(ctx.resources, "dSound.wav")))
    mark = ctx.mark()
    p.click(*e2e.CAPTION)
    ctx.expect_speech(mark, "the caption of page 1 through PulseAudio")
    clients = server.pactl("list", "clients")
    inputs = server.pactl("list", "sink-inputs")
    p.quit()
    names = sorted({line.split("=", 1)[1].strip().strip('"') for line in clients.splitlines()
                    if "application.name" in line})
    streams = sorted({line.split("=", 1)[1].strip().strip('"') for line in inputs.splitlines()
                      if "media.name" in line})
    log(f"  clients of the server while speaking: {names}; streams: {streams}")
    text = server.log_text()
    espeak = [line for line in text.splitlines() if "espeak" in line.lower()
              or "text-to-speech" in line.lower()]
    if espeak or any("espeak" in n.lower() for n in names + streams):
        raise Failure(f"speech opened a stream of its own: {(espeak or names)[:3]}")
    left = tree(home)
    log(f"  the home folder after the run: {left or 'empty'}")
    if left:
        raise Failure(f"the program wrote into the home folder: {left[:10]}")


journeys.JOURNEYS.update({
    "wayland": journey_wayland,
    "sound_server": journey_sound_server,
    "speech_home": journey_speech_home,
})

if __name__ == "__main__":
    sys.exit(journeys.main())
