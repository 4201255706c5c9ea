#!/usr/bin/python3
"""The end-to-end journeys: what a family does with Tintamar, one CTest test each.

    journeys.py <journey> --bundle Tintamar.app --msgbox <tool>
                [--build <build folder>] [--artifacts <dir>] [--wrap <command>] [--events N]

Screenshots and recordings of each run are kept in <artifacts>/<journey>/.
"""

import argparse
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e  # noqa: E402
from e2e import Failure, log, wait_until  # noqa: E402

HINT_SIZE = (470, 120)
START_SOUND_SECONDS = 2.0
# Seconds after the last input before a mark looks for quiet: longer than the note clock's
# 100 ms period, so a note that input queued has started. Scaled for slow builds.
INPUT_SETTLE_SECONDS = 0.4
# Seconds of recorded silence that count as quiet: longer than the pauses inside speech.
QUIET_SECONDS = 0.3
# Seconds of recording (scaled for slow builds) within which an action's note or speech
# must start; found as soon as it does, so a roomy window costs nothing on a quick machine.
NOTE_WINDOW_SECONDS = 2.0
SPEECH_START_SECONDS = 8.0


class Context:
    def __init__(self, args, workdir, artifacts):
        self.args = args
        self.workdir = workdir
        self.artifacts = artifacts
        self.resources = os.path.join(args.bundle, "Contents", "Resources")
        self.desk = None
        self.program = None
        self._pages = {}
        self._shots = 0

    # --- running the program -------------------------------------------------------------

    def exe(self, bundle=None):
        return os.path.join(bundle or self.args.bundle, "Contents", "Linux", "tintamar")

    def start(self, bundle=None, wait_main=True, exe=None, extra_env=None, closed_stderr=False):
        self.program = e2e.Program(self.desk, exe or self.exe(bundle), extra_env=extra_env,
                                   wrap=self.args.wrap, closed_stderr=closed_stderr)
        if wait_main:
            self.program.wait_main_window(timeout=30)
            # The first frame is drawn once the canvas shows the page's black frame.
            wait_until("the main window to be drawn",
                       lambda: self.program.pixel(9, 300) == (0, 0, 0), timeout=10)
        return self.program

    def start_quietly(self, extra_env=None):
        """Starts and waits for the start sound to end, so later sounds stand alone."""
        p = self.start(extra_env=extra_env)
        p.audio.wait_frames(int(START_SOUND_SECONDS * e2e.RATE), timeout=15)
        return p

    def bundle_copy(self):
        """A private copy of the bundle for a run with one file removed or altered."""
        dst = os.path.join(self.workdir, "Tintamar.app")
        shutil.copytree(self.args.bundle, dst, symlinks=True)
        return dst

    # --- observing -------------------------------------------------------------------------

    def shot(self, name, array=None):
        self._shots += 1
        array = self.desk.screenshot() if array is None else array
        path = os.path.join(self.artifacts, f"{self._shots:02d}-{name}.png")
        e2e.save_png(array, path)
        return path

    def page(self, n):
        if n not in self._pages:
            self._pages[n] = e2e.load_page(self.resources, n)
        return self._pages[n]

    def wait_canvas(self, what, expected, timeout=10):
        p = self.program

        def same():
            return np.array_equal(p.canvas(), expected)
        try:
            wait_until(what, same, timeout)
        except Failure:
            got = p.canvas()
            n, box = e2e.differing(got, expected)
            self.shot("canvas-got", got)
            self.shot("canvas-expected", expected)
            raise Failure(f"{what}: the canvas differs from the expected picture in {n} pixels "
                          f"(box {box})")

    def which_page(self, canvas):
        for n in range(1, 101):
            if np.array_equal(canvas, self.page(n)):
                return n
        return None

    def mark(self, quiet=True):
        """The recording's position at the moment of an action, taken just before it: the
        action's sound is the first that starts after the mark. By default it first waits
        until what earlier input set off has been heard and has faded. The note clock plays
        a note up to a period after the press that queued it, later on a loaded machine, and
        a note that starts after the mark would be taken for the action's."""
        a = self.program.audio
        if quiet:
            settle = self.desk.last_input + INPUT_SETTLE_SECONDS * e2e.SLOW
            time.sleep(max(0.0, settle - time.monotonic()))
            since = a.frames()
            n_quiet = int(QUIET_SECONDS * e2e.RATE)

            def faded():
                n = a.frames()
                return n >= since + n_quiet and not e2e.sounding(a.read(n - n_quiet, n)).any()
            wait_until("the last sound to fade", faded, timeout=30)
        return a.frames()

    def audio_after(self, mark, seconds):
        a = self.program.audio
        a.wait_frames(mark + int(seconds * e2e.RATE), timeout=seconds + 10)
        return a.read(mark, mark + int(seconds * e2e.RATE))

    def sound_start(self, mark, seconds, what, threshold=2e-3):
        """Frames from `mark` to where the first sound that starts after it begins, waiting
        for up to `seconds` of recording; raises Failure naming `what` if none starts."""
        a = self.program.audio
        limit = mark + int(seconds * e2e.RATE)
        before = a.read(mark - 441, mark) if mark >= 441 else np.zeros(0)
        loud_before = bool(e2e.sounding(before, threshold).any())
        found = []

        def look():
            n = min(a.frames(), limit)
            at = e2e.onset(a.read(mark, n), threshold, loud_before)
            if at is not None:
                found.append(at)
            return found or n >= limit
        wait_until(f"{seconds:.1f} s of audio after {what}", look, timeout=seconds + 30)
        if not found:
            np.save(os.path.join(self.artifacts, f"silent-{self._shots:02d}.npy"),
                    a.read(mark, limit))
            raise Failure(f"{what}: no sound started within {seconds:.1f} s")
        return found[0]

    def expect_sound(self, name, mark, seconds=2.0, after=0):
        """The shipped sound `name` starts within `seconds` (scaled for slow builds) after
        `mark` + `after`, its first occurrence there; returns where it ends, from `mark`."""
        sound = e2e.load_wav(os.path.join(self.resources, name))
        seconds *= e2e.SLOW
        a = self.program.audio
        begin = mark + after
        limit = begin + int(seconds * e2e.RATE) + len(sound)
        found = []

        def look():
            n = min(a.frames(), limit)
            at, score = e2e.find_sound(a.read(begin, n), sound)
            if at is not None and score >= 0.9:
                # Scored again with half a sound more, for the best alignment near there.
                a.wait_frames(min(limit, begin + at + len(sound) * 3 // 2), timeout=10)
                found.append(e2e.find_sound(a.read(begin, limit), sound))
            return found or n >= limit
        wait_until(f"{name} or {seconds:.1f} s of audio", look, timeout=seconds + 30,
                   interval=0.2)
        if not found:
            rec = a.read(begin, limit)
            at, score = e2e.find_sound(rec, sound)
            np.save(os.path.join(self.artifacts, f"audio-{name}.npy"), rec)
            raise Failure(f"{name} not heard within {seconds:.1f} s (best match {score:.2f})")
        at, score = found[0]
        at += after
        log(f"  heard {name} {at / e2e.RATE:.3f} s after the action (match {score:.3f})")
        return at + len(sound)

    def expect_note(self, mark, note, what):
        """The first sound that starts after `mark` is note `note`."""
        window = NOTE_WINDOW_SECONDS * e2e.SLOW
        onset = mark + self.sound_start(mark, window, what)
        seg_len = int(0.15 * e2e.RATE)
        self.program.audio.wait_frames(onset + seg_len, timeout=10)
        seg = self.program.audio.read(onset, onset + seg_len)
        f = e2e.pitch(seg)
        want = e2e.note_hz(note)
        off = e2e.cents(f, want) if f else float("inf")
        log(f"  {what}: note at {(onset - mark) / e2e.RATE * 1000:.0f} ms, "
            f"{f or 0:.1f} Hz (note {note} is {want:.1f} Hz, {off:+.0f} cents)")
        if abs(off) > 40:
            np.save(os.path.join(self.artifacts, f"note-{note}.npy"),
                    self.program.audio.read(mark, onset + seg_len))
            raise Failure(f"{what}: heard {f or 0:.1f} Hz, note {note} is {want:.1f} Hz")

    def expect_speech(self, mark, what, seconds=6.0):
        """Speech starts after `mark` and sounds for 0.6 s or more of the `seconds` after."""
        start = mark + self.sound_start(mark, SPEECH_START_SECONDS * e2e.SLOW, what)
        seconds *= min(e2e.SLOW, 2)
        rec = self.audio_after(start, seconds)
        talk = e2e.sounding(rec, 2e-3).sum() / 100.0
        log(f"  {what}: {talk:.2f} s of speech, starting at {(start - mark) / e2e.RATE:.2f} s")
        if talk < 0.6:
            raise Failure(f"{what}: only {talk:.2f} s of sound in {seconds} s, no speech")

    def expect_silence(self, mark, what):
        rec = self.program.audio.read(mark)
        peak = float(np.max(np.abs(rec))) if len(rec) else 0.0
        log(f"  {what}: {len(rec) / e2e.RATE:.2f} s recorded, peak {peak:.2e}")
        if len(rec) < e2e.RATE:
            raise Failure(f"{what}: only {len(rec)} frames recorded")
        if peak > 1e-4:
            raise Failure(f"{what}: expected silence, heard a peak of {peak:.4f}")

    def hint_window(self, what):
        # 470 x 120 of content, in a box that may add a one-pixel border all round.
        return self.program.wait_window(
            what, lambda w: (w[3] - HINT_SIZE[0], w[4] - HINT_SIZE[1]) in ((0, 0), (2, 2)),
            timeout=10)

    def window_named(self, title, timeout=10):
        return self.program.wait_window(f"the {title} window", lambda w: w[5] == title, timeout)

    def window_gone(self, wid, what):
        self.program.wait_no_window(what, lambda w: w[0] == wid)

    def client(self, win, shot=None):
        wid, x, y, w, h, _ = win
        shot = self.desk.screenshot() if shot is None else shot
        return shot[y:y + h, x:x + w]

    def frame_extents(self, wid):
        out = self.desk.run(["xprop", "-id", wid, "_NET_FRAME_EXTENTS"], check=False).stdout
        if "=" not in out:
            return None
        return tuple(int(v) for v in out.split("=", 1)[1].split(","))

    def open_menu_item(self, index, title, wait=True):
        """Help menu item `index` (0 About, 1 Preferences, 2 Help) through the menu bar;
        with `wait`, waits for the window `title` on the screen and returns it."""
        p = self.program
        titles = self.menu_titles()
        if len(titles) != 2:
            raise Failure(f"expected the menu bar to show File and Help, found {len(titles)} titles")
        # On a loaded machine the popup can map before it takes the keyboard, and the keys
        # are lost: then the menu is dismissed and opened again.
        for attempt in range(3):
            p.desktop.click(*titles[1])
            popup = p.wait_window("the Help menu", lambda w: w[5] != "Tintamar" and w[4] > 40)
            self.shot("help-menu")
            p.key(*(["Down"] * (index + 1)), "Return")
            try:
                p.wait_no_window("the Help menu to close", lambda w: w[0] == popup[0], timeout=5)
                break
            except Failure:
                if attempt == 2:
                    raise
                p.key("Escape")
                p.wait_no_window("the Help menu to close", lambda w: w[0] == popup[0])
        return self.window_named(title) if wait else None

    def menu_titles(self):
        """Screen centres of the menu bar's titles, from dark text pixels in its row."""
        p = self.program
        wid, x, y, w, h = p.main
        bar = self.desk.screenshot()[y:p.origin[1], x:x + w].astype(int)
        dark = (bar.sum(axis=2) < 300).any(axis=0)
        titles, start, gap = [], None, 0
        for col, d in enumerate(list(dark) + [False] * 12):
            if d:
                start = col if start is None else start
                gap = 0
                end = col
            elif start is not None:
                gap += 1
                if gap > 10:
                    titles.append((x + (start + end) // 2, (y + p.origin[1]) // 2))
                    start = None
        return titles

    def expect_message(self, text, box):
        """The message box `box` shows exactly `text`: it matches the program's own message
        box showing that text, rendered on the same screen by the reference tool."""
        got = self.client(box)
        self.shot("message", got)
        env = self.desk.env({"QT_QPA_PLATFORM": "xcb", "SDL_AUDIODRIVER": "dummy"})
        ref = subprocess.Popen([self.args.msgbox, text], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        try:
            def find():
                out = self.desk.xdotool("search", "--onlyvisible", "--pid", ref.pid, check=False)
                return out.split()[0] if out.split() else None
            wid = wait_until("the reference message box", find, timeout=20)
            time.sleep(0.5)
            g = self.desk.geometry(wid)
            want = self.client((wid, *g, ""))
            self.shot("message-expected", want)
            self.desk.xdotool("windowactivate", "--sync", wid, check=False)
            self.desk.key("Return")
            ref.wait(timeout=10)
        finally:
            if ref.poll() is None:
                ref.kill()
        if got.shape != want.shape or not np.array_equal(got, want):
            n = e2e.differing(got, want)[0] if got.shape == want.shape else "all"
            raise Failure(f"the message box does not show {text!r}: {n} pixels differ from the "
                          f"reference ({got.shape[1]}x{got.shape[0]} vs {want.shape[1]}x"
                          f"{want.shape[0]})")
        log(f"  message box shows {text!r}")

    def dismiss_message(self, box):
        """Return on the message box; the program must then end with status 0."""
        self.desk.xdotool("windowactivate", "--sync", box[0], check=False)
        self.desk.key("Return")
        rc = self.program.wait_exit()
        if rc != 0:
            raise Failure(f"after the message the program ended with status {rc}, not 0")
        log("  program ended with status 0 after the message")


class ToneModel:
    """The note a child should hear next, from the visible rules of the palette and canvas."""

    def __init__(self):
        self.tone = 0
        self.ypos = 0

    def swatch(self, n):
        self.tone = 90 - 2 * n
        return self.tone

    def canvas(self, y):
        if y < self.ypos:
            self.tone = min(self.tone + 1, 90)
            self.ypos = y
        if self.ypos < y:
            self.tone = max(self.tone - 1, 50)
            self.ypos = y
        # A first note from above the canvas still lands in 50..90.
        self.tone = max(self.tone, 50)
        return self.tone

    def key(self):
        self.tone = self.tone + 1 if 50 <= self.tone <= 90 else 50
        if self.tone > 90:
            self.tone = 50
        return self.tone


def pick_swatch(ctx, n, tones=None):
    p = ctx.program
    mark = ctx.mark()
    p.click(e2e.SWATCH_X, e2e.SWATCH_TOPS[n - 1] + 16)
    color = e2e.SWATCH_COLORS[n - 1]
    wait_until(f"the circle to show swatch {n}", lambda: p.pixel(*e2e.OVAL_CENTER) == color)
    if tones is not None:
        ctx.expect_note(mark, tones.swatch(n), f"swatch {n}")


def fill(ctx, spot, expected, color, tones=None, what="a fill"):
    p = ctx.program
    x, y = spot
    mark = ctx.mark()
    p.click(e2e.CANVAS_X + x, e2e.CANVAS_Y + y)
    expected = e2e.flood(expected, x, y, color)
    ctx.wait_canvas(f"{what} at {spot}", expected)
    if tones is not None:
        ctx.expect_note(mark, tones.canvas(y), f"{what} at {spot}")
    return expected


# --- journeys ------------------------------------------------------------------------------

def journey_start(ctx):
    p = ctx.start()
    wid, x, y, w, h = p.main
    log(f"  main window client {w} x {h} at {x},{y}; content at {p.origin}")
    shot = ctx.desk.screenshot()
    ctx.shot("start", shot)
    ctx.wait_canvas("page 1 at start", ctx.page(1))
    checks = {
        "left frame bar": ((9, 300), (0, 0, 0)),
        "right frame bar": ((814, 300), (0, 0, 0)),
        "top frame bar": ((400, 7), (0, 0, 0)),
        "bottom frame bar": ((400, 612), (0, 0, 0)),
        "current colour circle": (e2e.OVAL_CENTER, (255, 255, 255)),
    }
    for i, top in enumerate(e2e.SWATCH_TOPS):
        checks[f"swatch {i + 1}"] = ((e2e.SWATCH_X, top + 16), e2e.SWATCH_COLORS[i])
    bad = [f"{k} is {p.pixel(*pt, shot)} not {want}" for k, (pt, want) in checks.items()
           if p.pixel(*pt, shot) != want]
    if bad:
        raise Failure("; ".join(bad))
    # No splash or other window is left open after start.
    others = p.other_windows()
    if others:
        raise Failure(f"windows other than the main window are open after start: {others}")
    # The window cannot be resized: the desktop is told its minimum and maximum size agree.
    hints = ctx.desk.run(["xprop", "-id", wid, "WM_NORMAL_HINTS"], check=False).stdout
    log("  " + " / ".join(line.strip() for line in hints.splitlines()[1:]))
    if "minimum size" not in hints or "maximum size" not in hints:
        raise Failure(f"the main window does not declare a fixed size: {hints}")
    ctx.expect_sound("dSound.wav", 0, seconds=3.0)
    # The main window has no close box: the desktop's close command leaves it open.
    p.click(*e2e.PREVIOUS_SAFE_SPOT)
    ctx.desk.key("alt+F4")
    time.sleep(1.0)
    if not p.alive() or not any(w[0] == wid for w in ctx.desk.windows_of(p.pid)):
        raise Failure("the desktop's close command closed the main window")
    p.quit()


def journey_coloring(ctx):
    p = ctx.start_quietly()
    tones = ToneModel()
    expected = ctx.page(1).copy()
    spots = e2e.white_spots(ctx.page(1), 3)
    for n, spot in zip((1, 11, 7), spots):
        pick_swatch(ctx, n, tones)
        expected = fill(ctx, spot, expected, e2e.SWATCH_COLORS[n - 1], tones, f"swatch {n}")
    ctx.shot("three-areas")
    # A click on a black outline changes nothing, but still plays its note.
    ys, xs = np.nonzero(np.all(expected == 0, axis=2))
    i = len(ys) // 2
    mark = ctx.mark()
    p.click(e2e.CANVAS_X + int(xs[i]), e2e.CANVAS_Y + int(ys[i]))
    ctx.expect_note(mark, tones.canvas(int(ys[i])), "click on an outline")
    ctx.wait_canvas("the page after a click on an outline", expected)
    # Clicking an area already in the current colour changes nothing either.
    ctx.wait_canvas("the page after a second click", fill(ctx, spots[2], expected, (0, 153, 0)))
    p.quit()


def journey_keys(ctx):
    p = ctx.start_quietly()
    tones = ToneModel()
    # D and L hint at their keys by turning bold under the pointer.
    before = p.content()[628:646, 816:836].copy()
    p.move(*e2e.D_LABEL)
    wait_until("D to turn bold under the pointer",
               lambda: (p.content()[628:646, 816:836].sum(axis=2) < 200).sum()
               > (before.sum(axis=2) < 200).sum())
    p.move(*e2e.PREVIOUS_SAFE_SPOT)
    wait_until("D to turn plain again", lambda: np.array_equal(p.content()[628:646, 816:836], before))
    pick_swatch(ctx, 1, tones)
    steps = [("d", (250, 10, 10)), ("D", (245, 10, 10)), ("l", (250, 15, 15)), ("x", (250, 15, 15))]
    for key, color in steps:
        mark = ctx.mark()
        p.key(key)
        wait_until(f"the circle to show {color} after {key}",
                   lambda: p.pixel(*e2e.OVAL_CENTER) == color)
        if key.lower() in "dl":
            ctx.expect_note(mark, tones.key(), f"key {key}")
    expected = ctx.page(1).copy()
    spots = e2e.white_spots(ctx.page(1), 2)
    expected = fill(ctx, spots[0], expected, (250, 15, 15), tones, "darkened red")
    # Near-black never becomes pure black, and an area painted with it can be painted again.
    pick_swatch(ctx, 15, tones)
    p.key("d")
    wait_until("D to stop at 10, 10, 10", lambda: p.pixel(*e2e.OVAL_CENTER) == (10, 10, 10))
    tones.key()  # the note of that D, not listened to
    expected = fill(ctx, spots[1], expected, (10, 10, 10), tones, "near-black")
    pick_swatch(ctx, 12, tones)
    expected = fill(ctx, spots[1], expected, e2e.SWATCH_COLORS[11], tones, "repaint of near-black")
    for _ in range(50):
        p.key("l")
    wait_until("L to stop at white", lambda: p.pixel(*e2e.OVAL_CENTER) == (255, 255, 255))
    ctx.shot("keys")
    p.quit()


def count_notes(ctx, mark, start, end, what):
    """Notes that start between `start` and `end` (frames of the recording) after `mark`."""
    rec = ctx.program.audio.read(mark, mark + end + e2e.RATE // 10)
    found = [o for o in e2e.onsets(rec) if start <= o < end]
    gaps = np.diff(found) / e2e.RATE * 1000
    log(f"  {what}: {len(found)} notes in {(end - start) / e2e.RATE:.2f} s, at "
        + " ".join(f"{o / e2e.RATE:.2f}" for o in found)
        + (f" s (median gap {np.median(gaps):.0f} ms)" if len(gaps) else ""))
    np.save(os.path.join(ctx.artifacts, f"notes-{what.split()[0]}.npy"), rec)
    return found


def expect_a_note_a_tick(ctx, found, span, what):
    """While input comes faster than the note clock, its 100 ms ticks play notes: not one
    note when the input stops, as when every press restarted the clock. A loaded machine
    may deliver fewer ticks, never more."""
    ticks = span / e2e.RATE / 0.1
    if len(found) < max(3, 0.3 * ticks):
        raise Failure(f"{what}: {len(found)} notes where the 100 ms clock ticked about "
                      f"{ticks:.0f} times")
    gap = float(np.median(np.diff(found))) / e2e.RATE * 1000
    if not 70 <= gap <= 300:
        raise Failure(f"{what}: notes {gap:.0f} ms apart, not one a tick of 100 ms")


def journey_fast_input(ctx):
    """A held D (the key's auto-repeat), keys pressed 25 times a second and a swatch
    clicked as fast: a note sounds on every tick of the note clock while they go on."""
    p = ctx.start_quietly()
    p.click(*e2e.PREVIOUS_SAFE_SPOT)
    # Held D: the desktop repeats it after its delay (660 ms on this X server), every 40 ms.
    mark = ctx.mark()
    ctx.desk.xdotool("keydown", "d")
    time.sleep(2.0)
    ctx.desk.xdotool("keyup", "d")
    release = p.audio.frames() - mark
    presses = (255 - p.pixel(*e2e.OVAL_CENTER)[0]) // 5
    log(f"  D held {release / e2e.RATE:.2f} s: {presses} presses by the circle's color")
    if presses < 10:
        raise Failure(f"holding D gave only {presses} presses: the desktop did not repeat it")
    start = int(0.8 * e2e.RATE)  # past the repeat delay and the first note
    found = count_notes(ctx, mark, start, release, "held D")
    expect_a_note_a_tick(ctx, found, release - start, "held D")
    # D and L pressed one after another, 40 ms a press.
    mark = ctx.mark()
    ctx.desk.xdotool("key", "--delay", 40, *(["l"] * 25))
    release = p.audio.frames() - mark
    found = count_notes(ctx, mark, 0, release, "L pressed 25 times a second")
    expect_a_note_a_tick(ctx, found, release, "L pressed 25 times a second")
    # A swatch clicked 25 times a second: its note, again and again.
    swatch = 5
    p.move(e2e.SWATCH_X, e2e.SWATCH_TOPS[swatch - 1] + 16)
    mark = ctx.mark()
    ctx.desk.xdotool("click", "--repeat", 25, "--delay", 40, 1)
    release = p.audio.frames() - mark
    found = count_notes(ctx, mark, 0, release, "swatch clicked 25 times a second")
    expect_a_note_a_tick(ctx, found, release, "swatch clicked 25 times a second")
    rec = p.audio.read(mark + found[0], mark + found[0] + int(0.09 * e2e.RATE))
    f = e2e.pitch(rec)
    want = e2e.note_hz(90 - 2 * swatch)
    if f is None or abs(e2e.cents(f, want)) > 40:
        raise Failure(f"the first note of the clicks is {f} Hz, not swatch {swatch}'s {want:.1f} Hz")
    p.quit()


def journey_pages(ctx):
    p = ctx.start_quietly()
    road = [(e2e.NEXT, 2, "cSound.wav"), (e2e.PREVIOUS, 1, "bSound.wav"),
            (e2e.PREVIOUS, 100, "bSound.wav")]
    for button, page, sound in road:
        mark = ctx.mark()
        p.click(*button)
        ctx.wait_canvas(f"page {page}", ctx.page(page))
        ctx.shot(f"page-{page}")
        ctx.expect_sound(sound, mark)
    # Coloring is discarded by a page change: back on page 100 it is clean again.
    spot = e2e.white_spots(ctx.page(100), 1)[0]
    pick_swatch(ctx, 4)
    fill(ctx, spot, ctx.page(100), e2e.SWATCH_COLORS[3])
    p.click(*e2e.NEXT)
    ctx.wait_canvas("page 1 after page 100", ctx.page(1))
    p.click(*e2e.PREVIOUS)
    ctx.wait_canvas("page 100 shown clean again", ctx.page(100))
    # The current colour survives the page change.
    if p.pixel(*e2e.OVAL_CENTER) != e2e.SWATCH_COLORS[3]:
        raise Failure("the current colour changed with the page")
    p.quit()


def journey_random(ctx):
    p = ctx.start_quietly()
    shown = 1
    for i in range(3):
        mark = ctx.mark()
        before = p.canvas().copy()
        p.click(*e2e.RANDOM)
        wait_until("RANDOM to change the page", lambda: not np.array_equal(p.canvas(), before),
                   timeout=15)
        time.sleep(0.2)
        new = ctx.which_page(p.canvas())
        if new is None:
            ctx.shot("random-unknown")
            raise Failure("after RANDOM the canvas shows none of the 100 pages")
        if new == shown:
            raise Failure(f"RANDOM stayed on page {shown}")
        log(f"  RANDOM: page {shown} -> {new}")
        end = ctx.expect_sound("eSound.wav", mark, seconds=3.0)
        direction = "cSound.wav" if new > shown else "bSound.wav"
        ctx.expect_sound(direction, mark, seconds=4.0, after=max(0, end - 2205))
        shown = new
    # The handler waits for the random sound (1 s) by yielding: that wait must not spin.
    mark = ctx.mark()
    idle_cpu = p.cpu_seconds()
    time.sleep(1.0)
    idle = p.cpu_seconds() - idle_cpu
    cpu, t0 = p.cpu_seconds(), time.monotonic()
    before = p.canvas().copy()
    p.click(*e2e.RANDOM)
    ctx.expect_sound("eSound.wav", mark, seconds=3.0)
    wait_until("RANDOM to change the page", lambda: not np.array_equal(p.canvas(), before))
    used = p.cpu_seconds() - cpu - idle * (time.monotonic() - t0)
    log(f"  RANDOM and its 1 s sound used {used:.2f} s of processor time beyond the "
        f"{idle:.2f} s/s the program uses idle")
    # Spinning through the sound costs a whole second; the page change a few hundredths.
    if used > 0.5:
        raise Failure(f"RANDOM used {used:.2f} s of processor time while its sound played")
    ctx.shot("random")
    p.quit()


def journey_caption(ctx):
    p = ctx.start_quietly()
    mark = ctx.mark()
    p.click(*e2e.CAPTION)
    ctx.expect_speech(mark, "the caption of page 1")
    p.quit()


def journey_hints(ctx):
    p = ctx.start_quietly()
    openers = [("current colour", e2e.OVAL_CENTER), ("D", e2e.D_LABEL), ("L", e2e.L_LABEL)]
    for name, spot in openers:
        for way in ("OK", "main window"):
            mark = ctx.mark()
            p.click(*spot)
            win = ctx.hint_window(f"the {name} hint")
            time.sleep(0.3)
            check_hint(ctx, win, f"{name}-hint")
            ctx.expect_speech(mark, f"the {name} hint")
            close_hint(ctx, win, way)
    # The print hint, while printing is off: from the main window and from the Help window.
    for way in ("OK", "main window"):
        p.click(*e2e.PREVIOUS_SAFE_SPOT)
        mark = ctx.mark()
        p.key("ctrl+p")
        win = ctx.hint_window("the print hint")
        time.sleep(0.3)
        check_hint(ctx, win, "print-hint")
        ctx.expect_speech(mark, "the print hint")
        close_hint(ctx, win, way)
    p.key("ctrl+h")
    help_win = ctx.window_named("Help")
    time.sleep(0.3)
    p.key("ctrl+p")
    win = ctx.hint_window("the print hint over Help")
    ctx.shot("print-hint-over-help")
    ctx.desk.click(help_win[1] + 100, help_win[2] + help_win[4] - 30)
    ctx.window_gone(win[0], "the print hint to close when Help comes forward")
    log("  print hint closed by the Help window")
    ctx.desk.key("alt+F4")
    ctx.window_gone(help_win[0], "the Help window to close")
    p.quit()


def hint_content(win):
    """Screen position of a hint window's content area."""
    wid, x, y, w, h, _ = win
    return x + (w - HINT_SIZE[0]) // 2, y + (h - HINT_SIZE[1]) // 2


def check_hint(ctx, win, name):
    wid = win[0]
    cx, cy = hint_content(win)
    img = ctx.desk.screenshot()[cy:cy + HINT_SIZE[1], cx:cx + HINT_SIZE[0]]
    ctx.shot(name, img)
    extents = ctx.frame_extents(wid)
    if extents and any(extents):
        raise Failure(f"{name}: the desktop gave it a frame {extents}; a hint has no title bar")
    bear = img[7:114, 2:120]
    if (bear.sum(axis=2) < 600).mean() < 0.05:
        raise Failure(f"{name}: no bear picture at the left")
    text = img[27:71, 124:461]
    if (text.sum(axis=2) < 200).sum() < 100:
        raise Failure(f"{name}: no sentence beside the bear")


def close_hint(ctx, win, way):
    wid = win[0]
    x, y = hint_content(win)
    if way == "OK":
        ctx.desk.click(x + 344 + 40, y + 84 + 10)
    else:
        ctx.program.click(*e2e.PREVIOUS_SAFE_SPOT)
    ctx.window_gone(wid, f"the hint to close by {way}")
    log(f"  hint closed by {way}")


HELP_TOPICS = [("General Information", 32), ("System Requirements", 62),
               ("What's new in this version?", 92), ("Frequently Asked Questions", 122),
               ("Support", 182), ("Use and Distribution", 212), ("Other Titles", 242)]


def journey_help(ctx):
    p = ctx.start()
    # From the menu first (Help > Tintamar Help); later by its shortcut.
    win = ctx.open_menu_item(2, "Help")
    wid, x, y, w, h, _ = win
    if w != 700 or h < 500:
        raise Failure(f"the Help window is {w} x {h}; its content is 700 x 500")
    top = y + h - 500  # below its menu bar

    def area():
        return ctx.desk.screenshot()[top + 8:top + 469, x + 201:x + 694].copy()

    def link_row(ty):
        return ctx.desk.screenshot()[top + ty:top + ty + 20, x + 20:x + 195]

    time.sleep(0.5)
    ctx.shot("help-open")
    opening = area()
    seen = {hashlib.sha1(opening.tobytes()).hexdigest(): "the opening text"}
    if (opening.sum(axis=2) < 200).sum() < 500:
        raise Failure("the Help window shows no opening text")
    red = ctx.desk.screenshot()[top + 473:top + 493, x + 201:x + 694].astype(int)
    if ((red[..., 0] > 150) & (red[..., 1] < 100) & (red[..., 2] < 100)).sum() < 50:
        raise Failure("the Help window shows no red link under the text")
    for caption, ty in HELP_TOPICS:
        row = link_row(ty).astype(int)
        if ((row[..., 2] > 150) & (row[..., 0] < 100)).sum() < 30:
            raise Failure(f"no blue link {caption!r} at {ty}")
        before = area()
        # The topic shows on release, not on press.
        ctx.desk.move(x + 40, top + ty + 10)
        ctx.desk.xdotool("mousedown", 1)
        time.sleep(0.4)
        if not np.array_equal(area(), before):
            raise Failure(f"{caption!r}: the text changed on the press")
        ctx.desk.xdotool("mouseup", 1)
        wait_until(f"the text of {caption!r}", lambda: not np.array_equal(area(), before))
        time.sleep(0.3)
        shown = area()
        ctx.shot(f"help-{caption.split()[0].lower()}")
        digest = hashlib.sha1(shown.tobytes()).hexdigest()
        if digest in seen:
            raise Failure(f"{caption!r} shows the same text as {seen[digest]}")
        if (shown.sum(axis=2) < 200).sum() < 200:
            raise Failure(f"{caption!r} shows no text")
        seen[digest] = caption
    # The Help command brings the open window forward, still on its topic.
    last = area()
    p.click(*e2e.PREVIOUS_SAFE_SPOT)
    p.key("ctrl+h")
    again = ctx.window_named("Help")
    if again[0] != wid:
        raise Failure("a second Help command made a second Help window")
    time.sleep(0.5)
    if not np.array_equal(area(), last):
        raise Failure("the Help window brought forward no longer shows its topic")
    # Closed and opened again, it starts with the opening text.
    ctx.desk.key("alt+F4")
    ctx.window_gone(wid, "the Help window to close")
    p.click(*e2e.PREVIOUS_SAFE_SPOT)
    p.key("ctrl+h")
    win = ctx.window_named("Help")
    x, y, w, h = win[1:5]
    top = y + h - 500
    wait_until("the opening text again", lambda: np.array_equal(area(), opening))
    ctx.desk.key("alt+F4")
    ctx.window_gone(win[0], "the Help window to close")
    p.quit()


def journey_about(ctx):
    p = ctx.start()
    win = ctx.open_menu_item(0, "About")
    time.sleep(0.5)
    img = ctx.client(win)
    ctx.shot("about", img)
    if img.shape[:2] != (280, 570):
        raise Failure(f"the About window is {img.shape[1]} x {img.shape[0]}, not 570 x 280")
    if tuple(img[140, 20]) != (255, 255, 102):
        raise Failure(f"no yellow stripe at the left: {tuple(img[140, 20])}")
    if tuple(img[140, 43]) != (0, 0, 0):
        raise Failure(f"the stripe has no black border: {tuple(img[140, 43])}")
    logo = img[2:180, 60:544]
    if (np.abs(logo.astype(int) - 255).sum(axis=2) > 60).mean() < 0.05:
        raise Failure("no logo picture")
    bear = img[182:280, 460:570]
    if (np.abs(bear.astype(int) - 255).sum(axis=2) > 60).mean() < 0.05:
        raise Failure("no bear picture")
    for name, top in (("version", 185), ("credit", 210), ("copyright", 235)):
        line = img[top:top + 20, 60:360]
        if (line.sum(axis=2) < 250).sum() < 40:
            raise Failure(f"no {name} line at {top}")
    link = img[255:275, 60:454].astype(int)
    if ((link[..., 0] > 150) & (link[..., 1] < 100)).sum() < 40:
        raise Failure("no red link")
    # A second About command brings the same window forward.
    p.click(*e2e.PREVIOUS_SAFE_SPOT)
    again = ctx.open_menu_item(0, "About")
    if again[0] != win[0]:
        raise Failure("a second About command made a second About window")
    ctx.desk.key("alt+F4")
    ctx.window_gone(win[0], "the About window to close")
    p.quit()


def wm_state(ctx, wid):
    """The window's ICCCM state as the window manager keeps it: Normal, Iconic or None."""
    out = ctx.desk.run(["xprop", "-id", str(wid), "WM_STATE"], check=False).stdout
    for line in out.splitlines():
        if "window state:" in line:
            return line.split(":", 1)[1].strip()
    return None


def minimise(ctx, wid, what):
    ctx.desk.xdotool("windowminimize", "--sync", wid, check=False)
    wait_until(f"{what} to be minimised", lambda: wm_state(ctx, wid) == "Iconic")


def expect_restored(ctx, wid, what):
    """The command brought the minimised window back: Normal, on screen and active."""
    try:
        wait_until(f"{what} to come back", lambda: wm_state(ctx, wid) == "Normal" and
                   ctx.desk.xdotool("getactivewindow", check=False).strip() == str(wid))
    except Failure:
        ctx.shot("not-restored")
        raise Failure(f"{what}: chosen again, the minimised window is {wm_state(ctx, wid)}"
                      f" (active window {ctx.desk.xdotool('getactivewindow', check=False).strip()})")
    log(f"  {what}: minimised, then shown again by its command: {wm_state(ctx, wid)}, active")


def journey_minimised(ctx):
    """Help, About, Preferences and a hint window, minimised on the desktop, come back when
    their command is chosen again, rather than the command seeming to do nothing."""
    p = ctx.start_quietly()
    for index, title in ((0, "About"), (1, "Preferences")):
        p.click(*e2e.PREVIOUS_SAFE_SPOT)
        win = ctx.open_menu_item(index, title)
        minimise(ctx, win[0], title)
        p.click(*e2e.PREVIOUS_SAFE_SPOT)
        ctx.open_menu_item(index, title, wait=False)
        expect_restored(ctx, win[0], title)
        if [w[0] for w in p.other_windows() if w[5] == title] != [win[0]]:
            raise Failure(f"{title}: a second window beside the minimised one")
        ctx.desk.key("alt+F4")
        ctx.window_gone(win[0], f"the {title} window to close")
    # Help by its shortcut (the menu item runs the same command), then the print hint over it.
    p.click(*e2e.PREVIOUS_SAFE_SPOT)
    p.key("ctrl+h")
    help_win = ctx.window_named("Help")
    minimise(ctx, help_win[0], "Help")
    p.click(*e2e.PREVIOUS_SAFE_SPOT)
    p.key("ctrl+h")
    expect_restored(ctx, help_win[0], "Help by Ctrl+H")
    if [w[0] for w in p.other_windows() if w[5] == "Help"] != [help_win[0]]:
        raise Failure("Help: a second window beside the minimised one")
    # A hint: the window that comes forward when it is minimised may close it (that is how
    # hints go), so the command again must show a hint, the same or a new one.
    for name, command in (("the print hint", lambda: p.key("ctrl+p")),
                          ("the current colour hint", lambda: p.click(*e2e.OVAL_CENTER))):
        if name == "the print hint":
            ctx.desk.xdotool("windowactivate", "--sync", help_win[0], check=False)
        command()
        hint = ctx.hint_window(name)
        ctx.desk.xdotool("windowminimize", "--sync", hint[0], check=False)
        wait_until(f"{name} to be minimised", lambda: wm_state(ctx, hint[0]) != "Normal")
        log(f"  {name} minimised: {wm_state(ctx, hint[0]) or 'closed'}")
        if name == "the print hint":
            ctx.desk.xdotool("windowactivate", "--sync", help_win[0], check=False)
        command()
        again = ctx.hint_window(f"{name} again")
        expect_restored(ctx, again[0], f"{name} ({'the same' if again[0] == hint[0] else 'a new'} window)")
        close_hint(ctx, again, "OK")
    ctx.desk.xdotool("windowactivate", "--sync", help_win[0], check=False)
    ctx.desk.key("alt+F4")
    ctx.window_gone(help_win[0], "the Help window to close")
    p.quit()


def prefs_box(ctx, win, top):
    return ctx.client(win)[top:top + 20, 118:140].copy()


def journey_preferences_sound(ctx):
    p = ctx.start_quietly()
    win = ctx.open_menu_item(1, "Preferences")
    time.sleep(0.5)
    img = ctx.client(win)
    ctx.shot("preferences", img)
    if img.shape[:2] != (100, 320):
        raise Failure(f"the Preferences window is {img.shape[1]} x {img.shape[0]}, not 320 x 100")
    if tuple(img[50, 20]) != (255, 0, 0):
        raise Failure(f"no red stripe at the left: {tuple(img[50, 20])}")
    sound_on = prefs_box(ctx, win, 19)
    printing_off = prefs_box(ctx, win, 55)
    if np.array_equal(sound_on, printing_off):
        raise Failure("Sound and Enable Printing look alike; Sound should be ticked, printing not")
    ctx.desk.click(win[1] + 132, win[2] + 29)
    wait_until("Sound to untick", lambda: np.array_equal(prefs_box(ctx, win, 19), printing_off))
    ctx.shot("preferences-sound-off", ctx.client(win))
    ctx.desk.key("alt+F4")
    ctx.window_gone(win[0], "the Preferences window to close")
    # Now nothing a child does makes a sound.
    time.sleep(0.3)
    mark = ctx.mark()
    pick_swatch(ctx, 2)
    spot = e2e.white_spots(ctx.page(1), 1)[0]
    fill(ctx, spot, ctx.page(1), e2e.SWATCH_COLORS[1])
    p.key("d")
    p.key("l")
    p.click(*e2e.CAPTION)
    p.click(*e2e.NEXT)
    ctx.wait_canvas("page 2 with sound off", ctx.page(2))
    p.click(*e2e.OVAL_CENTER)
    hint = ctx.hint_window("the current colour hint with sound off")
    p.click(*e2e.PREVIOUS_SAFE_SPOT)
    ctx.window_gone(hint[0], "the silent hint to close")
    time.sleep(2.5)
    ctx.expect_silence(mark, "with Sound off")
    # Opened again, Preferences shows Sound off; switched on, the notes come back.
    win = ctx.open_menu_item(1, "Preferences")
    time.sleep(0.5)
    if not np.array_equal(prefs_box(ctx, win, 19), printing_off):
        raise Failure("Preferences opened again does not show Sound off")
    ctx.desk.click(win[1] + 132, win[2] + 29)
    wait_until("Sound to tick again", lambda: np.array_equal(prefs_box(ctx, win, 19), sound_on))
    ctx.desk.key("alt+F4")
    ctx.window_gone(win[0], "the Preferences window to close")
    tones = ToneModel()
    pick_swatch(ctx, 20, tones)
    p.quit()


def journey_print(ctx):
    p = ctx.start_quietly()
    spot = e2e.white_spots(ctx.page(1), 1)[0]
    pick_swatch(ctx, 1)
    colored = fill(ctx, spot, ctx.page(1), e2e.SWATCH_COLORS[0])
    win = ctx.open_menu_item(1, "Preferences")
    time.sleep(0.5)
    ctx.desk.click(win[1] + 132, win[2] + 65)
    wait_until("Enable Printing to tick",
               lambda: np.array_equal(prefs_box(ctx, win, 55), prefs_box(ctx, win, 19)))
    ctx.desk.key("alt+F4")
    ctx.window_gone(win[0], "the Preferences window to close")
    p.click(*e2e.PREVIOUS_SAFE_SPOT)
    p.key("ctrl+p")
    setup = p.wait_window("the page setup dialog", lambda w: w[4] > 100 and w[5] != "Tintamar")
    time.sleep(0.7)
    ctx.shot("page-setup")
    log(f"  page setup dialog: {setup[5]!r}")
    ctx.desk.xdotool("windowactivate", "--sync", setup[0], check=False)
    ctx.desk.key("Return")
    ctx.window_gone(setup[0], "the page setup dialog to close")
    dialog = p.wait_window("the print dialog", lambda w: w[4] > 100 and w[5] != "Tintamar")
    time.sleep(0.7)
    ctx.shot("print-dialog")
    log(f"  print dialog: {dialog[5]!r}")
    pdf = os.path.join(ctx.workdir, "tintamar-page.pdf")
    set_print_file(ctx, dialog, pdf)
    ctx.shot("print-dialog-file")
    ctx.desk.xdotool("windowactivate", "--sync", dialog[0], check=False)
    ctx.desk.key("Return")
    ctx.window_gone(dialog[0], "the print dialog to close")
    wait_until("the printed PDF", lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 1000)
    time.sleep(0.5)
    shutil.copy(pdf, ctx.artifacts)
    check_printed_page(ctx, pdf, colored)
    # The job is named by the program and the page, as queues and PDF printers show it.
    info = ctx.desk.run(["pdfinfo", pdf]).stdout
    title = next((line.split(":", 1)[1].strip() for line in info.splitlines()
                  if line.startswith("Title:")), None)
    log(f"  the printed job's title: {title!r}")
    if title != "Tintamar - Page 1 of 100":
        raise Failure(f"the print job is titled {title!r}, not 'Tintamar - Page 1 of 100'")
    # Printing changed nothing on the canvas.
    ctx.wait_canvas("the page after printing", colored)
    p.quit()


def set_print_file(ctx, dialog, pdf):
    """Types the PDF's path into the print dialog's output file field (the focused widget
    once the file printer is chosen is not known, so the field is found by its contents)."""
    # Qt's Unix print dialog names its file field "Output file name"; it is preselected for
    # the PDF printer when the system has no printers. Select its text and replace it.
    home = ctx.workdir
    log(f"  printing to {pdf}")
    ctx.desk.xdotool("windowactivate", "--sync", dialog[0], check=False)
    # Alt+F is the "Output &file" mnemonic in Qt's print dialog.
    ctx.desk.key("alt+f")
    time.sleep(0.2)
    ctx.desk.key("ctrl+a")
    ctx.desk.xdotool("type", "--delay", 5, pdf)
    time.sleep(0.3)
    del home


def check_printed_page(ctx, pdf, colored):
    out = os.path.join(ctx.workdir, "printed")
    ctx.desk.run(["pdftoppm", "-r", "72", "-png", "-singlefile", pdf, out])
    from PIL import Image
    page = np.asarray(Image.open(out + ".png").convert("RGB")).astype(int)
    e2e.save_png(page.astype(np.uint8), os.path.join(ctx.artifacts, "printed.png"))
    ink = np.any(page < 200, axis=2) | (np.abs(page - 255).sum(axis=2) > 60)
    ys, xs = np.nonzero(ink)
    if len(xs) == 0:
        raise Failure("the printed page is blank")
    box = (int(xs.min()), int(ys.min()), int(xs.max()) + 1, int(ys.max()) + 1)
    log(f"  printed picture spans {box} points on a {page.shape[1]} x {page.shape[0]} page")
    want = np.array([35, 35, 515, 395])
    # The printed box is the page's drawing, whose outermost ink may lie inside the picture.
    expected_ink = np.any(colored < 200, axis=2)
    eys, exs = np.nonzero(expected_ink)
    inner = np.array([exs.min(), eys.min(), exs.max() + 1, eys.max() + 1]) * 0.6 + 35
    if np.abs(np.array(box) - inner).max() > 3:
        raise Failure(f"the picture was printed at {box}, expected {tuple(inner.round())} "
                      f"(the page at {tuple(want)})")
    red = (page[..., 0] > 200) & (page[..., 1] < 80) & (page[..., 2] < 80)
    want_red = np.all(colored == (255, 0, 0), axis=2)
    if red.sum() < 0.5 * want_red.sum() * 0.36:
        raise Failure(f"the red area is missing from the print ({red.sum()} red points)")


def journey_missing_sound(name, letter):
    def journey(ctx):
        bundle = ctx.bundle_copy()
        os.remove(os.path.join(bundle, "Contents", "Resources", name))
        p = ctx.start(bundle, wait_main=False)
        box = p.wait_window("the message box", lambda w: True, timeout=30)
        time.sleep(0.5)
        if any(w[5] == "Tintamar" for w in p.other_windows()):
            raise Failure("the main window opened although a sound is missing")
        ctx.expect_message(f"Program resources damaged. [103{letter}.1]", box)
        ctx.dismiss_message(box)
    return journey


def journey_damaged_page(ctx):
    bundle = ctx.bundle_copy()
    path = os.path.join(bundle, "Contents", "Resources", "Picture2.bmp")
    data = open(path, "rb").read()
    open(path, "wb").write(data[: len(data) // 2])
    p = ctx.start(bundle)
    p.click(*e2e.NEXT)
    box = p.wait_window("the message box", lambda w: w[5] != "Tintamar")
    time.sleep(0.5)
    # Behind the message the canvas shows the rows the file still holds (a BMP stores the
    # bottom row first) and white where its rows are missing, never stale memory.
    rows = len(data) // 2 - 62  # bytes of pixels left: 100 a row of 800 one-bit pixels
    expected = ctx.page(2).copy()
    expected[:599 - rows // 100] = 255
    expected[599 - rows // 100, (rows % 100) * 8:] = 255
    shot = ctx.desk.screenshot()
    got = p.canvas(shot)
    cx, cy = p.at(e2e.CANVAS_X, e2e.CANVAS_Y)
    covered = np.zeros(got.shape[:2], dtype=bool)
    for w in p.other_windows():  # the message box and its frame
        x0, y0 = max(0, w[1] - 40 - cx), max(0, w[2] - 60 - cy)
        covered[y0:max(0, w[2] + w[4] + 40 - cy), x0:max(0, w[1] + w[3] + 40 - cx)] = True
    bad = np.any(got != expected, axis=2) & ~covered
    if bad.any():
        ctx.shot("canvas-got", got)
        ctx.shot("canvas-expected", expected)
        raise Failure(f"behind the message the canvas differs from the page's rows and white "
                      f"in {int(bad.sum())} pixels")
    log(f"  canvas behind the message: {rows // 100} rows of page 2, white above "
        f"({int((~covered).sum())} pixels compared)")
    ctx.expect_message("Program resources damaged.  [V102-2]", box)
    ctx.dismiss_message(box)


def journey_missing_page(ctx):
    bundle = ctx.bundle_copy()
    os.remove(os.path.join(bundle, "Contents", "Resources", "Picture100.bmp"))
    p = ctx.start(bundle)
    p.click(*e2e.PREVIOUS)
    box = p.wait_window("the message box", lambda w: w[5] != "Tintamar")
    time.sleep(0.5)
    ctx.expect_message("Program resources damaged.  [V101-100]", box)
    ctx.dismiss_message(box)


def journey_damaged_first_page(ctx):
    # Page 1 replaced by another page's picture: reported at start.
    bundle = ctx.bundle_copy()
    res = os.path.join(bundle, "Contents", "Resources")
    shutil.copy(os.path.join(res, "Picture2.bmp"), os.path.join(res, "Picture1.bmp"))
    p = ctx.start(bundle, wait_main=False)
    box = p.wait_window("the message box", lambda w: w[5] != "Tintamar", timeout=30)
    time.sleep(0.5)
    ctx.expect_message("Program resources damaged.  [V100-1]", box)
    ctx.dismiss_message(box)


def rle8_bmp(pixels):
    """An 8-bit RLE BMP of a black-and-white H x W x 3 array: small on disk, any size."""
    h, w = pixels.shape[:2]
    black = np.all(pixels == 0, axis=2)
    rows = []
    for y in range(h - 1, -1, -1):
        row, x, line = bytearray(), 0, black[y]
        if not line.any():
            for _ in range(w // 255):
                row += bytes([255, 0])
            if w % 255:
                row += bytes([w % 255, 0])
        else:
            edges = np.flatnonzero(np.diff(line.astype(np.int8))) + 1
            bounds = [0, *edges.tolist(), w]
            for a, b in zip(bounds, bounds[1:]):
                v = int(line[a])
                while b - a > 0:
                    n = min(255, b - a)
                    row += bytes([n, v])
                    a += n
        rows.append(bytes(row) + b"\0\0")
    data = b"".join(rows) + b"\0\1"
    palette = (0xffffff).to_bytes(4, "little") + (0).to_bytes(4, "little")
    off = 14 + 40 + len(palette)
    header = b"BM" + (off + len(data)).to_bytes(4, "little") + bytes(4) + off.to_bytes(4, "little")
    info = b"".join(v.to_bytes(4, "little") for v in (40, w, h)) + (1).to_bytes(2, "little") + \
        (8).to_bytes(2, "little") + b"".join(v.to_bytes(4, "little")
                                               for v in (1, len(data), 2835, 2835, 2, 0))
    return header + info + palette + data


def expect_damaged_message(ctx, p, text, since, what):
    """The program shows `text` soon after `since` and ends cleanly when it is dismissed."""
    box = p.wait_window("the message box", lambda w: w[5] != "Tintamar", timeout=30)
    took = time.monotonic() - since
    log(f"  {what}: message box after {took:.1f} s, resident memory {p.rss_kb() / 1024:.0f} MB")
    time.sleep(0.5)
    ctx.expect_message(text, box)
    rss = p.rss_kb() / 1024
    if rss > 150:
        raise Failure(f"{what}: the program holds {rss:.0f} MB")
    ctx.dismiss_message(box)


def journey_fifo_page(ctx):
    # A FIFO where page 5 should be: nobody ever writes to it.
    bundle = ctx.bundle_copy()
    path = os.path.join(bundle, "Contents", "Resources", "Picture5.bmp")
    os.remove(path)
    os.mkfifo(path)
    p = ctx.start(bundle)
    for n in range(2, 5):
        p.click(*e2e.NEXT)
        ctx.wait_canvas(f"page {n}", ctx.page(n), timeout=15)
    since = time.monotonic()
    p.click(*e2e.NEXT)
    expect_damaged_message(ctx, p, "Program resources damaged.  [V102-5]", since, "page 5")


def journey_fifo_first_page(ctx):
    bundle = ctx.bundle_copy()
    path = os.path.join(bundle, "Contents", "Resources", "Picture1.bmp")
    os.remove(path)
    os.mkfifo(path)
    p = ctx.start(bundle, wait_main=False)
    expect_damaged_message(ctx, p, "Program resources damaged.  [V100-1]", p.started, "start")


def journey_hostile_logo(ctx):
    """Logo.pict a FIFO, then a Logo.pict of a 1 x 1 frame over huge pixel maps: the program
    starts as without a logo, and the About window opens at once."""
    for kind in ("fifo", "maps"):
        bundle = ctx.bundle_copy()
        path = os.path.join(bundle, "Contents", "Resources", "Logo.pict")
        os.remove(path)
        if kind == "fifo":
            os.mkfifo(path)
        else:
            row = bytes([0x81, 0x01]) * 16  # 2048 pixels of index 1, packed
            pm = bytearray()
            pm += (0x0098).to_bytes(2, "big") + (2048 | 0x8000).to_bytes(2, "big")
            pm += bytes([0, 0, 0, 0, 8, 0, 8, 0])  # bounds 0, 0, 2048, 2048
            pm += bytes(2) + bytes(2) + bytes(4) + (0x480000).to_bytes(4, "big") * 2
            pm += bytes(2) + (8).to_bytes(2, "big") + (1).to_bytes(2, "big") + \
                (8).to_bytes(2, "big") + bytes(12)
            pm += bytes(4) + bytes(2) + (1).to_bytes(2, "big") + bytes(8) + \
                (1).to_bytes(2, "big") + bytes(6)  # two colours: black, black
            pm += bytes([0, 0, 0, 0, 8, 0, 8, 0]) + bytes([0, 0, 0, 0, 0, 1, 0, 1]) + bytes(2)
            pm += (len(row).to_bytes(2, "big") + row) * 2048
            head = bytes(512) + bytes(2) + bytes([0, 0, 0, 0, 0, 1, 0, 1]) + \
                bytes([0, 0x11, 2, 0xff, 0x0c, 0]) + bytes([0xff, 0xfe, 0, 0]) + \
                (0x480000).to_bytes(4, "big") * 2 + bytes([0, 0, 0, 0, 0, 1, 0, 1]) + bytes(4)
            with open(path, "wb") as f:
                f.write(head + bytes(pm) * 200 + (0x00ff).to_bytes(2, "big"))
            log(f"  Logo.pict: 200 maps of 2048 x 2048 under a 1 x 1 frame, "
                f"{os.path.getsize(path) / 1e6:.1f} MB")
        t0 = time.monotonic()
        p = ctx.start(bundle)
        log(f"  {kind}: main window after {time.monotonic() - t0:.1f} s")
        t0 = time.monotonic()
        win = ctx.open_menu_item(0, "About")
        log(f"  {kind}: About window after {time.monotonic() - t0:.1f} s, "
            f"resident memory {p.rss_kb() / 1024:.0f} MB")
        ctx.shot(f"about-{kind}", ctx.client(win))
        ctx.desk.key("alt+F4")
        ctx.window_gone(win[0], "the About window to close")
        p.quit()
        shutil.rmtree(bundle)


def journey_huge_page(ctx):
    # Page 2 as an 8000 x 8000 RLE picture whose top left is the real page 2: it passes the
    # probes, but would take 256 MB once decoded.
    bundle = ctx.bundle_copy()
    page = np.full((8000, 8000, 3), 255, dtype=np.uint8)
    page[:600, :800] = ctx.page(2)
    path = os.path.join(bundle, "Contents", "Resources", "Picture2.bmp")
    with open(path, "wb") as f:
        f.write(rle8_bmp(page))
    del page
    log(f"  Picture2.bmp: 8000 x 8000, {os.path.getsize(path) / 1e3:.0f} KB on disk")
    p = ctx.start(bundle)
    since = time.monotonic()
    p.click(*e2e.NEXT)
    expect_damaged_message(ctx, p, "Program resources damaged.  [V102-2]", since, "page 2")


def journey_hostile_help(ctx):
    # The opening text linked to /dev/zero, the first topic a FIFO: both show empty.
    bundle = ctx.bundle_copy()
    res = os.path.join(bundle, "Contents", "Resources")
    os.remove(os.path.join(res, "ReadMeFirstMac0.txt"))
    os.symlink("/dev/zero", os.path.join(res, "ReadMeFirstMac0.txt"))
    os.remove(os.path.join(res, "ReadMeFirstMac1.txt"))
    os.mkfifo(os.path.join(res, "ReadMeFirstMac1.txt"))
    p = ctx.start(bundle)
    t0 = time.monotonic()
    win = ctx.open_menu_item(2, "Help")
    log(f"  Help window after {time.monotonic() - t0:.1f} s, "
        f"resident memory {p.rss_kb() / 1024:.0f} MB")
    x, y, w, h = win[1:5]
    top = y + h - 500

    def area():
        return ctx.desk.screenshot()[top + 8:top + 469, x + 201:x + 694].copy()

    def empty():
        return (area().sum(axis=2) < 200).sum() < 20
    wait_until("an empty opening text", empty)
    caption, ty = HELP_TOPICS[0]
    ctx.desk.click(x + 40, top + ty + 10)
    time.sleep(1.0)
    ctx.shot("help-hostile")
    if not empty():
        raise Failure(f"{caption!r} shows text from a FIFO")
    # Another topic still shows its text: the window is alive.
    caption, ty = HELP_TOPICS[1]
    ctx.desk.click(x + 40, top + ty + 10)
    wait_until(f"the text of {caption!r}", lambda: not empty())
    rss = p.rss_kb() / 1024
    log(f"  resident memory with the Help window open: {rss:.0f} MB")
    if rss > 150:
        raise Failure(f"the program holds {rss:.0f} MB with the Help window open")
    ctx.desk.key("alt+F4")
    ctx.window_gone(win[0], "the Help window to close")
    p.quit()


def journey_closed_stderr(ctx):
    # As `tintamar 2>&1 | head -0`: what the program prints goes to a closed pipe.
    p = ctx.start(closed_stderr=True)
    win = ctx.open_menu_item(0, "About")
    wid, x, y, w, h, _ = win
    top = y + h - 280
    ctx.desk.click(x + 250, top + 265)  # the red product link
    time.sleep(2.0)
    if not p.alive():
        raise Failure(f"the program ended ({p.proc.returncode}) after the link was clicked")
    ctx.desk.key("alt+F4")
    ctx.window_gone(wid, "the About window to close")
    p.quit()


def expect_signal_ends(ctx, sig, status, what):
    p = ctx.program
    sent = time.monotonic()
    p.proc.send_signal(sig)
    try:
        rc = p.proc.wait(timeout=5 * e2e.SLOW)
    except subprocess.TimeoutExpired:
        raise Failure(f"{what}: still running {5 * e2e.SLOW:.0f} s after {sig.name}")
    if rc != status:
        raise Failure(f"{what}: {sig.name} ended the program with status {rc}, not {status}")
    log(f"  {what}: {sig.name} ended it with status {rc} in {time.monotonic() - sent:.2f} s")


def journey_signals(ctx):
    """A desktop logout (SIGTERM) and Ctrl+C in the terminal (SIGINT) end the program at
    once: while the child colors, with another window open, and while a message is up."""
    import signal
    ctx.start()
    expect_signal_ends(ctx, signal.SIGTERM, 0, "coloring")
    p = ctx.start()
    p.key("ctrl+h")
    ctx.window_named("Help")
    expect_signal_ends(ctx, signal.SIGINT, 130, "with Help open")
    # A message box runs its own loop; the signal ends the program without waiting for OK.
    bundle = ctx.bundle_copy()
    os.remove(os.path.join(bundle, "Contents", "Resources", "cSound.wav"))
    p = ctx.start(bundle, wait_main=False)
    box = p.wait_window("the message box", lambda w: w[5] != "Tintamar", timeout=30)
    ctx.shot("message-before-signal")
    expect_signal_ends(ctx, signal.SIGTERM, 0, "with a message up")
    if ctx.desk.xdotool("search", "--onlyvisible", "--pid", p.pid, check=False).split():
        raise Failure("a window of the ended program is still on the screen")
    del box


def desktop_entry(path):
    entry = {}
    for line in open(path):
        if "=" in line and not line.startswith("#"):
            k, v = line.rstrip("\n").split("=", 1)
            entry[k] = v
    return entry


def exec_argv(value):
    """The command line of a desktop entry's Exec: the string value's escapes first (\\\\
    is one backslash), then its quoting, which follows the shell's double quotes."""
    import shlex
    return shlex.split(value.replace("\\\\", "\\"))


def journey_install(ctx):
    """cmake --install into a staging folder, for /usr/local and for a prefix whose bin/ is
    on no PATH (with a blank in its name); the desktop entry passes desktop-file-validate and
    its command, the launcher by its installed path, starts the program."""
    if shutil.which("desktop-file-validate") is None:
        log("SKIP: not installed: desktop-file-validate (bash tools/dev.sh test installs it)")
        sys.exit(77)
    for prefix in ("/usr/local", "/opt/Tintamar Test"):
        stage = os.path.join(ctx.workdir, "stage")
        shutil.rmtree(stage, ignore_errors=True)
        r = subprocess.run(["cmake", "--install", ctx.args.build, "--prefix", prefix],
                           env={**os.environ, "DESTDIR": stage}, capture_output=True, text=True)
        if r.returncode != 0:
            raise Failure(f"cmake --install --prefix {prefix!r} failed: {r.stderr.strip()}")
        root = stage + prefix
        need = ["bin/tintamar", "lib/tintamar/Tintamar.app/Contents/Linux/tintamar",
                "lib/tintamar/Tintamar.app/Contents/Resources/Picture1.bmp",
                "lib/tintamar/Tintamar.app/Contents/Resources/dSound.wav",
                "share/applications/tintamar.desktop",
                "share/icons/hicolor/256x256/apps/tintamar.png"]
        missing = [f for f in need if not os.path.exists(os.path.join(root, f))]
        if missing:
            raise Failure(f"not installed under {prefix}: {missing}")
        entry_path = os.path.join(root, "share/applications/tintamar.desktop")
        shutil.copy(entry_path, os.path.join(ctx.artifacts, f"tintamar{prefix.replace('/', '_')}.desktop"))
        v = subprocess.run(["desktop-file-validate", entry_path], capture_output=True, text=True)
        said = (v.stdout + v.stderr).strip()
        if v.returncode != 0 or said:
            raise Failure(f"desktop-file-validate on the entry for {prefix}: {said or v.returncode}")
        entry = desktop_entry(entry_path)
        if entry.get("Type") != "Application" or entry.get("Name") != "Tintamar":
            raise Failure(f"the desktop entry does not name the application: {entry}")
        main = [c for c in entry.get("Categories", "").split(";")
                if c in ("AudioVideo", "Audio", "Video", "Development", "Education", "Game",
                         "Graphics", "Network", "Office", "Science", "Settings", "System",
                         "Utility")]
        if main != ["Education"]:
            raise Failure(f"main categories {main}, not Education alone: the menu may list it twice")
        icon_path = os.path.join(root, "share/icons/hicolor/256x256/apps", entry.get("Icon", "") + ".png")
        from PIL import Image
        if not os.path.exists(icon_path) or Image.open(icon_path).size != (256, 256):
            raise Failure(f"the entry's icon {entry.get('Icon')!r} is not a 256 x 256 PNG")
        argv = exec_argv(entry["Exec"])
        launcher = os.path.join(prefix, "bin", "tintamar")
        if argv != [launcher] or entry.get("TryExec") != launcher:
            raise Failure(f"the entry's command {entry['Exec']!r} (TryExec {entry.get('TryExec')!r}) "
                          f"is not the launcher {launcher!r}")
        log(f"  {prefix}: entry valid, Exec={entry['Exec']}")
    # The last prefix's bin/ is on no PATH: the entry's own command starts the program.
    staged = stage + argv[0]
    log(f"  starting {staged}")
    p = ctx.start(bundle=None, wait_main=False, exe=staged)
    p.wait_main_window(timeout=30)
    ctx.wait_canvas("page 1 from the installed program", ctx.page(1))
    ctx.shot("installed")
    p.quit()


# Seconds between the soak's events: brisker than a child, slow enough that the program
# is not just left with a queue of input to drain.
PACE = 0.004
# Seconds (scaled for slow builds) the program has to answer a click between batches.
ANSWER_SECONDS = 60
# Blocks of 1 MB and more (a page is 1.9 MB) always come from and go back to the system, so
# the resident figure shows what the program holds, not where glibc's adaptive threshold
# for that happens to stand.
SOAK_ALLOWANCE_KB = 16 * 1024
SOAK_ENV = {"MALLOC_MMAP_THRESHOLD_": os.environ.get("TINTAMAR_SOAK_MMAP_THRESHOLD", "1048576")}


def journey_soak(ctx):
    """Random clicks, keys and page changes in one run: no crash, no hang, and no growth of
    resident memory once every page has been seen. Writes rss.csv and rss.png."""
    import random
    rng = random.Random(int(os.environ.get("TINTAMAR_SOAK_SEED", "7")))
    total = ctx.args.events
    p = ctx.start_quietly(extra_env=SOAK_ENV)
    curve = []  # (events so far, seconds, VmRSS kB, phase)
    t0 = time.monotonic()

    def sample(done, phase):
        curve.append((done, round(time.monotonic() - t0, 2), p.rss_kb(), phase))

    def alive_and_answering(done):
        # The program answers: a swatch click shows in the circle.
        if not p.alive():
            raise Failure(f"the program died after {done} events (status {p.proc.returncode})")
        n = rng.randrange(1, 21)
        color = e2e.SWATCH_COLORS[n - 1]
        # On a loaded machine a click can be lost between openbox and the program when it
        # lands as a hint window takes the focus: the program's input log then shows a press
        # on the D label, no release, and later a release over the swatch with no press. The
        # program sits idle and answers the next click, so the click is sent again every
        # 10 s; a program that does not answer within 60 s still fails.
        end = time.monotonic() + ANSWER_SECONDS * e2e.SLOW
        for clicks in range(1, 100):
            p.click(e2e.SWATCH_X, e2e.SWATCH_TOPS[n - 1] + 16)
            try:
                wait_until(f"the program to answer after {done} events",
                           lambda: p.pixel(*e2e.OVAL_CENTER) == color,
                           timeout=min(10, max(0.1, end - time.monotonic()) / e2e.SLOW))
                break
            except Failure as e:
                if time.monotonic() >= end:
                    raise Failure(f"{e} (clicked {clicks} times); {describe_program(ctx)}") \
                        from None
        if clicks > 1:
            log(f"  after {done} events the program answered click {clicks}, not the first")

    sample(0, "start")
    # First pass over all pages.
    for page in range(2, 102):
        p.click(*e2e.NEXT)
        want = ctx.page(page if page <= 100 else 1)
        wait_until(f"page {page} on the first pass",
                   lambda: np.array_equal(p.canvas()[::8, ::8], want[::8, ::8]), timeout=15)
        if page % 10 == 1:
            sample(0, "first pass")
    sample(0, "first pass")
    log(f"  first pass over the 100 pages done: VmRSS {curve[-1][2] / 1024:.1f} MB")
    xs0, ys0 = p.at(e2e.CANVAS_X, e2e.CANVAS_Y)
    kinds = [("canvas", 46), ("swatch", 15), ("key", 16), ("otherkey", 4), ("page", 8),
             ("random", 0.15), ("hint", 3), ("caption", 2), ("background", 5.85)]
    names = [k for k, _ in kinds]
    weights = [w for _, w in kinds]
    done, batch = 0, 250
    counts = {k: 0 for k in names}
    while done < total:
        args = []
        for kind in rng.choices(names, weights, k=min(batch, total - done)):
            counts[kind] += 1
            if kind == "canvas":
                args += ["mousemove", xs0 + rng.randrange(0, 800), ys0 + rng.randrange(0, 600),
                         "mousedown", 1, "mouseup", 1, "sleep", PACE]
            elif kind == "swatch":
                n = rng.randrange(20)
                args += ["mousemove", *p.at(e2e.SWATCH_X + rng.randrange(-30, 30),
                                            e2e.SWATCH_TOPS[n] + rng.randrange(2, 30)), "mousedown", 1, "mouseup", 1, "sleep", PACE]
            elif kind == "key":
                args += ["key", "--delay", 1, rng.choice("dDlL"), "sleep", PACE]
            elif kind == "otherkey":
                args += ["key", "--delay", 1,
                         rng.choice(["a", "z", "space", "Return", "Escape", "Tab", "5"]),
                         "sleep", PACE]
            elif kind == "page":
                args += ["mousemove", *p.at(*rng.choice([e2e.PREVIOUS, e2e.NEXT])), "mousedown", 1, "mouseup", 1, "sleep", PACE]
            elif kind == "random":
                args += ["mousemove", *p.at(*e2e.RANDOM), "mousedown", 1, "mouseup", 1, "sleep", PACE]
            elif kind == "hint":
                spot = rng.choice([e2e.OVAL_CENTER, e2e.D_LABEL, e2e.L_LABEL])
                args += ["mousemove", *p.at(*spot), "mousedown", 1, "mouseup", 1, "sleep", PACE]
            elif kind == "caption":
                args += ["mousemove", *p.at(*e2e.CAPTION), "mousedown", 1, "mouseup", 1, "sleep", PACE]
            else:
                args += ["mousemove", *p.at(rng.randrange(230, 800), rng.randrange(648, 684)),
                         "mousedown", 1, "mouseup", 1, "sleep", PACE]
        ctx.desk.xdotool(*args)
        done += min(batch, total - done)
        alive_and_answering(done)
        sample(done, "soak")
        if done % 2000 == 0 or done == total:
            log(f"  {done} events, {time.monotonic() - t0:.0f} s, VmRSS {curve[-1][2] / 1024:.1f} MB")
    log(f"  events by kind: {counts}")
    ctx.shot("after-soak")
    write_curve(ctx, curve)
    after_pass = [kb for _, _, kb, phase in curve if phase == "soak"]
    base = curve[[i for i, c in enumerate(curve) if c[3] == "first pass"][-1]][2]
    q = max(1, len(after_pass) // 4)
    early, late = np.median(after_pass[:q]), np.median(after_pass[-q:])
    log(f"  VmRSS after the first pass {base / 1024:.1f} MB; soak first quarter "
        f"{early / 1024:.1f} MB, last quarter {late / 1024:.1f} MB, peak {max(after_pass) / 1024:.1f} MB")
    # Allowed: Qt's pixmap cache, which keeps the style's button and scroll bar pictures of
    # each hint and Help window (a few KB each) until it reaches its 10 MB limit, and some
    # slack. Over 80,000 events the curve is flat once that cache is full.
    if late - base > SOAK_ALLOWANCE_KB or max(after_pass) - base > SOAK_ALLOWANCE_KB + 2048:
        raise Failure(f"resident memory grew by {(late - base) / 1024:.1f} MB after the first "
                      f"pass (peak {(max(after_pass) - base) / 1024:.1f} MB); "
                      f"{SOAK_ALLOWANCE_KB / 1024:.0f} MB allowed")
    # Close whatever hint window is open, then quit.
    p.click(*e2e.PREVIOUS_SAFE_SPOT)
    time.sleep(0.5)
    p.quit()


def describe_program(ctx):
    """What the program is doing, for a report: its windows, the window with the keyboard,
    and where each of its threads waits."""
    p = ctx.program
    wins = [f"{w[5]!r} {w[3]}x{w[4]} at {w[1]},{w[2]}" for w in ctx.desk.windows_of(p.pid)]
    focus = ctx.desk.xdotool("getwindowfocus", check=False).strip()
    threads = []
    try:
        for tid in sorted(os.listdir(f"/proc/{p.pid}/task"), key=int):
            base = f"/proc/{p.pid}/task/{tid}"
            name = open(f"{base}/comm").read().strip()
            state = open(f"{base}/stat").read().rsplit(")", 1)[1].split()[0]
            wchan = open(f"{base}/wchan").read().strip()
            threads.append(f"{name}:{state}:{wchan}")
    except OSError:
        pass
    return (f"windows: {wins}; keyboard focus on {focus}; main window {p.main[0]}; "
            f"threads: {threads}")


def write_curve(ctx, curve):
    with open(os.path.join(ctx.artifacts, "rss.csv"), "w") as f:
        f.write("events,seconds,vmrss_kb,phase\n")
        for row in curve:
            f.write(",".join(map(str, row)) + "\n")
    from PIL import Image, ImageDraw
    w, h, m = 800, 300, 40
    img = Image.new("RGB", (w, h), "white")
    d = ImageDraw.Draw(img)
    ts = [c[1] for c in curve]
    mb = [c[2] / 1024 for c in curve]
    lo, hi = 0, max(mb) * 1.1
    pts = [(m + (t - ts[0]) / max(ts[-1] - ts[0], 1) * (w - 2 * m),
            h - m - (v - lo) / (hi - lo) * (h - 2 * m)) for t, v in zip(ts, mb)]
    d.line([(m, h - m), (w - m, h - m)], fill="black")
    d.line([(m, m), (m, h - m)], fill="black")
    d.line(pts, fill=(200, 0, 0), width=2)
    d.text((m + 4, m - 30), f"VmRSS (MB, 0..{hi:.0f}) over {ts[-1]:.0f} s, {curve[-1][0]} events",
           fill="black")
    img.save(os.path.join(ctx.artifacts, "rss.png"))


def journey_session(ctx):
    """A short session touching every window and handler, with no timing or audio checks,
    so it can run under a slow checker: journeys.py session --wrap "valgrind ..."."""
    p = ctx.start()
    page = ctx.page(1)
    spots = e2e.white_spots(page, 2)
    expected = page
    for n, spot in zip((1, 11), spots):
        pick_swatch(ctx, n)
        expected = fill(ctx, spot, expected, e2e.SWATCH_COLORS[n - 1])
    for key, color in (("d", (10, 10, 250)), ("l", (15, 15, 255))):
        p.key(key)
        wait_until(f"{key} to change the circle", lambda: p.pixel(*e2e.OVAL_CENTER) == color,
                   timeout=30)
    for button, n in ((e2e.NEXT, 2), (e2e.PREVIOUS, 1)):
        p.click(*button)
        ctx.wait_canvas(f"page {n}", ctx.page(n), timeout=30)
    before = p.canvas().copy()
    p.click(*e2e.RANDOM)
    wait_until("RANDOM", lambda: not np.array_equal(p.canvas(), before), timeout=60)
    p.click(*e2e.CAPTION)
    for spot in (e2e.OVAL_CENTER, e2e.D_LABEL):
        p.click(*spot)
        win = ctx.hint_window("a hint")
        close_hint(ctx, win, "OK")
    p.click(*e2e.L_LABEL)
    win = ctx.hint_window("the L hint")
    close_hint(ctx, win, "main window")
    p.key("ctrl+p")
    win = ctx.hint_window("the print hint")
    close_hint(ctx, win, "OK")
    p.click(*e2e.PREVIOUS_SAFE_SPOT)
    p.key("ctrl+h")
    help_win = ctx.window_named("Help", timeout=60)
    ctx.desk.click(help_win[1] + 40, help_win[2] + help_win[4] - 500 + 192)
    time.sleep(1.0 * e2e.SLOW)
    ctx.desk.key("alt+F4")
    ctx.window_gone(help_win[0], "the Help window to close")
    for index, title in ((0, "About"), (1, "Preferences")):
        p.click(*e2e.PREVIOUS_SAFE_SPOT)
        win = ctx.open_menu_item(index, title)
        time.sleep(1.0 * e2e.SLOW)
        ctx.desk.key("alt+F4")
        ctx.window_gone(win[0], f"the {title} window to close")
    ctx.shot("session")
    p.quit()


JOURNEYS = {
    "session": journey_session,
    "soak": journey_soak,
    "install": journey_install,
    "signals": journey_signals,
    "start": journey_start,
    "coloring": journey_coloring,
    "keys": journey_keys,
    "fast_input": journey_fast_input,
    "pages": journey_pages,
    "random": journey_random,
    "caption": journey_caption,
    "hints": journey_hints,
    "help": journey_help,
    "about": journey_about,
    "minimised": journey_minimised,
    "preferences_sound": journey_preferences_sound,
    "print": journey_print,
    "missing_dSound": journey_missing_sound("dSound.wav", "C"),
    "missing_cSound": journey_missing_sound("cSound.wav", "F"),
    "missing_eSound": journey_missing_sound("eSound.wav", "E"),
    "missing_bSound": journey_missing_sound("bSound.wav", "D"),
    "damaged_page": journey_damaged_page,
    "missing_page": journey_missing_page,
    "damaged_first_page": journey_damaged_first_page,
    "fifo_page": journey_fifo_page,
    "fifo_first_page": journey_fifo_first_page,
    "hostile_logo": journey_hostile_logo,
    "huge_page": journey_huge_page,
    "hostile_help": journey_hostile_help,
    "closed_stderr": journey_closed_stderr,
}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("journey", choices=sorted(JOURNEYS))
    ap.add_argument("--bundle", required=True)
    ap.add_argument("--msgbox", required=True)
    ap.add_argument("--wrap", default=None,
                    help="a command line the program runs under, such as valgrind's")
    ap.add_argument("--events", type=int, default=20000, help="soak length")
    ap.add_argument("--build", default=None, help="the build folder, for the install journey")
    ap.add_argument("--artifacts", default=None)
    ap.add_argument("--keep", action="store_true", help="keep the work folder")
    args = ap.parse_args()
    for k in ("bundle", "msgbox", "build", "artifacts"):
        if getattr(args, k):
            setattr(args, k, os.path.abspath(getattr(args, k)))
    e2e.require_tools()
    exe = os.path.join(args.bundle, "Contents", "Linux", "tintamar")
    if not os.access(exe, os.X_OK):
        log(f"FAIL: no program at {exe}: build the tintamar target first")
        return 1
    artifacts = os.path.join(args.artifacts or tempfile.gettempdir(), args.journey)
    shutil.rmtree(artifacts, ignore_errors=True)
    os.makedirs(artifacts)
    workdir = tempfile.mkdtemp(prefix=f"tintamar-e2e-{args.journey}-")
    ctx = Context(args, workdir, artifacts)
    ok = False
    t0 = time.monotonic()
    try:
        with e2e.Desktop(workdir) as desk:
            ctx.desk = desk
            try:
                JOURNEYS[args.journey](ctx)
                ok = True
            finally:
                if not ok:
                    try:
                        ctx.shot("at-failure")
                    except Exception:
                        pass
    except Failure as e:
        log(f"FAIL: {e}")
    except Exception:
        log("FAIL: the journey itself broke:")
        traceback.print_exc()
    finally:
        for f in os.listdir(workdir):
            if f.endswith(".log"):
                shutil.copy(os.path.join(workdir, f), artifacts)
                if not ok:
                    text = open(os.path.join(workdir, f), errors="replace").read()[-3000:]
                    if text.strip():
                        log(f"--- {f} (end) ---\n{text}")
        if not args.keep:
            shutil.rmtree(workdir, ignore_errors=True)
    log(f"{'PASS' if ok else 'FAIL'}: {args.journey} in {time.monotonic() - t0:.1f} s "
        f"(screenshots in {artifacts})")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
