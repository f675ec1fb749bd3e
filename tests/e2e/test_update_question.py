"""The update question of the real tavrik.exe in a Wine prefix first booted under C.UTF-8, as the
prefix of a player with an English desktop is: there the message box's own font ("MS Shell Dlg",
then Tahoma) has no Chinese. The loopback build, with our publisher announcing a newer version; the
tool runs under code page 1252 and under 936, one start each. A picture of each question is saved
to build/screenshots/update-question/ for a person to look at."""

import os
import subprocess
import unittest

from tavrik_e2e import BUILD, ENV, HARNESS, WM_CLOSE, Prober, Tool, _fields, wait_for
from test_remote_texts import EXE, IDNO, Server, texts

QUESTION = "发现版本更新 点击是下载更新！否暂不更新"
CAPTION = "发现更新！"
SHOTS = os.path.join(os.path.dirname(BUILD), "screenshots", "update-question")


def dialog(lang):
    # The probe runs under the tool's code page: it makes the box's fonts again from their
    # descriptions, and the font mapper takes the code page into account.
    result = subprocess.run([ENV["WINE64"], os.path.join(HARNESS, "probe.exe"), "dialog"], env=dict(ENV, LANG=lang),
                            capture_output=True, timeout=60)
    return _fields(result.stdout.decode(errors="replace")) if result.returncode == 0 else None


def grey_pixels(rect):
    """The screen's pixels in rect (x,y,w,h) as rows of grey levels."""
    x, y, w, h = (int(v) for v in rect.split(","))
    raw = subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-colorspace", "Gray",
                          "-depth", "8", "gray:-"], env=ENV, check=True, capture_output=True, timeout=60).stdout
    return [raw[row * w:(row + 1) * w] for row in range(h)]


def distinct_ink_columns(rows):
    """How many different columns of ink the text shows. A font without the text's glyphs draws
    every character as the same empty box, a handful of column shapes however long the text; the
    characters of a font that has them are each drawn differently."""
    columns = set()
    for x in range(len(rows[0]) if rows else 0):
        column = tuple(row[x] < 128 for row in rows)
        if any(column):
            columns.add(column)
    return len(columns)


def wide(fields, name):
    return bytes.fromhex(fields[name]).decode("utf-16-le")


class UpdateQuestionInAPrefixBootedUnderC(unittest.TestCase):
    def test_the_question_reads_as_chinese_under_1252_and_936(self):
        with open(os.path.join(ENV["WINEPREFIX"], "tavrik-booted-under")) as f:
            self.assertEqual(f.read().strip(), "C.UTF-8", "the test is meant for a prefix first booted under C")
        os.makedirs(SHOTS, exist_ok=True)
        for lang, page in (("C.UTF-8", 1252), ("zh_CN.UTF-8", 936)):
            with self.subTest(lang=lang):
                # No exit page: ending the tool opens nothing.
                with Server(texts(b"1.6", exit_page=b"")), Prober() as prober:
                    # Input keeps flowing through start-up: the version arrives however slow the machine.
                    with prober.waking(), Tool(exe=EXE, lang=lang) as tool:
                        question = wait_for(lambda: dialog(lang), 60, what="the update question")
                        self.assertEqual(wide(question, "wcaption"), CAPTION)
                        self.assertEqual(wide(question, "wtext"), QUESTION)
                        # The box is drawn after it exists: its pixels are read until they show the
                        # text, which a font without the glyphs never does.
                        ink = []
                        try:
                            wait_for(lambda: ink.append(distinct_ink_columns(grey_pixels(question["textrect"])))
                                     or ink[-1] >= len(QUESTION), 30, 0.5, what="the question's glyphs")
                        except AssertionError:
                            self.fail(f"the question is drawn as boxes: {ink[-1]} distinct columns of ink")
                        print("distinct ink columns of the question:", ink[-1])
                        shot = os.path.join(SHOTS, f"prefix-c-cp{page}.png")
                        x, y, w, h = (int(v) for v in question["rect"].split(","))
                        subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                                        "-define", "png:exclude-chunks=date,time", shot], env=ENV, check=True,
                                       timeout=60)
                        print("saved", shot)
                        subprocess.run([ENV["WINE64"], os.path.join(HARNESS, "probe.exe"), "answer", str(IDNO)],
                                       env=ENV, capture_output=True, timeout=60)
                        wait_for(lambda: dialog(lang) is None, 30, what="the question to close")
                        self.assertTrue(tool.post(WM_CLOSE))
                        self.assertEqual(tool.wait_exit(120), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
