"""Starting and stopping the stage's own processes, each in a session of its own so that
everything it starts goes with it."""

import os
import signal
import subprocess
import time


def start(args, log_path, env=None, cwd=None):
    log = open(log_path, "ab")
    try:
        return subprocess.Popen(args, stdout=log, stderr=subprocess.STDOUT, env=env, cwd=cwd,
                                start_new_session=True)
    finally:
        log.close()


def stop(process, grace=5.0):
    """Ends the process and its session: SIGTERM, then SIGKILL after `grace` seconds."""
    if process is None or process.poll() is not None:
        return
    for sig, wait in ((signal.SIGTERM, grace), (signal.SIGKILL, grace)):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            return
        try:
            process.wait(timeout=wait)
            return
        except subprocess.TimeoutExpired:
            continue


def wait_until(ready, limit, interval=0.05):
    """Polls `ready` until it is true or `limit` seconds have passed; returns the last answer."""
    deadline = time.monotonic() + limit
    while True:
        answer = ready()
        if answer or time.monotonic() >= deadline:
            return answer
        time.sleep(interval)
