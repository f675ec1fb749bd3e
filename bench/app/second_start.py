#!/usr/bin/env python3
"""How long a second start of tavrik.exe takes to bring the running copy forward and end.

    bench/app/second_start.py [WIN_BUILD_DIR] [TAVRIK_EXE]

Arguments and desktop as for bench/remap/remap_latency.py (a 64-bit build of the tool by default,
since a 32-bit process runs emulated on a machine without 32-bit support). A witness of the game's
window class is in front. Each round starts a second copy in the first one's folder twice: once with
the first copy's window behind the game, once with it hidden in the tray. Timed from the second
start's launch:
- second_ends: until the second process has ended (its whole life: the loader, the mutex, the
  window search and the post);
- first_in_front: until the probe first sees the running copy's window shown and in front. The
  probe is a process of its own, polled one after another, so this figure is late by up to one
  probe's run, printed as probe_run.

Prints "name: value" lines (milliseconds); the last is the median second_ends with the first copy in
the tray.
"""

import os
import statistics
import subprocess
import sys
import threading
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "win64"))
os.environ["TAVRIK_BUILD"] = BUILD
os.environ.setdefault("TAVRIK_ROOT", ROOT)
os.environ["TAVRIK_EXE"] = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(BUILD, "src", "tavrik.exe")
SESSION = os.path.join(ROOT, "tests", "harness", "wine-session")
ROUNDS = int(os.environ.get("TAVRIK_BENCH_ROUNDS", "5"))

WM_SYSCOMMAND = 0x0112
SC_MINIMIZE = 0xF020


def log(message):
    print(f"# {message}", file=sys.stderr, flush=True)


def main():
    subprocess.run([SESSION, "start", BUILD], check=True)
    try:
        run()
    finally:
        subprocess.run([SESSION, "stop", BUILD], check=False)


def run():
    sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
    import tavrik_e2e as e2e

    ends = {"behind": [], "tray": []}
    fronts = {"behind": [], "tray": []}
    probe_runs = []
    with e2e.Witness("Warcraft III", (200, 100)) as game, e2e.Tool() as tool:
        for round_ in range(ROUNDS):
            for where in ("behind", "tray"):
                if where == "tray":
                    tool.post(WM_SYSCOMMAND, SC_MINIMIZE)
                    e2e.wait_for(lambda: tool.window_fields()["visible"] == "0", 60, what="the window in the tray")
                game.bring_to_front()
                e2e.wait_for(lambda: tool.window_fields()["foreground"] == "0", 60, what="the game in front")
                end, front, probe_run = second_start(e2e, tool)
                ends[where].append(end)
                fronts[where].append(front)
                probe_runs.extend(probe_run)
                log(f"round {round_}, first copy {where}: ends {end:.0f} ms, in front {front:.0f} ms")
        if tool.process.poll() is not None:
            raise AssertionError("the first copy ended")

    print(f"rounds: {ROUNDS}")
    print(f"probe_run_median_ms: {statistics.median(probe_runs):.0f}")
    for where in ("behind", "tray"):
        print(f"{where}_first_in_front_median_ms: {statistics.median(fronts[where]):.0f}")
        print(f"{where}_first_in_front_max_ms: {max(fronts[where]):.0f}")
        print(f"{where}_second_ends_max_ms: {max(ends[where]):.0f}")
    print(f"behind_second_ends_median_ms: {statistics.median(ends['behind']):.0f}")
    print(f"tray_second_ends_median_ms: {statistics.median(ends['tray']):.0f}")


def second_start(e2e, tool):
    """Milliseconds until the second copy ended and until the first was seen in front, and each
    probe run's length."""
    start = time.monotonic()
    second = subprocess.Popen([e2e.ENV["WINE64"], tool.exe], env=tool.env, cwd=tool.run_dir,
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              start_new_session=True)
    ended = {}

    def wait_end():
        ended["code"] = second.wait()
        ended["at"] = time.monotonic()

    waiter = threading.Thread(target=wait_end, daemon=True)
    waiter.start()
    front = None
    probe_runs = []
    while front is None and time.monotonic() - start < 120:
        before = time.monotonic()
        fields = tool.window_fields()
        probe_runs.append((time.monotonic() - before) * 1000)
        if fields and fields["visible"] == "1" and fields["foreground"] == "1":
            front = (time.monotonic() - start) * 1000
    waiter.join(120)
    if front is None or "at" not in ended:
        if second.poll() is None:
            second.kill()
        raise AssertionError("the second start did not bring the first copy forward and end")
    if ended["code"] != 0:
        raise AssertionError(f"the second start ended with {ended['code']}")
    return (ended["at"] - start) * 1000, front, probe_runs


if __name__ == "__main__":
    main()
