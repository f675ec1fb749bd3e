"""The player knows whether the keys work, on the real tavrik.exe: a second start brings the running
copy forward and ends; the option 托盘图标和提示音显示改键状态 shows remapping's state in the tray
icon's picture (read from the screen, where Wine draws its own tray) and marks each change with a
sound (recorded by a winmm.dll of our own beside the exe, chosen for the tool alone); keys another
program holds are told in a balloon of the tray icon (read back from Wine's balloon window) and on
the status line. The steps run in order; the first three share one run folder. Pictures of the tray
icon in each state and of the balloons go to build/screenshots/state/ as the steps see them
(scripts/screenshots --state --docs puts them in docs/ for the README)."""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import unittest

from tavrik_e2e import (BUILD, ENV, HARNESS, START_TIMEOUT, WM_CLOSE, Tool, Witness, _fields, gbk, log_mark,
                        opened_since, probe, wait_for, windows_path, xdotool)

WM_SYSCOMMAND = 0x0112
SC_MINIMIZE = 0xF020

ON = "状态: 已改键"
OFF = "状态: 未改键"
PAUSED = "状态: 聊天暂停"

# The corner mark of each state's picture, and where to read it in the 16 x 16 image.
GREY, GREEN, AMBER = (150, 150, 150), (40, 200, 60), (255, 176, 0)
MARK_PIXEL = (12, 12)
# The sounds, by resource id: on (and a pause ended), off, a pause begun.
SOUND_ON, SOUND_OFF, SOUND_PAUSE = 201, 202, 203
PLAY_FLAGS = 0x40007  # SND_RESOURCE | SND_ASYNC | SND_NODEFAULT

WARNING_BACKGROUND = (255, 214, 153)

SHOTS = os.path.join(os.path.dirname(BUILD), "screenshots", "state")


def save_picture(name, x, y, w, h, zoom=1):
    """A part of the screen as build/screenshots/state/NAME.png, without time chunks."""
    os.makedirs(SHOTS, exist_ok=True)
    path = os.path.join(SHOTS, f"{name}.png")
    subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                    "-define", "png:exclude-chunks=date,time", path], env=ENV, check=True, timeout=60)
    if zoom > 1:
        # import takes no -scale: a small picture is enlarged afterwards, pixel by pixel.
        subprocess.run(["convert", path, "-scale", f"{zoom * 100}%", "-define", "png:exclude-chunks=date,time", path],
                       check=True, timeout=60)


def save_tray_picture(name):
    icons, _, _ = tray()
    save_picture(name, *icons[0], zoom=4)


def save_balloon_picture(name):
    """The balloon with the tray icon above it."""
    code, out = probe("tray")
    for line in out.splitlines():
        fields = _fields(line)
        if line.startswith("tip ") and fields["balloon"] == "1":
            x, y, w, h = (int(v) for v in fields["rect"].split(","))
            top = min(y, tray()[0][0][1])
            save_picture(name, min(x, 0), top, x + w - min(x, 0), y + h - top)
            return


def tray():
    """The icons of Wine's tray (screen rectangles) and the texts of the balloons shown now."""
    code, out = probe("tray")
    assert code == 0, out
    icons, balloons, tips = [], [], []
    for line in out.splitlines():
        fields = _fields(line)
        if line.startswith("icon "):
            icons.append(tuple(int(v) for v in fields["rect"].split(",")))
        elif line.startswith("tip "):
            text = bytes.fromhex(fields.get("wtext", "")).decode("utf-16-le")
            (balloons if fields["balloon"] == "1" else tips).append((text, int(fields["pid"])))
    return icons, [text for text, _ in balloons], tips


def screen_pixel(x, y):
    out = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"], env=ENV, check=True,
                         capture_output=True, timeout=60).stdout.decode()
    hex_colour = re.search(r"#([0-9A-Fa-f]{6})", out).group(1)
    return tuple(int(hex_colour[i:i + 2], 16) for i in (0, 2, 4))


def tray_mark():
    """The colour of the state mark of the one tray icon, read while no balloon covers the icon; None
    while one does."""
    icons, balloons, _ = tray()
    assert len(icons) == 1, f"tray icons: {icons}"
    if balloons:
        return None
    x, y, w, h = icons[0]
    return screen_pixel(x + (w - 16) // 2 + MARK_PIXEL[0], y + (h - 16) // 2 + MARK_PIXEL[1])


def wait_mark(colour, what):
    return wait_for(lambda: tray_mark() == colour, 90, 0.3, what=f"the tray icon to show {what}")


def wait_balloon(text):
    return wait_for(lambda: text in tray()[1], 90, 0.3, what=f"a balloon saying {text!r}")


class HeldHotkeys:
    """Keys another program holds as hotkeys without modifiers, until release()."""

    def __init__(self, *keys):
        self.process = subprocess.Popen([ENV["WINE64"], os.path.join(HARNESS, "probe.exe"), "hold-hotkey", *map(str, keys)],
                                        env=ENV, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        lines = []
        while True:
            line = self.process.stdout.readline().decode(errors="replace").strip()
            if not line or line == "ready":
                break
            lines.append(line)
        if lines != [f"held {key}" for key in keys]:
            self.release()
            raise AssertionError(f"the keys could not be held: {lines}")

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


class StateAndNotices(unittest.TestCase):
    tool = None

    @classmethod
    def setUpClass(cls):
        cls.session_dir = tempfile.mkdtemp(prefix="tavrik-state-", dir=os.path.join(BUILD, "session"))
        cls.run_dir = os.path.join(cls.session_dir, "run")
        os.mkdir(cls.run_dir)
        # The recording winmm.dll beside the exe, taken before the system's by this tool alone.
        shutil.copyfile(os.path.join(HARNESS, "winmm.dll"), os.path.join(cls.run_dir, "winmm.dll"))
        cls.sound_log = os.path.join(cls.session_dir, "sounds.log")
        cls.env = {"WINEDLLOVERRIDES": ENV["WINEDLLOVERRIDES"] + ";winmm=n,b", "FAKE_WINMM_LOG": windows_path(cls.sound_log)}

    @classmethod
    def tearDownClass(cls):
        if cls.tool:
            cls.tool.kill()
        shutil.rmtree(cls.session_dir, ignore_errors=True)

    def sounds(self):
        try:
            with open(self.sound_log, encoding="ascii") as f:
                return [_fields(line) for line in f if line.startswith("PlaySoundW")]
        except FileNotFoundError:
            return []

    def wait_sounds(self, count):
        return wait_for(lambda: (lambda s: s if len(s) >= count else None)(self.sounds()), 60,
                        what=f"{count} sounds played")

    def test_1_a_second_start_brings_the_running_copy_forward_and_ends(self):
        tool = type(self).tool = Tool(self.run_dir, env=self.env).start()
        ini = os.path.join(self.run_dir, "key.ini")
        with open(ini, "rb") as f:
            before = f.read()
        mark = log_mark()
        tool.post(WM_SYSCOMMAND, SC_MINIMIZE)
        wait_for(lambda: tool.window_fields()["visible"] == "0", 60, what="the window to hide in the tray")

        second = subprocess.Popen(["wine", tool.exe], env=tool.env, cwd=self.run_dir, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            self.assertEqual(second.wait(START_TIMEOUT), 0)
        finally:
            if second.poll() is None:
                os.killpg(second.pid, signal.SIGKILL)
                second.wait(30)

        shown = wait_for(lambda: (lambda w: w if w["visible"] == "1" and w["foreground"] == "1" else None)(tool.window_fields()),
                         60, what="the running copy to come back, in front")
        self.assertEqual(shown["iconic"], "0")
        self.assertIsNone(tool.process.poll())
        self.assertEqual(len(tray()[0]), 1, "one tray icon")
        with open(ini, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(opened_since(mark), [])

    def test_2_the_state_shows_in_the_tray_icon_and_sounds_only_with_the_option(self):
        tool = self.tool
        tool.select_page(4)
        box = tool.control("选择框4")
        self.assertEqual(box.wide, "托盘图标和提示音显示改键状态")
        self.assertEqual(box.checked, 0)
        plain = wait_for(tray_mark, 90, 0.3, what="the tray icon without a balloon")
        self.assertNotIn(plain, (GREY, GREEN, AMBER), "the window's icon has no state mark")
        save_tray_picture("tray-option-off")

        tool.click("选择框4")
        wait_for(lambda: tool.control("选择框4").checked == 1, 30, what="选择框4 checked")
        wait_mark(GREY, "off")
        save_tray_picture("tray-off")
        tool.key("F8")
        tool.wait_wide_text("标签8", ON)
        wait_mark(GREEN, "on")
        save_tray_picture("tray-on")
        tool.key("F8")
        tool.wait_wide_text("标签8", OFF)
        wait_mark(GREY, "off")

        # A chat pause: the game-only option, the game in front and Enter in its chat.
        tool.click("选择框3")
        wait_for(lambda: tool.control("选择框3").checked == 1, 30, what="选择框3 checked")
        with Witness("Warcraft III", (200, 100)) as game:
            game.bring_to_front()
            tool.key("F8")
            tool.wait_wide_text("标签8", ON)
            wait_mark(GREEN, "on")
            tool.key("Return")
            tool.wait_wide_text("标签8", PAUSED)
            wait_mark(AMBER, "the chat pause")
            save_tray_picture("tray-paused")
            tool.key("Return")
            tool.wait_wide_text("标签8", ON)
            wait_mark(GREEN, "on after the pause")
            tool.key("F8")
            tool.wait_wide_text("标签8", OFF)
            wait_mark(GREY, "off")

        played = self.wait_sounds(6)
        self.assertEqual([int(s["id"]) for s in played],
                         [SOUND_ON, SOUND_OFF, SOUND_ON, SOUND_PAUSE, SOUND_ON, SOUND_OFF])
        code, out = probe("thread")
        ui_thread = _fields(out)["tid"]
        for sound in played:
            self.assertEqual(int(sound["flags"], 16), PLAY_FLAGS)
            self.assertEqual(sound["module"], "exe")
            self.assertNotEqual(sound["tid"], ui_thread, "played on the thread of the hotkeys and the hook")

        # Unchecked: the window's icon again, and F8 on and off sound nothing. Checked again, the
        # next sound is the next line: nothing was played in between.
        tool.bring_to_front()
        tool.click("选择框4")
        wait_for(lambda: tool.control("选择框4").checked == 0, 30, what="选择框4 unchecked")
        wait_mark(plain, "the window's icon")
        for status in (ON, OFF):
            tool.key("F8")
            tool.wait_wide_text("标签8", status)
        tool.click("选择框4")
        wait_for(lambda: tool.control("选择框4").checked == 1, 30, what="选择框4 checked")
        wait_mark(GREY, "off")
        tool.key("F8")
        tool.wait_wide_text("标签8", ON)
        played = self.wait_sounds(7)
        self.assertEqual(len(played), 7)
        self.assertEqual(int(played[6]["id"]), SOUND_ON)
        tool.key("F8")
        tool.wait_wide_text("标签8", OFF)

    def test_3_the_option_is_remembered(self):
        self.tool.post(WM_CLOSE)
        self.assertEqual(self.tool.wait_exit(120), 0)
        with open(os.path.join(self.run_dir, "key.ini"), "rb") as f:
            saved = f.read()
        self.assertIn(b"[remap]\r\n", saved)
        self.assertIn(b"showstate=1\r\n", saved)
        tool = type(self).tool = Tool(self.run_dir, env=self.env).start()
        self.assertEqual(tool.control("选择框4").checked, 1)
        wait_mark(GREY, "off from the start")
        tool.post(WM_CLOSE)
        self.assertEqual(tool.wait_exit(120), 0)

    def test_4_keys_another_program_holds_are_told_in_a_balloon_and_on_the_status_line(self):
        run_dir = os.path.join(self.session_dir, "held")
        os.mkdir(run_dir)
        with open(os.path.join(run_dir, "key.ini"), "wb") as f:
            f.write(gbk("[key]\r\n1=Q键\r\n2=小键盘5\r\n3=小键盘2\r\n4=小键盘1\r\n5=小键盘4\r\n6=小键盘7\r\n"
                        "[keys]\r\n1=81\r\n2=101\r\n3=98\r\n4=97\r\n5=100\r\n6=103\r\n"))
        # Held before the tool starts, so no start of ours races the tool's own waits.
        with HeldHotkeys(119, 36, 81):
            tool = type(self).tool = Tool(run_dir).start()
            wait_balloon("F8键被其他程序占用，按F8不能开关改键。Home键被其他程序占用，按Home不能显血。")
            save_balloon_picture("balloon-start-up")
            self.assertEqual(tool.wide_text("标签8"), "F8和Home被占用")

            # F8 is held: 按钮3 switches remapping on, and Q, chosen for slot 1, is refused.
            tool.select_page(2)
            tool.click("按钮3")
            wait_balloon("Q键被其他程序占用，按下不会改键。")
            save_balloon_picture("balloon-slot-key")
            tool.wait_wide_text("标签8", "Q键被占用")
            box = tool.control("编辑框1")
            self.assertEqual(box.wide, "Q键")
            x, y, w, h = box.screen
            self.assertEqual(screen_pixel(x + w - 4, y + h // 2), WARNING_BACKGROUND)
            other = tool.control("编辑框2").screen
            self.assertNotEqual(screen_pixel(other[0] + other[2] - 4, other[1] + other[3] // 2), WARNING_BACKGROUND)

            # The game-only option takes the keys in its hook, where no program holds them: the
            # line goes back to remapping's state and the box loses its mark.
            tool.select_page(4)
            tool.click("选择框3")
            wait_for(lambda: tool.control("选择框3").checked == 1, 30, what="选择框3 checked")
            tool.wait_wide_text("标签8", ON)
            tool.select_page(2)
            wait_for(lambda: screen_pixel(x + w - 4, y + h // 2) != WARNING_BACKGROUND, 30,
                     what="编辑框1 without its mark")
            tool.post(WM_CLOSE)
            self.assertEqual(tool.wait_exit(120), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2, failfast=True)
