"""The environment every process of the stage starts from: made here, not taken from the
caller, so that a stage run from a terminal of a desktop session reaches nothing of that
session (its X display, Wayland socket or D-Bus session bus) and takes none of its settings
(Qt's scale, font DPI, screen scales, platform theme and style, the cursor theme and size).

Only PATH is taken from the caller, so that the stage's own tests can put stand-ins first on
it. The processes get a home and a runtime folder of the stage's own, a session bus address
that nobody answers (so no library starts a bus on the stage's X server), and the stage's
cursor theme. A pass or a process adds what it needs: its display, its compositor's socket,
its Qt platform, the scale a pass runs the program at."""

import atexit
import os
import shutil
import tempfile
from pathlib import Path

import cursor_theme

_FALLBACK_PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
# The folder that holds the home, the runtime folder and the cursor theme, made at first use.
_folder = None


def _made_folder():
    global _folder
    if _folder is None:
        _folder = Path(tempfile.mkdtemp(prefix="pelvaro-stage-env-"))
        # Readable by all, since the cursor theme in it is read by a compositor that runs as
        # another user; the home and the runtime folder in it are the stage's alone.
        _folder.chmod(0o755)
        for private in ("home", "runtime"):
            (_folder / private).mkdir(mode=0o700)
        cursor_theme.write(_folder / "cursors")
        atexit.register(shutil.rmtree, _folder, True)
    return _folder


def cursor_folder():
    """The folder that holds the stage's cursor theme (XCURSOR_PATH)."""
    return _made_folder() / "cursors"


def base():
    """A new copy of the environment every process of the stage starts from."""
    folder = _made_folder()
    home, runtime = folder / "home", folder / "runtime"
    env = {
        "PATH": os.environ.get("PATH") or _FALLBACK_PATH,
        "LANG": "C.UTF-8",
        "TZ": "UTC",
        "HOME": str(home),
        "XDG_CONFIG_HOME": str(home / ".config"),
        "XDG_CACHE_HOME": str(home / ".cache"),
        "XDG_DATA_HOME": str(home / ".local/share"),
        "XDG_RUNTIME_DIR": str(runtime),
        "DBUS_SESSION_BUS_ADDRESS": f"unix:path={runtime}/no-session-bus",
        "NO_AT_BRIDGE": "1",
    }
    env.update(cursor_theme.environment(cursor_folder()))
    return env
