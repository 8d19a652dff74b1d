"""A private X desktop for the Linux end-to-end tests: Xvfb on a free display,
openbox as the window manager, a private session bus, and on demand a
StatusNotifierWatcher of the tests' own or an XEmbed tray (trayer). Programs
started in it are ended with it, each by its own process id."""
import os
import queue
import sys
import subprocess
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def wait_for(check, timeout=5.0, step=0.05):
    """The first true value of check() within timeout seconds, else None."""
    end = time.monotonic() + timeout
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(step)


class Lines:
    """A process's standard output, read line by line on a thread of its own."""

    def __init__(self, process):
        self.queue = queue.Queue()
        self.seen = []
        threading.Thread(target=self._read, args=(process.stdout,), daemon=True).start()

    def _read(self, stream):
        for line in stream:
            self.queue.put(line.rstrip("\n"))

    def expect(self, prefix, timeout=5.0):
        """The next line starting with prefix (the others are kept in seen), or None."""
        end = time.monotonic() + timeout
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return None
            try:
                line = self.queue.get(timeout=left)
            except queue.Empty:
                return None
            self.seen.append(line)
            if line.startswith(prefix):
                return line

    def drain(self):
        while True:
            try:
                self.seen.append(self.queue.get_nowait())
            except queue.Empty:
                return self.seen


class Session:
    def __init__(self, watcher=None, tray=False, size="1024x768x24", without=()):
        """watcher: None (no watcher), "host" (a watcher with a host) or "bare"
        (a watcher without any host); tray: an XEmbed tray runs; without: X
        extensions the server leaves out ("MIT-SHM")."""
        self.processes = []
        self.env = dict(os.environ)
        for name in ("DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "XAUTHORITY"):
            self.env.pop(name, None)
        self.env["GDK_BACKEND"] = "x11"
        self.env["NO_AT_BRIDGE"] = "1"
        try:
            self._start_x(size, without)
            self._start_bus()
            self.start(["openbox", "--sm-disable"], quiet=True)
            if not wait_for(lambda: b"_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run_out(["xprop", "-root"])):
                raise RuntimeError("openbox did not start")
            self.watcher = None
            if watcher:
                args = [sys.executable, os.path.join(HERE, "sni_watcher.py")] + (["--host"] if watcher == "host" else [])
                self.watcher = self.start(args)
                if not self.watcher.lines.expect("watching"):
                    raise RuntimeError("the watcher did not start")
            if tray:
                self.start(["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "120",
                            "--height", "32", "--SetDockType", "true", "--transparent", "false"], quiet=True)
                if not wait_for(self.tray_window):
                    raise RuntimeError("trayer did not start")
        except Exception:
            self.close()
            raise

    def _start_x(self, size, without):
        read, write = os.pipe()
        off = [arg for name in without for arg in ("-extension", name)]
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", size, "-nolisten", "tcp"] + off,
                                pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        self.processes.append(xvfb)
        with os.fdopen(read) as stream:
            number = stream.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number

    def _start_bus(self):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address"], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, text=True, env=self.env)
        self.processes.append(bus)
        address = bus.stdout.readline().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def start(self, args, quiet=False, stdin=False):
        """Starts args in the session; its output lines in .lines unless quiet."""
        process = subprocess.Popen(args, env=self.env, text=True,
                                   stdin=subprocess.PIPE if stdin else subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL if quiet else subprocess.PIPE,
                                   stderr=subprocess.DEVNULL)
        if not quiet:
            process.lines = Lines(process)
        self.processes.append(process)
        return process

    def run_out(self, args, timeout=10):
        """The standard output of args run in the session (empty on failure)."""
        try:
            return subprocess.run(args, env=self.env, capture_output=True, timeout=timeout).stdout
        except subprocess.TimeoutExpired:
            return b""

    def xdotool(self, *args):
        return self.run_out(["xdotool"] + [str(a) for a in args]).decode(errors="replace").strip()

    def root_property(self, name):
        return self.run_out(["xprop", "-root", name]).decode(errors="replace")

    def window_property(self, window, name):
        return self.run_out(["xprop", "-id", str(window), name]).decode(errors="replace")

    def active_window(self):
        text = self.root_property("_NET_ACTIVE_WINDOW")
        return int(text.rsplit(" ", 1)[-1].split(",")[0], 16) if "#" in text else 0

    def tray_window(self):
        """The XEmbed tray's window (the owner of _NET_SYSTEM_TRAY_S0), or 0."""
        text = self.run_out([sys.executable, os.path.join(HERE, "selection_owner.py"), "_NET_SYSTEM_TRAY_S0"]).decode()
        return int(text.strip() or "0", 16)

    def screenshot(self, path):
        self.run_out(["import", "-window", "root", path], timeout=20)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
        for process in reversed(self.processes):
            try:
                process.wait(timeout=3)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.processes = []

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
