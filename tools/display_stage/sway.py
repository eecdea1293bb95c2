"""sway, a tiling Wayland compositor, in a window of the stage's X server: wlroots' X11 back
end with software rendering, one output the size of the X screen, a plain background and
no bar, the stage's cursor theme, and otherwise sway's own defaults (floating windows
centred, with a title bar, focus following the mouse, an activation request only marking a
window urgent).

sway refuses to run as root, so a stage run by root runs it and the program as an
unprivileged user, with a runtime folder and a home of that user's own, and the program from
a copy in that home, so that the build need not be readable by that user. A stage run by an
ordinary user runs them as that user, in folders of the same kind."""

import json
import os
import pwd
import shutil
import subprocess
import tempfile
from pathlib import Path

import cursor_theme
import environment
from nested_compositor import BACKGROUND_HEX, NestedCompositor

# Whom sway runs as when the stage runs as root.
UNPRIVILEGED_USER = "nobody"

_CONFIG = """output * bg #{background} solid_color
output * mode {width}x{height}
seat * xcursor_theme {cursor_theme} {cursor_size}
xwayland disable
"""


def _other_user():
    """(uid, gid) of the user sway runs as, when that is not the stage's own; else None."""
    if os.geteuid() != 0:
        return None
    entry = pwd.getpwnam(UNPRIVILEGED_USER)
    return entry.pw_uid, entry.pw_gid


def as_user(command):
    """`command` run as the user sway runs as. Where that is another user, it is killed if
    the stage dies first (the parent death signal does not survive the change of user, so
    setpriv sets it again)."""
    user = _other_user()
    if user is None:
        return list(command)
    uid, gid = user
    return ["setpriv", f"--reuid={uid}", f"--regid={gid}", "--clear-groups",
            "--pdeathsig", "KILL", *command]


def _give_to_user(path):
    user = _other_user()
    if user is not None:
        os.chown(path, *user)


def _owned_folder(prefix):
    folder = tempfile.mkdtemp(prefix=prefix)
    _give_to_user(folder)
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
                                         background=BACKGROUND_HEX,
                                         cursor_theme=cursor_theme.NAME,
                                         cursor_size=cursor_theme.SIZE))
        _give_to_user(config)
        return as_user(["sway", "--config", str(config)])

    def _in_home(self, env):
        """`env` with the home, and the folders of the user's configuration, cache and data
        in it, set to sway's home."""
        home = Path(self.home)
        env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"),
                   XDG_CACHE_HOME=str(home / ".cache"),
                   XDG_DATA_HOME=str(home / ".local/share"))
        return env

    def env(self):
        env = self._in_home(super().env())
        env.update(WLR_BACKENDS="x11", WLR_RENDERER="pixman")
        return env

    def find_socket(self):
        for entry in Path(self.runtime_dir).glob("wayland-*"):
            if entry.is_socket():
                return entry.name
        return None

    def client_env(self):
        return self._in_home(super().client_env())

    def client_command(self, executable):
        if _other_user() is None:
            return [str(executable)]
        copy = Path(self.home) / Path(executable).name
        if not copy.exists():
            shutil.copy2(executable, copy)
            _give_to_user(copy)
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
                             env=environment.base(), capture_output=True, text=True,
                             timeout=20).stdout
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
                return floating, rect[2:], self.describe_view(name, floating, rect)
        return False, (0, 0), f"no window of sway's at {tuple(place[:2])}; sway has {views}"

    @staticmethod
    def describe_view(name, floating, rect):
        return f"{name!r} {'floating' if floating else 'tiled'} at {rect[:2]}, " \
            f"{rect[2]}x{rect[3]}"
