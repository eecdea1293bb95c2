"""Starting and stopping the stage's own processes. Each runs in a session of its own, so
that stopping it stops what it started, and carries the stage run's mark in its
environment, so that whatever it left behind (a helper that began a session of its own)
is found and stopped too. Nothing the stage started outlives it: every process is stopped
when the case that started it ends, and whatever is still running when the stage ends,
for whatever reason, is stopped then."""

import atexit
import ctypes
import itertools
import os
import signal
import subprocess
import time
from pathlib import Path

import environment

# The environment variable that marks the processes of one stage run, and its value; a
# caller may hand its own value down, so that it can find them too.
MARK = "PELVARO_STAGE_RUN"
RUN_MARK = os.environ.get(MARK) or f"{os.getpid()}-{time.monotonic_ns()}"
# The variable that marks what one started process and its descendants run.
PROCESS_MARK = "PELVARO_STAGE_PROCESS"

_PR_SET_PDEATHSIG = 1
# The processes started and not stopped yet, and the marks of the next ones.
_started = []
_process_marks = itertools.count()


def _die_with_the_stage():
    """In the child before it runs its program: it is killed if the stage dies first."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)
    except (OSError, AttributeError):
        pass


def start(args, log_path, env=None, cwd=None):
    """Starts `args` with `env`, the stage's own environment when None, its output to
    `log_path`."""
    env = dict(environment.base() if env is None else env)
    env[MARK] = RUN_MARK
    env[PROCESS_MARK] = str(next(_process_marks))
    log = open(log_path, "ab")
    try:
        process = subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT, env=env, cwd=cwd,
                                   start_new_session=True, preexec_fn=_die_with_the_stage)
    finally:
        log.close()
    process.stage_mark = env[PROCESS_MARK]
    _started.append(process)
    return process


def _signal_session(process, sig):
    try:
        os.killpg(process.pid, sig)
    except (ProcessLookupError, PermissionError):
        pass


def stop(process, grace=5.0):
    """Ends the process and its session: SIGTERM, then SIGKILL after `grace` seconds; then
    kills whatever it started that is still running, in that session or in one of its
    own."""
    if process is None:
        return
    for sig in (signal.SIGTERM, signal.SIGKILL):
        _signal_session(process, sig)
        try:
            process.wait(timeout=grace)
            break
        except subprocess.TimeoutExpired:
            continue
    _signal_session(process, signal.SIGKILL)
    _kill(marked_processes(f"{PROCESS_MARK}={process.stage_mark}"))
    if process in _started:
        _started.remove(process)


def _kill(pids):
    """Kills the processes and waits until they are gone: a killed process goes on running
    until the kernel has torn it down, which takes longer on a busy machine."""
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    wait_until(lambda: not any(_alive(Path("/proc", str(pid))) for pid in pids), 5)


def _alive(entry):
    """Whether the process of the /proc entry exists and has not ended (a zombie has)."""
    try:
        return (entry / "stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except (OSError, IndexError):
        return False


def marked_processes(also=None):
    """The ids of the live processes that carry this run's mark (and the entry `also`,
    NAME=VALUE, of the environment when given), other than the stage."""
    wanted = {f"{MARK}={RUN_MARK}".encode()} | ({also.encode()} if also else set())
    found = []
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit() or int(entry.name) == os.getpid():
            continue
        try:
            environ = (entry / "environ").read_bytes()
        except OSError:
            continue
        if wanted <= set(environ.split(b"\0")) and _alive(entry):
            found.append(int(entry.name))
    return found


def stop_all():
    """Stops every process the stage started that is still running, latest first, then
    kills whatever else carries the run's mark. Returns the ids it had to kill that way."""
    for process in reversed(list(_started)):
        stop(process, grace=2.0)
    strays = marked_processes()
    _kill(strays)
    wait_until(lambda: not marked_processes(), 5)
    return strays


def _end_on_signal(signum, _frame):
    # Unwinds the stage, so that every `finally` runs, then the exit hook below.
    raise SystemExit(128 + signum)


def stop_everything_at_exit():
    """Makes the stage stop its processes however it ends: normally, by an error, or by
    SIGTERM, SIGINT or SIGHUP."""
    atexit.register(stop_all)
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, _end_on_signal)


def wait_until(ready, limit, interval=0.05):
    """Polls `ready` until it is true or `limit` seconds have passed; returns the last answer."""
    deadline = time.monotonic() + limit
    while True:
        answer = ready()
        if answer or time.monotonic() >= deadline:
            return answer
        time.sleep(interval)
