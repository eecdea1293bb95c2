"""Checks that poll what the X server shows until it holds, with a generous limit, and
that name what they saw and keep a screenshot when it never does."""

import re
import time
from pathlib import Path

import screen


class StageFailure(Exception):
    pass


class Checks:
    def __init__(self, frame_buffer, out_dir, log, prefix=""):
        self.frame_buffer = frame_buffer
        self.prefix = prefix
        self.out_dir = Path(out_dir)
        self.log = log
        self._shots = 0

    def screenshot(self, label):
        self._shots += 1
        name = re.sub(r"[^A-Za-z0-9]+", "-", label).strip("-")[:60]
        path = self.out_dir / f"{self.prefix}{self._shots:02d}-{name}.png"
        screen.take(self.frame_buffer).save_png(path)
        return path

    def fail(self, what, seen):
        shot = self.screenshot(what)
        raise StageFailure(f"{what}\n    saw: {seen}\n    screenshot: {shot}")

    def wait_for(self, what, probe, limit=30.0, interval=0.1):
        """Polls probe() -> (holds, what it saw) until it holds; fails after `limit` s."""
        deadline = time.monotonic() + limit
        while True:
            holds, seen = probe()
            if holds:
                self.log(f"  ok: {what}")
                return seen
            if time.monotonic() >= deadline:
                self.fail(f"{what} (not within {limit:g} s)", seen)
            time.sleep(interval)

    def wait_steady(self, what, read, limit=30.0, interval=0.2, reads=2):
        """Polls read() until it gives the same answer, not None, `reads` times in a row,
        and returns that answer: a window's place once nothing moves it any more."""
        answers = []

        def probe():
            answers.append(read())
            last = answers[-reads:]
            steady = len(last) == reads and last[0] is not None and last.count(last[0]) == reads
            return steady, answers[-1]

        return self.wait_for(what, probe, limit=limit, interval=interval)

    def expect(self, what, holds, seen):
        """A check of something that must hold now."""
        if not holds:
            self.fail(what, seen)
        self.log(f"  ok: {what}")
