#!/usr/bin/env python3
"""Runs tools/install-deps.sh with stand-ins for id, dpkg-query, sudo and apt-get first on
PATH, and checks who it asks to install the missing packages: apt-get itself as root,
sudo for an ordinary user when sudo can work, and otherwise nobody, with a message that
names the packages and the command to run as root."""

import os
import pty
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "tools" / "install-deps.sh"

# Packages that every mode wants (cmake) or only the test mode wants (xvfb, weston).
MISSING = ("cmake", "xvfb", "weston")

# Real tools the script may start, linked into a folder of their own for the cases
# where /usr/bin and /bin are off PATH so that the real sudo cannot be found.
REAL_TOOLS = ("bash",)

# Each stand-in logs one line per call: its arguments, each ended by a tab.
LOG_ARGS = r"""for a in "$@"; do printf '%s\t' "$a"; done >>"$0.log"; printf '\n' >>"$0.log"
"""

UPDATE = ["update", "-qq"]


def install(packages):
    return ["install", "-y", "-qq", *packages]


def through_sudo(apt_arguments):
    return ["env", "DEBIAN_FRONTEND=noninteractive", "apt-get", *apt_arguments]


def write_stand_in(folder, name, body):
    path = Path(folder) / name
    path.write_text("#!/bin/sh\n" + body)
    path.chmod(0o755)


def normalized(call):
    """`call` with the package names after `install -y -qq` sorted: the order the script
    names them in does not matter."""
    if "install" not in call:
        return call
    packages_from = call.index("install") + 3
    return call[:packages_from] + sorted(call[packages_from:])


def read_log(folder, name):
    log = Path(folder) / (name + ".log")
    if not log.exists():
        return []
    return [normalized(line.split("\t")[:-1]) for line in log.read_text().splitlines()]


# Each case: the uid `id -u` gives; the packages dpkg-query reports missing; the mode
# passed to the script; whether sudo is on PATH and, if so, whether `sudo -n true`
# succeeds and whether the commands it runs succeed; whether standard input is a
# terminal; then what should happen: the exit code, the apt-get calls made directly
# (each with DEBIAN_FRONTEND seen), the apt-get calls made through sudo, and the
# packages the stop message must name (None: no stop).
CASES = [
    dict(name="root installs the missing packages with apt-get itself",
         uid=0, missing=MISSING, mode="test", sudo=None, tty=False,
         code=0, apt=[UPDATE, install(MISSING)], sudo_apt=[], stop=None),
    dict(name="root installs only what the mode wants",
         uid=0, missing=MISSING, mode="run", sudo=None, tty=False,
         code=0, apt=[UPDATE, install(["cmake", "xvfb"])], sudo_apt=[], stop=None),
    dict(name="ordinary user, sudo needs no password",
         uid=1000, missing=MISSING, mode="test", sudo="no password", tty=False,
         code=0, apt=[], sudo_apt=[UPDATE, install(MISSING)], stop=None),
    dict(name="ordinary user, sudo asks for the password on the terminal",
         uid=1000, missing=MISSING, mode="test", sudo="password", tty=True,
         code=0, apt=[], sudo_apt=[UPDATE, install(MISSING)], stop=None),
    dict(name="ordinary user, apt-get through sudo fails",
         uid=1000, missing=MISSING, mode="test", sudo="no password, apt-get fails", tty=False,
         code=1, apt=[], sudo_apt=[UPDATE], stop=MISSING),
    dict(name="ordinary user, sudo needs a password and there is no terminal",
         uid=1000, missing=MISSING, mode="test", sudo="password", tty=False,
         code=1, apt=[], sudo_apt=[], stop=MISSING),
    dict(name="ordinary user without sudo",
         uid=1000, missing=MISSING, mode="test", sudo=None, tty=False,
         code=1, apt=[], sudo_apt=[], stop=MISSING),
    dict(name="ordinary user without sudo and nothing missing",
         uid=1000, missing=(), mode="test", sudo=None, tty=False,
         code=0, apt=[], sudo_apt=[], stop=None),
]


class InstallDepsTest(unittest.TestCase):
    def run_case(self, case):
        with tempfile.TemporaryDirectory(prefix="install-deps-test-") as work:
            stand_ins = os.path.join(work, "bin")
            os.mkdir(stand_ins)
            write_stand_in(stand_ins, "id", f'[ "$1" = -u ] && echo {case["uid"]}\n')
            missing_pattern = "|".join(case["missing"]) or "''"
            write_stand_in(stand_ins, "dpkg-query",
                           'for a in "$@"; do package=$a; done\n'
                           f'case "$package" in {missing_pattern}) exit 1 ;; esac\n'
                           "printf 'install ok installed'\n")
            write_stand_in(stand_ins, "apt-get",
                           'printf \'%s\\n\' "$DEBIAN_FRONTEND" >>"$0.frontend"\n' + LOG_ARGS)
            if case["sudo"] is not None:
                probe_code = 0 if case["sudo"].startswith("no password") else 1
                run_code = 100 if case["sudo"].endswith("apt-get fails") else 0
                write_stand_in(stand_ins, "sudo",
                               LOG_ARGS + f'[ "$*" = "-n true" ] && exit {probe_code}\n'
                               f'exit {run_code}\n')
                path = stand_ins + ":/usr/bin:/bin"
            else:
                tools = os.path.join(work, "tools")
                os.mkdir(tools)
                for tool in REAL_TOOLS:
                    os.symlink(shutil.which(tool), os.path.join(tools, tool))
                path = stand_ins + ":" + tools

            if case["tty"]:
                leader, follower = pty.openpty()
                stdin = follower
            else:
                leader = follower = None
                stdin = subprocess.DEVNULL
            try:
                result = subprocess.run(["/bin/bash", str(SCRIPT), case["mode"]],
                                        env={"PATH": path}, stdin=stdin, capture_output=True,
                                        text=True, timeout=60)
            finally:
                if leader is not None:
                    os.close(follower)
                    os.close(leader)

            frontend_log = Path(stand_ins) / "apt-get.frontend"
            frontends = frontend_log.read_text().split() if frontend_log.exists() else []
            return result, read_log(stand_ins, "apt-get"), frontends, read_log(stand_ins, "sudo")

    def test_cases(self):
        for case in CASES:
            with self.subTest(case["name"]):
                result, apt, frontends, sudo = self.run_case(case)
                output = f"stdout:\n{result.stdout}\nstderr:\n{result.stderr}"
                self.assertEqual(result.returncode, case["code"], output)

                self.assertEqual(apt, [normalized(call) for call in case["apt"]], output)
                self.assertEqual(frontends, ["noninteractive"] * len(case["apt"]), output)
                sudo_apt = [call for call in sudo if call != ["-n", "true"]]
                self.assertEqual(sudo_apt,
                                 [normalized(through_sudo(call)) for call in case["sudo_apt"]],
                                 output)
                if case["sudo_apt"]:
                    self.assertIn("sudo", result.stdout + result.stderr)

                if case["stop"] is None:
                    continue
                # The stop message, on stderr, names every missing package and gives
                # the root command that installs exactly those.
                for package in case["stop"]:
                    self.assertIn(package, result.stderr, output)
                commands = [line.split() for line in result.stderr.splitlines()
                            if line.split()[:3] == ["apt-get", "install", "-y"]]
                self.assertEqual(len(commands), 1, output)
                self.assertCountEqual(commands[0][3:], case["stop"], output)


if __name__ == "__main__":
    unittest.main()
