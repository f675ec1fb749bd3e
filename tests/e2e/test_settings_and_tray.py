"""key.ini beside the real tavrik.exe across four runs, the keys it loads remapping for the game
(our witness window), and minimise-to-tray with the tray's double-click. The steps share one
run folder, named in Korean, which the tool's code page (936) cannot spell, and so deep that
key.ini's full path is 257 characters: key.ini.new beside it is longer than MAX_PATH. They run in
order."""

import os
import shutil
import subprocess
import tempfile
import unittest

from tavrik_e2e import BUILD, WM_CLOSE, HeldFile, Tool, Witness, gbk, wait_for, windows_path

WM_SYSCOMMAND = 0x0112
SC_MINIMIZE = 0xF020
TRAY_CALLBACK = 0x8064
WM_LBUTTONUP = 0x0202
WM_LBUTTONDBLCLK = 0x0203
WM_RBUTTONUP = 0x0205

DEFAULT_CONTENT = gbk("[key]\r\n1=小键盘8\r\n2=小键盘5\r\n3=小键盘2\r\n4=小键盘1\r\n5=小键盘4\r\n6=小键盘7\r\n"
                      "[keys]\r\n1=104\r\n2=101\r\n3=98\r\n4=97\r\n5=100\r\n6=103\r\n")


# The Windows path of key.ini, as the tool forms it: MAX_PATH (260 with the terminating zero) less 3.
KEY_INI_PATH_LENGTH = 257


def deep_folder(parent, name, key_ini_length):
    """A folder under parent, ending in name, whose key.ini has a Windows path of exactly
    key_ini_length characters (UTF-16 units, which Korean takes one each of)."""
    room = key_ini_length - len(windows_path(os.path.join(parent, name))) - len("\\key.ini")
    folder = parent
    while room > 0:
        # Each folder on the way costs its name and a separator; none is left with no name.
        take = min(room - 1, 100)
        if room - 1 - take == 1:
            take -= 2
        folder = os.path.join(folder, "d" * take)
        room -= take + 1
    folder = os.path.join(folder, name)
    os.makedirs(folder)
    assert len(windows_path(os.path.join(folder, "key.ini"))) == key_ini_length
    return folder


class FolderTakesNoNewFile:
    """The run folder lets no file be added while existing ones may change, as where an
    administrator gave users key.ini but not its folder. Wine runs as root here and ignores the
    folder's permission bits, so the folder is made immutable (chattr +i: no entry added, renamed or
    removed, files inside still writable). Where that is not allowed (a container without the
    capability, a file system without the flag), the new file's name is taken by a folder instead:
    the system refuses the new file in the same words, access denied."""

    def __init__(self, folder):
        self.folder = folder
        self.how = None

    def __enter__(self):
        if subprocess.run(["chattr", "+i", self.folder], capture_output=True).returncode == 0:
            self.how = "immutable folder"
        else:
            os.mkdir(os.path.join(self.folder, "key.ini.new"))
            self.how = "key.ini.new taken by a folder"
        print(f"the folder takes no new file: {self.how}")
        return self

    def __exit__(self, *exc):
        if self.how == "immutable folder":
            subprocess.run(["chattr", "-i", self.folder], check=True)
        else:
            os.rmdir(os.path.join(self.folder, "key.ini.new"))


def utf16_be(text):
    """Notepad's "Unicode big endian": FE FF, then the text's UTF-16 units high byte first."""
    return b"\xFE\xFF" + text.encode("utf-16-be")


def capture(tool, box, key, name):
    """A key pressed in a key box of the page 魔兽改键, which shows then its name."""
    tool.click(box)
    wait_for(lambda: tool.control(box).focused, 30, what=f"focus in {box}")
    tool.key(key)
    tool.wait_text(box, gbk(name))


def hidden_for_wine(path):
    # Wine keeps DOS attributes in an extended attribute of the Unix file.
    try:
        value = os.getxattr(path, "user.DOSATTRIB").decode().strip("\0")
    except OSError:
        return False
    return bool(int(value, 16) & 2)


class SettingsAndTray(unittest.TestCase):
    run_dir = None

    @classmethod
    def setUpClass(cls):
        cls.session_dir = tempfile.mkdtemp(prefix="tavrik-settings-", dir=os.path.join(BUILD, "session"))
        cls.run_dir = deep_folder(cls.session_dir, "게임 도구", KEY_INI_PATH_LENGTH)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.session_dir, ignore_errors=True)

    @property
    def ini(self):
        return os.path.join(self.run_dir, "key.ini")

    def test_1_missing_file_comes_back_hidden_and_choices_are_saved_on_close(self):
        self.assertFalse(os.path.exists(self.ini))
        tool = Tool(self.run_dir).start()
        try:
            with open(self.ini, "rb") as f:
                self.assertEqual(f.read(), DEFAULT_CONTENT)
            self.assertEqual(len(DEFAULT_CONTENT), 121)
            self.assertTrue(hidden_for_wine(self.ini))
            self.assertEqual(tool.text("编辑框1"), gbk("小键盘8"))

            tool.select_page(2)
            capture(tool, "编辑框1", "q", "Q键")
            capture(tool, "编辑框2", "space", " 键")

            self.assertTrue(tool.post(WM_CLOSE))
            self.assertEqual(tool.wait_exit(120), 0)
        finally:
            tool.kill()
        with open(self.ini, "rb") as f:
            saved = f.read()
        self.assertIn(b"1=" + gbk("Q键"), saved)
        self.assertIn(b"1=81", saved)
        self.assertIn(b"2=32", saved)
        self.assertIn(b'2=" ' + gbk("键") + b'"', saved)  # outer blanks survive only in quotes
        self.assertIn(b"6=" + gbk("小键盘7"), saved)
        self.assertIn(b"6=103", saved)
        # Saved through key.ini.new, whose path is beyond MAX_PATH, which leaves nothing behind.
        self.assertFalse(os.path.exists(self.ini + ".new"))

    def expect_q_as_keypad_8(self, tool, witness):
        witness.focus()
        mark = witness.mark()
        tool.key("q")
        # Only Q's key-down is withheld; its key-up may reach the game before the keypad key.
        keypad_8 = [("down", 104), ("up", 104)]
        self.assertEqual(witness.wait_keys(mark, keypad_8, keys={104}), keypad_8)
        self.assertNotIn(("down", 81), witness.events_since(mark), "the plain Q key-down must not reach the game")

    def test_2_next_run_loads_the_choices_remaps_them_minimise_goes_to_the_tray_and_a_folder_that_takes_no_new_file_is_saved_in_place(self):
        with open(self.ini, "rb") as f:
            before = f.read()
        with Witness() as witness:
            tool = Tool(self.run_dir).start()
            try:
                self.assertEqual(tool.text("编辑框1"), gbk("Q键"))
                self.assertEqual(tool.text("编辑框2"), gbk(" 键"))
                self.assertEqual(tool.text("编辑框3"), gbk("小键盘2"))

                # A click on 按钮3 switches remapping on with the keys loaded from the file; the
                # button is then disabled, so a second click changes nothing.
                tool.select_page(2)
                tool.click("按钮3")
                tool.wait_text("标签8", gbk("状态: 已改键"))
                self.assertFalse(tool.control("按钮3").enabled)
                tool.click("按钮3")
                self.expect_q_as_keypad_8(tool, witness)
                self.assertEqual(tool.text("标签8"), gbk("状态: 已改键"))

                tool.post(WM_SYSCOMMAND, SC_MINIMIZE)
                wait_for(lambda: tool.window_fields()["visible"] == "0", 60, what="the window to hide")
                # Hidden in the tray, the tool still remaps.
                self.expect_q_as_keypad_8(tool, witness)

                for mouse in (WM_LBUTTONUP, WM_RBUTTONUP):  # single and right clicks do nothing
                    tool.post(TRAY_CALLBACK, 100, mouse)
                tool.post(TRAY_CALLBACK, 100, WM_LBUTTONDBLCLK)
                shown = wait_for(lambda: (lambda w: w if w["visible"] == "1" else None)(tool.window_fields()), 60,
                                 what="the window to come back")
                self.assertEqual(shown["iconic"], "0")
                wait_for(lambda: tool.window_fields()["foreground"] == "1", 30, what="the window to be active")

                # Only F8 switches remapping off again.
                tool.key("F8")
                tool.wait_text("标签8", gbk("状态: 未改键"))
                self.assertTrue(tool.control("按钮3").enabled)

                capture(tool, "编辑框3", "e", "E键")
                # Now the folder lets no file be added: key.ini is rewritten in place.
                with FolderTakesNoNewFile(self.run_dir):
                    self.assertTrue(tool.post(WM_CLOSE))
                    self.assertEqual(tool.wait_exit(120), 0)
            finally:
                tool.kill()
        with open(self.ini, "rb") as f:
            self.assertEqual(f.read(), before.replace(b"3=" + gbk("小键盘2"), b"3=" + gbk("E键")).replace(b"3=98", b"3=69"))
        self.assertTrue(hidden_for_wine(self.ini))

    def test_3_a_file_held_by_another_program_at_start_is_not_written_over(self):
        with open(self.ini, "rb") as f:
            before = f.read()
        self.assertIn(b"1=" + gbk("Q键"), before)
        tool = Tool(self.run_dir)
        try:
            # Held through start-up and every try of the read, then let go while the tool runs.
            with HeldFile(self.ini):
                tool.start()
                shown = tool.text("编辑框1")
            self.assertTrue(tool.post(WM_CLOSE))
            self.assertEqual(tool.wait_exit(120), 0)
        finally:
            tool.kill()
        with open(self.ini, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertTrue(hidden_for_wine(self.ini))
        # Nothing was loaded: the box keeps the text it was made with.
        self.assertEqual(shown, gbk("小键盘8"))

    def test_4_a_save_cut_between_delete_and_rename_is_taken_up_in_its_own_encoding(self):
        # On FAT a replacing rename is a delete and then a rename: power lost between the two left
        # only key.ini.new, here in Notepad's "Unicode big endian", hidden as the save made it. Its
        # keypad minus is the key's byte as U+EFBD, then 键.
        lines = ("; 한국어\r\n[key]\r\n1={}\r\n2=小键盘5\r\n3=\uEFBD键\r\n4=小键盘1\r\n5=小键盘4\r\n6=小键盘7\r\n"
                 "[keys]\r\n1={}\r\n2=101\r\n3=189\r\n4=97\r\n5=100\r\n6=103\r\n")
        cut_short = utf16_be(lines.format("W键", "87"))
        os.unlink(self.ini)
        with open(self.ini + ".new", "wb") as f:
            f.write(cut_short)
        os.setxattr(self.ini + ".new", "user.DOSATTRIB", b"0x2")
        tool = Tool(self.run_dir).start()
        try:
            self.assertEqual(tool.text("编辑框1"), gbk("W键"))
            self.assertEqual(tool.text("编辑框2"), gbk("小键盘5"))
            self.assertFalse(os.path.exists(self.ini + ".new"))
            with open(self.ini, "rb") as f:
                self.assertEqual(f.read(), cut_short)
            self.assertTrue(hidden_for_wine(self.ini))

            tool.select_page(2)
            capture(tool, "编辑框1", "a", "A键")
            self.assertTrue(tool.post(WM_CLOSE))
            self.assertEqual(tool.wait_exit(120), 0)
        finally:
            tool.kill()
        # Saved in the file's own encoding, every name as it was, keypad minus included.
        with open(self.ini, "rb") as f:
            self.assertEqual(f.read(), utf16_be(lines.format("A键", "65")))


if __name__ == "__main__":
    unittest.main(verbosity=2, failfast=True)
