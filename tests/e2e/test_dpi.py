"""The real tavrik.exe at the DPIs players set (125 %, 150 % and 200 %), one start each, in the build's
DPI prefix: tests/harness/wine-dpi sets its LogPixels before each start, as winecfg's "Screen
resolution" would (100 % is every other test's). The window is the layout scaled by DPI / 96: its
inside, where it stands, every control within a pixel. A picture of each of the six pages goes to
build/screenshots/dpi-DPI/ for a person to look at; the texts are measured against their controls
in the tool's own fonts by the Windows test win_dpi, since a font of another process cannot be read
from here."""

import os
import subprocess
import unittest

from tavrik_e2e import BUILD, CONTROL_NAMES, LAYOUT, ROOT, WM_CLOSE, Tool

PAGES = ["about", "keys", "health-bars", "extras", "usage", "version"]
WINDOW = (340, 245)


# {layout name: (left, top, width, height)} at 96 DPI, from the layout's one table.
AT_96 = {row.layout_name: row.rect for row in LAYOUT}


def set_dpi(dpi):
    subprocess.run([os.path.join(ROOT, "tests", "harness", "wine-dpi"), str(dpi)], check=True, timeout=600)


def numbers(field):
    return tuple(int(v) for v in field.split(","))


class WindowAtEachDpi(unittest.TestCase):
    def test_0_the_layout_is_read(self):
        self.assertEqual([row.name for row in LAYOUT], CONTROL_NAMES, "a row of the layout table was not read")
        self.assertEqual(AT_96["标签8"], (9, 200, 104, 16))

    def check_at(self, dpi):
        set_dpi(dpi)
        with Tool() as tool:
            fields = tool.window_fields()
            x, y, width, height = numbers(fields["rect"])
            inside = numbers(fields["client"])
            frame96 = numbers(fields["frame96"])
            scale = dpi / 96
            # The inside of the 340 x 245 window at 96 DPI, scaled; the frame the system's at the DPI.
            for got, at96 in zip(inside, (WINDOW[0] - frame96[0], WINDOW[1] - frame96[1])):
                self.assertAlmostEqual(got, at96 * scale, delta=1, msg=f"inside {inside}")
            screen = numbers(fields["screen"])
            self.assertEqual((x, y), ((screen[0] - width) // 2, (screen[1] - height) // 2))

            controls = tool.controls()
            for name, at96 in AT_96.items():
                with self.subTest(control=name):
                    local = controls[name].local
                    for got, expected in zip(local, at96):
                        self.assertAlmostEqual(got, expected * scale, delta=1, msg=f"{name} at {local}")
            # The status line below the pages, on the window.
            status = controls["标签8"].local
            self.assertLessEqual(status[1] + status[3], inside[1])

            folder = os.path.join(os.path.dirname(BUILD), "screenshots", f"dpi-{dpi}")
            os.makedirs(folder, exist_ok=True)
            for page, name in enumerate(PAGES, 1):
                tool.select_page(page)
                tool.screenshot(os.path.join(folder, f"page-{page}-{name}.png"))
            self.assertTrue(tool.post(WM_CLOSE))
            self.assertEqual(tool.wait_exit(120), 0)

    def test_120(self):
        self.check_at(120)

    def test_144(self):
        self.check_at(144)

    def test_192(self):
        self.check_at(192)


if __name__ == "__main__":
    unittest.main(verbosity=2)
