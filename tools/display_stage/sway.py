"""sway, a tiling Wayland compositor, in a window of the stage's X server: wlroots' X11 back
end with software rendering, one output the size of the X screen, a plain background and
no bar, and otherwise sway's own defaults (floating windows centred, with a title bar,
focus following the mouse, an activation request only marking a window urgent).

sway refuses to run as root, so it and the program run as an unprivileged user, with a
runtime folder and a home of that user's own. The program runs from a copy in that home,
so that the build need not be readable by that user."""

import json
import os
import pwd
import shutil
import subprocess
import tempfile
from pathlib import Path

from nested_compositor import BACKGROUND_HEX, NestedCompositor

USER = "nobody"

_CONFIG = """output * bg #{background} solid_color
output * mode {width}x{height}
xwayland disable
"""


def _user():
    entry = pwd.getpwnam(USER)
    return entry.pw_uid, entry.pw_gid


def as_user(command):
    """`command` run as the unprivileged user, killed if the stage dies first (the parent
    death signal does not survive the change of user, so setpriv sets it again)."""
    uid, gid = _user()
    return ["setpriv", f"--reuid={uid}", f"--regid={gid}", "--clear-groups",
            "--pdeathsig", "KILL", *command]


def _owned_folder(prefix):
    folder = tempfile.mkdtemp(prefix=prefix)
    os.chown(folder, *_user())
    os.chmod(folder, 0o700)
    return folder


class Sway(NestedCompositor):
    name = "sway"

    def __init__(self, display, work_dir):
        super().__init__(display, work_dir)
        self.home = None

    def make_runtime_dir(self):
        self.runtime_dir = _owned_folder("pelvaro-sway-run-")
        self.home = _owned_folder("pelvaro-sway-home-")

    def command(self):
        config = Path(self.home) / "config"
        config.write_text(_CONFIG.format(width=self.size[0], height=self.size[1],
                                         background=BACKGROUND_HEX))
        os.chown(config, *_user())
        return as_user(["sway", "--config", str(config)])

    def env(self):
        env = super().env()
        env.update(HOME=self.home, WLR_BACKENDS="x11", WLR_RENDERER="pixman")
        return env

    def find_socket(self):
        for entry in Path(self.runtime_dir).glob("wayland-*"):
            if entry.is_socket():
                return entry.name
        return None

    def client_env(self):
        env = super().client_env()
        env["HOME"] = self.home
        return env

    def client_command(self, executable):
        copy = Path(self.home) / Path(executable).name
        if not copy.exists():
            shutil.copy2(executable, copy)
            os.chown(copy, *_user())
        return as_user([str(copy)])

    def stop(self):
        super().stop()
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)
            self.home = None

    def tree(self):
        """sway's tree of outputs, workspaces and windows, as its IPC gives it."""
        sockets = list(Path(self.runtime_dir).glob("sway-ipc.*.sock"))
        if not sockets:
            return {}
        out = subprocess.run(["swaymsg", "-s", str(sockets[0]), "-t", "get_tree", "-r"],
                             capture_output=True, text=True, timeout=20).stdout
        return json.loads(out) if out.strip() else {}

    def views(self):
        """[(app id or title, floating, (x, y, width, height))] of every window sway shows:
        its content's place and size on the screen, without sway's title bar and border."""
        found = []

        def walk(node, floating):
            if node.get("pid") is not None:
                rect, inner = node["rect"], node["window_rect"]
                found.append((node.get("name") or node.get("app_id"), floating,
                              (rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"],
                               inner["height"])))
            for child in node.get("nodes", []):
                walk(child, floating)
            for child in node.get("floating_nodes", []):
                walk(child, True)

        walk(self.tree(), False)
        return found

    def record(self, place):
        """(floating, (width, height), what sway has) of the window whose content sway
        shows at `place` (x, y, width, height)."""
        views = self.views()
        for name, floating, rect in views:
            if rect[:2] == tuple(place[:2]):
                return floating, rect[2:], f"{name!r} {'floating' if floating else 'tiled'} " \
                    f"at {rect[:2]}, {rect[2]}x{rect[3]}"
        return False, (0, 0), f"no window of sway's at {tuple(place[:2])}; sway has {views}"
