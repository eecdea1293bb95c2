"""Weston, a Wayland compositor, in a window of the stage's X server: its X11 back end,
software rendering, a private runtime folder, no panel and a plain background, the stage's
cursor theme, one output the size of the X screen at its top-left corner. The program runs
on it as a Wayland client; the mouse on Weston's X window reaches the program as Wayland
input."""

from pathlib import Path

import cursor_theme
from nested_compositor import BACKGROUND_HEX, NestedCompositor

_INI = """[core]
backend=x11-backend.so
idle-time=0
require-input=false

[shell]
panel-position=none
background-color=0xff{background}
cursor-theme={cursor_theme}
cursor-size={cursor_size}
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none

[output]
name=X1
mode={width}x{height}
"""

SOCKET = "pelvaro-stage"


class Weston(NestedCompositor):
    name = "weston"

    def command(self):
        ini = self.work_dir / "weston.ini"
        ini.write_text(_INI.format(width=self.size[0], height=self.size[1],
                                   background=BACKGROUND_HEX, cursor_theme=cursor_theme.NAME,
                                   cursor_size=cursor_theme.SIZE))
        return ["weston", f"--config={ini}", "--use-pixman", f"--socket={SOCKET}"]

    def find_socket(self):
        return SOCKET if (Path(self.runtime_dir) / SOCKET).is_socket() else None
