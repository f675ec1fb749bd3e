"""The real tavrik.exe on a system whose ANSI code page is not Chinese (1252, as Wine gives it for
C.UTF-8): a person sees the Chinese of every text, read here as the UTF-16 the screen shows, and
key.ini keeps the bytes a Chinese system writes. The tool lives in a folder with a Chinese name,
which code page 1252 cannot spell, as a Chinese player on an English system keeps it: the player's
keys load from there and are saved there. One start of the tool serves the window and the save; a
second one finds key.ini held by another program while it starts."""

import os
import shutil
import tempfile
import unittest

from tavrik_e2e import BUILD, WM_CLOSE, HeldFile, Tool, gbk, wait_for

# As a Chinese system saves it: Q in box 1, keypad minus (its lone lead byte) in box 3.
WRITTEN_ON_936 = gbk("[key]\r\n1=Q键\r\n2=小键盘5\r\n3=") + b"\xBD\xBC\xFC" + gbk(
    "\r\n4=小键盘1\r\n5=小键盘4\r\n6=小键盘7\r\n[keys]\r\n1=81\r\n2=101\r\n3=189\r\n4=97\r\n5=100\r\n6=103\r\n")

# BD BC reads as one character; the lone FC shows as the default character.
KEYPAD_MINUS_SHOWN = "\u90ca?"


class CodePage1252(unittest.TestCase):
    tool = None

    @classmethod
    def setUpClass(cls):
        cls.session_dir = tempfile.mkdtemp(prefix="tavrik-cp1252-", dir=os.path.join(BUILD, "session"))
        cls.run_dir = os.path.join(cls.session_dir, "魔兽争霸 工具")
        os.mkdir(cls.run_dir)
        with open(os.path.join(cls.run_dir, "key.ini"), "wb") as f:
            f.write(WRITTEN_ON_936)
        cls.tool = Tool(cls.run_dir, lang="C.UTF-8").start()

    @classmethod
    def tearDownClass(cls):
        cls.tool.__exit__(None, None, None)
        shutil.rmtree(cls.session_dir, ignore_errors=True)

    def test_1_the_window_shows_its_chinese(self):
        self.assertEqual(self.tool.wide_caption(), "Tavrik1.52 魔兽显血改键工具")
        controls = self.tool.controls()
        self.assertEqual(controls["标签8"].wide, "状态: 未改键")
        self.assertEqual(controls["分组框2"].wide, "关于本程序")
        self.assertEqual(controls["按钮1"].wide, "恢复默认设置")

    def test_2_names_from_a_file_written_on_a_chinese_system_show_the_same(self):
        controls = self.tool.controls()
        self.assertEqual(controls["编辑框1"].wide, "Q键")
        self.assertEqual(controls["编辑框2"].wide, "小键盘5")
        self.assertEqual(controls["编辑框3"].wide, KEYPAD_MINUS_SHOWN)

    def test_3_captured_names_and_the_status_line(self):
        self.tool.select_page(2)
        self.tool.click("编辑框1")
        wait_for(lambda: self.tool.control("编辑框1").focused, 30, what="focus in 编辑框1")
        self.tool.key("a")
        self.tool.wait_wide_text("编辑框1", "A键")
        self.tool.click("编辑框2")
        wait_for(lambda: self.tool.control("编辑框2").focused, 30, what="focus in 编辑框2")
        self.tool.key("KP_Subtract")
        self.tool.wait_wide_text("编辑框2", KEYPAD_MINUS_SHOWN)

        self.tool.key("F8")
        self.tool.wait_wide_text("标签8", "状态: 已改键")
        self.tool.key("F8")
        self.tool.wait_wide_text("标签8", "状态: 未改键")

    def test_4_closing_saves_the_bytes_a_chinese_system_saves(self):
        self.assertTrue(self.tool.post(WM_CLOSE))
        self.assertEqual(self.tool.wait_exit(120), 0)
        with open(os.path.join(self.run_dir, "key.ini"), "rb") as f:
            saved = f.read()
        self.assertEqual(saved, gbk("[key]\r\n1=A键\r\n2=") + b"\xBD\xBC\xFC" + b"\r\n3=" + b"\xBD\xBC\xFC" + gbk(
            "\r\n4=小键盘1\r\n5=小键盘4\r\n6=小键盘7\r\n[keys]\r\n1=65\r\n2=189\r\n3=189\r\n4=97\r\n5=100\r\n6=103\r\n"))
        self.assertIn(b"1=A\xBC\xFC\r\n", saved)

    def test_5_a_file_held_by_another_program_at_start_is_not_written_over(self):
        ini = os.path.join(self.run_dir, "key.ini")
        with open(ini, "rb") as f:
            before = f.read()
        tool = Tool(self.run_dir, lang="C.UTF-8")
        try:
            # Held through start-up and every try of the read, then let go while the tool runs.
            with HeldFile(ini):
                tool.start()
                shown = tool.controls()["编辑框1"].wide
            self.assertTrue(tool.post(WM_CLOSE))
            self.assertEqual(tool.wait_exit(120), 0)
        finally:
            tool.kill()
        with open(ini, "rb") as f:
            self.assertEqual(f.read(), before)
        # Nothing was loaded: the box keeps the text it was made with, not the player's "A键".
        self.assertEqual(shown, "小键盘8")


if __name__ == "__main__":
    unittest.main(verbosity=2, failfast=True)
