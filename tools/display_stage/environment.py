"""The environment every process of the stage starts from: made here, not taken from the
caller, so that a stage run from a terminal of a desktop session reaches nothing of that
session (its X display, Wayland socket or D-Bus session bus) and takes none of its settings
(Qt's scale, font DPI, screen scales, platform theme and style, the cursor theme and size).

It is the environment tools/clean-env.sh gives the tests (a home and a runtime folder of the
stage's own, a session bus address that nobody answers, so no library starts a bus on the
stage's X server), read once from that script, with the stage's cursor theme added. Only
PATH is taken from the caller, so that the stage's own tests can put stand-ins first on it.
A pass or a process adds what it needs: its display, its compositor's socket, its Qt
platform, the scale a pass runs the program at."""

import atexit
import os
import shutil
import subprocess
import tempfile
from pathlib import Path

import cursor_theme

_CLEAN_ENV = Path(__file__).resolve().parent.parent / "clean-env.sh"
# The folder that holds the home, the runtime folder and the cursor theme, and the clean
# environment that names them, made at first use.
_folder = None
_clean = None


def _made_folder():
    global _folder, _clean
    if _folder is None:
        _folder = Path(tempfile.mkdtemp(prefix="pelvaro-stage-env-"))
        atexit.register(shutil.rmtree, _folder, True)
        # Readable by all, since the cursor theme in it is read by a compositor that runs as
        # another user; the runtime folder in it is the stage's alone.
        _folder.chmod(0o755)
        listed = subprocess.run(["sh", str(_CLEAN_ENV), str(_folder), "env", "-0"],
                                capture_output=True, check=True, timeout=20).stdout
        _clean = dict(entry.split("=", 1) for entry in listed.decode().split("\0") if entry)
        cursor_theme.write(_folder / "cursors")
    return _folder


def cursor_folder():
    """The folder that holds the stage's cursor theme (XCURSOR_PATH)."""
    return _made_folder() / "cursors"


def base():
    """A new copy of the environment every process of the stage starts from."""
    _made_folder()
    env = dict(_clean)
    env["PATH"] = os.environ.get("PATH") or env["PATH"]
    env.update(cursor_theme.environment(cursor_folder()))
    return env
