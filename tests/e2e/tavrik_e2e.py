"""Drives the real tavrik.exe under Wine on the tests' private desktop.

The tool is observed only through our own Win32 helpers: probe.exe reads the window's controls
(texts come back as hex bytes: as the ANSI functions of a GBK process read them, so GBK stays GBK,
and as UTF-16, which is what a person sees under any code page), witness.exe stands in for the game
and logs the keys it receives. Input comes from xdotool, as a player's would. Every process started here is
ended by its own id."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time

ROOT = os.environ.get("TAVRIK_ROOT", os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..")))
BUILD = os.environ["TAVRIK_BUILD"]
EXE = os.environ.get("TAVRIK_EXE", os.path.join(os.path.dirname(BUILD), "win", "src", "tavrik.exe"))
HARNESS = os.path.join(BUILD, "tests", "harness")
# Every address the tool hands to the shell, one line each, written by the session's xdg-open.
BROWSER_LOG = os.path.join(BUILD, "session", "browser.log")

# Where 32-bit code is emulated, a 32-bit Wine process needs about a minute to start.
START_TIMEOUT = float(os.environ.get("TAVRIK_START_TIMEOUT", "300"))

WM_CLOSE = 0x0010
WM_QUERYENDSESSION = 0x0011


def _control_enum():
    """The names of the Control enum (src/base/controls.h) in its order: id = 1001 + the index."""
    text = open(os.path.join(ROOT, "src", "base", "controls.h"), encoding="utf-8").read()
    body = text[text.index("enum class Control"):]
    body = body[body.index("{") + 1:body.index("None")]
    body = re.sub(r"//[^\n]*", "", body)
    return [n.strip() for n in body.split(",") if n.strip()]


# A row of the layout table: the control's enum name, its layout name, its kind, its parent, its
# page, then its left, top, width and height at 96 DPI.
_LAYOUT_ROW = re.compile(r'\{C::(\w+),\s*"([^"]+)",\s*K::\w+,\s*(?:C::)?\w+,\s*\d+,\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+),')


class LayoutRow:
    def __init__(self, name, layout_name, *numbers):
        self.name = name                # Control::statusLine
        self.layout_name = layout_name  # 标签8
        self.rect = tuple(int(v) for v in numbers)  # left, top, width, height at 96 DPI


def layout_rows():
    """The rows of the window's layout table (src/app/layout.cpp), in its order."""
    text = open(os.path.join(ROOT, "src", "app", "layout.cpp"), encoding="utf-8").read()
    return [LayoutRow(*row) for row in _LAYOUT_ROW.findall(text)]


CONTROL_NAMES = _control_enum()
LAYOUT = layout_rows()


def _control_names():
    """Control ids by enum name and by layout name (编辑框1, 标签8, ...)."""
    ids = {name: 1001 + i for i, name in enumerate(CONTROL_NAMES)}
    for row in LAYOUT:
        ids[row.layout_name] = ids[row.name]
    return ids


CONTROL_IDS = _control_names()


def gbk(text):
    return text.encode("gbk")


def wine_env():
    env = dict(os.environ)
    out = subprocess.run(
        ["bash", "-c", f'TAVRIK_BUILD="{BUILD}"; . "{ROOT}/tests/harness/wine-env"; env -0'],
        check=True, capture_output=True).stdout
    for item in out.split(b"\0"):
        if b"=" in item:
            k, v = item.split(b"=", 1)
            env[k.decode()] = v.decode(errors="replace")
    return env


ENV = wine_env()


def wait_for(predicate, timeout, interval=0.1, what="condition"):
    """Polls until predicate() gives a true value; returns it, or raises after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def desktop_processes():
    """(pid, command line) of every live process of this desktop's Wine prefix: Wine processes, and
    the Unix programs they start, carry the prefix in their environment."""
    prefix = ("WINEPREFIX=" + ENV["WINEPREFIX"]).encode()
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                if f.read().rsplit(b")", 1)[1].split()[0] == b"Z":
                    continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                if prefix not in f.read().split(b"\0"):
                    continue
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace")
        except (OSError, IndexError):
            continue
        found.append((int(entry), command))
    return found


def wait_until_ended(*needles, timeout=300, what="processes to end"):
    """Waits until no live process of the prefix has any of the needles in its command line (any
    letter case). Once a process that starts others has ended, this is how a test knows that
    whatever they were to leave behind is there: a program Wine starts is a process from the
    moment its CreateProcess returns until it ends."""
    lowered = [n.lower() for n in needles]

    def none_left():
        return not [p for p in desktop_processes() if any(n in p[1].lower() for n in lowered)]
    wait_for(none_left, timeout, 0.2, what)


# Wine hands each address to its browser launcher, which starts our xdg-open and ends.
XDG_OPEN = os.path.join(BUILD, "session", "bin", "xdg-open")


def openings_settled(mark, timeout=300):
    """The addresses opened since mark, once every browser launch begun so far has written its
    address down. Call it after the tool has ended (or after its last opening has begun): no wait
    for a time, so neither a slow launcher nor a fast test can miss an opening."""
    # First the launchers, then what they started: a launcher starts our xdg-open before it ends.
    wait_until_ended("winebrowser", timeout=timeout, what="Wine's browser launchers to end")
    wait_until_ended(XDG_OPEN, timeout=timeout, what="the browser launches to be written down")
    return opened_since(mark)


def opened_since(mark):
    """The addresses opened after the first mark lines of the browser log."""
    try:
        with open(BROWSER_LOG, encoding="utf-8", errors="replace") as f:
            return [line.rstrip("\n") for line in f][mark:]
    except FileNotFoundError:
        return []


def log_mark():
    return len(opened_since(0))


def run64(exe, *args, timeout=60):
    return subprocess.run([ENV["WINE64"], exe, *map(str, args)], env=ENV, capture_output=True, timeout=timeout)


def probe(*args):
    result = run64(os.path.join(HARNESS, "probe.exe"), *args)
    out = result.stdout.decode(errors="replace")
    if result.returncode != 0 and not out:
        # No answer at all: say what became of the helper, for the message of whatever fails next.
        out = f"(probe {' '.join(map(str, args))} ended with {result.returncode}: {result.stderr.decode(errors='replace')!r})"
    return result.returncode, out


class Pending:
    """The answers to commands sent together to a Prober, filled in as they come."""

    def __init__(self, count):
        self.count = count
        self.answers = []
        self.done = threading.Event()

    def result(self, timeout):
        """[(code, output), ...] once every command has run; raises after timeout seconds."""
        if not self.done.wait(timeout):
            raise AssertionError(f"timed out after {timeout:.0f} s waiting for the prober")
        return self.answers


class Prober:
    """probe.exe kept running on the tools' desktop ("probe serve"). A step sent to it starts no
    process, so it lands at once: use it for every step that must happen inside one of the tool's
    own waits (a start-up fetch gives up after a second without input), which the start of a Wine
    process can outlast on a busy machine. The commands are probe.exe's, run one at a time in the
    order sent and answered in that order (a "wait-window" holds back what is sent after it):

        with Prober() as prober:
            posted = prober.submit(("wait-window", START_TIMEOUT), ("post", message, wparam, lparam))
            ...                      # runs meanwhile; posted.done is set once both have run
            code, out = prober.run("window")
            with prober.waking():    # the tool's waits for input cannot run out in here
                ...
    """

    def __init__(self):
        self.process = None
        self.lock = threading.Lock()
        self.pending = []
        self.ready = threading.Event()
        self.ended = threading.Event()

    def __enter__(self):
        self.process = subprocess.Popen([ENV["WINE64"], os.path.join(HARNESS, "probe.exe"), "serve"], env=ENV,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        threading.Thread(target=self._read, daemon=True).start()
        if not self.ready.wait(START_TIMEOUT) or self.ended.is_set():
            self.__exit__()
            raise AssertionError("the prober did not start")
        return self

    def __exit__(self, *exc):
        try:
            self.process.stdin.close()
            self.process.wait(30)
        except (OSError, subprocess.TimeoutExpired):
            pass
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(30)
        self.ended.wait(30)
        self.process.stdout.close()

    def _read(self):
        output = []
        for raw in self.process.stdout:
            line = raw.decode(errors="replace").rstrip("\r\n")
            if not self.ready.is_set():
                self.ready.set()
                continue
            if not line.startswith("end "):
                output.append(line)
                continue
            with self.lock:
                pending = self.pending[0]
                pending.answers.append((int(line.split()[1]), "\n".join(output)))
                output = []
                if len(pending.answers) == pending.count:
                    self.pending.pop(0)
                    pending.done.set()
        self.ended.set()
        self.ready.set()

    def submit(self, *commands):
        """Sends the commands, each a tuple of probe.exe's words, to run one after the other at once;
        returns their Pending answers without waiting."""
        pending = Pending(len(commands))
        text = "".join(" ".join(str(word) for word in command) + "\n" for command in commands)
        with self.lock:
            if self.ended.is_set():
                raise AssertionError("the prober has ended")
            self.pending.append(pending)
            self.process.stdin.write(text.encode())
            self.process.stdin.flush()
        return pending

    def run(self, *words, timeout=60):
        """One command, waited for: (code, output)."""
        return self.submit(words).result(timeout)[0]

    def waking(self, milliseconds=100):
        """While in this block, a message reaches the tool's window every few milliseconds (when it
        has one): input that keeps flowing, so none of its start-up waits can run out."""
        prober = self

        class Waking:
            def __enter__(self):
                code, _ = prober.run("wake", milliseconds)
                assert code == 0
                return prober

            def __exit__(self, *exc):
                prober.run("wake", 0)

        return Waking()


def front():
    """The window the system has in front, as the decimal handle the helpers print."""
    code, out = probe("front")
    return _fields(out).get("hwnd") if code == 0 else None


def dialog():
    """The open message box as probe.exe reads it, or None."""
    code, out = probe("dialog")
    return out if code == 0 else None


def _fields(line):
    fields = {}
    for key, value in re.findall(r"(\w+)=(\S*)", line):
        fields[key] = value
    return fields


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], env=ENV, check=True, capture_output=True, timeout=30).stdout


def click_at(x, y):
    # "mousemove --sync" waits for the pointer to move: about 15 s when it is already there.
    where = dict(line.split("=", 1) for line in xdotool("getmouselocation", "--shell").decode().split())
    if (int(where["X"]), int(where["Y"])) != (x, y):
        xdotool("mousemove", "--sync", x, y)
    xdotool("click", 1)


class Control:
    def __init__(self, fields):
        self.id = int(fields["id"])
        self.parent = int(fields["parent"])
        self.cls = fields["class"]
        self.visible = fields["visible"] == "1"
        self.enabled = fields["enabled"] == "1"
        self.focused = fields["focus"] == "1"
        self.checked = int(fields["checked"])
        self.local = tuple(int(v) for v in fields["local"].split(","))
        self.screen = tuple(int(v) for v in fields["screen"].split(","))
        self.text = bytes.fromhex(fields.get("text", ""))
        self.wide = bytes.fromhex(fields.get("wtext", "")).decode("utf-16-le")
        self.selected = int(fields["selected"]) if "selected" in fields else None

    @property
    def centre(self):
        x, y, w, h = self.screen
        return x + w // 2, y + h // 2


class Tool:
    """One running tavrik.exe, in a run folder of its own (key.ini lives beside the exe). With lang
    the tool runs under that locale's ANSI code page (C.UTF-8 gives 1252); the helpers stay on 936.
    env adds to the tool's environment (and to nobody else's)."""

    def __init__(self, run_dir=None, exe=EXE, lang=None, env=None):
        self.own_dir = run_dir is None
        self.run_dir = run_dir or tempfile.mkdtemp(prefix="tavrik-run-", dir=os.path.join(BUILD, "session"))
        self.exe = os.path.join(self.run_dir, "tavrik.exe")
        shutil.copyfile(exe, self.exe)
        self.process = None
        self.window = None
        self.env = dict(ENV, LANG=lang) if lang else ENV
        if env:
            self.env = dict(self.env, **env)

    # --- lifetime -------------------------------------------------------------------------
    def start(self, wait_visible=True):
        # A 64-bit build goes straight to the 64-bit loader (used when measuring on this machine).
        with open(self.exe, "rb") as f:
            head = f.read(4096)
        pe = int.from_bytes(head[0x3C:0x40], "little")
        wine = ENV["WINE64"] if head[pe + 4:pe + 6] == b"\x64\x86" else "wine"
        self.process = subprocess.Popen([wine, self.exe], env=self.env, cwd=self.run_dir, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        if wait_visible:
            self.window = wait_for(self._visible_window, START_TIMEOUT, 0.5, "the main window to show")
        return self

    def _visible_window(self):
        if self.process.poll() is not None:
            raise AssertionError(f"tavrik.exe ended early with {self.process.returncode}")
        code, out = probe("window")
        if code == 0 and "visible=1" in out:
            return _fields(out)
        return None

    def wait_exit(self, timeout=60):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("tavrik.exe did not end")

    def kill(self):
        if self.process and self.process.poll() is None:
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            self.process.wait(30)

    def __enter__(self):
        return self if self.process else self.start()

    def __exit__(self, *exc):
        self.kill()
        if self.own_dir:
            shutil.rmtree(self.run_dir, ignore_errors=True)

    def wait_first_activation(self, timeout=60):
        """Waits until the window has had its first activation, at which the update question comes,
        and has then answered a message sent to it. Its thread answers only from a message loop,
        the question's own included, and a question asked at that activation is created before its
        loop runs: after this, a question that was to come is on the screen."""
        wait_for(lambda: dialog() or self.window_fields()["foreground"] == "1", timeout,
                 what="the window's first activation")
        code, _ = probe("send", 0)  # WM_NULL
        assert code == 0, "the window did not answer"

    # --- looking ----------------------------------------------------------------------------
    def window_fields(self):
        code, out = probe("window")
        return _fields(out) if code == 0 else None

    def caption(self):
        return bytes.fromhex(self.window_fields()["caption"])

    def wide_caption(self):
        return bytes.fromhex(self.window_fields()["wcaption"]).decode("utf-16-le")

    def controls(self):
        code, out = probe("controls")
        assert code == 0, out
        by_id = {}
        for line in out.splitlines():
            if line.startswith("id="):
                c = Control(_fields(line))
                if c.id:
                    by_id[c.id] = c
        return {name: by_id.get(cid) for name, cid in CONTROL_IDS.items()}

    def control(self, name):
        return self.controls()[name]

    def text(self, name):
        return self.control(name).text

    def wait_text(self, name, expected, timeout=30):
        return wait_for(lambda: self.text(name) == expected, timeout, what=f"{name} to read {expected!r}")

    def wide_text(self, name):
        return self.control(name).wide

    def wait_wide_text(self, name, expected, timeout=30):
        return wait_for(lambda: self.wide_text(name) == expected, timeout, what=f"{name} to show {expected!r}")

    # --- acting -----------------------------------------------------------------------------
    def focus_window(self):
        xdotool("windowfocus", "--sync", self.window_fields()["x11"])

    def bring_to_front(self):
        """The keyboard to the tool's window from another Wine window that xdotool gave it: a
        click alone then leaves it where it was."""
        probe("foreground")
        self.focus_window()
        self.wait_in_front()

    def wait_in_front(self):
        # Keys go to the window the system has in front as they come; a click or a focus change
        # is taken by the window's own message loop after the command that made it has returned.
        wait_for(lambda: self.window_fields()["foreground"] == "1", 30, what="the tool's window in front")

    def click(self, name):
        click_at(*self.control(name).centre)

    def select_page(self, page):
        # With the arrow keys from whatever page is selected, never with a click on a tab: the
        # strip scrolls once a page near its end is selected, so a tab's place is not fixed, and
        # Wine's tab control ignores every click on a tab after a click and then the keyboard have
        # changed the page, until the keyboard goes back to the clicked tab. A click on the status
        # line makes the window active (it may be behind the witness); then the tab control gets
        # the focus from outside, since a click on it would select a tab.
        self.click("标签8")
        self.wait_in_front()
        probe("focus", CONTROL_IDS["选择夹1"])
        wait_for(lambda: self.control("选择夹1").focused, 30, what="the focus on the tabs")
        steps = page - 1 - self.control("选择夹1").selected
        for _ in range(abs(steps)):
            self.key("Right" if steps > 0 else "Left")
        wait_for(lambda: self.control("选择夹1").selected == page - 1, 30, what=f"page {page}")

    def key(self, *keys):
        xdotool("key", "--clearmodifiers", *keys)

    def post(self, message, wparam=0, lparam=0):
        return probe("post", message, wparam, lparam)[0] == 0

    def screenshot(self, path):
        fields = self.window_fields()
        x, y, w, h = (int(v) for v in fields["rect"].split(","))
        # Without the time chunks the same picture gives the same file, so committed pictures only
        # change when the window does.
        subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                        "-define", "png:exclude-chunks=date,time", path], env=ENV, check=True, timeout=60)


def windows_path(path):
    """A Unix path as Wine's drive Z: names it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class HeldFile:
    """A file held open without sharing by another program (a virus scanner, a sync client, a
    second copy of the tool in the middle of its save) until release()."""

    def __init__(self, path):
        self.process = subprocess.Popen([ENV["WINE64"], os.path.join(HARNESS, "probe.exe"), "hold", windows_path(path)],
                                        env=ENV, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        line = self.process.stdout.readline().decode(errors="replace").strip()
        if line != "held":
            self.release()
            raise AssertionError(f"the file could not be held: {line!r}")

    def release(self):
        if self.process.poll() is None:
            try:
                self.process.stdin.close()
                self.process.wait(60)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait(30)
        self.process.stdout.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.release()


class Witness:
    """Our stand-in for the game: a focused window that logs every key it receives. window_class
    "Warcraft III" makes it the game as the tool recognises it; at places its top-left corner."""

    def __init__(self, window_class=None, at=None):
        self.log = tempfile.mktemp(prefix="witness-", suffix=".log", dir=os.path.join(BUILD, "session"))
        self.process = None
        self.x11 = None
        self.hwnd = None
        self.args = ([window_class] if window_class else []) + ([str(v) for v in at] if window_class and at else [])
        self.at = at if window_class and at else (20, 20)

    def __enter__(self):
        self.process = subprocess.Popen([ENV["WINE64"], os.path.join(HARNESS, "witness.exe"), self.log, *self.args],
                                        env=ENV, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        ready = wait_for(lambda: self._ready(), 60, what="the witness window")
        self.x11 = ready["x11"]
        self.hwnd = ready["hwnd"]
        return self

    def _ready(self):
        for line in self.lines():
            if line.startswith("ready"):
                return _fields(line)
        return None

    def __exit__(self, *exc):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(30)
        try:
            os.unlink(self.log)
        except OSError:
            pass

    def lines(self):
        try:
            with open(self.log, encoding="ascii", errors="replace") as f:
                return [line.rstrip("\n") for line in f]
        except FileNotFoundError:
            return []

    def focus(self):
        # A click, as a player gives the game the keyboard: without a window manager Wine does
        # not always take an X focus change as an activation. The window is 260 x 120.
        click_at(self.at[0] + 130, self.at[1] + 70)
        self.wait_in_front()

    def bring_to_front(self):
        """The keyboard to this window from another Wine window: xdotool alone may leave it with
        neither, so the system is told first which window is in front."""
        probe("foreground", self.hwnd)
        xdotool("windowfocus", "--sync", self.x11)
        self.wait_in_front()

    def wait_in_front(self):
        # The window takes the click (or the focus change) from its own message loop, after the
        # command that made it has returned; Wine gives a key to the window in front as the key
        # comes, so a key pressed before that would go to the window in front before.
        wait_for(lambda: front() == self.hwnd, 30, what="the witness in front")

    def events(self, kind="msg"):
        """(what, vk) of every logged event of one kind, in order."""
        out = []
        for line in self.lines():
            if line.startswith(kind + " "):
                f = _fields(line)
                out.append((line.split()[1], int(f["vk"])))
        return out

    def mark(self):
        return len(self.lines())

    def wait_keys(self, mark, expected, keys, kind="msg", timeout=30):
        """The first len(expected) events since mark whose key is among keys, once there are that many."""
        def seen():
            events = [e for e in self.events_since(mark, kind) if e[1] in keys]
            return events if len(events) >= len(expected) else None
        return wait_for(seen, timeout, what=f"{expected} at the witness")[:len(expected)]

    def events_since(self, mark, kind="msg"):
        out = []
        for line in self.lines()[mark:]:
            if line.startswith(kind + " "):
                f = _fields(line)
                out.append((line.split()[1], int(f["vk"])))
        return out
