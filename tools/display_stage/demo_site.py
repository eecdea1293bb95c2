"""The demo site on 127.0.0.1, with its switches for empty bodies and the block page."""

import socket
import urllib.request

import processes


def port_free(port):
    with socket.socket() as probe:
        probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            probe.bind(("127.0.0.1", port))
            return True
        except OSError:
            return False


class DemoSite:
    def __init__(self, executable, port, log_path):
        self.executable = executable
        self.port = port
        self.log_path = log_path
        self._process = None

    def start(self, empty=0, block=0):
        if not port_free(self.port):
            raise RuntimeError(f"port {self.port} on 127.0.0.1 is taken; the program under test "
                               "was built to browse a site there")
        self._process = processes.start(
            [str(self.executable), "--port", str(self.port), "--empty", str(empty),
             "--block", str(block)], self.log_path)
        if not processes.wait_until(self._answers, 20):
            self.stop()
            raise RuntimeError("the demo site did not start (see its log)")

    def stop(self):
        processes.stop(self._process)
        self._process = None

    def control(self, empty=0, block=0):
        """The next `empty` requests get an empty body and the next `block` the block page."""
        url = f"http://127.0.0.1:{self.port}/_control?empty={empty}&block={block}"
        with urllib.request.urlopen(url, timeout=10) as reply:
            reply.read()

    def requests(self):
        """The requests the site has had, latest last."""
        url = f"http://127.0.0.1:{self.port}/_requests"
        with urllib.request.urlopen(url, timeout=10) as reply:
            return reply.read().decode("utf-8").splitlines()

    def _answers(self):
        if self._process.poll() is not None:
            return True
        try:
            with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                return True
        except OSError:
            return False
