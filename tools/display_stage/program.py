"""The real program on the stage's display: its windows as the X server has them, the
points a user clicks on them, the clipboard and the URLs it handed to the desktop."""

import dataclasses
import os
import signal
import stat
from pathlib import Path

import processes

# The program's windows, told apart by what the X server knows of them: the welcome box by
# its title, the others by their stored widths.
BOX_TITLE = "提示"
WIDTHS = {"main": 750, "about": 642, "notice": 368}

# Points a user clicks, from a window's top-left corner (negative: from its far edge).
MAIN = {
    "listing view": (195, 30),   # toolbar button 1
    "menu": (670, 14),           # the frame's caption controls
    "close": (734, 14),
    "caption": (450, 20),        # a free spot of the caption bar, right of the toolbar
    "next page": (720, 484),
    "previous page": (624, 484),
}
FOLDER_ITEM = (60, 78, 30)       # x, y of item 1, and the step to the next item
REPORT_ROW = (103, 26)           # y of row 1, and the step to the next row
REPORT_COLUMN = {"name": 300, "download": 642, "copy": 702}
NOTICE = {"ok": (312, -34), "close": (-16, 14), "caption": (120, 14)}
BOX = {"ok": (-52, -25)}
ABOUT = {"close": (-16, 14), "caption": (300, 14)}
MENU_ITEM_ABOUT = (30, 14)       # from the pointer where the menu pops up


def kind_of(window):
    if window.name == BOX_TITLE:
        return "box"
    for kind, width in WIDTHS.items():
        if window.width == width * window.scale:
            return kind
    return "other"


def folder_point(main, item):
    x, y, step = FOLDER_ITEM
    return main.point(x, y + step * (item - 1))


def cell_point(main, row, column):
    y, step = REPORT_ROW
    return main.point(REPORT_COLUMN[column], y + step * (row - 1))


_OPENER = """#!/bin/sh
# Stands in for the desktop's URL opener: records what the program hands it.
printf '%s\\n' "$*" >> "{record}"
"""


class Program:
    """The program, run at `scale` (Qt's scale factor) when it is not 1."""

    def __init__(self, command, x, env, work_dir, name, scale=1):
        self.command = list(command)
        self.x = x
        self.work_dir = Path(work_dir)
        self.name = name
        self.scale = scale
        self._env = dict(env)
        if scale != 1:
            self._env["QT_SCALE_FACTOR"] = str(scale)
        self._process = None
        self.opened_record = self.work_dir / f"{name}-opened.txt"

    def start(self):
        opener_dir = self.work_dir / "opener"
        opener_dir.mkdir(parents=True, exist_ok=True)
        opener = opener_dir / "xdg-open"
        opener.write_text(_OPENER.format(record=self.opened_record))
        opener.chmod(opener.stat().st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
        self.opened_record.write_text("")
        env = dict(self._env)
        env["PATH"] = f"{opener_dir}{os.pathsep}{env.get('PATH', '')}"
        self._process = processes.start(self.command,
                                        self.work_dir / f"{self.name}-program.log", env=env)

    def stop(self):
        processes.stop(self._process)

    def pause(self):
        """Stops the program where it is (SIGSTOP): it reads no input until resumed."""
        os.kill(self.pid, signal.SIGSTOP)

    def resume(self):
        os.kill(self.pid, signal.SIGCONT)

    @property
    def pid(self):
        return self._process.pid

    def exit_code(self):
        """The exit code, or None while it runs."""
        return self._process.poll()

    def windows(self):
        """The program's mapped windows."""
        return [dataclasses.replace(w, scale=self.scale)
                for w in self.x.windows_of(self.pid) if w.mapped]

    def window(self, window_id):
        """One window of the program as the X server has it now; None once it is gone."""
        found = self.x.window(window_id)
        return dataclasses.replace(found, scale=self.scale) if found else None

    def stacked_windows(self):
        """The program's mapped windows from the bottom of the stack to its top."""
        shown = {w.id: w for w in self.windows()}
        return [shown[i] for i in self.x.stacking() if i in shown]

    def opened(self):
        return self.opened_record.read_text().splitlines()


def describe(windows):
    if not windows:
        return "no window of the program mapped"
    return "; ".join(f"{kind_of(w)} {w.describe()}" for w in windows)
