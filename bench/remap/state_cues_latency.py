#!/usr/bin/env python3
"""Remap latency right after a change of remapping's state, with the option 托盘图标和提示音显示改键状态
off and on: whether the sound and the tray picture that mark a change delay the keys that follow it.

    bench/remap/state_cues_latency.py [WIN_BUILD_DIR] [TAVRIK_EXE]

Arguments and desktop as for remap_latency.py (a 64-bit build of the tool by default). Slot 1 is Q.
One round is F8 (remapping on: with the option, a sound starts and the tray picture changes), Q, Q,
F8 (off, another sound), each 40 ms after the one before, so the first Q falls inside the sound
(120 ms) and the tray's change. A latency is the time from Q's key-down to the injected keypad 8's,
as a witness of the game's window class times them in its low-level hook. Rounds with the option
off and on alternate in blocks, so the machine's load falls on both alike.

Prints "name: value" lines; the last is the median ratio, option on / option off, of the Q right
after the sound.
"""

import os
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import remap_latency as bench  # noqa: E402

ROUNDS = int(os.environ.get("TAVRIK_BENCH_ROUNDS", "100"))
BLOCKS = 4


def main():
    subprocess.run([bench.SESSION, "start", bench.BUILD], check=True)
    try:
        run()
    finally:
        subprocess.run([bench.SESSION, "stop", bench.BUILD], check=False)


def run():
    sys.path.insert(0, os.path.join(bench.ROOT, "tests", "e2e"))
    import tavrik_e2e as e2e

    class Tool64(e2e.Tool):
        def start(self, wait_visible=True):
            self.process = subprocess.Popen([e2e.ENV["WINE64"], self.exe], env=e2e.ENV, cwd=self.run_dir,
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL, start_new_session=True)
            if wait_visible:
                self.window = e2e.wait_for(self._visible_window, e2e.START_TIMEOUT, 0.5, "the main window to show")
            return self

    times = {False: ([], []), True: ([], [])}
    with e2e.Witness("Warcraft III", (200, 100)) as game, Tool64() as tool:
        tool.select_page(2)
        tool.click("编辑框1")
        tool.key("q")
        tool.wait_text("编辑框1", b"Q" + e2e.gbk("键"))
        tool.select_page(4)
        option_on = False
        for block in range(BLOCKS):
            for wanted in (False, True):
                if option_on != wanted:
                    tool.bring_to_front()
                    tool.click("选择框4")
                    e2e.wait_for(lambda: tool.control("选择框4").checked == int(wanted), 30, what="选择框4")
                    option_on = wanted
                game.bring_to_front()
                mark = game.mark()
                rounds = ROUNDS // BLOCKS
                e2e.xdotool("key", "--delay", bench.KEY_DELAY_MS, *(["F8", "q", "q", "F8"] * rounds))
                e2e.wait_for(lambda: bench.count_downs(game.lines()[mark:], bench.VK_NUMPAD8) >= 2 * rounds, 60,
                             what="the last injected key")
                tool.wait_text("标签8", e2e.gbk("状态: 未改键"))
                first, second = after_switch(game.lines()[mark:])
                times[wanted][0].extend(first)
                times[wanted][1].extend(second)
                bench.log(f"block {block}, option {'on' if wanted else 'off'}: {len(first)} rounds")

    for option, name in ((False, "option_off"), (True, "option_on")):
        first, second = times[option]
        print(f"{name}_rounds: {len(first)}")
        print(f"{name}_q_after_sound_median_us: {statistics.median(first):.0f}")
        print(f"{name}_q_after_sound_p90_us: {bench.percentile(first, 90):.0f}")
        print(f"{name}_second_q_median_us: {statistics.median(second):.0f}")
    print(f"second_q_median_ratio_on_over_off: {statistics.median(times[True][1]) / statistics.median(times[False][1]):.2f}")
    print(f"q_after_sound_median_ratio_on_over_off: "
          f"{statistics.median(times[True][0]) / statistics.median(times[False][0]):.2f}")


def after_switch(lines):
    """Latencies of the first and of the second Q after each F8 that switched remapping on: the Q
    presses come in pairs, each pair right after an F8."""
    first, second = [], []
    presses = 0
    pending = None
    for line in lines:
        if not line.startswith("ll down "):
            continue
        f = bench.fields(line)
        vk, injected, t = int(f["vk"]), f["injected"] == "1", int(f["t"])
        if vk == bench.VK_Q and not injected:
            pending = (presses % 2 == 0, t)
            presses += 1
        elif vk == bench.VK_NUMPAD8 and injected and pending:
            (first if pending[0] else second).append(t - pending[1])
            pending = None
    return first, second


if __name__ == "__main__":
    main()
